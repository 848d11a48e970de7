#pragma once

// What the session's message boxes say and what the player answered. The
// box on screen is the screen layer's: made through the game services
// (makeMessageBox) the first time its message is shown, owned by the
// message and deleted with it.

#include <cstdint>
#include <memory>
#include <string>

// A message box of the screen layer, shown modal.
class MessageBox {
public:
    virtual ~MessageBox() = default;
    // Button sets: 1 tick, 2 cross and tick, 3 cross.
    virtual void Show(const std::u16string& text, int buttonSet) = 0;
    virtual void SetTextAlign(int32_t align) = 0;
    // True once after the box closed with that answer.
    virtual bool TakeTicked() = 0;
    virtual bool TakeCrossed() = 0;
};

struct SessionMessage {
    // True once after the box closed with that answer.
    bool TakeTicked();
    bool TakeCrossed();

    std::u16string text;
    int32_t buttonSet = 0;
    int32_t textAlign = 1;
    uint8_t ticked = 0;
    uint8_t crossed = 0;
    // Null until first shown, or when the screen layer has none.
    std::unique_ptr<MessageBox> box;
};

// Shows text in the message's box with the button set, modal; the answer
// of an earlier showing is dropped.
void Session_ShowMessage(SessionMessage& message, const std::u16string& text, int buttonSet);
// Lays the shown text out anew: 0 left, 1 centred.
void Session_AlignMessage(SessionMessage& message, int32_t align);
