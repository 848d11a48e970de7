/*
 * Runs a menu button through idle, hover and pressed states and draws the look, caption and
 * tooltip that go with them. Pointer events set the state and the caption colour, Update drops the
 * state back to idle, and Draw picks a texture from whatever state it finds. pointerInside
 * outlives that reset and tells a real entry from a repeated hit. SetText measures the caption
 * once and stores its size for Draw, and no caption shows until it has run.
 */
#include "framework/ui/text_button.h"

#include "engine/core/float_convert.h"
#include "engine/core/image/texture.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/draw_2d.h"
#include "framework/ui/hover_tip.h"
#include "framework/ui/menu_globals.h"
#include "framework/ui/text_measure.h"
#include "framework/ui/text_print.h"
#include "framework/ui/text_state.h"
#include "framework/ui/ui_application.h"

namespace {

constexpr RwColour32 kOpaqueWhite{255, 255, 255, 255};

// The slot owns one reference and takes over the one passed in. Callers read the new texture
// before this releases the old one, so reading the same path again finds it still loaded.
void ReplaceTexture(RwTex*& slot, RwTex* texture) {
    if (slot) RwTex_Release(slot);
    slot = texture;
}

}  // namespace

TextButton::TextButton(int32_t initX, int32_t initY, int32_t initWidth, int32_t initHeight,
                       const char16_t* tip)
    : Widget(initX, initY, initWidth, initHeight), tooltip(tip ? tip : u"") {}

TextButton::~TextButton() {
    ReplaceTexture(hoverTexture, nullptr);
    ReplaceTexture(pressedTexture, nullptr);
}

// The update turns the state idle every frame and the pointer's next hit
// test turns it hover again: the sound and the callback belong to entering.
void TextButton::OnRollOver() {
    if (state == State::Hover) return;
    state = State::Hover;
    currentColour = hoverColour;
    if (pointerInside) return;
    pointerInside = 1;
    Ui_PlaySound(rollOverSound.c_str());
    Widget::OnRollOver();
}

void TextButton::OnRollOut() {
    // pointerInside is tested too because Update may already have turned the state idle by the
    // time the pointer leaves.
    if (state != State::Hover && !pointerInside) return;
    pointerInside = 0;
    currentColour = normalColour;
    state = State::Idle;
    Widget::OnRollOut();
    if (!tooltip.empty() && tooltipShown) {
        tooltipTimer = 0.0f;
        tooltipShown = 0;
        GetHoverTip().FadeOut();
    }
}

void TextButton::OnPress() {
    // The pressed state spans the base call, so a draw made from inside it shows the pressed look.
    state = State::Pressed;
    Widget::OnPress();
    if (IsLive(this)) state = State::Idle;
}

void TextButton::OnRelease() {
    if (state != State::Pressed) return;
    state = State::Idle;
    Widget::OnRelease();
}

void TextButton::SetAlpha(int32_t value) {
    Widget::SetAlpha(value);
    // The caption is drawn with the alpha of currentColour, so the widget's own alpha would not
    // fade it.
    currentColour.alpha = static_cast<uint8_t>(value);
}

void TextButton::Update() {
    Widget::Update();
    state = State::Idle;
}

bool TextButton::Draw(float px, float py, int32_t) {
    if (!visible) return false;
    RwTex* look = nullptr;
    if (state == State::Hover) {
        look = hoverTexture;
        if (!tooltip.empty()) {
            // Time adds up only in frames drawn while hovering, and the sum must exceed one
            // second: with frames of 0.25 the fifth shows the tip.
            tooltipTimer += Ui_FrameTime();
            if (tooltipTimer > 1.0f && !tooltipShown) {
                GetHoverTip().Show(true, tooltip, static_cast<float>(Ui_PointerX()),
                                   static_cast<float>(Ui_PointerY()));
                tooltipShown = 1;
            }
        }
    } else if (state == State::Pressed) {
        // Without a pressed texture the hover one serves. If that is missing as well, look stays
        // null and the base widget draws itself.
        look = pressedTexture ? pressedTexture : hoverTexture;
    }
    const float left = px + static_cast<float>(x);
    const float top = py + static_cast<float>(y);
    const bool drawn =
        look ? DrawTexturedRect(left, top, static_cast<float>(width), static_cast<float>(height),
                                look, AlphaByte(alpha), nullptr, 0.0f, 0.0f, 1.0f, 1.0f, nullptr)
             : Widget::Draw(px, py, alpha);
    if (!drawn) return false;
    if (captionWidth > 0.0f) DrawCaption(px, py);
    // Drawn last so that the tip lies over the button and its caption.
    if (tooltipShown) GetHoverTip().Draw();
    return true;
}

