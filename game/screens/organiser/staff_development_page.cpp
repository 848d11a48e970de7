/*
 * Sells gifts and training courses for the selected girl from two carousels, one per tab, with
 * Current() giving the one on show. Arrow clicks and keys go to Scroll; Update moves the turn on
 * and refreshes the texts when it ends. Buy hands the front item to BuyGift or BuyCourse, which
 * finish in Purchased (a voice and a fading picture) or in Refuse (a message box). OnActivate has
 * to run before drawing, since it loads the font and makes the panel and the carousel's target.
 */
#include "game/screens/organiser/staff_development_page.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/world/random.h"
#include "framework/app/key_codes.h"
#include "framework/app/main_framework.h"
#include "framework/app/mouse_device.h"
#include "framework/app/sound_interfaces.h"
#include "framework/app/text_table.h"
#include "framework/scene/scene_textures.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/draw_2d.h"
#include "framework/ui/menu_globals.h"
#include "framework/ui/pda_navigation.h"
#include "framework/ui/text_measure.h"
#include "framework/ui/text_panel.h"
#include "framework/ui/text_print.h"
#include "framework/ui/text_state.h"
#include "game/city/camera_pass.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_tables.h"
#include "game/model/girl_def.h"
#include "game/model/shop.h"
#include "game/model/shop_view.h"
#include "game/model/table_records.h"
#include "game/screens/organiser/pda_exit.h"
#include "game/screens/organiser/pda_page_ids.h"

namespace {

constexpr const char* kDevelopmentAnimation = "Menus/PDA/StaffDevelopment/StaffDevelopment.anm";
constexpr const char* kPurchaseTexture = "Menus/PDA/Facilities/purchase-btn";
constexpr const char* kFont = "Misc/Textures/tx8_font_bluehighway16";
constexpr const char* kHappyVoice = "Druvo/Characters/FemaleFranchiseHappy";
constexpr const char* kPositiveVoice = "Druvo/Characters/FemaleFranchisePositive";

constexpr TextKey kPriceText{3331};

constexpr int kHairGift = 8;
// A girl whose morale is at or above this gets no further gift.
constexpr float kMoraleLimit = 297.0f;
constexpr float kFlashSeconds = 1.1f;

// Relative to the page origin.
constexpr float kDevelopmentPanelX = 545, kDevelopmentPanelY = 200, kDevelopmentPanelWidth = 160,
                kDevelopmentPanelHeight = 220;
constexpr float kTitleX = 620, kTitleY = 150;
constexpr int32_t kTargetX = 80, kTargetY = 160, kTargetWidth = 396, kTargetHeight = 240;
constexpr float kTargetNear = 3, kTargetFar = 100;
constexpr float kArrowTop = 468, kArrowBottom = 491;
constexpr float kLeftArrowLeft = 81, kLeftArrowRight = 126;
constexpr float kRightArrowLeft = 441, kRightArrowRight = 488;
// Used while the carousel's target is open, without the page anchor added, and marks the picture's
// centre rather than its corner.
constexpr float kPurchaseX = 200, kPurchaseY = 130;

// The last string of each entry must be a label bound in RegisterHandlers.
constexpr FocusButton kDevelopmentFocusButtons[] = {
    {"item_accept-btn", 3, true, "acceptCost"},
    {"back_btn", 3, true, "back"},
    {"home_btn", 2, true, "main"},
    {"exit_btn", 2, true, "exit"},
};

void PlayDevelopmentSound(const std::string& name) {
    if (gSoundInterface) gSoundInterface->PlayOnce(name.c_str());
}

// The selected staff member when she is a hired girl.
GirlDef* SelectedHiredGirl() {
    const int id = GetSelectedStaffIndex();
    // Ids from kFirstStaffId up belong to general staff, and a negative id means nobody is
    // selected. Both give null here, as does a girl who is not hired.
    if (id < 0 || id >= kFirstStaffId) return nullptr;
    GirlDef* girl = GetGirlDef(id);
    return girl && girl->hired ? girl : nullptr;
}

const TrainingDef* Course(int index) {
    const auto& courses = GetGameTables().trainings;
    // Null for an index outside the table as well as for an empty slot in it, so callers need one
    // test only.
    return index >= 0 && size_t(index) < courses.size() ? courses[size_t(index)].get() : nullptr;
}

ShopSimulation* SimulationOfView(int viewId) {
    // The id is tested before the static_cast, because the cast itself does not check what kind of
    // screen it was given.
    if (!IsShopViewId(viewId)) return nullptr;
    auto* view = static_cast<ShopScreen*>(GetScreenById(viewId));
    return view ? view->GetScene() : nullptr;
}

// Her record toggled, and where she works in a shop her model re-dressed,
// which toggles the record itself: the toggle happens once either way.
void SwitchHair(GirlDef& girl) {
    for (int viewId = kShopViewBit; viewId < kShopViewBit + 4; ++viewId)
        if (ShopSimulation* scene = SimulationOfView(viewId); scene && scene->SwapHair(girl.id))
            return;
    girl.ToggleHair();
}

}  // namespace

