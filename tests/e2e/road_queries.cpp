// What the road's script reads of the running program.

#include "tests/e2e/road_queries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "framework/app/input_manager.h"
#include "framework/app/main_framework.h"
#include "framework/app/mouse_device.h"
#include "framework/app/screen_manager.h"
#include "framework/app/sound_interfaces.h"
#include "framework/scene/scene_bounds.h"
#include "framework/scene/scene_projection.h"
#include "framework/ui/menu_page.h"
#include "framework/ui/nine_panel.h"
#include "framework/ui/popup_queue.h"
#include "framework/ui/text_button.h"
#include "framework/ui/text_panel.h"
#include "framework/ui/widget.h"
#include "game/city/city_game.h"
#include "game/city/city_view.h"
#include "game/minigames/mini_game.h"
#include "game/minigames/mini_game_screen.h"
#include "game/model/city_def.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_session.h"
#include "game/model/game_tables.h"
#include "game/model/girl_def.h"
#include "game/model/save_game.h"
#include "game/model/shop.h"
#include "game/model/shop_view.h"
#include "game/screens/context_menu.h"
#include "game/screens/help_screen.h"
#include "game/screens/in_game_menu.h"
#include "game/screens/organiser/end_of_day_pages.h"
#include "game/screens/organiser/end_of_day_screen.h"
#include "game/screens/organiser/food_browse_page.h"
#include "game/screens/organiser/pda_page_ids.h"
#include "game/screens/organiser/pda_screen.h"
#include "game/screens/organiser/staff_recruitment_page.h"
#include "game/screens/radial_menu.h"
#include "game/screens/time_menu.h"
#include "game/screens/title_screen.h"
#include "game/shop/franchise_girl.h"
#include "game/shop/franchise_staff.h"
#include "game/shop/mini_game_host.h"
#include "game/shop/shop_scene.h"
#include "tests/support/script_player.h"
#include "tools/mkdata/anm_manifest.h"
#include "tools/mkdata/radial_menu_data.h"
#include "tools/mkdata/time_menu_data.h"

