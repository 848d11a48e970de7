// The two text renderers. Bitmap text goes out in batches of up to 64 quads
// through the shared vertex buffer, cut when a batch is full or the glyph
// texture changes; outline text strokes each glyph's outline.

#include "engine/2d/kit.h"
#include "engine/2d/paint.h"
#include "engine/2d/stroke.h"
#include "engine/2d/typeface.h"
#include "engine/core/im3d.h"
#include "engine/core/image/texture.h"
#include "engine/core/kernel.h"
#include "engine/core/render_state.h"

namespace {

constexpr uint32_t kTextFlags = RW_IM3D_TEXTURED | RW_IM3D_NO_CLIPPING;

// Pen at the origin, the height as the unit, the baseline on y = 0.
void pushTextMatrix(const Rt2dTypeface* typeface, float height, const RwVec2* pen) {
    // Later calls act in the space set up by earlier ones, so the baseline shift is in units of
    // the height. With pen y 100, height 20 and baseline 0.25, a glyph's bottom at y = 0 lands at
    // 95 and y = 0.25 lands on 100.
    Rt2dKit_PushMatrix();
    Rt2dKit_TranslateMatrix(pen->x, pen->y);
    Rt2dKit_ScaleMatrix(height, height);
    Rt2dKit_TranslateMatrix(0.0f, -typeface->baseline);
}

// Each quad has four vertices and six indices. The draw is ended only if the transform succeeded,
// and an empty batch does nothing, which lets callers flush without checking.
void drawQuads(const RwXformMatrix* view, int32_t quads) {
    if (quads == 0 || !view) return;
    if (RwInstantDraw_Transform(Rt2dPaint_VertexBuffer(), 4 * quads, view, kTextFlags)) {
        RwInstantDraw_RenderIndexed(RW_PRIM_TRIANGLE_LIST, Rt2dTypeface_QuadIndices(), 6 * quads);
        RwInstantDraw_End();
    }
}

void setGlyphTexture(const RwTex* texture) {
    // A glyph without a texture clears the raster, so its quad does not pick up the one set
    // before.
    const RwRenderStateSetFn set = RwEngine->driver.setRenderState;
    if (!set) return;
    const uintptr_t filter = texture ? texture->filterAddressing & RW_TEX_FILTER_MASK : 0;
    set(RW_STATE_TEXTURE_FILTER, reinterpret_cast<void*>(filter));
    set(RW_STATE_TEXTURE_RASTER, texture ? texture->surface : nullptr);
}

// f is the position along the whole text, 0 at its start and 1 at its end. It matters only for
// gradients; otherwise the paint's one colour is used.
uint32_t cornerColour(const Rt2dPaint* paint, const Rt2dPaintEdge& edge, float f) {
    if (!(paint->flags & RT2D_PAINT_GRADIENT)) return Rt2dPaint_Pack(paint->packed);
    return Rt2dPaint_Pack(Rt2dPaint_ToBytes(Rt2dPaint_EdgeColour(edge, f)));
}

// Bottom-left, top-left, bottom-right, top-right, as the quad index table
// expects; edge B along the bottom, edge A along the top.
void writeQuad(RwInstantVertex* v, const Rt2dGlyph& glyph, const Rt2dPaint* paint, float s,
               float width) {
    // Positions are in units of the height, so every quad is one unit tall. For a text 2 wide, a
    // glyph at 0.5 with advance 0.6 takes its colours at 0.25 and 0.55. Text of zero width uses 0
    // to avoid the division.
    const float z = Rt2dKit.depth, right = s + glyph.advance;
    const float f0 = width != 0.0f ? s / width : 0.0f;
    const float f1 = width != 0.0f ? right / width : 0.0f;
    const RwVec3 none = {0.0f, 0.0f, 0.0f};
    v[0] = {{s, 0.0f, z}, none, cornerColour(paint, paint->edgeB, f0), glyph.leftU, glyph.bottomV};
    v[1] = {{s, 1.0f, z}, none, cornerColour(paint, paint->edgeA, f0), glyph.leftU, glyph.topV};
    v[2] = {
        {right, 0.0f, z}, none, cornerColour(paint, paint->edgeB, f1), glyph.rightU, glyph.bottomV};
    v[3] = {
        {right, 1.0f, z}, none, cornerColour(paint, paint->edgeA, f1), glyph.rightU, glyph.topV};
}

}  // namespace

Rt2dTypeface* Rt2dTypeface_RenderBitmap(Rt2dTypeface* typeface, const void* text, float height,
                                        RwVec2* pen, Rt2dPaint* paint) {
    pushTextMatrix(typeface, height, pen);
    const RwXformMatrix* view = Rt2dKit_GetViewMatrix();
    // Measured at scale 1 to match s below, so a gradient runs across the whole string instead of
    // restarting at each glyph.
    const float width = Rt2dTypeface_TextWidth(typeface, text, 1.0f);
    // The glyph textures are bound in place of the paint's own. The flag is cleared in the
    // caller's paint and stays cleared on return.
    if (paint->texture) paint->flags &= ~RT2D_PAINT_TEXTURED;
    RwInstantVertex* buffer = Rt2dPaint_VertexBuffer();
    const RwTex* inUse = nullptr;
    // Tells "nothing bound yet" apart from a first glyph whose texture is null, which must still
    // set the render state.
    bool started = false;
    int32_t quads = 0;
    float s = 0.0f;
    const auto* p = static_cast<const uint8_t*>(text);
    while (const int32_t code = Rt2dTypeface_NextChar(typeface, &p)) {
        const Rt2dGlyph* glyph = Rt2dTypeface_GetGlyph(typeface, code);
        // A code without a glyph takes up no width.
        if (!glyph) continue;
        const bool newTexture = !started || glyph->texture != inUse;
        // Waiting quads are drawn before the texture changes, or they would appear with the next
        // glyph's texture. Seventy glyphs on one texture go out as 64 and then 6, refilling the
        // buffer from its start.
        if (newTexture || quads == RT2D_QUADS_PER_BATCH) {
            drawQuads(view, quads);
            quads = 0;
        }
        if (newTexture) {
            setGlyphTexture(glyph->texture);
            inUse = glyph->texture;
            started = true;
        }
        writeQuad(buffer + 4 * quads++, *glyph, paint, s, width);
        s += glyph->advance + typeface->spacing;
    }
    drawQuads(view, quads);
    // s counts the spacing after the last glyph too, so a following text starts properly spaced.
    // The pen moves even if there was no view to draw with.
    pen->x += s * height;
    Rt2dKit_PopMatrix();
    return typeface;
}

Rt2dTypeface* Rt2dTypeface_RenderOutline(Rt2dTypeface* typeface, const void* text, float height,
                                         RwVec2* pen, Rt2dPaint* paint) {
    pushTextMatrix(typeface, height, pen);
    const auto* p = static_cast<const uint8_t*>(text);
    while (const int32_t code = Rt2dTypeface_NextChar(typeface, &p)) {
        const Rt2dGlyph* glyph = Rt2dTypeface_GetGlyph(typeface, code);
        // Glyphs with a texture are skipped without advancing.
        if (!glyph || glyph->texture) continue;
        if (glyph->outline) Rt2dStroke_Draw(glyph->outline, paint);
        // The matrix itself walks along the text, in units of the height because the scale is
        // already in it. A glyph with no outline still advances, and the pop at the end undoes all
        // the steps.
        Rt2dKit_TranslateMatrix(glyph->advance + typeface->spacing, 0.0f);
    }
    Rt2dKit_PopMatrix();
    return typeface;
}
