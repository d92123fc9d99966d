/*
 * Reads and writes the words, numbers and lines of sources. Reading goes from text_read_file
 * through text_next_line to text_split, whose tokens text_int and text_float then turn into
 * numbers. The writing functions are built as the inverse of the reading ones: text_quoted uses
 * only escapes text_split knows, and text_float_format tries its text on text_float before
 * returning it. Parsers return 0 on failure.
 */
#include "tools/mission/source_text.h"

#include <ctype.h>
#include <errno.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int hex_digit(int c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = tolower(c);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

int text_split(const std::string& line, std::vector<Token>* tokens, std::string* error)
{
    tokens->clear();
    size_t i = 0, n = line.size();
    while (i < n) {
        unsigned char c = (unsigned char)line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            i++;
            continue;
        }
        if (c == '#')
            break;
        Token token{"", 0};
        if (c != '"') {
            // A bare word ends at a blank or a #, so abc#def gives abc and the rest is a comment.
            // A quote inside a bare word is an ordinary character.
            while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#')
                token.text += line[i++];
            tokens->push_back(token);
            continue;
        }
        token.quoted = 1;
        i++;
        for (;;) {
            if (i >= n) {
                *error = "a quote is not closed";
                return 0;
            }
            char d = line[i++];
            if (d == '"')
                break;
            if (d != '\\') {
                token.text += d;
                continue;
            }
            // A backslash at the very end of the line gives 0 here, which matches no escape and is
            // reported as a bad one.
            char e = i < n ? line[i++] : 0;
            if (e == '"' || e == '\\')
                token.text += e;
            else if (e == 't')
                token.text += '\t';
            else if (e == 'x' && i + 1 < n && hex_digit(line[i]) >= 0 && hex_digit(line[i + 1]) >= 0) {
                // Exactly two digits are taken: \x41 is 4 * 16 + 1 = 65, the letter A, and a
                // further digit is plain text.
                token.text += (char)(hex_digit(line[i]) * 16 + hex_digit(line[i + 1]));
                i += 2;
            } else {
                *error = "a quoted string has an escape other than \\\" \\\\ \\t or \\xNN";
                return 0;
            }
        }
        tokens->push_back(token);
    }
    return 1;
}

std::string text_quoted(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += (char)c;
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 32 || c == 127) {
            char escape[8];
            // Padded to two digits because text_split takes no fewer. Bytes above 127 are copied
            // as they are.
            snprintf(escape, sizeof escape, "\\x%02x", c);
            out += escape;
        } else {
            out += (char)c;
        }
    }
    return out + "\"";
}

std::string text_word(const std::string& text)
{
    // Empty text has to be quoted, since a bare empty word would leave no token at all.
    int plain = !text.empty();
    for (unsigned char c : text)
        if (c <= ' ' || c == '"' || c == '#' || c == 127)
            plain = 0;
    return plain ? text : text_quoted(text);
}

int text_is_name(const std::string& text)
{
    if (text.empty() || !(isalpha((unsigned char)text[0]) || text[0] == '_'))
        return 0;
    for (unsigned char c : text)
        if (!(isalnum(c) || c == '_'))
            return 0;
    return 1;
}

int text_float(const std::string& text, double scale, float* out)
{
    if (text.empty())
        return 0;
    char* end = nullptr;
    // strtod also reads inf and nan, which text_float_format can write. Anything left after the
    // number refuses the whole text.
    double value = strtod(text.c_str(), &end);
    if (*end != 0)
        return 0;
    *out = (float)(value * scale);
    return 1;
}

static int same_bits(float a, float b)
{
    // Compares bytes because == would take 0 and -0 for equal and a not-a-number for different
    // from itself.
    return memcmp(&a, &b, sizeof a) == 0;
}

std::string text_float_format(float value, double scale)
{
    double shown = (double)value / scale;
    char buffer[512];
    float back;
    // Shortcuts to the text the tries below end with: any not-a-number prints as one
    // (its payload is lost), and below 4e-10 every try with decimals prints a zero.
    if (isnan(value)) {
        snprintf(buffer, sizeof buffer, "%.17g", shown);
        return buffer;
    }
    // Tries more decimals until the text reads back: 15 at scale 10 is shown as 1.5, where "2"
    // gives 20 and fails, then "1.5" gives 15. Zero itself must enter the loop, where it ends at
    // once as "0" or "-0".
    for (int decimals = fabs(shown) < 4e-10 && shown != 0 ? 10 : 0; decimals <= 9; decimals++) {
        snprintf(buffer, sizeof buffer, "%.*f", decimals, shown);
        if (text_float(buffer, scale, &back) && same_bits(back, value))
            return buffer;
    }
    // Reached by values that need more than nine decimals; %g can use an exponent for them.
    for (int digits = 1; digits <= 17; digits++) {
        snprintf(buffer, sizeof buffer, "%.*g", digits, shown);
        if (text_float(buffer, scale, &back) && same_bits(back, value))
            return buffer;
    }
    return buffer;  // not reached: seventeen digits give back any float
}

int text_float_exact(float value, double scale)
{
    // Only a not-a-number can lose bits: seventeen digits give back any other float.
    float back;
    return !isnan(value) || (text_float(text_float_format(value, scale), scale, &back) && same_bits(back, value));
}

int text_int(const std::string& text, long low, long high, long* out)
{
    if (text.empty())
        return 0;
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so an older error would otherwise refuse
    // a good number.
    errno = 0;
    long value = strtol(text.c_str(), &end, 10);
    if (*end != 0 || errno != 0 || value < low || value > high)
        return 0;
    *out = value;
    return 1;
}

int text_next_line(const std::string& text, size_t* start, std::string* line)
{
    // A start equal to the size still gives one empty line: "a\n" yields "a", then "", and then
    // start is 3, past the size of 2.
    if (*start > text.size())
        return 0;
    size_t end = text.find('\n', *start);
    if (end == std::string::npos)
        end = text.size();
    *line = text.substr(*start, end - *start);
    *start = end + 1;
    return 1;
}

int text_read_file(const char* path, std::string* out)
{
    FILE* file = fopen(path, "rb");
    if (!file)
        return 0;
    out->clear();
    char buffer[65536];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, file)) > 0)
        out->append(buffer, got);
    // fread returns 0 both at the end and on an error; only ferror tells them apart.
    int ok = !ferror(file);
    fclose(file);
    return ok;
}

int text_write_file(const char* path, const std::string& bytes)
{
    FILE* file = fopen(path, "wb");
    if (!file)
        return 0;
    size_t written = fwrite(bytes.data(), 1, bytes.size(), file);
    // Closing writes out what is still buffered, so a full disk may show only here. The file is
    // closed after a short write too.
    int closed = fclose(file) == 0;
    return written == bytes.size() && closed;
}

std::string text_where(const char* file, int line)
{
    return std::string(file) + ":" + std::to_string(line);
}
