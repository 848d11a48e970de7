// The contacts book's picture: the icon, the page with the Don's mood, the
// jobs running and the give-away chooser, or a contact's dialogue panel.

#include <algorithm>
#include <string>

#include "framework/app/text_table.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/draw_2d.h"
#include "framework/ui/menu_globals.h"
#include "framework/ui/nine_panel.h"
#include "framework/ui/text_measure.h"
#include "framework/ui/text_print.h"
#include "framework/ui/text_state.h"
#include "framework/ui/ui_application.h"
#include "game/city/black_book.h"
#include "game/city/black_book_internal.h"
#include "game/city/camera_pass.h"
#include "game/model/company.h"
#include "game/model/game.h"

namespace {

constexpr float kBarX = 158.0f;
constexpr float kBarY = 431.0f;
constexpr float kBarWidth = 194.0f;
constexpr float kBarHeight = 50.0f;
constexpr uint8_t kBarFilled[4] = {0, 0, 70, 255};
constexpr uint8_t kBarRest[4] = {229, 229, 229, 255};
constexpr float kFaceX = 45.0f;
constexpr float kFaceY = 422.0f;
constexpr float kFaceSize = 101.0f;
constexpr float kNeutralFrom = 0.33f;
constexpr float kAlliedFrom = 0.66f;

constexpr float kJobLineX = 75.0f;
constexpr float kJobLineY = 105.0f;
constexpr float kJobLineStep = 75.0f;
// Lillie's job of this kind has no target.
constexpr int32_t kNoTargetKind = 8;
// The node naming job kind 1; kinds run to 9.
constexpr int32_t kFirstKindNode = 30;

constexpr TextKey kChooserTitleText{9234};
constexpr TextKey kChooserChoiceText{9235};
constexpr float kPoolPerIcon = 33.0f;
constexpr uint8_t kBlack[4] = {0, 0, 0, 255};
constexpr float kMarkRadius = 4.5f;
constexpr int32_t kMarkSegments = 8;

// The text's top, up from the screen's bottom.
constexpr float kPanelTextTop = 195.0f - 20.0f;

// Answers a reference, so the empty name is static and outlives the call. Callers can put it into
// a line without checking the site first.
const std::u16string& RivalNameOn(const CityDef* city, int32_t site) {
    static const std::u16string none;
    if (!city || site < 0 || size_t(site) >= city->GetSites().size()) return none;
    const RivalShop* rival = city->GetSites()[size_t(site)]->GetRival();
    return rival ? rival->GetName() : none;
}

void PrintLine(float x, float y, const std::u16string& line) {
    Text_PrintN(x, y, line.c_str(), int(line.size()));
}

}  // namespace

// The layout is worked out from the screen size at every call, so nothing drawn here depends on an
// earlier size. A hidden book draws nothing, and a dialogue node draws only once the panel exists.
bool SKBlackBook::Render() {
    const Layout layout = LayoutFor(Ui_ScreenWidth(), Ui_ScreenHeight());
    if (node_ == kIcon) {
        CameraPass(camera, [&] {
            DrawTexturedRect(layout.iconX, layout.iconY, 96.0f, 96.0f, bookIcon_.get(), 255, camera,
                             0.0f, 0.0f, 1.0f, 1.0f, nullptr);
        });
    } else if (node_ == kPage) {
        RenderPage(layout);
    } else if (node_ > kPage && panel_) {
        RenderPanel();
    }
    return true;
}

// The order is the layering: the mood bar first, the page's animation over it, then the face, the
// job lines and the chooser on top. MenuPage::Render runs between the two camera passes, not
// inside one. Without a company the bar is empty and the face the aggressive one.
void SKBlackBook::RenderPage(const Layout& layout) {
    const Company* company = GetGame().company.get();
    const float mood = company ? company->GetDonDisposition() : 0.0f;
    // Tributes and jobs raise the mood without a bound: the bar stops full.
    const float filled = std::clamp(kBarWidth * mood, 0.0f, kBarWidth);
    CameraPass(camera, [&] {
        const float x = layout.pageX + kBarX;
        const float y = layout.pageY + kBarY;
        DrawColourRect(camera, x, y, filled, kBarHeight, kBarFilled);
        // Starts where the filled part ends, so both always add up to the full 194: a mood of 0.5
        // gives 97 each.
        DrawColourRect(camera, x + filled, y, kBarWidth - filled, kBarHeight, kBarRest);
    });
    MenuPage::Render();
    CameraPass(camera, [&] {
        const int face = mood < kNeutralFrom ? 0 : mood < kAlliedFrom ? 1 : 2;
        DrawTexturedRect(layout.pageX + kFaceX, layout.pageY + kFaceY, kFaceSize, kFaceSize,
                         donFaces_[face].get(), 255, camera, 0.0f, 0.0f, 1.0f, 1.0f, nullptr);
        RenderJobLines(layout);
        // RenderChooser uses the company without a check and relies on this test.
        if (company && company->GetGiveAwaysLeft() != 0) RenderChooser(layout);
    });
}

