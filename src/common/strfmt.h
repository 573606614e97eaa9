// Bounded formatting: a text that does not fit is a failure, never a silent truncation
// that gets used as a path.
#pragma once
#include <cstdarg>
#include "common/types.h"

// Formats into dst (size bytes, always terminated). Returns false when the result was cut.
bool StrFormat(char* dst, size_t size, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
bool StrFormatV(char* dst, size_t size, const char* fmt, va_list args);
// Copies src into dst, always terminated. Returns false when src was cut.
bool StrCopy(char* dst, size_t size, const char* src);
// folder + '\\' + name + ext (ext may be null or empty; folder may be empty). Returns false
// and leaves dst empty when the path does not fit.
bool PathJoin(char* dst, size_t size, const char* folder, const char* name, const char* ext);
// Case-insensitive ASCII comparison, as the configuration keys and ZIP members need.
int StrCaseCompare(const char* a, const char* b);
// Replaces the characters a file name may not hold (\ / : * ? " < > | and control bytes) with '_'.
void StrSanitizeFileName(char* name);
