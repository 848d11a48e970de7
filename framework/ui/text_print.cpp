/*
 * Turns a text into textured quads in the 2D layer. The text is walked twice: the first walk
 * measures the lines and leaves each one's alignment shift in the shared text state, the second
 * places the glyphs with those shifts. Both walks must see the same text, font and scale, or the
 * shifts would no longer match the lines. Colour codes change the shared colour during the second
 * walk, so it is put back when the print ends.
 */
#include "framework/ui/text_print.h"

#include "engine/core/im3d.h"
#include "engine/core/image/texture.h"
#include "engine/core/render_state.h"
#include "engine/d3d9/im2d.h"
#include "framework/app/layer_2d.h"
#include "framework/scene/immediate_layer.h"
#include "framework/ui/text_state_internal.h"
#include "framework/ui/text_walk_internal.h"

#include <algorithm>
#include <cmath>

namespace {

// 16-bit indices reach 16384 quads, the engine's 2D draws take fewer.
constexpr int32_t kMostGlyphsPerBatch = std::min<int32_t>(16384, RW_DX_IM2D_INDICES / 6);
constexpr float kTexelShift = 0.2f;

// Alpha goes in the top byte, then red, green and blue: {255, 128, 0, 255} becomes 0xFFFF8000.
uint32_t PackedColour(const uint8_t (&rgba)[4]) {
    return uint32_t(rgba[3]) << 24 | uint32_t(rgba[0]) << 16 | uint32_t(rgba[1]) << 8 | rgba[2];
}

// Any other character counts as 0, so a malformed colour code still yields a colour: "G1" reads as
// 0x01.
int32_t HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return 0;
}

// Each line's move to the right under the alignment, in TheTextState().lineShift.
class LineShifts {
public:
    explicit LineShifts(const BitmapFont& font) : font_(font) { TheTextState().lineShift.clear(); }

    void Char(char16_t c) {
        // A character without a glyph adds no width, matching GlyphWriter::Char, which then leaves
        // the pen where it is.
        if (const FontGlyph* glyph = BitmapFont_FindGlyph(font_, c))
            width_ +=
                Text_GlyphBox(font_, *glyph, TheTextState().scaleX, TheTextState().scaleY).advance;
    }
    void Colour(std::u16string_view) {}
    void NewLine() {
        TheTextState().lineShift.push_back(width_);
        width_ = 0.0f;
    }

    void Finish() {
        auto& widths = TheTextState().lineShift;
        // The last line has no newline to close it, so its width is added here. This also means
        // the list is never empty when the result of max_element is dereferenced.
        widths.push_back(width_);
        const float widest = *std::max_element(widths.begin(), widths.end());
        const float share = widths.size() > 1 && TheTextState().align == 1   ? 0.5f
                            : widths.size() > 1 && TheTextState().align == 2 ? 1.0f
                                                                             : 0.0f;
        // Widths 100 and 60 become shifts 0 and 20 when centred, 0 and 40 when right-aligned. A
        // single line has share 0 and starts at x.
        for (float& width : widths) width = (widest - width) * share;
    }

private:
    const BitmapFont& font_;
    float width_ = 0.0f;
};

// Writes four vertices and six indices per glyph into batches reserved from the layer. Each batch
// is reserved for the most glyphs that may still come, so Close must run after the last one to
// give back the rest.
class GlyphWriter {
public:
    GlyphWriter(const BitmapFont& font, ImmediateLayer2D* layer, float x, float y, int32_t count)
        : font_(font),
          layer_(layer),
          lineStartX_(std::floor(x)),
          penX_(lineStartX_),
          penY_(std::floor(y)),
          charsLeft_(count) {
        const FontGlyph* space = BitmapFont_FindGlyph(font, u' ');
        spaceHeight_ =
            space ? Text_GlyphBox(font, *space, TheTextState().scaleX, TheTextState().scaleY).h
                  : 0.0f;
        if (TheTextState().filter == 1) {
            du_ = kTexelShift / static_cast<float>(font.textureWidth);
            dv_ = kTexelShift / static_cast<float>(font.textureHeight);
        }
        colour_ = PackedColour(TheTextState().colour);
    }

