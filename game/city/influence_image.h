#pragma once
// The pictures behind the district overlays, worked out on the district
// map (8-bit, one palette index a district): a district's extent and border
// pixels, and its influence image of the shop's and the rival's reach,
// painted into a 32-bit image (red, green, blue, alpha) and blurred.

#include <cstdint>

struct RwBitmap;

// Per channel min(255, weightA x a / 255 + weightB x b / 255), each product
// divided by 255 on its own in integers.
void BlendColours(uint8_t pixel[4], const uint8_t a[4], const uint8_t b[4], int weightA,
                  int weightB);

// A circle of reach around a map pixel; radius 0 reaches nothing.
struct InfluenceCircle {
    int32_t column = 0;
    int32_t row = 0;
    int32_t radius = 0;
};

// The district's influence radius in map pixels: about the radius of a
// circle as wide as its box; 0 when the map has no pixel of its colour.
int32_t InfluenceImage_MeasureRadius(const RwBitmap* map, uint8_t colour);
// Paints the district's pixels inside the circles of the image (the map's
// size, 32-bit): green inside the shop's, red inside the rival's, both
// weighted by relative distance inside both; others are left alone.
void InfluenceImage_Paint(RwBitmap* image, const RwBitmap* map, uint8_t colour,
                          const InfluenceCircle& shop, const InfluenceCircle& rival);
// One pass of a 3 x 3 box blur: each channel the integer average of the
// neighbourhood's pixels that lie inside the image. False, the image kept,
// without memory for the sums.
bool InfluenceImage_Blur(RwBitmap* image);
// A pixel of the colour with a neighbour (left, right, above, below) of
// another; a neighbour outside the image counts as another.
bool InfluenceImage_IsEdge(const RwBitmap* map, int32_t column, int32_t row, uint8_t colour);
