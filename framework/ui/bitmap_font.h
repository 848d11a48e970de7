#pragma once

// Bitmap fonts: a texture of glyph cells and its metrics file, loaded by name
// into one table and addressed by handles (the entry's index + 1; 0 is no
// font). Fonts are shared by name, ignoring case, with reference counts.

#include "framework/ui/font_metrics.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct RwTex;

struct BitmapFont {
    static constexpr int32_t kBuckets = 1024;

    struct IndexNode {
        uint16_t code;
        uint32_t offset;  // into glyphs
        int32_t next;     // node index, -1 ends the bucket
    };

    // Glyph index: buckets chosen by code & 1023, chained through nodes.
    std::array<int32_t, kBuckets> buckets;
    std::vector<IndexNode> nodes;
    uint32_t textureWidth = 0;
    uint32_t textureHeight = 0;
    int32_t border = 0;
    RwTex* texture = nullptr;
    std::vector<FontGlyph> glyphs;
    std::string name;
    int32_t refCount = 0;
};

// The glyph of a UTF-16 unit, or null when the font has none.
const FontGlyph* BitmapFont_FindGlyph(const BitmapFont& font, char16_t code);

// A handle, or 0 when the texture or metrics file is missing or the metrics
// are malformed (nothing of the attempt stays loaded).
int Font_Load(const char* name);
// Makes a handle above 0 current and resets the text scale to 1; answers the
// previous handle (0 when none).
int Font_Select(int handle);
// For a handle above 0: one reference less (the font goes at none) and the
// handle becomes 0. Other handles are left alone.
void Font_Release(int& handle);
// At shutdown: every font released once per reference, the table freed.
void Font_ReleaseAll();

// The loaded font of a handle, or null.
BitmapFont* Font_Get(int handle);
// The current font, or null.
BitmapFont* Font_Current();
