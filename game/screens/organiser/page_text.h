#pragma once

// Text the organiser's pages print at a point, in the current font, colour
// and scale.

#include <string>

#include "framework/ui/text_print.h"

inline void PrintPageText(float x, float y, const std::u16string& text) {
    Text_PrintN(x, y, text.c_str(), static_cast<int>(text.size()));
}
