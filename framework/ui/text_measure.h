#pragma once

// Measuring text with the current font as the prints would draw it, and
// wrapping it to a width.

#include <string>

// The width of the widest line of a zero-terminated text, or of its first
// count characters.
float Text_GetWidth(const char16_t* text);
float Text_MeasureWidth(const char16_t* text, int count);
// The total height; the number of lines goes to outLines when given.
float Text_GetHeight(const char16_t* text, int* outLines);
float Text_MeasureHeight(const char16_t* text, int count, int* outLines);
// The same for byte strings, widened first.
float Text_GetWidthNarrow(const char* text);
float Text_GetHeightNarrow(const char* text, int* outLines);

// A copy of text in out with line breaks so that no line is wider than width
// pixels: a line breaks at its last space (dropped), or after a character
// when the text holds no space.
void Text_Wrap(std::u16string& out, const char16_t* text, int width);
