#pragma once
// What the billboard and landmark advertising dialogs share: their fonts,
// title and wrapped body, their red captions that turn yellow under the
// mouse, the bill for a campaign, and the dialog drawn centred on the screen
// with the host's portrait on its left. The panels stay with each dialog,
// whose own widgets hang off them.

#include <cstdint>
#include <string>

#include "engine/core/colour.h"
#include "framework/app/text_key.h"

class Company;
class NinePanel;
class PopupBox;
class TextButton;

// A campaign's days and its cost in hundredths.
struct AdvertCampaign {
    int32_t days;
    int32_t cost;
};

inline constexpr RwColour32 kAdvertRed{255, 0, 0, 255};
inline constexpr RwColour32 kAdvertYellow{255, 255, 0, 255};

// A caption button's width beyond its caption, left and right of it.
struct CaptionPadding {
    int32_t left;
    int32_t right;
};

class AdvertDialog {
public:
    // The title sits that far left of the dialog's centre; the body starts
    // that far below the dialog's top.
    AdvertDialog(float titleShift, int32_t bodyTop);
    ~AdvertDialog();
    AdvertDialog(const AdvertDialog&) = delete;
    AdvertDialog& operator=(const AdvertDialog&) = delete;

    // The fonts and the title.
    void Load(TextKey titleText);
    void WrapBody(TextKey bodyText);
    void Release();
    // A red caption button at that top, its caption centred on the dialog,
    // added to it; null when memory ran out.
    TextButton* AddButton(NinePanel& dialog, TextKey text, int32_t y, int32_t height,
                          CaptionPadding padding) const;
    // The dialog centred on the screen beside the portrait, then its title
    // and body.
    void Draw(NinePanel& dialog, NinePanel* portrait) const;

private:
    float titleShift_;
    int32_t bodyTop_;
    int buttonFont_ = 0;
    int titleFont_ = 0;
    std::u16string title_;
    std::u16string body_;
};

void PaintCaption(TextButton* button, const RwColour32& colour);
void ShowAdvertBox(PopupBox& box, TextKey text, int buttonSet);
// A campaign paid: the money pop-up and the bleep.
void ShowCampaignPaid(int32_t cost);
// The host rendered into the portrait while the dialog shows.
void DrawAdvertHost(const NinePanel* dialog, NinePanel* portrait);
