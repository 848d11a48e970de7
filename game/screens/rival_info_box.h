#pragma once

// The help screen's box for a store site a competitor holds: the
// competitor's name and the site, its reputation as a coloured bar beside
// its icon, and, for a weak competitor, an offer to buy it out. The help
// screen builds one, feeds it update, mouse and resize calls and deletes it
// once it is closed.

#include <cstdint>
#include <memory>
#include <string>

#include "framework/ui/menu_camera.h"

class MouseDevice;
class NinePanel;
class TextButton;
class RivalShop;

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

    // Closed by a button, or never built.
    bool Closed() const { return closed_; }
    bool Built() const { return built_; }
    // The buy-out offer's text is centred.
    bool CentredText() const { return centredText_; }
    const std::u16string& Text() const { return text_; }
    // The buy-out's price in hundredths of a dollar.
    int32_t Price() const { return price_; }
    // The box's left edge in window pixels.
    int32_t Left() const { return x_; }
    // The panels and the widgets in the text panel; null when not built.
    const NinePanel* TextPanel() const { return textPanel_.get(); }
    const NinePanel* PortraitPanel() const { return portraitPanel_.get(); }
    TextButton* BuyButton() const { return buyButton_; }
    TextButton* CloseButton() const { return closeButton_; }
    TextButton* CrossButton() const { return crossButton_; }
    const NinePanel* Bar() const { return bar_; }
    const NinePanel* BarFill() const { return barFill_; }
    const NinePanel* CompetitorIcon() const { return competitorIcon_; }

private:
    // The rival of the built site, or null.
    RivalShop* Rival() const;
    // The reputation bar, its fill and the icon into the text panel; false
    // (nothing added) when memory runs out.
    bool AddReputation(const RivalShop& rival, const std::string& icon);
    TextButton* AddButton(int32_t bx, int32_t by, const char* look,
                          void (RivalInfoBox::*handler)(int32_t), int32_t argument);

    int titleFont_ = 0;
    int32_t x_ = 0;
    int32_t y_ = 0;
    int32_t price_ = 0;  // hundredths of a dollar
    int32_t siteIndex_ = -1;
    int textFont_ = 0;
    bool closed_ = true;
    bool centredText_ = false;
    bool built_ = false;
    std::u16string text_;
    std::unique_ptr<NinePanel> textPanel_;
    std::unique_ptr<NinePanel> portraitPanel_;
    // The buttons and pictures are the text panel's children.
    TextButton* buyButton_ = nullptr;
    TextButton* closeButton_ = nullptr;
    TextButton* crossButton_ = nullptr;
    NinePanel* bar_ = nullptr;
    NinePanel* barFill_ = nullptr;
    NinePanel* competitorIcon_ = nullptr;
    int32_t textWidth_ = 256;
    int32_t textHeight_ = 256;
    std::string iconPath_;
    WindowCameraOwner camera_;
};