    void Char(char16_t c) {
        const FontGlyph* glyph = BitmapFont_FindGlyph(font_, c);
        if (!glyph) return;
        // Both counts start at 0, so the first glyph opens the first batch, and a text without
        // drawable glyphs reserves nothing.
        if (inBatch_ == reserved_) NextBatch();
        const GlyphBox box =
            Text_GlyphBox(font_, *glyph, TheTextState().scaleX, TheTextState().scaleY);
        const float left = penX_ + glyph->before + TheTextState().lineShift[line_];
        const float right = left + box.w;
        const float bottom = penY_ + box.h;
        const float u0 = glyph->leftU + du_, u1 = glyph->rightU + du_;
        const float v0 = glyph->topV + dv_, v1 = glyph->bottomV + dv_;
        RwDxIm2DVertex* v = vertices_ + 4 * inBatch_;
        v[0] = {left, penY_, TheTextState().depth, TheTextState().rhw, colour_, u0, v0};
        v[1] = {right, penY_, TheTextState().depth, TheTextState().rhw, colour_, u1, v0};
        v[2] = {left, bottom, TheTextState().depth, TheTextState().rhw, colour_, u0, v1};
        v[3] = {right, bottom, TheTextState().depth, TheTextState().rhw, colour_, u1, v1};
        // Indices count from the batch's own first vertex. In a full batch of 16384 quads the last
        // one is 4 * 16383 + 3 = 65535, the largest 16-bit value.
        const uint16_t k = static_cast<uint16_t>(4 * inBatch_);
        uint16_t* index = indices_ + 6 * inBatch_;
        index[0] = k;
        index[1] = static_cast<uint16_t>(k + 1);
        index[2] = static_cast<uint16_t>(k + 2);
        index[3] = static_cast<uint16_t>(k + 2);
        index[4] = static_cast<uint16_t>(k + 1);
        index[5] = static_cast<uint16_t>(k + 3);
        ++inBatch_;
        --charsLeft_;
        penX_ += box.advance;
        lineHeight_ = std::max(lineHeight_, box.h);
        lineHasGlyph_ = true;
    }

    // RRGGBBAA: the colour changes, the alpha only when the code's is not FF.
    void Colour(std::u16string_view code) {
        uint8_t channel[4];
        for (int i = 0; i < 4; ++i)
            channel[i] =
                static_cast<uint8_t>(HexDigit(code[2 * i]) << 4 | HexDigit(code[2 * i + 1]));
        TheTextState().colour[0] = channel[0];
        TheTextState().colour[1] = channel[1];
        TheTextState().colour[2] = channel[2];
        // FF0000FF turns the text red at its current alpha, while FF000080 also sets the alpha to
        // 128.
        if (channel[3] != 0xFF) TheTextState().colour[3] = channel[3];
        colour_ = PackedColour(TheTextState().colour);
    }

    void NewLine() {
        penX_ = lineStartX_;
        // A line is as high as its tallest glyph, or a space when it has none, less the scaled
        // border: height 20, border 2 and scale 1 move the pen down by 18.
        penY_ += (lineHasGlyph_ ? lineHeight_ : spaceHeight_) -
                 TheTextState().scaleX * static_cast<float>(font_.border);
        lineHeight_ = 0.0f;
        lineHasGlyph_ = false;
        ++line_;
    }

    // Trims the open batch to the glyphs it holds.
    void Close() {
        // This trims the layer's last batch, so nothing else may allocate from the layer between
        // NextBatch and here.
        if (reserved_ > 0) layer_->TrimLastBatch(4 * inBatch_, 6 * inBatch_);
        reserved_ = inBatch_ = 0;
    }

private:
    void NextBatch() {
        Close();
        // charsLeft_ drops only for drawn glyphs, so newlines, colour codes and missing glyphs
        // leave it too high, never too low. With the limit at 16384, 20000 glyphs take batches of
        // 16384 and 3616.
        reserved_ = std::min(charsLeft_, kMostGlyphsPerBatch);
        vertices_ = layer_->AllocIndexedVertices(RW_PRIM_TRIANGLE_LIST, 4 * reserved_,
                                                 6 * reserved_, &indices_);
    }

