#pragma once

// While alive, a message box this process shows on the X display is found
// there (a window of this process with the caption, shown, with text drawn
// in it, and for a key, holding the keyboard) and answered through the
// display as the player would, from the boxes' turn seam, so nothing waits
// on the clock. A box not answered within a bounded count of turns is given
// up on (MessageBoxA answers 0).

#include <string>

struct _XDisplay;

namespace test {

enum class BoxAnswer { Return, Escape, ClickOk, CloseFrame };

class BoxAnswerer {
public:
    // Opens a connection of its own to the display and installs the seam.
    BoxAnswerer(const std::string& caption, BoxAnswer answer);
    ~BoxAnswerer();
    BoxAnswerer(const BoxAnswerer&) = delete;
    BoxAnswerer& operator=(const BoxAnswerer&) = delete;

    // False when no X display could be reached.
    bool Connected() const { return display_ != nullptr; }
    // True once a box was found on the display and answered.
    bool Answered() const { return answered_; }
    // True while a window of this process with the caption is still shown.
    bool BoxLeft();
    // The keyboard to no window, as a program's window may leave it when it
    // goes.
    void DropKeyboard();

private:
    static bool Turn();
    // The shown window of this process with the caption, or 0.
    unsigned long FindBox();
    int InkBottom(unsigned long window);
    bool HoldsKeyboard(unsigned long window);
    void Answer(unsigned long window, int inkBottom);

    _XDisplay* display_;
    const std::string caption_;
    const BoxAnswer answer_;
    int turns_ = 0;
    int lastInkBottom_ = -1;
    bool answered_ = false;
};

}  // namespace test
