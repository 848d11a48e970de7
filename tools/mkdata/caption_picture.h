#pragma once

// Words drawn into the stand-in pictures, so that a player can read what a
// button does or where a page is: white glyphs of the sample fonts' strokes
// over a dark shadow, in the largest size whose line fits the box.

#include <cstdint>
#include <string_view>

#include "tools/mkdata/loading_pictures.h"

// A box of a picture in its pixels, y downward.
struct CaptionBox {
    int32_t x, y, width, height;
};

// The caption centred in the box, its capitals at most three eighths of the
// box's height; false, with nothing drawn, when no size fits its width.
bool Mkdata_DrawCaption(Picture& picture, const CaptionBox& box, std::string_view caption);

// A picture of the size in one colour (R, G, B, A bytes).
Picture Mkdata_SolidPicture(int32_t width, int32_t height, uint32_t rgba);
