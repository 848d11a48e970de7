#pragma once

// The metrics file of a bitmap font: a header line (its "Border:" value is
// used), comment lines starting "/", the glyph count and seven hexadecimal
// words per glyph: the cell's texture rectangle, the pen's advance after and
// before the glyph (the bit patterns of floats) and the character code.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct FontGlyph {
    float leftU;
    float topV;
    float rightU;
    float bottomV;
    float after;    // pixels added to the pen after the glyph, not scaled
    float before;   // pixels added before it, moving the quad right
    uint32_t code;  // low 16 bits: the UTF-16 unit
};

struct FontMetrics {
    int32_t border = 0;
    std::vector<FontGlyph> glyphs;  // in file order
};

inline constexpr int32_t kFontMostGlyphs = 10000;

// The texture name with its extension replaced by "dat", or ".dat" appended
// when it has none (a dot in the first place is no extension).
std::string FontMetrics_FileName(std::string_view textureName);

// False when the count is missing or outside 1..kFontMostGlyphs, or fewer
// than seven numbers per glyph follow; out is then left empty.
bool FontMetrics_Parse(std::string_view text, FontMetrics& out);