namespace road {

// Answers the road script's questions about the running program by reading its live screens, pages
// and game model. Plain functions answer for the moment of the call. Those returning a PointSource
// hand back a closure that looks its page up again on each call, so a script can be written before
// the page exists. A missing screen, page or button mostly comes back as null, 0, -1 or the point
// (-1, -1). Positions of animated menu buttons go through ButtonBox. Snapshot and ExpectSameFields
// work as a pair, and like Session they need a game under way.
int Mode() {
    const MainFramework* app = GetApplication();
    return app && app->screens ? app->screens->GetMode() : 0;
}

// The cast turns a screen of another class under this id into null, so callers need just one test.
TitleScreen* Title() { return dynamic_cast<TitleScreen*>(GetScreenById(ScreenId::Title)); }

bool Active(int id) {
    const Screen* screen = GetScreenById(id);
    return screen && screen->active;
}

// Stricter than Active: a screen that is active but hidden does not count.
bool Shown(int id) {
    const Screen* screen = GetScreenById(id);
    return screen && screen->active && screen->visible;
}

ScriptPoint Pointer() {
    MainFramework* app = GetApplication();
    MouseDevice* mouse = app && app->input ? app->input->GetMouse() : nullptr;
    return mouse ? ScriptPoint{mouse->GetX(), mouse->GetY()} : ScriptPoint{-1, -1};
}

// Does not wait by itself: it tells how things stand now, so a script step has to ask again until
// it holds.
bool TitleOnPage(TitleScreen::Page page) {
    const TitleScreen* title = Title();
    return Mode() == GameMode::Title && title && title->active && title->CurrentPageId() == page;
}

ScriptPlayer::PointSource TitleItem(int item) {
    return [item] {
        const TitleScreen* title = Title();
        const Widget* page = title ? title->CurrentPage() : nullptr;
        // A negative item becomes a huge size_t and fails this bounds test too, so it gives (-1,
        // -1) like an item past the end.
        if (!page || size_t(item) >= page->children.size()) return ScriptPoint{-1, -1};
        const Widget* button = page->children[size_t(item)];
        // A child's place counts from its page. With the page at x 100 and a button at 20 that is
        // 60 wide, the point is 100 + 20 + 30 = 150.
        return ScriptPoint{page->x + button->x + button->width / 2,
                           page->y + button->y + button->height / 2};
    };
}

// Wraps a fixed window point for steps that take a PointSource; it does not follow anything that
// moves.
ScriptPlayer::PointSource At(int32_t x, int32_t y) {
    return [x, y] { return ScriptPoint{x, y}; };
}

SiteOnScreen FreeSiteOnScreen() {
    constexpr int32_t kInside = 100;
    auto* city = dynamic_cast<SKCity*>(GetScreenById(ScreenId::CityView));
    if (!city || !city->Camera()) return {};
    const RwPlane& ground = city->Districts().GroundPlane();
    // The foot's height below is found by dividing by normal.y, which a vertical plane would make
    // zero.
    if (ground.normal.y == 0.0f) return {};
    for (const auto& [site, entry] : city->Districts().OwnStores()) {
        const ShopSite* s = SiteAt(site);
        // Passes over entries without a site, sites that already have a shop and stores without a
        // model to aim at.
        if (!s || s->GetShop() || !entry.model) continue;
        RwSphere sphere{};
        GetClumpWorldSphere(entry.model, &sphere);
        // Keeps the sphere centre's x and z and solves the plane equation for y. With normal (0,
        // 1, 0) and distance -2 the foot lands at y = 2.
        RwVec3 foot = sphere.centre;
        foot.y = -(ground.normal.x * foot.x + ground.normal.z * foot.z + ground.distance) /
                 ground.normal.y;
        RwVec3 screen{};
        ProjectToRaster(&screen, &foot, 1, city->Camera(), nullptr);
        const ScriptPoint at{int32_t(std::lround(screen.x)), int32_t(std::lround(screen.y))};
        // With a margin of 100 in the 800 by 600 window, x may run from 100 to 699 and y from 100
        // to 499. The first site that fits is returned, in the order OwnStores gives them.
        if (screen.z > 0.0f && at.x >= kInside && at.x < 800 - kInside && at.y >= kInside &&
            at.y < 600 - kInside)
            return {site, at};
    }
    return {};
}

ContextMenu* Menu() { return dynamic_cast<ContextMenu*>(GetScreenById(ScreenId::ContextMenu)); }

// The first entry with the icon wins. Its position is used as a window position as it stands, with
// no menu origin added.
ScriptPoint MenuIcon(int32_t icon) {
    const ContextMenu* menu = Menu();
    for (size_t i = 0; menu && i < menu->EntryCount(); ++i)
        if (menu->Entries()[i].icon == icon)
            return {int32_t(std::lround(menu->Entries()[i].x)),
                    int32_t(std::lround(menu->Entries()[i].y))};
    return {-1, -1};
}

// PageButton relies on 0 meaning no organiser page: a nonzero id tells it that the organiser
// exists and can be asked for the page.
int OrganiserPage() {
    PdaScreen* organiser = GetOrganiser();
    return organiser && organiser->active ? organiser->GetTopPageId() : 0;
}

ScreenBox ButtonBox(const MenuPage* page, const char* animation, const std::string& label) {
    const MkdataAnmButton* button =
        page && animation ? Mkdata_FindAnmButton(animation, label) : nullptr;
    // The manifest's coordinates hold only for a page anchored the way the manifest says.
    // Otherwise the box stays empty, and ButtonOn reads its zero width as no button.
    if (!button || page->anchorMode != static_cast<MenuPage::AnchorMode>(button->anchorMode))
        return {};
    const PageRect& placed = page->pageRect;
    // Scales from the manifest's page size to the size on show. A page 400 wide in the data and
    // 600 wide now gives 1.5, so a button at x 40, 100 wide, on a page whose left is 100 starts at
    // 160 and is 150 wide.
    const float sx = (placed.right - placed.left) / button->pageWidth;
    const float sy = (placed.bottom - placed.top) / button->pageHeight;
    return {placed.left + button->x * sx, placed.top + button->y * sy, button->width * sx,
            button->height * sy};
}

// A point of the button at those fractions of its width and height;
// (-1, -1) when there is no such button where the data puts it.
static ScriptPoint ButtonOn(const MenuPage* page, const char* animation, const std::string& label,
                            float fx, float fy) {
    const ScreenBox box = ButtonBox(page, animation, label);
    if (box.width <= 0.0f) return ScriptPoint{-1, -1};
    return ScriptPoint{int32_t(std::lround(box.x + box.width * fx)),
                       int32_t(std::lround(box.y + box.height * fy))};
}

ScriptPlayer::PointSource PageButton(std::string label, float fx, float fy) {
    // The label is captured by value because the closure outlives this call.
    return [label, fx, fy] {
        const int id = OrganiserPage();
        const char* animation = nullptr;
        // A page id that is not in the table leaves the animation null, which ButtonBox answers
        // with an empty box.
        for (const PdaPageEntry& entry : kPdaPages)
            if (entry.id == id) animation = entry.animation;
        return ButtonOn(id ? GetOrganiser()->FindPage(id) : nullptr, animation, label, fx, fy);
    };
}

ScriptPlayer::PointSource RadialButton(std::string label) {
    // A menu that is not found may go in as null, since ButtonBox tests the page before using it.
    return [label] { return ButtonOn(FindRadialMenu(), kMkdataRadialMenu, label, 0.5f, 0.5f); };
}

ScriptPlayer::PointSource TimeButton(std::string label) {
    return [label] { return ButtonOn(FindTimeMenu(), kMkdataTimeMenu, label, 0.5f, 0.5f); };
}

ScriptPlayer::PointSource MenuPanelButton(int32_t x, int32_t y, int32_t width, int32_t height) {
    return [x, y, width, height] {
        const InGameMenu* menu = FindInGameMenu();
        if (!menu) return ScriptPoint{-1, -1};
        // The given x and y count from the panel's own origin, which is read at each call, so the
        // point follows the panel.
        return ScriptPoint{menu->OptionsX() + x + width / 2, menu->OptionsY() + y + height / 2};
    };
}

bool MenuInState(InGameMenu::MenuState state) {
    const InGameMenu* menu = FindInGameMenu();
    return menu && menu->State() == state && menu->visible;
}

bool MenuBoxOpen() {
    const InGameMenu* menu = FindInGameMenu();
    return menu && menu->Box().active;
}

// The Don's girl is never offered for hire.
static constexpr int32_t kNeverHired = FranchiseStaffBase::kDonsGirl;
// The result is a row on the page, not an index into the list of ids; First() is the list index
// shown in row 0.
int FirstOfferedRow() {
    PdaScreen* organiser = GetOrganiser();
    const auto* page = organiser ? dynamic_cast<const StaffRecruitmentPage*>(
                                       organiser->FindPage(PdaPageId::StaffRecruitment))
                                 : nullptr;
    if (!page) return -1;
    for (int row = 0; row < StaffRows::kRows; ++row) {
        const PortraitRow& shown = page->Rows().Row(row);
        // A short list ends before the rows do. With 10 ids and First() at 8, rows 0 and 1 are
        // looked at and row 2 stops the search.
        if (size_t(page->Rows().First() + row) >= page->Rows().Ids().size()) break;
        if (shown.staffId >= 0 && shown.staffId != kNeverHired && !shown.hired) return row;
    }
    return -1;
}

FoodBrowsePage* FoodBrowse() {
    PdaScreen* organiser = GetOrganiser();
    return organiser ? dynamic_cast<FoodBrowsePage*>(organiser->FindPage(PdaPageId::FoodWholesale))
                     : nullptr;
}

ScriptPoint FirstStripSlot() {
    // Comes to (175, 135) from the page's top left corner, added without the scaling ButtonBox
    // applies.
    constexpr float kSlotX = 142 + 33, kSlotY = (103 + 167) / 2;
    const FoodBrowsePage* page = FoodBrowse();
    if (!page) return {-1, -1};
    return {int32_t(std::lround(page->pageRect.left + kSlotX)),
            int32_t(std::lround(page->pageRect.top + kSlotY))};
}

// Dereferences the session untested, so call it only once a game has one.
const GameSession& Session() { return *GetGame().session; }

int MusicState() {
    OggInterface* track = GetApplication()->currentTrack;
    return track ? track->GetState() : 0;
}

const DailyAccounts* Accounts() {
    const EndOfDayScreen* report = FindEndOfDayScreen();
    return report
               ? dynamic_cast<const DailyAccounts*>(report->FindPage(EndOfDayPageId::DailyAccounts))
               : nullptr;
}

const GameSettings* Settings() {
    const Company* company = TheCompany();
    return company ? &company->GetSettings() : nullptr;
}

// What a saved game keeps of the road so far, with the shops by their sites

SavedFields Snapshot(int32_t girl) {
    // What the game lacks keeps its default, such as site -1 and empty stock without a current
    // shop. Two snapshots taken without a shop therefore agree on those fields.
    SavedFields fields;
    const Company* company = TheCompany();
    const GameSession& session = Session();
    fields.cash = company->GetCash();
    fields.time = session.GetTime();
    fields.dayOfWeek = session.GetDayOfWeek();
    fields.dayOfMonth = session.GetDayOfMonth();
    fields.month = session.GetMonth();
    if (const CityDef* city = TheCity()) fields.city = city->GetId();
    if (const Shop* shop = company->GetCurrentShop()) {
        fields.site = shop->GetSiteIndex();
        fields.level = shop->GetLevel();
        fields.stock = shop->GetAllStock();
        fields.prices = shop->GetStored().prices;
        fields.reputation = shop->GetReputation();
    }
    if (const GirlDef* hired = GetGirlDef(girl)) {
        fields.girlHired = hired->hired;
        fields.girlDuty = hired->duty;
        // A girl without a shop gets -1, the same as when no girl is found; girlDuty and girlHired
        // come from her definition.
        fields.girlSite = hired->shop ? hired->shop->GetSiteIndex() : -1;
    }
    const GameSettings& settings = company->GetSettings();
    fields.gameType = settings.gameType;
    fields.campaignLength = settings.campaignLength;
    fields.personality = settings.personality;
    fields.difficulty = settings.difficulty;
    return fields;
}

// Uses EXPECT throughout, so one run reports every field that differs instead of stopping at the
// first.
void ExpectSameFields(const SavedFields& loaded, const SavedFields& saved) {
    EXPECT_EQ(loaded.cash, saved.cash);
    // The loaded game's clock runs from the load on, at the normal speed.
    EXPECT_NEAR(loaded.time, saved.time, GameClock::kTimeScale);
    // The tolerance above would accept two times just either side of a day's end; comparing whole
    // days rejects them.
    EXPECT_EQ(int32_t(loaded.time / GameClock::kDay), int32_t(saved.time / GameClock::kDay));
    EXPECT_EQ(loaded.dayOfWeek, saved.dayOfWeek);
    EXPECT_EQ(loaded.dayOfMonth, saved.dayOfMonth);
    EXPECT_EQ(loaded.month, saved.month);
    EXPECT_EQ(loaded.city, saved.city);
    EXPECT_EQ(loaded.site, saved.site);
    EXPECT_EQ(loaded.level, saved.level);
    EXPECT_EQ(loaded.stock, saved.stock);
    EXPECT_EQ(loaded.prices, saved.prices);
    // The reputation is a float compared exactly, so saving and loading must bring back the very
    // same value.
    EXPECT_EQ(loaded.reputation, saved.reputation);
    // These three mean something only when both snapshots were taken for the same girl.
    EXPECT_EQ(loaded.girlHired, saved.girlHired);
    EXPECT_EQ(loaded.girlDuty, saved.girlDuty);
    EXPECT_EQ(loaded.girlSite, saved.girlSite);
    EXPECT_EQ(loaded.gameType, saved.gameType);
    EXPECT_EQ(loaded.campaignLength, saved.campaignLength);
    EXPECT_EQ(loaded.personality, saved.personality);
    EXPECT_EQ(loaded.difficulty, saved.difficulty);
}

void ExpectNothingChosen() {
    const GameSettings* settings = Settings();
    // A failed ASSERT leaves only this function; the calling test carries on unless it checks for
    // the failure.
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->gameType, -1);
    EXPECT_EQ(settings->campaignLength, -1);
    EXPECT_EQ(settings->personality, -1);
    EXPECT_EQ(settings->difficulty, -1);
}

