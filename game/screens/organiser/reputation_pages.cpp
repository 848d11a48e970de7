/*
 * Draws reputation as coloured bars on two organiser pages, one for the player's shops with
 * customer comments beside them, one for the rivals. The figures are read from the company at each
 * drawing, and small static functions turn them into pixel widths and shades of green. On the
 * player's page Update moves the current shop's comments out of its event log into a text panel,
 * which Render then draws. Animations, panel and icons are loaded on activation, kept between
 * visits and let go in Cleanup, which the destructors call as well.
 */
#include "game/screens/organiser/reputation_pages.h"

#include <algorithm>
#include <string>

#include "engine/core/camera.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/core/render_state.h"
#include "framework/app/text_table.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/draw_2d.h"
#include "framework/ui/menu_globals.h"
#include "framework/ui/pda_navigation.h"
#include "framework/ui/popup_queue.h"
#include "framework/ui/text_measure.h"
#include "framework/ui/text_panel.h"
#include "framework/ui/text_print.h"
#include "framework/ui/text_state.h"
#include "game/city/camera_pass.h"
#include "game/city/city_game.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/screens/organiser/page_text.h"
#include "game/screens/organiser/pda_exit.h"
#include "game/screens/organiser/pda_page_ids.h"

namespace {

constexpr const char* kPlayerAnimation = "Menus/PDA/PlayerReputation/PlayerReputation.anm";
constexpr const char* kCompetitorAnimation =
    "Menus/PDA/CompetitorReputation/CompetitorReputation.anm";
constexpr const char* kShopIconName = "Menus/PDA/PlayerReputation/shop_icon";
constexpr const char* kSiteFontName = "Misc/Textures/tx8_font_tahoma8";
// Ordered by rival id: DrawRivals uses the id as the index.
constexpr const char* kRivalIconNames[CompetitorReputationPage::kRivalIcons] = {
    "Misc/Textures/tx8_icon_competitor1", "Misc/Textures/tx8_icon_competitor2",
    "Misc/Textures/tx8_icon_competitor3", "Misc/Textures/tx8_icon_competitor4"};

constexpr uint8_t kRed[4] = {255, 0, 0, 255};
constexpr uint8_t kGreen[4] = {0, 255, 0, 255};
constexpr int32_t kOverallHeight = 11;

// The comments box and its slider, from the page's corner.
constexpr float kBoxX = 435.0f, kBoxY = 230.0f, kBoxWidth = 240.0f, kBoxHeight = 210.0f;
constexpr float kSliderX = 693.0f, kSliderY = 257.0f, kSliderWidth = 40.0f;
// The slider is first set up at kSliderY with the box's height; Update then gives it this track.
constexpr float kSliderTrackY = 263.0f, kSliderTrackHeight = 200.0f;
constexpr float kScrollStep = 0.1f;

// Site cells row by row: rows, then the columns within a row.
constexpr float kCellRows[3] = {252, 312, 372};
// Site 3 goes to column 3 % 2 = 1 and row 3 / 2 = 1, which is the point (297, 312).
constexpr float kCellColumns[2] = {115, 297};
constexpr int32_t kSiteBarHeight = 9;
constexpr int32_t kRivalBarBelow = 14;
constexpr float kIconSize = 33.0f;

constexpr float kCounterY = 452.0f;
// Displeased, middling, pleased.
constexpr float kCounterX[3] = {644, 568, 496};
constexpr float kReputationTotalX = 413.5f, kReputationTotalY = 186.0f;

constexpr FocusButton kPlayerFocus[] = {
    {"competitors-btn", 3, true, "competitors"},
    {"back_btn", 3, true, "back"},
    {"home_btn", 2, true, "main"},
    {"exit_btn", 2, true, "exit"},
};
constexpr FocusButton kCompetitorFocus[] = {
    {"back_btn", 3, true, "back"},
    {"home_btn", 2, true, "main"},
    {"exit_btn", 2, true, "exit"},
};

// The rivals' columns and rows.
constexpr int32_t kRivalX = 239, kRivalColumn = 225, kRivalY = 298, kRivalRow = 67;
constexpr int32_t kRivalBarHeight = 8;
constexpr float kRivalIconSize = 64.0f, kRivalIconLeft = 54.0f, kRivalIconUp = 30.0f;
// A reputation of 300 reaches about 135 pixels and a full green.
constexpr float kRivalWidthFactor = 0.45f;
constexpr float kRivalGreenFactor = 0.85f;

// The result is not limited to 1; the width and colour functions do that. Without a company the
// general cap is used, and a cap of 0 gives an empty bar instead of a division by zero.
float Ratio(float reputation) {
    const Company* company = TheCompany();
    const float cap = company ? company->GetReputationCap() : ReputationCap();
    return cap > 0.0f ? reputation / cap : 0.0f;
}

// The gradient bar of a ratio at the page's whole-pixel corner.
void DrawRatioBar(float pageX, float pageY, int32_t x, int32_t y, float ratio) {
    // The bar runs from red to a green that grows with the ratio. At 0.5 it is half the full
    // length and its right end has green 127.
    const uint8_t right[4] = {0, PlayerReputationPage::OverallGreen(ratio), 0, 255};
    DrawGradientRect({static_cast<int32_t>(pageX) + x, static_cast<int32_t>(pageY) + y,
                      PlayerReputationPage::OverallWidth(ratio), kOverallHeight},
                     kRed, right, -1, -1);
}

// The same colour at both ends makes the gradient a plain bar. Page corner and offset are cut to
// whole pixels separately, so the bar keeps to the page's whole-pixel corner.
void DrawSolidBar(float pageX, float pageY, float x, float y, int32_t width, const uint8_t* rgba) {
    DrawGradientRect({static_cast<int32_t>(pageX) + static_cast<int32_t>(x),
                      static_cast<int32_t>(pageY) + static_cast<int32_t>(y), width, kSiteBarHeight},
                     rgba, rgba, -1, -1);
}

}  // namespace

