#pragma once

// The help screen's box for a store site a competitor holds: the
// competitor's name and the site, its reputation as a coloured bar beside
// its icon, and, for a weak competitor, an offer to buy it out. The help
// screen builds one, feeds it update, mouse and resize calls and deletes it
// once it is closed.

#include <cstdint>
#include <memory>
#include <string>

class MouseDevice;
class NinePanel;
class TextButton;
struct RivalShop;
struct RwCamera;

class RivalInfoBox {
public:
    RivalInfoBox() = default;
    // Releases the fonts, the panels with their children and the camera.
    ~RivalInfoBox();
    RivalInfoBox(const RivalInfoBox&) = delete;
    RivalInfoBox& operator=(const RivalInfoBox&) = delete;

    // False, nothing shown, when the site has no rival or memory runs out.
    bool Build(int siteIndex);
    // Advances the tutorial's host shown in the portrait.
    bool Update(float dt);
    bool Draw();
    // Offers the event to the box's buttons; always taken.
    bool HandleMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released);
    // Centres the box again.
    void Layout(int screenWidth, int screenHeight);

    // The buttons' handlers.
    void Close(int32_t unused);
    void OfferBuyOut(int32_t site);
    void BuyOut(int32_t unused);

    int titleFont = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t price = 0;  // hundredths of a dollar
    int32_t siteIndex = -1;
    int textFont = 0;
    bool closed = true;
    bool centredText = false;
    bool built = false;
    std::u16string text;
    std::unique_ptr<NinePanel> textPanel;
    std::unique_ptr<NinePanel> portraitPanel;
    TextButton* buyButton = nullptr;
    TextButton* closeButton = nullptr;
    TextButton* crossButton = nullptr;
    NinePanel* bar = nullptr;
    NinePanel* barFill = nullptr;
    NinePanel* competitorIcon = nullptr;
    int32_t textWidth = 256;
    int32_t textHeight = 256;
    std::string iconPath;
    RwCamera* camera = nullptr;

private:
    // The rival of the built site, or null.
    RivalShop* Rival() const;
    // The reputation bar, its fill and the icon into the text panel; false
    // (nothing added) when memory runs out.
    bool AddReputation(const RivalShop& rival, const std::string& icon);
    TextButton* AddButton(int32_t bx, int32_t by, const char* look,
                          void (RivalInfoBox::*handler)(int32_t), int32_t argument);
};