StaffDevelopmentPage::StaffDevelopmentPage() {
    SetFocusButtons(kDevelopmentFocusButtons,
                    static_cast<int>(std::size(kDevelopmentFocusButtons)));
}

StaffDevelopmentPage::~StaffDevelopmentPage() {
    ReleaseIcons();
    Font_Release(font_);
}

int StaffDevelopmentPage::GetID() { return PdaPageId::StaffDevelopment; }

bool StaffDevelopmentPage::Cleanup() {
    ReleaseIcons();
    Font_Release(font_);
    panel_.reset();
    return MenuPage::Cleanup();
}

void StaffDevelopmentPage::LoadIcons() {
    // Releasing first keeps a repeated load from losing hold of textures read earlier.
    ReleaseIcons();
    for (int i = 0; i < kGifts; ++i)
        if (const GiftDef* gift = FindGiftDef(int16_t(i)))
            giftIcons_[size_t(i)] = RwTex_Read(gift->texName.c_str(), nullptr);
    for (int i = 0; i < kCourses; ++i)
        if (const TrainingDef* course = Course(i))
            courseIcons_[size_t(i)] = RwTex_Read(course->texName.c_str(), nullptr);
}

void StaffDevelopmentPage::ReleaseIcons() {
    for (RwTex*& icon : giftIcons_) ReleaseTexture(icon);
    for (RwTex*& icon : courseIcons_) ReleaseTexture(icon);
    ReleaseTexture(purchase_);
}

bool StaffDevelopmentPage::OnActivate(bool activating) {
    if (!activating) {
        if (!PdaPage::OnActivate(false)) return false;
        PdaPlaySelectedBeep();
        return true;
    }
    // Skipped once a player exists, so the icons and the panel last from one visit to the next. A
    // failed animation load leaves before either is made.
    if (!player) {
        if (!LoadAnimation(kDevelopmentAnimation, false)) return false;
        LoadIcons();
        panel_ = std::make_unique<TextPanel>(false, false, camera);
        const float rect[4] = {anchorX + kDevelopmentPanelX, anchorY + kDevelopmentPanelY,
                               kDevelopmentPanelWidth, kDevelopmentPanelHeight};
        panel_->SetupList(false, rect, GetMenuFont(), true, 0.0f, false, nullptr);
    }
    if (!purchase_) purchase_ = RwTex_Read(kPurchaseTexture, nullptr);
    if (!font_) font_ = Font_Load(kFont);
    if (!PdaPage::OnActivate(true)) return false;
    // The panel keeps a position of its own, and the anchor may have moved since it was set up, so
    // it is placed again on each activation.
    panel_->SetPosition(anchorX + kDevelopmentPanelX, anchorY + kDevelopmentPanelY);
    // The target takes whole numbers, so the anchor's fraction is dropped: an anchorX of 10.7 puts
    // the left edge at 10 + 80 = 90.
    target_.CreateWithClip(
        {int32_t(anchorX) + kTargetX, int32_t(anchorY) + kTargetY, kTargetWidth, kTargetHeight},
        kTargetNear, kTargetFar);
    const Company* company = GetGame().company.get();
    // With no company, no current shop or a shop without a view (negative index), the earlier shop
    // selection stays.
    if (company && company->GetCurrentShop() && company->GetCurrentShop()->GetViewIndex() >= 0)
        SetSelectedShopIndex(kShopViewBit + company->GetCurrentShop()->GetViewIndex());
    // Comes after the panel is made, so that the description of the kept tab and item reaches it.
    Refresh();
    return true;
}