// --- Player reputation -------------------------------------------------------

PlayerReputationPage::PlayerReputationPage() {
    SetFocusButtons(kPlayerFocus, static_cast<int>(std::size(kPlayerFocus)));
}

// Cleanup may have run before this, so everything in it has to bear a second call.
PlayerReputationPage::~PlayerReputationPage() { PlayerReputationPage::Cleanup(); }

int PlayerReputationPage::GetID() { return PdaPageId::PlayerReputation; }

bool PlayerReputationPage::Cleanup() {
    Font_Release(siteFont_);
    // The panel was given the page's camera, so it goes before the base class cleans up.
    comments_.reset();
    shopIcon_.reset();
    return MenuPage::Cleanup();
}

bool PlayerReputationPage::OnActivate(bool activating) {
    // Here the base class is told first, and a refusal stops the page before it loads anything.
    if (!PdaPage::OnActivate(activating)) return false;
    if (!activating) {
        PdaPlaySelectedBeep();
        return true;
    }
    // No player yet means a first entry. Later entries skip this block, so the panel keeps the
    // comments it has gathered.
    if (!player) {
        // A failure leaves the panel unmade, which is why the other methods test comments_ before
        // using it.
        if (!LoadAnimation(kPlayerAnimation, false)) return false;
        comments_ = std::make_unique<TextPanel>(false, true, camera);
        // These positions hold just for the start, as Update moves the box and the track along
        // with the page.
        const float box[4] = {anchorX + kBoxX, anchorY + kBoxY, kBoxWidth, kBoxHeight};
        const float slider[4] = {anchorX + kSliderX, anchorY + kSliderY, kSliderWidth, kBoxHeight};
        const RwColour32 colour{0, 0, 0, 0};
        comments_->SetupTextBox(box, slider, GetMenuFont(), kMostComments, &colour);
        shopIcon_.reset();
        shopIcon_.reset(RwTex_Read(kShopIconName, nullptr));
        // Filter and addressing share one word, so just the filter bits are replaced. An icon that
        // could not be read stays null.
        if (shopIcon_)
            shopIcon_->filterAddressing =
                (shopIcon_->filterAddressing & ~RW_TEX_FILTER_MASK) | RW_FILTER_NEAREST;
        Font_Release(siteFont_);
        siteFont_ = Font_Load(kSiteFontName);
    }
    // Keeps a button that was in focus on the last visit from still being lit.
    ClearFocus();
    return true;
}

