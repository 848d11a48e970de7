#pragma once
// Rt2dTypeface: the typefaces labels draw text in, read from ".met" files on
// the typeface path: glyph rectangles on a texture ("METRICS1"), a grid of
// marker-separated cells ("METRICS2") or outlines ("METRICS3"). Loaded
// typefaces stay in a cache by name until the toolkit closes; one whose
// glyph codes reach 128 makes text 16-bit.

#include <cstdint>

#include "engine/core/vector.h"

struct Rt2dOutline;
struct Rt2dPaint;
struct RwGrowArray;
struct RwTex;

inline constexpr int32_t RT2D_TYPEFACE_TEXTURES = 4;
inline constexpr int32_t RT2D_QUADS_PER_BATCH = 64;

enum : int32_t {
    RT2D_TYPEFACE_BITMAP = 0,
    RT2D_TYPEFACE_OUTLINE = 1,
};

enum : uint32_t { RT2D_TYPEFACE_16BIT = 0x2 };

struct Rt2dGlyph {
    float advance;   // in units of the height
    RwTex* texture;  // null for outline glyphs
    float leftU;
    float topV;
    float rightU;
    float bottomV;
    Rt2dOutline* outline;  // null for bitmap glyphs
    uint8_t textureSlot;
};

struct Rt2dTypeface;
// (typeface, text, height, pen position in/out, paint)
using Rt2dTypefaceRenderFn = Rt2dTypeface* (*)(Rt2dTypeface* typeface, const void* text,
                                               float height, RwVec2* pen, Rt2dPaint* paint);

struct Rt2dTypeface {
    int32_t kind;
    float height;
    float baseline;  // a fraction of the height
    float spacing;
    uint32_t flags;
    RwTex* textures[RT2D_TYPEFACE_TEXTURES];
    int16_t lowIndex[128];
    int32_t highFirst;
    int32_t highSize;
    int16_t* highIndex;
    int32_t glyphCount;
    RwGrowArray* glyphs;
    Rt2dTypefaceRenderFn render;
};

struct Rt2dTypefaceEntry {
    char* name;
    Rt2dTypeface* typeface;
    Rt2dTypefaceEntry* next;
};

int Rt2dTypeface_OpenModule();
void Rt2dTypeface_CloseModule();

Rt2dTypeface* Rt2dTypeface_Create();
int Rt2dTypeface_Destroy(Rt2dTypeface* typeface);
// The cache entry, loading the typeface on a miss; null when it cannot be
// loaded (the next request tries again).
Rt2dTypefaceEntry* Rt2dTypeface_Find(const char* name);
Rt2dTypeface* Rt2dTypeface_Load(const char* name);
int Rt2dTypeface_Is16Bit(const Rt2dTypeface* typeface);
float Rt2dTypeface_TextWidth(const Rt2dTypeface* typeface, const void* text, float scale);
Rt2dTypeface* Rt2dTypeface_Render(Rt2dTypeface* typeface, const void* text, float height,
                                  RwVec2* pen, Rt2dPaint* paint);

// The glyph of a character code, or null.
const Rt2dGlyph* Rt2dTypeface_GetGlyph(const Rt2dTypeface* typeface, int32_t code);
// The character at *text (8-bit, or a 16-bit little-endian unit), moving
// past it; 0 at the end.
int32_t Rt2dTypeface_NextChar(const Rt2dTypeface* typeface, const uint8_t** text);

// The renderers: the bitmap one moves the caller's pen, the outline one does not.
Rt2dTypeface* Rt2dTypeface_RenderBitmap(Rt2dTypeface* typeface, const void* text, float height,
                                        RwVec2* pen, Rt2dPaint* paint);
Rt2dTypeface* Rt2dTypeface_RenderOutline(Rt2dTypeface* typeface, const void* text, float height,
                                         RwVec2* pen, Rt2dPaint* paint);

// Module state the loader and renderers share.
const char* Rt2dTypeface_GetPath();
struct RwTexSet* Rt2dTypeface_TextureSet();
const uint16_t* Rt2dTypeface_QuadIndices();
// Adds a glyph for a code (0..65535) and answers it, or null.
Rt2dGlyph* Rt2dTypeface_AddGlyph(Rt2dTypeface* typeface, int32_t code);
// Builds the high table from the codes of the glyphs added; false when out of memory.
bool Rt2dTypeface_FinishGlyphs(Rt2dTypeface* typeface);