// Adds one level of nesting, so the parent's own x and y must already be window coordinates. Odd
// sizes round down.
ScriptPoint MiddleOf(const Widget* parent, const Widget* child) {
    if (!parent || !child) return {-1, -1};
    return {parent->x + child->x + child->width / 2, parent->y + child->y + child->height / 2};
}

ScriptPoint ContinueButton() {
    const auto* host = dynamic_cast<MiniGameScreen*>(FindMiniGameHost());
    const MiniGameFrame* game = host ? host->Game() : nullptr;
    // An invisible button counts as missing, so a script does not get a point to click before the
    // button shows.
    if (!game || !game->HowTo() || !game->ContinueButton() || !game->ContinueButton()->visible)
        return {-1, -1};
    return MiddleOf(game->HowTo(), game->ContinueButton());
}

// The host alone is not enough: the mode must be the mini-game's and the host must hold a game of
// the wanted type.
MiniGameScreen* RunningGame(int type) {
    auto* host = dynamic_cast<MiniGameScreen*>(FindMiniGameHost());
    return Mode() == GameMode::MiniGame && host && host->Game() && host->Type() == type ? host
                                                                                        : nullptr;
}

// Drops only spaces and line feeds, so "ab cd\nef" becomes "abcdef"; texts that differ just in
// these compare equal.
static std::u16string Compact(const std::u16string& text) {
    std::u16string compact;
    for (const char16_t c : text)
        if (c != u' ' && c != u'\n') compact += c;
    return compact;
}

bool MiniGameBoxShows(const std::u16string& text) {
    auto* host = dynamic_cast<MiniGameScreen*>(FindMiniGameHost());
    const PopupQueue* queue = PopupQueue::Current();
    const MiniGameFrame* game = host ? host->Game() : nullptr;
    const PopupBox* box = queue ? queue->First() : nullptr;
    // The box must be the game's own and first in the queue, so another popup ahead of it makes
    // this false. An empty queue fails the address comparison, which keeps the later tests from
    // using a null box.
    if (!game || box != &game->Box() || !box->active || !box->textList) return false;
    std::u16string shown;
    // Rows are joined without a separator, which is enough because Compact strips the breaks from
    // the expected text as well.
    for (const std::u16string& row : box->textList->rows) shown += row;
    return Compact(shown) == Compact(text);
}

}  // namespace road