void TextButton::DrawCaption(float px, float py) {
    // Font, scale and colour are shared text state that other prints change, so they are set again
    // before each caption.
    Font_Select(font == -1 ? GetMenuFont() : font);
    Text_SetScale(textScale);
    const uint8_t rgba[4] = {currentColour.red, currentColour.green, currentColour.blue,
                             currentColour.alpha};
    Text_SetColourRgba(rgba);
    // Centres the caption on the button's integer middle: with px 0, x 10, width 101 and a caption
    // 40 wide, it starts at 60 - 20 = 40.
    Text_PrintN(px + static_cast<float>(x + width / 2) - captionWidth / 2.0f,
                py + static_cast<float>(y + height / 2) - captionHeight / 2.0f, caption.c_str(),
                static_cast<int>(caption.size()));
}

void TextButton::SetText(const std::u16string* text, int newFont, float scale,
                         const RwColour32* normal, const RwColour32* hover) {
    if (normal) {
        currentColour = *normal;
        hoverColour = hover ? *hover : *normal;
        normalColour = *normal;
    } else {
        currentColour = hoverColour = normalColour = kOpaqueWhite;
    }
    if (newFont != 0) font = newFont;
    // A null text changes just the colours and font. The caption and its stored size stay.
    if (!text) return;
    Font_Select(font == -1 ? GetMenuFont() : font);
    caption = *text;
    textScale = scale;
    // Must come before the measuring below, which works at the current scale.
    Text_SetScale(scale);
    captionWidth = Text_GetWidth(caption.c_str());
    captionHeight = Text_GetHeight(caption.c_str(), nullptr);
    const float limit = static_cast<float>(width);
    if (captionWidth <= 0.95f * limit || caption.empty()) return;
    const int32_t length = static_cast<int32_t>(caption.size());
    // Estimates how many characters to drop from their average width. For a width of 100 and 20
    // characters measuring 200, (200 - 90) / 10 gives 11, and the cut starts at (20 - 11) / 2 = 4,
    // leaving 4 characters before the dots and 5 after.
    int32_t cut = RwFloat_ToInt<int32_t>((captionWidth - 0.9f * limit) /
                                         (captionWidth / static_cast<float>(length)));
    cut = cut < 0 ? 0 : (cut > length ? length : cut);
    caption.replace(static_cast<size_t>((length - cut) / 2), static_cast<size_t>(cut), u"...");
    // The dots were not part of the estimate, so the shortened caption is measured again for
    // centring.
    captionWidth = Text_GetWidth(caption.c_str());
}

void TextButton::SetTextWithFontName(const std::u16string* text, const char* fontName, float scale,
                                     const RwColour32* normal, const RwColour32* hover) {
    // A null name passes 0, which leaves the font as it was.
    SetText(text, fontName ? Font_Load(fontName) : 0, scale, normal, hover);
}

bool TextButton::LoadHoverLook(const char* texturePath, const char* soundName) {
    ReplaceTexture(hoverTexture, RwTex_Read(texturePath, nullptr));
    rollOverSound = soundName ? soundName : "";
    return hoverTexture != nullptr;
}

void TextButton::SetHoverLook(RwTex* texture, const char* soundName) {
    ReplaceTexture(hoverTexture, texture);
    rollOverSound = soundName ? soundName : "";
}

bool TextButton::SetPressedLook(const char* path) {
    ReplaceTexture(pressedTexture, RwTex_Read(path, nullptr));
    return pressedTexture != nullptr;
}
