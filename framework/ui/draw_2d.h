#pragma once

// The flat pieces every menu draws into the 2D layer ("Layer_2D"): pictures,
// colour panels, gradients and the staff statistic bars. Coordinates are
// window pixels, y downward; colours are red, green, blue, alpha bytes (a
// null colour draws white).

#include <cstdint>

struct RwCamera;
struct RwRect;
struct RwSurface;
struct RwTex;

// A textured quad; the camera (null: the current one) gives the vertices'
// rhw. Only red, green and blue of rgb are read; null is white. False, and
// nothing drawn, without a texture.
bool DrawTexturedRect(float x, float y, float w, float h, RwTex* texture, uint8_t alpha,
                      RwCamera* camera, float uLeft, float vTop, float uRight, float vBottom,
                      const uint8_t* rgb);
// The same with the alpha running from the left edge's to the right edge's.
bool DrawTexturedRectFaded(float x, float y, float w, float h, RwTex* texture, uint8_t leftAlpha,
                           uint8_t rightAlpha, RwCamera* camera, float uLeft, float vTop,
                           float uRight, float vBottom, const uint8_t* rgb);
// A quad with the caller's filter and blend modes; drawn at once when no
// layer frame is open.
bool DrawBlendedQuad(float x, float y, float w, float h, RwSurface* surface, uint8_t alpha,
                     int32_t filter, float uLeft, float vTop, float uRight, float vBottom,
                     int32_t sourceBlend, int32_t destinationBlend);
// A quad through four corner points (x, y of each three floats), in strip
// order top-left, bottom-left, top-right, bottom-right. False without a
// surface.
bool DrawTexturedQuadPoints(const float (*points)[3], RwSurface* surface, uint8_t alpha,
                            RwCamera* camera, float uLeft, float vTop, float uRight, float vBottom);
bool DrawColourRect(RwCamera* camera, float x, float y, float w, float h, const uint8_t* rgba);
// A filled disc of that many triangles round its centre.
bool DrawColourDisc(RwCamera* camera, float cx, float cy, float radius, int32_t segments,
                    const uint8_t* rgba);
// Left to right from a to b when filled is -1; otherwise a gauge of
// filled + empty segments.
bool DrawGradientRect(const RwRect& rect, const uint8_t* a, const uint8_t* b, int32_t filled,
                      int32_t empty);
bool DrawRectTwoColour(const RwRect& rect, const uint8_t* top, const uint8_t* bottom);
// Red to orange to green, left to right.
bool DrawTriColourBar(const RwRect& rect);
// The 81 x 15 staff statistic bars: one cell per 10 of max, red up to base,
// yellow up to base + bonus; the zoned bar shows three zones past its cells.
bool DrawStatBar(float x, float y, int32_t base, int32_t bonus, int32_t max);
bool DrawZonedStatBar(float x, float y, int32_t value, int32_t max);
// A vertex of "Layer_2D" at the engine's near screen depth, its rhw from the
// current camera.
struct RwDxIm2DVertex NearScreenVertex(float x, float y, uint32_t colour, float u, float v);