void StaffDevelopmentPage::RegisterHandlers(Rt2dPlayer*) {
    BindLabel("acceptCost", &StaffDevelopmentPage::Buy);
    BindLabel("back", &StaffDevelopmentPage::Back);
    BindLabel("main", &StaffDevelopmentPage::Main);
    BindLabel("exit", &StaffDevelopmentPage::Exit);
    BindLabel("gifts", &StaffDevelopmentPage::ShowGifts);
    BindLabel("training", &StaffDevelopmentPage::ShowTraining);
    for (const char* tip : {"TGifts Page", "TTraining Page", "rAcceptCost", "TPrevious Page",
                            "TReturn to Main Page", "TExit the PDA", "rItemRight", "rItemLeft"})
        BindLabel(tip, &StaffDevelopmentPage::RollOverSound);
}

void StaffDevelopmentPage::Back(Rt2dMessage*) {
    if (!openedFromOutside) {
        PdaGoBack(PdaPageId::StaffDevelopment);
        return;
    }
    // The flag serves one visit only: it is cleared before leaving, so a later Back follows the
    // normal page history.
    openedFromOutside = false;
    PdaExit();
}

void StaffDevelopmentPage::Main(Rt2dMessage*) { PdaGoToPage(PdaPageId::Main, true); }
void StaffDevelopmentPage::Exit(Rt2dMessage*) { PdaExit(); }

void StaffDevelopmentPage::ShowTab(int tab) {
    // Set before Refresh, which reads the texts of whichever tab is current. Both carousels stop
    // and both holds end, so a turn begun on one tab does not run on after the switch.
    tab_ = tab;
    gifts_.Stop();
    courses_.Stop();
    leftHeld_ = rightHeld_ = false;
    Refresh();
}

RwTex* StaffDevelopmentPage::Icon(int index) const {
    if (tab_ == kGiftTab) return index >= 0 && index < kGifts ? giftIcons_[size_t(index)] : nullptr;
    return index >= 0 && index < kCourses ? courseIcons_[size_t(index)] : nullptr;
}

int32_t StaffDevelopmentPage::Price() const {
    // Prices are whole hundredths, like the salary on the staff page: Render passes a value of
    // 2500 to the price text as 25.0. An item without a definition costs 0.
    const int item = Current().Selected();
    if (tab_ == kGiftTab) {
        const GiftDef* gift = FindGiftDef(int16_t(item));
        return gift ? gift->value : 0;
    }
    const TrainingDef* course = Course(item);
    return course ? course->value : 0;
}

void StaffDevelopmentPage::Refresh() {
    const int item = Current().Selected();
    const bool gifts = tab_ == kGiftTab;
    // Keeps the index inside kCourseAbout below; for an item out of range the old title and
    // description stay.
    if (item < 0 || item >= (gifts ? kGifts : kCourses)) return;
    // Gift titles take keys 16640 to 16652 and their descriptions start right after, at 16653, so
    // gift 2 reads 16642 and 16655. Another gift would need these ranges moved. Course
    // descriptions come from a table instead of a run of keys.
    title_ = Unicode::GetText(gifts ? kFirstGiftTitle + item : kFirstCourseTitle + item);
    description_ = Unicode::GetText(gifts ? kFirstGiftAbout + item : kCourseAbout[item]);
    // There is no panel before the first activation or after Cleanup, yet a tab can be opened
    // then; the strings are stored and OnActivate refreshes again.
    if (panel_) panel_->SetLines(&description_, nullptr, true);
}

