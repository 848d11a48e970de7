#pragma once

// The one reading of drawn text that measuring, wrapping and printing share:
// "@@" is one "@", "@" and eight more characters are a colour code RRGGBBAA,
// a newline ends a line, any other unit is a glyph. An "@" with fewer than
// eight characters after it is a plain character.

#include "framework/ui/bitmap_font.h"

#include <string_view>

// A glyph's size and pen advance at a scale.
struct GlyphBox {
    float w;
    float h;
    float advance;
};

inline GlyphBox Text_GlyphBox(const BitmapFont& font, const FontGlyph& glyph, float sx, float sy) {
    const float w = sx * ((glyph.rightU - glyph.leftU) * static_cast<float>(font.textureWidth));
    const float h = sy * ((glyph.bottomV - glyph.topV) * static_cast<float>(font.textureHeight));
    return {w, h, glyph.before + w - sx * static_cast<float>(font.border) + glyph.after};
}

// Visitor: Char(char16_t), Colour(std::u16string_view eight), NewLine().
template <class Visitor>
void Text_Walk(std::u16string_view text, Visitor& visitor) {
    for (size_t i = 0; i < text.size();) {
        const char16_t c = text[i];
        if (c == u'@' && i + 1 < text.size() && text[i + 1] == u'@') {
            visitor.Char(u'@');
            i += 2;
        } else if (c == u'@' && i + 8 < text.size()) {
            visitor.Colour(text.substr(i + 1, 8));
            i += 9;
        } else if (c == u'\n') {
            visitor.NewLine();
            ++i;
        } else {
            visitor.Char(c);
            ++i;
        }
    }
}

struct TextExtent {
    float widest = 0.0f;
    float height = 0.0f;
    int lines = 1;
};

// Width of the widest line, total height and line count at the current
// scale; zeros without a font.
TextExtent Text_Extent(const BitmapFont* font, std::u16string_view text);
