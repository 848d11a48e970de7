#pragma once
// Strokes and fills: outlines turned into triangles coloured by a paint.
// Strokes become quad strips along the outline, drawn at once through
// immediate 3D or written into figure geometry; fills become an ear-clipping
// triangulation of each closed sub-outline, written into figure geometry.

#include <cstdint>

struct Rt2dOutline;
struct Rt2dPaint;
struct RpGeomData;
struct RwTex;

// Draws every sub-outline of the chain; nothing without a view.
Rt2dOutline* Rt2dStroke_Draw(Rt2dOutline* outline, Rt2dPaint* paint);

// Both write a flattened chain into the geometry from the given vertex and
// triangle indices and advance them; null when the geometry has no room
// (or, for fills, no scratch memory) before anything is written. A stroke
// takes 2c vertices and 2c - 2 triangles per sub-outline of c points; a fill
// c vertex slots and c - 3 triangles per closed one.
Rt2dOutline* Rt2dStroke_Build(Rt2dOutline* outline, Rt2dPaint* paint, RpGeomData* geometry,
                              int32_t* vertexIndex, int32_t* triangleIndex);
Rt2dOutline* Rt2dFill_Build(Rt2dOutline* outline, Rt2dPaint* paint, RpGeomData* geometry,
                            int32_t* vertexIndex, int32_t* triangleIndex);

// Texture states of immediate 2D drawing: raster, filter, and one addressing
// mode when U and V agree (0 otherwise); null raster without a texture.
void Rt2dStroke_SetTextureStates(const RwTex* texture);