void StaffDevelopmentPage::Scroll(int direction) {
    // When a step starts, the texts are left alone until Update sees the turn end. When Step
    // answers false, they are refreshed at once and no beep plays.
    if (!Current().Step(direction)) {
        Refresh();
        return;
    }
    PdaPlaySelectedBeep();
}

void StaffDevelopmentPage::Buy(Rt2dMessage*) {
    GirlDef* girl = SelectedHiredGirl();
    // Without a hired girl the button only beeps; no message is shown.
    if (!girl) {
        PdaPlaySelectedBeep();
        return;
    }
    if (tab_ == kGiftTab)
        BuyGift(girl->id);
    else
        BuyCourse(girl->id);
}

void StaffDevelopmentPage::BuyGift(int girlId) {
    const GiftDef* gift = FindGiftDef(int16_t(gifts_.Selected()));
    Company* company = GetGame().company.get();
    GirlDef* girl = GetGirlDef(girlId);
    if (!gift || !company || !girl) return;
    // Tested before the hair is switched, so a company without the cash changes nothing about the
    // girl.
    if (company->GetCash() <= gift->value) return Refuse(kDevelopmentNoCashText);
    // The hair changes even when the gift is then refused.
    if (gift->type == kHairGift) SwitchHair(*girl);
    if (girl->morale >= kMoraleLimit) return Refuse(kMoraleFullText);
    // The page takes no cash itself; the purchase is left to the company, here and in BuyCourse.
    company->GiveGift(*girl, *gift);
    Purchased(kHappyVoice);
}

void StaffDevelopmentPage::BuyCourse(int girlId) {
    const TrainingDef* course = Course(courses_.Selected());
    Company* company = GetGame().company.get();
    GirlDef* girl = GetGirlDef(girlId);
    if (!course || !company || !girl) return;
    // Cash equal to the price is enough for a course.
    if (company->GetCash() < course->value) return Refuse(kDevelopmentNoCashText);
    // Whatever makes BuyCourse answer false is reported to the player as a full statistic.
    if (!company->BuyCourse(*girl, *course)) return Refuse(kStatFullText);
    Purchased(kPositiveVoice);
}

void StaffDevelopmentPage::Purchased(const char* voice) {
    flash_ = kFlashSeconds;
    // The voices are numbered from 1 to 3: a random 7 gives 7 % 3 + 1 = 2, so the name ends in
    // "Happy2" or "Positive2".
    PlayDevelopmentSound(voice + std::to_string(RpRandGen_Next() % 3 + 1));
}

void StaffDevelopmentPage::Refuse(TextKey textId) {
    box_.Show(Unicode::GetText(textId).c_str(), 1, true, this, nullptr);
}

bool StaffDevelopmentPage::Update(float dt) {
    const bool result = PdaPage::Update(dt);
    // While the organiser is dragged the anchor changes, and the panel has to be moved along by
    // hand.
    if (IsPdaDragging() && panel_)
        panel_->SetPosition(anchorX + kDevelopmentPanelX, anchorY + kDevelopmentPanelY);
    Carousel& items = Current();
    if (items.Advance(dt)) {
        const int direction = items.Direction();
        // An arrow still held in the direction of the finished turn starts the next step;
        // otherwise the carousel stops and shows the new item's texts. The keys set neither flag,
        // so a key press turns one step.
        if ((direction < 0 && leftHeld_) || (direction > 0 && rightHeld_)) {
            Scroll(direction);
        } else {
            Refresh();
            items.Stop();
        }
    }
    flash_ = std::max(0.0f, flash_ - dt);
    return result;
}

