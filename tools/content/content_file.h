// Output files and text sources of the content generator. Every failure ends the
// generator with a message that names the file (and the line of a source).
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <initializer_list>
#include <string>
#include <vector>

// Folders the generator reads from and writes to, set once by main.
void content_set_folders(const char* output, const char* sources);
// Writes bytes to a path relative to the output folder, making its folders.
void content_write(const std::string& relative, const void* data, size_t size);
// Little-endian numbers appended to a file being built.
void bytes_put_u16(std::vector<uint8_t>* bytes, uint32_t value);
void bytes_put_u32(std::vector<uint8_t>* bytes, uint32_t value);
// Ends the generator: "torvane-data: WHAT: message".
[[noreturn]] void content_fail(const std::string& what, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// A text source of content/: one record a line, words split on blanks, '#' starts a
// comment, blank lines skipped.
struct SourceLine {
    int number;                       // line number in the file, from 1
    std::vector<std::string> words;
};
struct Source {
    std::string path;                 // as shown in messages, "content/NAME"
    std::vector<SourceLine> lines;
};

// 1 when content/NAME exists.
int source_exists(const std::string& name);
// Reads content/NAME; a missing file fails.
Source source_read(const char* name);
// Fails naming the file and line.
[[noreturn]] void source_fail(const Source& source, const SourceLine& line,
                              const char* format, ...) __attribute__((format(printf, 3, 4)));
// Word `index` of a line: a plain word, a decimal number, or a colour "#rrggbb" (as
// opaque A8R8G8B8). A missing or malformed word fails.
const std::string& source_word(const Source& source, const SourceLine& line, size_t index);
float source_number(const Source& source, const SourceLine& line, size_t index);
uint32_t source_colour(const Source& source, const SourceLine& line, size_t index);
// Fails unless the line has exactly `count` words.
void source_expect_words(const Source& source, const SourceLine& line, size_t count);
// Value of "key=value" words from `first` on: returns the value or "" when absent;
// a word without '=' fails.
std::string source_option(const Source& source, const SourceLine& line, size_t first,
                          const char* key);
// Fails when a key=value word from `first` on has a key not in `keys`, so that a
// misspelt key is not silently ignored.
void source_expect_keys(const Source& source, const SourceLine& line, size_t first,
                        std::initializer_list<const char*> keys);
// The same for a number, `fallback` when absent; a value that is not a number fails.
float source_option_number(const Source& source, const SourceLine& line, size_t first, const char* key,
                           float fallback);
// The same for a colour value, `fallback` when absent.
uint32_t source_option_colour(const Source& source, const SourceLine& line, size_t first,
                              const char* key, uint32_t fallback);
