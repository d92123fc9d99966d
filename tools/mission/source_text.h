// The text both source formats are written in: one thing a line, words separated by
// blanks, "quoted" strings, # comments; numbers that go into the game's files as
// floats or bytes and come back out as the shortest text that gives the same bits.
#pragma once

#include <string>
#include <vector>

// Text value x scale = file value. Lengths are written in world units (the files
// hold ten times larger file units), headings in degrees (the files hold radians).
constexpr double UNIT_SCALE = 10.0;
constexpr double DEGREE_SCALE = 3.14159265358979323846 / 180.0;

struct Token {
    std::string text;  // without quotes, escapes undone
    int quoted;        // 1: written in quotes, so never a keyword, name or number
};

// Splits a line into tokens. Quoted strings know the escapes \" \\ \t and \xNN; a #
// outside quotes ends the line. 0 with *error set for an open quote or a bad escape.
int text_split(const std::string& line, std::vector<Token>* tokens, std::string* error);
// The line of text that starts at *start, without its line feed, and *start moved to
// the next; 0 once the text is used up (a text ending in a line feed ends with an
// empty line).
int text_next_line(const std::string& text, size_t* start, std::string* line);
// A word for a source: bare when it reads back as one plain token, else quoted.
std::string text_word(const std::string& text);
// Always quoted, with escapes for quotes, backslashes and control bytes.
std::string text_quoted(const std::string& text);
// A name a source gives: a letter or underscore, then letters, digits, underscores.
int text_is_name(const std::string& text);

// A decimal number (the whole text) times the scale, rounded to a float; 0 when the
// text is not a number.
int text_float(const std::string& text, double scale, float* out);
// The shortest decimal text that text_float reads back into exactly these bits; for
// a not-a-number, one that reads back as one, without its payload.
std::string text_float_format(float value, double scale);
// Whether text_float_format gives text that reads back into exactly these bits: not
// for a not-a-number with a payload.
int text_float_exact(float value, double scale);
// A whole decimal number within low..high; 0 when it is not one.
int text_int(const std::string& text, long low, long high, long* out);

// The whole file; 0 when it cannot be read.
int text_read_file(const char* path, std::string* out);
// 1 when the file was written whole.
int text_write_file(const char* path, const std::string& bytes);
// "file:line", the place a source report names.
std::string text_where(const char* file, int line);
