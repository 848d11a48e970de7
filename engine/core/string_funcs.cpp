/*
 * Fills a table of string functions for the engine, mostly with the C library's own. The searches
 * and the case-insensitive routines are local: the searches take const text and return a writable
 * pointer, and the case routines fold only A-Z and a-z, whatever the locale.
 */
#include "engine/core/string_funcs.h"

#include <cstdio>
#include <cstring>

namespace {

char foldLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
char foldUpper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

char* findLastChar(const char* text, int c) {
    const char wanted = char(c);
    const char* found = nullptr;
    for (const char* p = text;; ++p) {
        // Tested before the terminator check, so searching for 0 finds the terminator itself.
        if (*p == wanted) found = p;
        if (*p == '\0') break;
    }
    return const_cast<char*>(found);
}

char* findChar(const char* text, int c) {
    const char wanted = char(c);
    for (const char* p = text;; ++p) {
        if (*p == wanted) return const_cast<char*>(p);
        if (*p == '\0') return nullptr;
    }
}

// The C++ overloads of strstr keep constness, so neither matches the table's signature directly.
char* findString(const char* text, const char* part) {
    return const_cast<char*>(std::strstr(text, part));
}

// The difference is taken after folding to lower case, which decides the order against
// punctuation: "A" against "_" gives 97 - 95 = 2, so "_" sorts first.
int compareNoCase(const char* a, const char* b) {
    if (!a || !b) return 0;
    for (;; ++a, ++b) {
        const char ca = foldLower(*a);
        const char cb = foldLower(*b);
        if (ca != cb) return int(ca) - int(cb);
        if (ca == '\0') return 0;
    }
}

char* toUpper(char* text) {
    if (!text) return nullptr;
    for (char* p = text; *p; ++p) *p = foldUpper(*p);
    return text;
}

char* toLower(char* text) {
    if (!text) return nullptr;
    for (char* p = text; *p; ++p) *p = foldLower(*p);
    return text;
}

}  // namespace

bool RwString_FillFuncs(RwStringFuncs* funcs) {
    if (!funcs) return false;
    funcs->sprintf = std::sprintf;
    funcs->vsprintf = std::vsprintf;
    funcs->strcpy = std::strcpy;
    funcs->strncpy = std::strncpy;
    funcs->strcat = std::strcat;
    funcs->strncat = std::strncat;
    funcs->strrchr = findLastChar;
    funcs->strchr = findChar;
    funcs->strstr = findString;
    funcs->strcmp = std::strcmp;
    funcs->strncmp = std::strncmp;
    funcs->compareNoCase = compareNoCase;
    funcs->strlen = std::strlen;
    funcs->toUpper = toUpper;
    funcs->toLower = toLower;
    funcs->strtok = std::strtok;
    funcs->sscanf = std::sscanf;
    return true;
}
