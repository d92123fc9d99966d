// Reports of the mission tool: every problem found in a source or a game file is one
// line, "WHERE: error: TEXT" or "WHERE: warning: TEXT", where WHERE names the file
// and, for a source, the line. Errors make the command fail; warnings do not.
#pragma once

#include <stdio.h>

extern int report_errors;    // errors since the last report_reset
extern int report_warnings;  // warnings since the last report_reset
extern FILE* report_stream;  // where reports go; standard error while null

// Before a command (and before each test): both counts back to 0.
void report_reset(void);
void report_error(const char* where, const char* format, ...) __attribute__((format(printf, 2, 3)));
void report_warning(const char* where, const char* format, ...) __attribute__((format(printf, 2, 3)));
