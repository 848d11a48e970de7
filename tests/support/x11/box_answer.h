#pragma once

// How a test answers a message box on the display, and what it saw of the
// box: shared by the test's side (box_answerer.h) and the answering program
// (answer_box/).

#include <cstddef>

namespace test {

enum class BoxAnswer {
    Return,
    Escape,
    ClickOk,
    CloseFrame,
    // The display goes away under the box: the server drops the box's client.
    CutDisplay,
};

inline constexpr BoxAnswer kEveryBoxAnswer[] = {BoxAnswer::Return, BoxAnswer::Escape,
                                                BoxAnswer::ClickOk, BoxAnswer::CloseFrame,
                                                BoxAnswer::CutDisplay};

// The answer's name on the answering program's command line.
inline const char* NameOf(BoxAnswer answer) {
    switch (answer) {
        case BoxAnswer::Return:
            return "return";
        case BoxAnswer::Escape:
            return "escape";
        case BoxAnswer::ClickOk:
            return "click";
        case BoxAnswer::CloseFrame:
            return "close";
        case BoxAnswer::CutDisplay:
            return "cut";
    }
    return "";
}

// The box as drawn when it was answered.
struct DrawnBox {
    int width = 0;
    int height = 0;
    // The message's ink, left to right, in the box's pixels.
    int messageLeft = 0;
    int messageRight = 0;
    // A digest of the message's pixels: another text draws another digest.
    size_t messageDigest = 0;
    // Where the button's ink is centred.
    int buttonX = 0;
    int buttonY = 0;

    bool operator==(const DrawnBox&) const = default;
};

}  // namespace test
