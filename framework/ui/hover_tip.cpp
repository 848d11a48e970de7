/*
 * Keeps a single tooltip's text, centre, width and alpha, and draws it into the 2D layer. Show
 * places and measures the text, FadeOut requests the fade, and Update carries it out over the
 * following frames. Draw then lays down outline, fill and text in that order, each over the one
 * before. Drawing relies on the width and font that a visible Show has stored.
 */
#include "framework/ui/hover_tip.h"

#include "engine/core/float_convert.h"
#include "engine/core/im3d.h"
#include "engine/core/render_state.h"
#include "framework/app/game_hooks.h"
#include "framework/app/layer_2d.h"
#include "framework/scene/immediate_layer.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/draw_2d.h"
#include "framework/ui/text_measure.h"
#include "framework/ui/text_print.h"
#include "framework/ui/text_state.h"
#include "framework/ui/ui_application.h"
#include "framework/ui/ui_context_internal.h"

namespace {

constexpr float kPointerGap = 32.0f;
constexpr float kNearEdge = 100.0f;
constexpr float kEdgeMargin = 10.0f;
constexpr float kFadePerSecond = 512.0f;
constexpr float kTipHalfHeight = 8.0f;
constexpr float kPadding = 4.0f;

uint32_t TipArgb(uint8_t alpha, uint32_t rgb) { return uint32_t(alpha) << 24 | rgb; }

}  // namespace

void HoverTip::ReleaseFont() { Font_Release(font); }

bool HoverTip::Show(bool show, const std::u16string& tipText, float px, float py) {
    text = tipText;
    // A pointer at 50 puts the centre at 82, one at 500 puts it at 468.
    x = px < kNearEdge ? px + kPointerGap : px - kPointerGap;
    y = py < kNearEdge ? py + kPointerGap : py - kPointerGap;
    // A hidden call has already replaced the text and position, but leaves the width, alpha and
    // any running fade alone.
    if (!show) return true;
    if (!font) font = Font_Load("Misc/Textures/tx8_font_tahoma8");
    fading = false;
    visible = true;
    alpha = 255.0f;
    // The width has to be measured in the tip's own font; the earlier selection is restored
    // afterwards if there was one.
    const int previous = Font_Select(font);
    textWidth = Text_GetWidth(text.c_str());
    if (previous > 0) Font_Select(previous);
    const float half = textWidth * 0.5f + kPadding;
    const float left = x - half;
    const float right = x + half;
    const float width = static_cast<float>(Ui_ScreenWidth());
    // A left edge at -20 moves the centre right by 30, so the edge lands at 10. In an 800-wide
    // window, a right edge at 815 moves it left by 25, to 790.
    if (left < 0.0f)
        x = x - left + kEdgeMargin;
    else if (right > width)
        x = x - (right - width) - kEdgeMargin;
    return true;
}

// Only raises the flag; a visible Show before the fade ends cancels it and restores full alpha.
void HoverTip::FadeOut() { fading = true; }

bool HoverTip::Update(float dt) {
    if (!AreTipsOn()) return false;
    if (fading && alpha > 0.0f) {
        // From 255 the fade lasts about half a second, whatever the frame rate, as the drop scales
        // with dt.
        alpha -= kFadePerSecond * dt;
        if (alpha < 0.0f) {
            alpha = 0.0f;
            fading = false;
            visible = false;
        }
    }
    return true;
}

bool HoverTip::Draw() {
    if (!AreTipsOn() || IsTutorialGame()) return false;
    if (!visible) return true;
    // The larger black box must come first: the fill then covers all but its one-pixel rim.
    DrawBox(true);
    DrawBox(false);
    const int previous = Font_Select(font);
    const int align = Text_SetAlign(0);
    Text_SetScale(1.0f);
    Text_SetFilter(1);
    Text_SetColour(0, 0, 0, RwFloat_ToInt<uint8_t>(alpha));
    Text_SetDepth(0.0f);
    Text_PrintN(x - textWidth / 2.0f, y - kTipHalfHeight, text.c_str(),
                static_cast<int>(text.size()));
    Text_SetAlign(align);
    if (previous > 0) Font_Select(previous);
    return true;
}

void HoverTip::DrawBox(bool outline) {
    if (!AreTipsOn()) return;
    ImmediateLayer2D* layer = GetLayer2D();
    if (!layer) return;
    layer->SetState(RW_STATE_TEXTURE_RASTER, 0);
    layer->SetState(RW_STATE_FOG_ENABLE, 0);
    layer->SetState(RW_STATE_CULL_MODE, RW_CULL_NONE);
    layer->SetState(RW_STATE_SRC_BLEND, RW_BLEND_SRC_ALPHA);
    layer->SetState(RW_STATE_DEST_BLEND, RW_BLEND_INV_SRC_ALPHA);
    layer->SetState(RW_STATE_VERTEX_ALPHA, 1);
    layer->SetState(RW_STATE_DEPTH_WRITE, 0);
    layer->SetState(RW_STATE_DEPTH_TEST, 0);
    RwDxIm2DVertex* v = layer->AllocVertices(RW_PRIM_TRIANGLE_STRIP, 4);
    if (!v) return;
    const float grow = outline ? 1.0f : 0.0f;
    // Half sizes around the centre: text 100 wide gives a fill 108 wide and an outline 110 wide.
    const float w = textWidth / 2.0f + kPadding + grow;
    const float h = kTipHalfHeight + grow;
    const uint32_t colour = TipArgb(RwFloat_ToInt<uint8_t>(alpha), outline ? 0x000000u : 0xFFFFC8u);
    v[0] = NearScreenVertex(x - w, y - h, colour, 0.0f, 0.0f);
    v[1] = NearScreenVertex(x - w, y + h, colour, 0.0f, 1.0f);
    v[2] = NearScreenVertex(x + w, y - h, colour, 1.0f, 0.0f);
    v[3] = NearScreenVertex(x + w, y + h, colour, 1.0f, 1.0f);
}

HoverTip& GetHoverTip() { return GetUiContext().hoverTip; }
