/*
 * Reads the generator's text sources into numbered lines of words, checks and converts those words
 * for the callers, and writes finished files below the output folder. A caller gets a Source from
 * source_read and passes it with one of its lines to the other source functions, which use the
 * pair to say where an error lies. Errors print one message and end the program with status 1, so
 * callers need no error paths. The two folders are shared state: content_set_folders must run
 * before the first read or write, or the defaults apply.
 */
#include "tools/content/content_file.h"

#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <sys/stat.h>

static std::string output_folder = ".";
static std::string source_folder = "content";

void content_set_folders(const char* output, const char* sources)
{
    output_folder = output;
    source_folder = sources;
}

static void fail_with(const std::string& what, const char* format, va_list args)
{
    fprintf(stderr, "torvane-data: %s: ", what.c_str());
    vfprintf(stderr, format, args);
    fputc('\n', stderr);
    exit(1);
}

void content_fail(const std::string& what, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    fail_with(what, format, args);
    va_end(args);
    exit(1);
}

// Makes every folder on the way to a file.
static void make_parent_folders(const std::string& path)
{
    // Starting at 1 skips the slash of an absolute path, and the file's own name is left alone
    // because no slash follows it. For "out/addon/a.bmp" this makes "out", then "out/addon". A
    // folder that already exists is no error.
    for (size_t i = 1; i < path.size(); i++) {
        if (path[i] != '/')
            continue;
        std::string folder = path.substr(0, i);
        if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
            content_fail(folder, "cannot make the folder: %s", strerror(errno));
    }
}

void content_write(const std::string& relative, const void* data, size_t size)
{
    std::string path = output_folder + "/" + relative;
    make_parent_folders(path);
    // Unchanged files keep their time stamp, so that a rebuild does not touch them.
    FILE* old = fopen(path.c_str(), "rb");
    if (old) {
        // One byte more than needed is asked for, so that a longer old file is noticed: with size
        // 8, a 10-byte file gives 9 and is rewritten, even if its first 8 bytes match.
        std::vector<char> bytes(size + 1);
        size_t got = fread(bytes.data(), 1, size + 1, old);
        fclose(old);
        if (got == size && memcmp(bytes.data(), data, size) == 0)
            return;
    }
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        content_fail(path, "cannot write: %s", strerror(errno));
    bool written = fwrite(data, 1, size, file) == size;
    // fclose can fail while flushing buffered data, so its result counts too. It is tested first
    // so that the file is closed even after a short write.
    if (fclose(file) != 0 || !written)
        content_fail(path, "cannot write: %s", strerror(errno));
}

// Low byte first whatever the machine's byte order: 0x1234 becomes 0x34, 0x12. Bits above the
// sixteenth are dropped.
void bytes_put_u16(std::vector<uint8_t>* bytes, uint32_t value)
{
    bytes->push_back(value & 255);
    bytes->push_back((value >> 8) & 255);
}

void bytes_put_u32(std::vector<uint8_t>* bytes, uint32_t value)
{
    bytes_put_u16(bytes, value & 0xffff);
    bytes_put_u16(bytes, value >> 16);
}

int source_exists(const std::string& name)
{
    return access((source_folder + "/" + name).c_str(), F_OK) == 0;
}

// A stored line has at least one word, so callers may use words[0] unchecked. Blank and comment
// lines are left out but still counted, which keeps the numbers in messages equal to those in the
// file.
Source source_read(const char* name)
{
    Source source;
    source.path = "content/" + std::string(name);
    std::string path = source_folder + "/" + name;
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        content_fail(source.path, "cannot open %s: %s", path.c_str(), strerror(errno));
    char text[1024];
    int number = 0;
    while (fgets(text, sizeof text, file)) {
        number++;
        // Without a newline the buffer filled up before the line ended, unless this is a last line
        // that simply lacks one.
        if (!strchr(text, '\n') && !feof(file))
            content_fail(source.path + ":" + std::to_string(number), "line too long");
        // In "lid #aabbcc # red" the first '#' is passed over as a colour and the text is cut at
        // the second. Seven hex digits in a row do not count as a colour.
        char* comment = strchr(text, '#');
        // A '#' directly followed by six hex digits is a colour, not a comment.
        while (comment && strspn(comment + 1, "0123456789abcdefABCDEF") == 6)
            comment = strchr(comment + 7, '#');
        if (comment)
            *comment = 0;
        SourceLine line;
        line.number = number;
        for (char* word = strtok(text, " \t\r\n"); word; word = strtok(nullptr, " \t\r\n"))
            line.words.push_back(word);
        if (!line.words.empty())
            source.lines.push_back(line);
    }
    fclose(file);
    return source;
}