void PlayerReputationPage::RegisterHandlers(Rt2dPlayer*) {
    BindLabel("scrollUp", &PlayerReputationPage::ScrollUp);
    BindLabel("scrollDown", &PlayerReputationPage::ScrollDown);
    BindLabel("competitors", &PlayerReputationPage::Competitors);
    BindLabel("back", &PlayerReputationPage::Back);
    BindLabel("main", &PlayerReputationPage::Main);
    BindLabel("exit", &PlayerReputationPage::Exit);
    // These labels have no action of their own beyond the roll-over sound.
    for (const char* tip : {"rollover", "TScroll Up Through Customer Comments",
                            "TScroll Down Through Customer Comments", "TExit the PDA",
                            "TReturn to Main Page", "TPrevious Page", "TCompetitors Page"})
        BindLabel(tip, &PlayerReputationPage::RollOverSound);
}

// The panel is missing until the first activation, and its slider is tested too. The sign of the
// step gives the direction.
void PlayerReputationPage::ScrollUp(Rt2dMessage*) {
    if (comments_ && comments_->slider) comments_->slider->StepPage(-kScrollStep);
}

void PlayerReputationPage::ScrollDown(Rt2dMessage*) {
    if (comments_ && comments_->slider) comments_->slider->StepPage(kScrollStep);
}

void PlayerReputationPage::Competitors(Rt2dMessage*) {
    PdaGoToPage(PdaPageId::CompetitorReputation, true);
}

void PlayerReputationPage::Back(Rt2dMessage*) { PdaGoBack(PdaPageId::PlayerReputation); }

void PlayerReputationPage::Main(Rt2dMessage*) { PdaGoToPage(PdaPageId::Main, true); }

void PlayerReputationPage::Exit(Rt2dMessage*) { PdaExit(); }

// Empties just the panel; comments still waiting in the shop's event log arrive with a later
// Update.
void PlayerReputationPage::ClearComments() {
    if (comments_) comments_->text.clear();
}

// Limited before scaling, so a reputation above the cap fills the bar and a negative one leaves it
// empty.
int32_t PlayerReputationPage::OverallWidth(float ratio) {
    return static_cast<int32_t>(std::clamp(ratio, 0.0f, 1.0f) * float(kOverallBar));
}

uint8_t PlayerReputationPage::OverallGreen(float ratio) {
    // Limiting must come before the cast, because a float outside the byte's range has no defined
    // conversion. A ratio of 0.5 gives 127.5, cut to 127.
    return static_cast<uint8_t>(std::clamp(ratio, 0.0f, 1.0f) * 255.0f);
}

int32_t PlayerReputationPage::SiteBarWidth(float reputation, float cap) {
    const float ratio = cap > 0.0f ? reputation / cap : 0.0f;
    // One constant sets how fast the bar grows and the other where it stops, so the limit is
    // applied in pixels after the scaling.
    return std::clamp(static_cast<int32_t>(ratio * float(kSiteBarScale)), 0, kLongestSiteBar);
}

bool PlayerReputationPage::Update(float dt) {
    PdaPage::Update(dt);
    // While a popup is open the comments wait in the shop's event log.
    if (IsPopupBoxOpen()) return true;
    Company* company = TheCompany();
    Shop* shop = company ? company->GetCurrentShop() : nullptr;
    // Without a box the comments stay with the shop.
    if (!shop || !comments_) return true;
    // Shops are numbered from 1 for the player, while the view index starts at 0.
    const int32_t number = shop->GetViewIndex() + 1;
    for (const ShopEvent& comment : shop->GetEventLog())
        comments_->SetText(Unicode::GetText(kCommentText, number) + comment.text);
    // Emptied once all comments are handed over; otherwise every frame would add the same ones
    // again. From here on just the panel has them.
    shop->ClearEventLog();
    // Set on each update, because the organiser can be dragged.
    comments_->SetPosition(anchorX + kBoxX, anchorY + kBoxY);
    comments_->Update(false);
    comments_->SetSliderTrack(
        {anchorX + kSliderX, anchorY + kSliderTrackY, kSliderWidth, kSliderTrackHeight});
    return true;
}