bool StaffDevelopmentPage::OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed,
                                   int released) {
    if (pressed && mouse) {
        // The mouse position is moved to the page origin, because the arrow boxes are stored
        // relative to it. Points exactly on a box edge do not count.
        const float x = float(mouse->GetX()) - anchorX, y = float(mouse->GetY()) - anchorY;
        const bool row = y > kArrowTop && y < kArrowBottom;
        if (row && x > kLeftArrowLeft && x < kLeftArrowRight) {
            leftHeld_ = true;
            // During a turn only the hold is recorded; Update picks it up when that turn ends,
            // provided it went the same way.
            if (!Current().Direction()) Scroll(-1);
            return true;
        }
        if (row && x > kRightArrowLeft && x < kRightArrowRight) {
            rightHeld_ = true;
            if (!Current().Direction()) Scroll(1);
            return true;
        }
    }
    // The pointer's position is not tested, so letting go away from the arrow still ends the hold.
    // One release clears one flag, the left one first.
    if (released && (leftHeld_ || rightHeld_)) {
        if (leftHeld_)
            leftHeld_ = false;
        else
            rightHeld_ = false;
        return true;
    }
    return PdaPage::OnMouse(mouse, dx, dy, wheel, pressed, released);
}

bool StaffDevelopmentPage::OnKey(KeyboardDevice* keyboard, int key, bool down) {
    if (!down) return false;
    // The arrow keys act here but answer false, unlike Up and Down on the staff lists, which
    // answer true.
    if (key == KeyCode::Left) {
        Scroll(-1);
        return false;
    }
    if (key == KeyCode::Right) {
        Scroll(1);
        return false;
    }
    return MenuPage::OnKey(keyboard, key, down);
}

bool StaffDevelopmentPage::Render() {
    MenuPage::Render();
    CameraPass(camera, [&] {
        const int previousFont = Font_Select(font_);
        Text_SetScale(1.0f);
        Text_SetColour(255, 255, 255, 255);
        // Half the measured width is taken off to centre the title: a width of 100 starts it at
        // 620 - 50 = 570 from the anchor.
        Text_PrintN(anchorX + kTitleX - Text_GetWidth(title_.c_str()) / 2.0f, anchorY + kTitleY,
                    title_.c_str(), int(title_.size()));
        const std::u16string price = Unicode::GetText(kPriceText, double(Price()) * 0.01);
        Text_PrintN(anchorX + kDevelopmentPanelX,
                    anchorY + kDevelopmentPanelY + kDevelopmentPanelHeight, price.c_str(),
                    int(price.size()));
        if (panel_) panel_->Draw();
        Font_Select(previousFont);
    });
    // Called outside the pass above, because the carousel opens its own target with the same
    // camera.
    RenderCarousel();
    return true;
}

void StaffDevelopmentPage::RenderCarousel() {
    // When the target cannot begin, nothing is drawn and End is not called.
    if (!target_.Begin(camera)) return;
    const Carousel& items = Current();
    for (int i = 0; i < items.Count(); ++i) {
        RwTex* icon = Icon(i);
        // Icon gives null for an index beyond its tab, and a slot may hold no texture; the size
        // below needs a surface.
        if (!icon || !icon->surface) continue;
        const float w = float(icon->surface->width), h = float(icon->surface->height);
        const Carousel::Quad q = items.Place(i, w, h, float(kTargetWidth));
        DrawTexturedRectFaded(q.x, q.y, q.width, q.height, icon, q.leftAlpha, q.rightAlpha, nullptr,
                              0.0f, 0.0f, 1.0f, 1.0f, nullptr);
    }
    // Drawn after the icons so that it lies over them. The alpha is capped at 1, so from 1.1
    // seconds the picture stays solid for 0.1 and then fades over the last second: 0.5 left gives
    // alpha 127.
    if (flash_ > 0.0f && purchase_ && purchase_->surface) {
        const float w = float(purchase_->surface->width), h = float(purchase_->surface->height);
        DrawTexturedRect(kPurchaseX - w / 2.0f, kPurchaseY - h / 2.0f, w, h, purchase_,
                         uint8_t(std::min(flash_, 1.0f) * 255.0f), nullptr, 0.0f, 0.0f, 1.0f, 1.0f,
                         nullptr);
    }
    target_.End(camera);
}