void source_fail(const Source& source, const SourceLine& line, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    fail_with(source.path + ":" + std::to_string(line.number), format, args);
    va_end(args);
    exit(1);
}

// The index counts from 0, the message from 1. The reference points into the line and is valid
// only as long as that line is.
const std::string& source_word(const Source& source, const SourceLine& line, size_t index)
{
    if (index >= line.words.size())
        source_fail(source, line, "word %zu is missing", index + 1);
    return line.words[index];
}

float source_number(const Source& source, const SourceLine& line, size_t index)
{
    const std::string& word = source_word(source, line, index);
    char* end = nullptr;
    float value = strtof(word.c_str(), &end);
    // The first test catches text with no number at all, the second a number with something after
    // it, such as "3m".
    if (end == word.c_str() || *end != 0)
        source_fail(source, line, "'%s' is not a number", word.c_str());
    return value;
}

// Adds full alpha, so "#1c3650" gives 0xff1c3650. On failure *colour is left unchanged.
static bool colour_parse(const std::string& word, uint32_t* colour)
{
    if (word.size() != 7 || word[0] != '#' || strspn(word.c_str() + 1, "0123456789abcdefABCDEF") != 6)
        return false;
    *colour = 0xff000000u | (uint32_t)strtoul(word.c_str() + 1, nullptr, 16);
    return true;
}

uint32_t source_colour(const Source& source, const SourceLine& line, size_t index)
{
    uint32_t colour = 0;
    const std::string& word = source_word(source, line, index);
    if (!colour_parse(word, &colour))
        source_fail(source, line, "'%s' is not a colour #rrggbb", word.c_str());
    return colour;
}

void source_expect_words(const Source& source, const SourceLine& line, size_t count)
{
    if (line.words.size() != count)
        source_fail(source, line, "expected %zu words, found %zu", count, line.words.size());
}

// Looks only at words from index first on, and returns the first match, so a repeated key's later
// value is ignored. An absent key and an empty "key=" both give "", which the typed versions below
// turn into their fallback.
std::string source_option(const Source& source, const SourceLine& line, size_t first,
                          const char* key)
{
    size_t key_length = strlen(key);
    for (size_t i = first; i < line.words.size(); i++) {
        const std::string& word = line.words[i];
        size_t equals = word.find('=');
        if (equals == std::string::npos)
            source_fail(source, line, "'%s' is not key=value", word.c_str());
        // Comparing the lengths as well keeps the key "to" from matching "top=3".
        if (equals == key_length && word.compare(0, key_length, key) == 0)
            return word.substr(equals + 1);
    }
    return "";
}

uint32_t source_option_colour(const Source& source, const SourceLine& line, size_t first,
                              const char* key, uint32_t fallback)
{
    std::string value = source_option(source, line, first, key);
    if (value.empty())
        return fallback;
    uint32_t colour = 0;
    if (!colour_parse(value, &colour))
        source_fail(source, line, "%s=%s is not a colour #rrggbb", key, value.c_str());
    return colour;
}

float source_option_number(const Source& source, const SourceLine& line, size_t first, const char* key,
                           float fallback)
{
    std::string value = source_option(source, line, first, key);
    if (value.empty())
        return fallback;
    char* end = nullptr;
    float number = strtof(value.c_str(), &end);
    if (end == value.c_str() || *end != 0)
        source_fail(source, line, "%s=%s is not a number", key, value.c_str());
    return number;
}

// Catches misspelt keys, which source_option would treat as absent and so silently replace with
// the fallback. A word without '=' is compared whole.
void source_expect_keys(const Source& source, const SourceLine& line, size_t first,
                        std::initializer_list<const char*> keys)
{
    for (size_t i = first; i < line.words.size(); i++) {
        std::string key = line.words[i].substr(0, line.words[i].find('='));
        bool known = false;
        for (const char* k : keys)
            known = known || key == k;
        if (!known)
            source_fail(source, line, "unknown key '%s'", key.c_str());
    }
}