bool PlayerReputationPage::Render() {
    MenuPage::Render();
    CameraPass(camera, [&] {
        const Company* company = TheCompany();
        // DrawSites and DrawFigures use the company without testing it, and DrawFigures the
        // current shop too, so this check has to stay in front of them.
        if (company && company->GetCurrentShop()) {
            DrawOverall();
            DrawSites();
            DrawFigures();
        }
        // Above the bars and figures.
        if (focusImage)
            DrawTexturedRect(anchorX + focusRect.x, anchorY + focusRect.y, focusRect.width,
                             focusRect.height, focusImage, 255, nullptr, 0.0f, 0.0f, 1.0f, 1.0f,
                             nullptr);
        if (comments_) comments_->Draw();
    });
    // Unlike Draw, this runs after the camera pass has ended; the panel was given the camera when
    // it was made.
    if (comments_) comments_->RenderText();
    return true;
}

void PlayerReputationPage::DrawOverall() const {
    // The bar stands for the average over the shops, while the number DrawFigures prints is their
    // sum.
    DrawRatioBar(anchorX, anchorY, 192, 191, Ratio(GetAverageShopReputation()));
}

void PlayerReputationPage::DrawSites() const {
    const Company* company = TheCompany();
    // The caller vouches for the company but not for its city.
    if (!company->GetCity()) return;
    const float cap = company->GetReputationCap();
    const int previousFont = Font_Select(siteFont_);
    Text_SetScale(1.0f);
    Text_SetColour(255, 255, 255, 255);
    const auto& sites = company->GetCity()->GetSites();
    const size_t cells = std::size(kCellRows) * std::size(kCellColumns);
    // Three rows of two columns make six cells; sites after the sixth are not drawn.
    for (size_t i = 0; i < sites.size() && i < cells; ++i) {
        const ShopSite& site = *sites[i];
        const float column = kCellColumns[i % 2], row = kCellRows[i / 2];
        PrintPageText(anchorX + column - 8.0f, anchorY + row - 19.0f, site.GetFullName());
        // Shop and rival are tested separately, so a site with both shows two bars, the rival's 14
        // pixels below the shop's.
        if (site.GetShop()) {
            DrawSolidBar(anchorX, anchorY, column, row,
                         SiteBarWidth(site.GetShop()->GetReputation(), cap), kGreen);
            DrawTexturedRect(anchorX + column - 38.0f, anchorY + row - 2.0f, kIconSize, kIconSize,
                             shopIcon_.get(), 255, nullptr, 0.0f, 0.0f, 1.0f, 1.0f, nullptr);
        }
        if (site.GetRival())
            DrawSolidBar(anchorX, anchorY, column, row + kRivalBarBelow,
                         SiteBarWidth(site.GetRival()->GetReputation(), cap), kRed);
    }
    Font_Select(previousFont);
}

void PlayerReputationPage::DrawFigures() const {
    const Company* company = TheCompany();
    const int previousFont = Font_Select(GetMenuFont());
    Text_SetScale(1.0f);
    Text_SetColour(255, 255, 255, 255);
    // The counters run the opposite way to the positions: kind 0 is drawn at 496, kind 1 at 568
    // and kind 2 at 644.
    for (int32_t kind = 0; kind < 3; ++kind)
        PrintPageText(anchorX + kCounterX[kind == 0   ? 2
                                          : kind == 2 ? 0
                                                      : 1],
                      anchorY + kCounterY,
                      Unicode::GetText(kNumberText, company->GetCurrentShop()->GetCounter(kind)));
    // The fraction of the sum is dropped, not rounded.
    const std::u16string total =
        Unicode::GetText(kNumberText, static_cast<int32_t>(company->SumShopReputation()));
    // Half the text's width is taken off to centre it, measured in the menu font selected above.
    PrintPageText(anchorX + kReputationTotalX - Text_GetWidth(total.c_str()) / 2.0f,
                  anchorY + kReputationTotalY, total);
    Font_Select(previousFont);
}

// --- Competitors -------------------------------------------------------------

CompetitorReputationPage::CompetitorReputationPage() {
    SetFocusButtons(kCompetitorFocus, static_cast<int>(std::size(kCompetitorFocus)));
}

CompetitorReputationPage::~CompetitorReputationPage() { CompetitorReputationPage::Cleanup(); }

int CompetitorReputationPage::GetID() { return PdaPageId::CompetitorReputation; }

bool CompetitorReputationPage::Cleanup() {
    // The result is kept, so the icons are let go even when the base class reports a failure.
    const bool cleaned = MenuPage::Cleanup();
    for (TextureOwner& icon : icons_) icon.reset();
    return cleaned;
}

