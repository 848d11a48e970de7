#pragma once

// The one yellow tooltip box that menu pages and text buttons show over
// their buttons; it fades out at 512 alpha a second once asked to.

#include <string>

class HoverTip {
public:
    HoverTip() = default;
    HoverTip(const HoverTip&) = delete;
    HoverTip& operator=(const HoverTip&) = delete;

    // Places the tip's centre 32 pixels from the point (towards the inside
    // near the top and left edges); when visible, shows it at full alpha,
    // kept 10 pixels inside the window's sides.
    bool Show(bool visible, const std::u16string& text, float x, float y);
    void FadeOut();
    // Nothing while tips are off; otherwise the fade. Answers whether it ran.
    bool Update(float dt);
    bool Draw();
    // The outline (1 larger) or the fill, into "Layer_2D".
    void DrawBox(bool outline);
    // The font the first shown tip loaded; 0 before.
    int Font() const { return font; }

    bool visible = false;
    std::u16string text;
    float x = 0.0f;
    float y = 0.0f;
    bool fading = false;
    float alpha = 0.0f;
    float textWidth = 0.0f;

private:
    // The tip owns its font; the UI context releases it when it goes.
    friend void UiContext_Destroy();
    void ReleaseFont();

    int font = 0;
};

HoverTip& GetHoverTip();
