/*
 * Prints each problem as one line and counts it; the two public functions differ only in the level
 * word and the counter, and share report_line for the text.
 */
#include "tools/mission/report.h"

#include <stdarg.h>

int report_errors;
int report_warnings;
FILE* report_stream;

void report_reset(void)
{
    report_errors = 0;
    report_warnings = 0;
}

static void report_line(const char* where, const char* level, const char* format, va_list args)
{
    // Looked up for each report, so a change of report_stream takes effect at the next line.
    FILE* stream = report_stream ? report_stream : stderr;
    fprintf(stream, "%s: %s: ", where, level);
    vfprintf(stream, format, args);
    fputc('\n', stream);
}

void report_error(const char* where, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    report_line(where, "error", format, args);
    va_end(args);
    report_errors++;
}

void report_warning(const char* where, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    report_line(where, "warning", format, args);
    va_end(args);
    report_warnings++;
}