bool CompetitorReputationPage::OnActivate(bool activating) {
    if (activating) {
        // Loaded before the base class is told, so a failure leaves the page unactivated.
        if (!player && !LoadAnimation(kCompetitorAnimation, false)) return false;
        // Icons already held are kept, and one that could not be read is tried again on the next
        // entry.
        for (int i = 0; i < kRivalIcons; ++i)
            if (!icons_[size_t(i)])
                icons_[size_t(i)].reset(RwTex_Read(kRivalIconNames[i], nullptr));
    } else {
        PdaPlaySelectedBeep();
    }
    // Reached on entering and on leaving alike, so the base class hears of both.
    return PdaPage::OnActivate(activating);
}

void CompetitorReputationPage::RegisterHandlers(Rt2dPlayer*) {
    BindLabel("back", &CompetitorReputationPage::Back);
    BindLabel("main", &CompetitorReputationPage::Main);
    BindLabel("exit", &CompetitorReputationPage::Exit);
    for (const char* tip : {"TPrevious Page", "TReturn to Main Page", "TExit the PDA"})
        BindLabel(tip, &CompetitorReputationPage::RollOverSound);
}

void CompetitorReputationPage::Back(Rt2dMessage*) { PdaGoBack(PdaPageId::CompetitorReputation); }

void CompetitorReputationPage::Main(Rt2dMessage*) { PdaGoToPage(PdaPageId::Main, true); }

void CompetitorReputationPage::Exit(Rt2dMessage*) { PdaExit(); }

// The products are taken in double from the single-precision factors.
int32_t CompetitorReputationPage::RivalWidth(float reputation) {
    // In double, 300 times the single-precision 0.45 is just under 135 and is cut to 134; a
    // single-precision product would round up to 135. A negative reputation gives no bar, and
    // there is no upper limit.
    return std::max(0, static_cast<int32_t>(double(reputation) * double(kRivalWidthFactor)));
}

uint8_t CompetitorReputationPage::RivalGreen(float reputation) {
    const double green = double(reputation) * double(kRivalGreenFactor);
    // Limited before the cast so that it fits a byte: 100 gives 85, and anything from 300 up gives
    // 255.
    return static_cast<uint8_t>(std::clamp(green, 0.0, 255.0));
}

bool CompetitorReputationPage::Render() {
    MenuPage::Render();
    CameraPass(camera, [&] {
        const Company* company = TheCompany();
        // This page sets the sum over the player's shops against the cap, where the player's page
        // uses the average. Without a company the bar is empty.
        DrawRatioBar(anchorX, anchorY, 183, 194, Ratio(company ? company->SumShopReputation() : 0));
        if (company && company->GetCity()) DrawRivals();
    });
    return true;
}

// Render calls this just when there is a company with a city, so neither is tested again.
void CompetitorReputationPage::DrawRivals() const {
    // Counts the rivals drawn, not the sites, so a site without a rival leaves no empty place.
    int32_t slot = 0;
    for (const auto& site : TheCompany()->GetCity()->GetSites()) {
        const RivalShop* rival = site->GetRival();
        if (!rival) continue;
        // Rivals fill a column of three before the next begins. Slot 4 is in column 1, row 1, at x
        // 239 + 225 = 464 and y 298 + 67 = 365.
        const int32_t x = kRivalX + kRivalColumn * (slot / 3);
        const int32_t y = kRivalY + kRivalRow * (slot % 3);
        ++slot;
        const uint8_t right[4] = {0, RivalGreen(rival->GetReputation()), 0, 255};
        // The bar needs whole pixels, while the icon below is placed from the unrounded anchor.
        const int32_t left = static_cast<int32_t>(anchorX) + x;
        const int32_t top = static_cast<int32_t>(anchorY) + y;
        DrawGradientRect({left, top, RivalWidth(rival->GetReputation()), kRivalBarHeight}, kRed,
                         right, -1, -1);
        // An id outside the chains has no icon.
        if (rival->GetId() >= 0 && rival->GetId() < kRivalIcons)
            DrawTexturedRect(anchorX + float(x) - kRivalIconLeft, anchorY + float(y) - kRivalIconUp,
                             kRivalIconSize, kRivalIconSize, icons_[size_t(rival->GetId())].get(),
                             255, camera, 0.0f, 0.0f, 1.0f, 1.0f, nullptr);
    }
}