    const BitmapFont& font_;
    ImmediateLayer2D* layer_;
    float lineStartX_;
    float penX_;
    float penY_;
    int32_t charsLeft_;  // at least the glyphs still to come
    float spaceHeight_ = 0.0f;
    float du_ = 0.0f;
    float dv_ = 0.0f;
    uint32_t colour_ = 0;
    float lineHeight_ = 0.0f;
    bool lineHasGlyph_ = false;
    size_t line_ = 0;
    RwDxIm2DVertex* vertices_ = nullptr;
    uint16_t* indices_ = nullptr;
    int32_t reserved_ = 0;
    int32_t inBatch_ = 0;
};

void SetTextStates(ImmediateLayer2D* layer, const BitmapFont& font) {
    // A scale that differs from 1 by more than rounding, on either axis, overrides the chosen
    // filter with linear.
    const bool scaled = std::fabs(TheTextState().scaleX - 1.0f) > 1e-6f ||
                        std::fabs(TheTextState().scaleY - 1.0f) > 1e-6f;
    layer->SetState(RW_STATE_CULL_MODE, RW_CULL_NONE);
    layer->SetState(RW_STATE_TEXTURE_FILTER,
                    scaled ? int32_t{RW_FILTER_LINEAR} : TheTextState().filter);
    layer->SetState(RW_STATE_DEPTH_TEST, 1);
    layer->SetState(RW_STATE_DEPTH_WRITE, 0);
    layer->SetState(RW_STATE_TEXTURE_RASTER, RasterState(font.texture->surface));
    layer->SetState(RW_STATE_VERTEX_ALPHA, 1);
    layer->SetState(RW_STATE_SRC_BLEND, RW_BLEND_SRC_ALPHA);
    layer->SetState(RW_STATE_DEST_BLEND, RW_BLEND_INV_SRC_ALPHA);
    layer->SetState(RW_STATE_ALPHA_FUNCTION, RW_ALPHA_ALWAYS);
    layer->SetState(RW_STATE_TEXTURE_ADDRESS, RW_ADDRESS_CLAMP);
}

void Draw(float x, float y, std::u16string_view text) {
    const BitmapFont* font = TheTextState().font;
    ImmediateLayer2D* layer = GetLayer2D();
    if (!font || font->glyphs.empty() || text.empty() || !layer) return;
    LineShifts shifts(*font);
    Text_Walk(text, shifts);
    shifts.Finish();

    uint8_t saved[4];
    // Without this copy a colour code would tint later prints too.
    std::copy(std::begin(TheTextState().colour), std::end(TheTextState().colour), saved);
    SetTextStates(layer, *font);
    // Each glyph uses up at least one character, so the text length bounds the glyph count.
    GlyphWriter writer(*font, layer, x, y, static_cast<int32_t>(text.size()));
    Text_Walk(text, writer);
    writer.Close();
    std::copy(std::begin(saved), std::end(saved), TheTextState().colour);
}

}  // namespace

int Text_PrintArgs(float x, float y, const char16_t* format, const TextArg* args, size_t count) {
    // Cleared before the null check, so a null format draws nothing instead of the previous
    // print's text.
    TheTextState().formatted.clear();
    if (format) Text_FormatArgs(TheTextState().formatted, format, args, count);
    Draw(x, y, TheTextState().formatted);
    return 0;
}

int Text_PrintNarrowArgs(float x, float y, const char* format, const TextArg* args, size_t count) {
    Text_Widen(TheTextState().widened, format ? std::string_view(format) : std::string_view());
    TheTextState().formatted.clear();
    Text_FormatArgs(TheTextState().formatted, TheTextState().widened, args, count);
    Draw(x, y, TheTextState().formatted);
    return 0;
}

void Text_PrintN(float x, float y, const char16_t* text, int count) {
    // A negative count would become a huge size_t, so it is turned away before the cast.
    if (text && count > 0) Draw(x, y, std::u16string_view(text, static_cast<size_t>(count)));
}
