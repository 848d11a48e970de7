#pragma once

// The sample bitmap fonts, drawn here from a stroke table of our own: every
// printable ASCII character as line segments on a 5 x 9 grid, rasterised
// with anti-aliased edges into white glyphs whose coverage is their alpha.

#include "tools/mkdata/loading_pictures.h"

#include <cstdint>
#include <string>
#include <vector>

struct FontStyle {
    const char* name;  // the texture's name, without folder or extension
    int32_t pixelSize;
    float stroke;       // pen width in pixels
    float widthFactor;  // grid columns are this part of a grid row's height
};

inline constexpr FontStyle kSampleFonts[] = {
    {"tx8_font_verdana10b1", 10, 1.7f, 0.8f},
    {"tx8_font_tahoma8", 8, 1.0f, 0.8f},
    {"tx8_font_arialnarrow11", 11, 1.1f, 0.55f},
    {"tx8_font_impact15-1", 15, 2.4f, 0.8f},
    {"tx8_font_batang12b1", 12, 1.8f, 0.7f},
    // The district overlays' and the landmark's.
    {"tx8_font_verdana12b1", 12, 1.9f, 0.8f},
    // The contacts book's and the Don's room's panels, the book's job lines.
    {"tx8_font_bluehighway16", 16, 1.6f, 0.7f},
    {"tx8_font_comicsans14i", 14, 1.4f, 0.65f},
    // The time menu's cash, day line and money pop-ups.
    {"tx8_font_tahoma9-1", 9, 1.8f, 0.8f},
    // The credits' two heading kinds; the tutorial box's text.
    {"tx8_font_arial13b1", 13, 2.0f, 0.75f},
    {"tx8_font_sylfaen21b2", 21, 2.6f, 0.75f},
    // The chopper game's timer.
    {"tx8_font_impact59", 59, 7.0f, 0.6f},
};

struct FontFiles {
    Picture atlas;        // R, G, B, A; power-of-two sides
    std::string metrics;  // the ".dat" text
};

FontFiles DrawFont(const FontStyle& style);

// Where a style's strokes fall in its cells: grid units in pixels, the
// ink's inset from the cell's top-left corner (rows 0 to 6 reach from the
// capitals' top to the baseline), and the cell's size.
struct FontGrid {
    float unitX = 0.0f, unitY = 0.0f;
    float inset = 0.0f;
    int32_t inkWidth = 0;
    int32_t cellWidth = 0, cellHeight = 0;
};
FontGrid FontGridOf(const FontStyle& style);
// One character's cell as the atlas holds it: coverage 0 to 255 a pixel,
// rows top first; clear for a character the table does not draw.
std::vector<uint8_t> DrawGlyph(const FontStyle& style, const FontGrid& grid, char c);
