#pragma once

// The text state every print and measure uses: scale, colour, alignment,
// depth and filter, one set for the whole program.

#include <cstdint>

void Text_SetScale(float scale);
// The user-interface scale (window width / 800), stored for callers; the
// text scale is not changed by it.
void Text_SetUiScale(float scale);
float Text_GetUiScale();
// 0 left, 1 centre, 2 right; answers the previous alignment.
int Text_SetAlign(int align);
void Text_SetColour(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);
// Red, green, blue, alpha; null reads as opaque white.
void Text_SetColourRgba(const uint8_t* rgba);
// The depth text is drawn at: 0 (below 1e-6) is the screen's near plane.
void Text_SetDepth(float z);
float Text_GetDepth();
// The filter for unscaled text: 1 nearest, 2 linear.
void Text_SetFilter(int mode);