// At most five lines, in a fixed order; a contact without a running job leaves no gap. Empty
// without a company.
std::vector<std::u16string> SKBlackBook::JobLines() const {
    std::vector<std::u16string> lines;
    const Company* company = GetGame().company.get();
    if (!company) return lines;
    const CityDef* city = company->GetCity();
    const TextKey jobTexts[3] = {kTonyJob, kJimmyJob, kLillieJob};
    for (int who = kTony; who <= kLillie; ++who) {
        const std::optional<MercenaryJob> job = BlackBook_Job(who);
        // The kind becomes a node index below, so only 1 to 9 may pass: kind 1 reads node 30 and
        // kind 9 node 38.
        if (!job || job->kind < 1 || job->kind > kMercenaryJobs) continue;
        // Kind 8 is the job of node 13, hired with site 0 standing in, so a line naming its target
        // would name a store that was never chosen.
        if (who == kLillie && job->kind == kNoTargetKind)
            lines.push_back(Unicode::GetText(kLillieNoTarget));
        else
            lines.push_back(Unicode::GetText(jobTexts[who],
                                             texts_.nodes[kFirstKindNode + job->kind - 1],
                                             RivalNameOn(city, job->target)));
    }
    if (company->HasDonContract()) lines.push_back(Unicode::GetText(kAllRivals));
    // Site 0 is a real site; a negative number means there is no such contract.
    if (company->GetDonHitSite() >= 0)
        lines.push_back(Unicode::GetText(kOneRival, RivalNameOn(city, company->GetDonHitSite())));
    return lines;
}

// Must run inside a camera pass. Font and alignment are put back, while scale and colour are left
// for the next drawing to set.
void SKBlackBook::RenderJobLines(const Layout& layout) {
    const int previousFont = Font_Select(jobFont_);
    Text_SetScale(1.0f);
    Text_SetColour(0, 0, 0, 255);
    const int previousAlign = Text_SetAlign(0);
    float y = layout.pageY + kJobLineY;
    for (const std::u16string& line : JobLines()) {
        PrintLine(layout.pageX + kJobLineX, y, line);
        // Five lines start at 105, 180, 255, 330 and 405 below the page's top, all above the face
        // and the bar.
        y += kJobLineStep;
    }
    Text_SetAlign(previousAlign);
    Font_Select(previousFont);
}

void SKBlackBook::RenderChooser(const Layout& layout) {
    const Company* company = GetGame().company.get();
    const float gx = layout.chooserX;
    const float gy = layout.chooserY;
    DrawTexturedRect(gx, gy, 282.0f, 96.0f, poolBackground_.get(), 255, camera, 0.0f, 0.0f, 1.0f,
                     1.0f, nullptr);
    // Up to 32 left show the first icon, 33 to 65 the second and 66 or more the third; the clamp
    // keeps larger pools on the last.
    const int icon = std::clamp(int(float(company->GetGiveAwaysLeft()) / kPoolPerIcon), 0, 2);
    DrawTexturedRect(gx + 6.0f, gy + 5.0f, 86.0f, 86.0f, poolIcons_[icon].get(), 255, camera, 0.0f,
                     0.0f, 1.0f, 1.0f, nullptr);
    const int previousFont = Font_Select(GetMenuFont());
    Text_SetScale(1.0f);
    Text_SetColour(255, 255, 255, 255);
    PrintLine(gx + 158.0f, gy + 2.0f, Unicode::GetText(kChooserTitleText));
    Text_SetColour(0, 0, 0, 255);
    // The three captions are found by adding to the first key, so their keys must stay
    // consecutive. The step of 22 matches ChooserMarkY, which keeps each mark beside its row.
    for (int32_t choice = 0; choice < 3; ++choice)
        PrintLine(gx + 129.0f, gy + 28.0f + 22.0f * float(choice),
                  Unicode::GetText(kChooserChoiceText + choice));
    // A number outside 0 to 2 marks the nearest row instead of a spot off the chooser. Choice 1 is
    // marked 60 below the corner.
    const int32_t chosen = std::clamp(company->GetGiveAwaysEach(), 0, 2);
    DrawColourDisc(camera, gx + kChooserMarkX, gy + ChooserMarkY(chosen), kMarkRadius,
                   kMarkSegments, kBlack);
    Font_Select(previousFont);
}

void SKBlackBook::RenderPanel() {
    CameraPass(camera, [&] {
        panel_->Draw(0.0f, 0.0f, 255);
        const int previousFont = Font_Select(panelFont_);
        // The text was wrapped at this scale and in this font, so both have to be set before the
        // width is measured and the lines printed.
        Text_SetScale(textScale_);
        Text_SetColour(239, 236, 218, 255);
        const int previousAlign = Text_SetAlign(1);
        const float width = Text_GetWidth(wrappedText_.c_str());
        // Centred on the text area, which is as wide as the panel.
        const float centre = float(panel_->x) + float(panel_->width) / 2.0f;
        // For a panel at x 100, 480 wide, and a text 300 wide, the centre is 340 and x is 190. On
        // a screen 768 high the text starts at 593.
        PrintLine(centre - width / 2.0f, float(Ui_ScreenHeight()) - kPanelTextTop, wrappedText_);
        Text_SetAlign(previousAlign);
        Text_SetScale(1.0f);
        Font_Select(previousFont);
    });
}
