#pragma once

// Drives menu pages as a player would: the pointer placed on a named button
// of the page and the left button pressed and released, and keys, all
// delivered through DirectInput and one update of the input manager, which
// hands them to its receiver's screens. Labels can also be fired directly,
// and an open popup box is answered through the popup queue. Each input
// frame passes a fixed frame time; nothing reads a clock.

#include "framework/ui/menu_page.h"

class InputManager;

namespace test {

class PageDriver {
public:
    explicit PageDriver(InputManager* input) : input_(input) {}

    // As the label's button would send it; false when the page lacks it.
    static bool Fire(MenuPage& page, const char* label) { return page.FireLabel(label); }
    // The centre of the button's first figure on the screen (the page is
    // rendered once, so its rectangle is current); false when it has none.
    static bool ButtonCentre(MenuPage& page, const char* button, int* x, int* y);

    // Press and release over the named button; false when it is missing.
    bool Click(MenuPage& page, const char* button);
    // Press over one button, release over the other.
    bool PressAndReleaseOver(MenuPage& page, const char* pressed, const char* released);
    void PointAt(int x, int y);
    // The pointer moved by that much in one frame, as a drag moves it.
    void Move(int dx, int dy);
    // A motion delivered but left for the next frame's update, as a quick
    // hand fills a frame with motion.
    void QueueMove(int dx, int dy);
    void LeftDown();
    void LeftUp();
    // A key (its DirectInput code) down, then up, each in a frame of its own.
    void Key(int code);
    // Only down, or only up, in a frame.
    void KeyDown(int code) { KeyEvent(code, true); }
    void KeyUp(int code) { KeyEvent(code, false); }
    void Tab();
    void Return();
    // A key going down or up alone, in a frame of its own (a held Shift).
    void KeyEvent(int code, bool down);
    // Answers the first open box with its tick (Return) or its cross (Esc);
    // false when no box is open.
    bool AnswerPopup(bool tick);

private:
    void MouseButton(bool down);

    InputManager* input_;
};

}  // namespace test
