#pragma once

// Drawing text with the current font into the 2D layer ("Layer_2D"): one
// indexed triangle-list batch per print (more for texts of over 16384
// glyphs), the colour codes acting only within the print.

#include "framework/app/text_format.h"

#include <cstddef>

// Formats format with the arguments and draws the result with its top-left
// line start at (x, y); an empty result draws nothing. Answers 0.
int Text_PrintArgs(float x, float y, const char16_t* format, const TextArg* args, size_t count);

template <class... Args>
int Text_Print(float x, float y, const char16_t* format, const Args&... args) {
    const auto list = Text_Args(args...);
    return Text_PrintArgs(x, y, format, list.data(), list.size());
}

// The byte format is widened; its "%s" arguments are still UTF-16 strings.
int Text_PrintNarrowArgs(float x, float y, const char* format, const TextArg* args, size_t count);

template <class... Args>
int Text_PrintNarrow(float x, float y, const char* format, const Args&... args) {
    const auto list = Text_Args(args...);
    return Text_PrintNarrowArgs(x, y, format, list.data(), list.size());
}

// The first count characters of text, unformatted.
void Text_PrintN(float x, float y, const char16_t* text, int count);
