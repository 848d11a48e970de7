#pragma once

// A widget button with a hover and a pressed look, a centred caption cut in
// the middle when too wide, a roll-over sound and a tooltip shown after a
// second of hovering.

#include "engine/core/colour.h"
#include "framework/ui/widget.h"

#include <string>

class TextButton : public Widget {
public:
    enum class State : int32_t { Idle = 0, Hover = 1, Pressed = 2 };

    TextButton() = default;
    TextButton(int32_t x, int32_t y, int32_t width, int32_t height, const char16_t* tooltip);
    ~TextButton() override;

    void OnRollOver() override;
    void OnRollOut() override;
    // The press callback may delete the button: it is not touched again then.
    void OnPress() override;
    void OnRelease() override;
    void SetAlpha(int32_t value) override;
    bool Draw(float x, float y, int32_t alpha) override;
    void Update() override;

    // Null normal: every colour opaque white. A font of 0 keeps the button's.
    void SetText(const std::u16string* text, int font, float scale, const RwColour32* normal,
                 const RwColour32* hover);
    // Loads the font (a new reference on every call).
    void SetTextWithFontName(const std::u16string* text, const char* fontName, float scale,
                             const RwColour32* normal, const RwColour32* hover);
    bool LoadHoverLook(const char* texturePath, const char* soundName);
    // Takes over the caller's reference to the texture.
    void SetHoverLook(RwTex* texture, const char* soundName);
    bool SetPressedLook(const char* path);

    RwTex* hoverTexture = nullptr;
    std::string rollOverSound;
    RwTex* pressedTexture = nullptr;
    State state = State::Idle;
    // Set from the roll-over that entered to the roll-out that left.
    uint8_t pointerInside = 0;
    int32_t font = -1;
    std::u16string caption;
    std::u16string tooltip;
    float tooltipTimer = 0.0f;
    uint8_t tooltipShown = 0;
    float captionWidth = 0.0f;
    float captionHeight = 0.0f;
    float textScale = 0.0f;
    RwColour32 currentColour{0, 0, 0, 0};
    RwColour32 hoverColour{0, 0, 0, 0};
    RwColour32 normalColour{0, 0, 0, 0};

private:
    void DrawCaption(float left, float top);
};
