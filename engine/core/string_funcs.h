#pragma once
// The string function table of the engine instance: engine code copies,
// compares, formats and searches text through these entries.

#include <cstdarg>
#include <cstddef>

struct RwStringFuncs {
    int (*sprintf)(char* out, const char* format, ...);
    int (*vsprintf)(char* out, const char* format, va_list args);
    char* (*strcpy)(char* out, const char* text);
    char* (*strncpy)(char* out, const char* text, size_t count);
    char* (*strcat)(char* out, const char* text);
    char* (*strncat)(char* out, const char* text, size_t count);
    char* (*strrchr)(const char* text, int c);  // null when absent
    char* (*strchr)(const char* text, int c);   // the terminator can be found
    char* (*strstr)(const char* text, const char* part);
    int (*strcmp)(const char* a, const char* b);
    int (*strncmp)(const char* a, const char* b, size_t count);
    // Folds ASCII letters only; answers 0 when either string is null, so a
    // caller that searches by name must refuse a null name itself.
    int (*compareNoCase)(const char* a, const char* b);
    size_t (*strlen)(const char* text);
    char* (*toUpper)(char* text);  // in place; null for null
    char* (*toLower)(char* text);  // in place; null for null
    char* (*strtok)(char* text, const char* separators);
    int (*sscanf)(const char* text, const char* format, ...);
};

// Fills the table (engine init); false for a null table.
bool RwString_FillFuncs(RwStringFuncs* funcs);
