#pragma once
// The popup a click on the UFO opens: send it away with the chopper, pay it
// away, or close. A choice turns yellow under the pointer and red off it.

#include <cstdint>
#include <memory>
#include <string>

class MouseDevice;
class NinePanel;
class ShopScene;
class TextButton;

class UfoPopup {
public:
    static constexpr int kButtons = 3;

    // The choices act on that scene.
    explicit UfoPopup(ShopScene& scene);
    ~UfoPopup();
    UfoPopup(const UfoPopup&) = delete;
    UfoPopup& operator=(const UfoPopup&) = delete;

    // The panel centred on the screen, hidden, with its choices and its
    // text; false when the panel cannot be made.
    bool Build();
    void Show();
    bool Shown() const;
    // The pointer's event while shown; true when the popup takes it.
    bool HandleMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released);
    // Centred again and drawn with its text while shown; closed, its
    // choices red again, when the UFO asks.
    void Render();
    // The view lets the font go before the panel.
    void ReleaseFont();
    void Destroy();

    // Null before Build and after Destroy.
    const NinePanel* Panel() const { return panel_.get(); }
    // 0 sends the chopper, 1 pays, 2 closes.
    const TextButton* Choice(int index) const { return buttons_[index]; }

private:
    void OnButton(int32_t button);
    void OnRollOver(int32_t button);
    void OnRollOut(int32_t button);
    void ResetColours();

    ShopScene& scene_;
    std::unique_ptr<NinePanel> panel_;
    TextButton* buttons_[kButtons] = {};  // owned by the panel
    std::u16string text_;
    int font_ = 0;
};
