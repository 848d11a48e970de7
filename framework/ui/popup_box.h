#pragma once

// One message box: a framed text (or list of lines) beside the tutorial
// host's portrait, with a tick and a cross button. Owners embed it, show it
// and poll TakeTicked and TakeCrossed; the popup queue draws the first box
// shown and gives it input before every other screen.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class KeyboardDevice;
class MenuPage;
class MouseDevice;
class NinePanel;
class TextButton;
class TextPanel;
class Widget;
struct RwCamera;

// A panel framed by the nine message-box pieces, alpha 230, flickering.
NinePanel* MessageBoxPanel(int32_t x, int32_t y, int32_t width, int32_t height);
// A button of a message-box look ("tex_menu_tick", "tex_menu_cross", ...)
// with its roll-over look.
TextButton* MessageBoxButton(int32_t x, int32_t y, int32_t width, int32_t height, const char* look);

class PopupBox {
public:
    PopupBox();
    // Closes the box as Reset does.
    ~PopupBox();
    PopupBox(const PopupBox&) = delete;
    PopupBox& operator=(const PopupBox&) = delete;

    // Button sets: 1 tick, 2 cross and tick, 3 cross, 5 none and a cross
    // answer after 5 seconds, others none. Sets the normal game speed; game
    // time keeps running. False, with no box shown, when memory runs out.
    bool Show(const char16_t* text, int buttonSet, bool modal, MenuPage* owner,
              const std::vector<std::u16string>* lines);
    // The caller's widget tree becomes the box's panel (the box deletes it
    // when it closes), with one caption line.
    bool ShowWidget(Widget* content, const std::u16string& caption);
    // True once after the box closed with that answer.
    bool TakeTicked();
    bool TakeCrossed();
    void OnTick(int32_t unused);
    void OnCross(int32_t unused);
    // Takes everything down without an answer and leaves the queue.
    void Reset();
    void Layout(int screenWidth, int screenHeight);
    void Relayout(float pageLeft, float pageTop);
    void CentrePortrait();
    // False when the box closed itself or is not active.
    bool Update(float dt);
    bool Draw();
    bool OnKey(KeyboardDevice* keyboard, int key, bool down);
    // Offers the event to the box's buttons; never consumes it.
    bool HandleMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released);

    uint8_t savedCursorVisible = 1;
    uint8_t tutorialHidden = 0;
    uint8_t modal = 0;
    uint8_t active = 0;
    uint8_t visible = 0;
    int32_t font = 0;
    float x = 0.0f;
    float y = 0.0f;
    float timerStart = 0.0f;
    int32_t buttonSet = 0;
    int32_t textAlign = 1;
    uint8_t scrollable = 0;
    uint8_t crossed = 0;
    uint8_t ticked = 0;
    MenuPage* owner = nullptr;
    int32_t largestWidth = 450;
    int32_t largestHeight = 400;
    int32_t textPanelX = 0;
    int32_t textPanelY = 0;
    int32_t textWidth = 300;
    int32_t textHeight = 200;
    RwCamera* camera = nullptr;
    std::unique_ptr<TextPanel> textList;
    // A NinePanel, or the caller's tree of ShowWidget.
    std::unique_ptr<Widget> textPanel;
    std::unique_ptr<NinePanel> portraitPanel;
    TextButton* crossButton = nullptr;
    TextButton* tickButton = nullptr;
    TextButton* upArrow = nullptr;
    TextButton* downArrow = nullptr;
    void* host = nullptr;
    std::u16string caption;

private:
    void Open();
    void PlaceOnOwnerOrScreen();
    void LayoutText(const char16_t* text, const std::vector<std::u16string>* lines);
    bool BuildPanels();
    void Abandon();
    TextButton* AddButton(int32_t bx, int32_t by, const char* look,
                          void (PopupBox::*handler)(int32_t));
    void PlacePanels(float listHeight);
    void Close(bool tick);
    void DeleteContent();
    void ScrollUp(int32_t unused);
    void ScrollDown(int32_t unused);
};
