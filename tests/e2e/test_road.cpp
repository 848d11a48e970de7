// The road: the program booted in-process as main() boots it, over a fresh
// data directory, at 800 x 600 windowed, one thirtieth of a second a frame,
// played by a script from the frame pump with real key presses, pointer
// motion and clicks, and checked through the program objects.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "app/boot/program_install.h"
#include "framework/app/app_ui_hooks.h"
#include "framework/app/game_hooks.h"
#include "framework/app/input_manager.h"
#include "framework/app/main_framework.h"
#include "framework/app/mouse_device.h"
#include "framework/app/movie_player.h"
#include "framework/app/screen_manager.h"
#include "framework/app/sound_interfaces.h"
#include "framework/app/win_main.h"
#include "framework/scene/scene_bounds.h"
#include "framework/scene/scene_projection.h"
#include "framework/ui/menu_page.h"
#include "framework/ui/widget.h"
#include "game/city/city_game.h"
#include "game/city/city_view.h"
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
#include "game/shop/franchise_staff.h"
#include "game/shop/shop_scene.h"
#include "game/shop/zinnet.h"
#include "platform/dsound/dsound_test.h"
#include "platform/win32/local_time.h"
#include "platform/win32/messages.h"
#include "platform/win32/timer.h"
#include "tests/e2e/road_saves.h"
#include "tests/support/movie_data.h"
#include "tests/support/script_player.h"
#include "tests/support/shell/shell_fixture.h"
#include "tools/mkdata/anm_manifest.h"
#include "tools/mkdata/logo_movie.h"
#include "tools/mkdata/radial_menu_data.h"

namespace {

using test::ScriptPlayer;
using test::ScriptPoint;

// Bounds, in frames: a screen change loads for a few frames, a new game
// loads its city.
constexpr int32_t kSoon = 10;
constexpr int32_t kLoad = 300;
// The store site menu's buy icon.
constexpr int32_t kBuySiteIcon = 21;
// A working day at the fastest speed: 28800 game seconds at 16 x 20 a
// second is 90 seconds, 2700 frames.
constexpr int32_t kWorkingDay = 3000;
// The whole road's bound: a script stuck without a failure still ends.
constexpr int32_t kMostFrames = 6000;

// Where ctest started the run: the first slot's file is left there for the
// comparison of two runs.
const std::filesystem::path gRunFolder = std::filesystem::current_path();

// The performance counter steps one count a frame at 30 counts a second;
// the movies' clock keeps pace.
constexpr int64_t kFrameMilliseconds = 33;
int64_t gFrameCount = 0;
int64_t FrameTicks() { return gFrameCount; }

ScriptPlayer* gPlayer = nullptr;
const test::ManualMovieClock* gMovieClock = nullptr;

void PlayOneFrame() {
    ++gFrameCount;
    gMovieClock->Advance(kFrameMilliseconds);
    gPlayer->Frame();
    if (gPlayer->Done() || gPlayer->Frames() >= kMostFrames) win32::PostQuitMessage(0);
}

int Mode() {
    const MainFramework* app = GetApplication();
    return app && app->screens ? app->screens->GetMode() : 0;
}

TitleScreen* Title() { return dynamic_cast<TitleScreen*>(GetScreenById(ScreenId::Title)); }

bool Active(int id) {
    const Screen* screen = GetScreenById(id);
    return screen && screen->active;
}

bool Shown(int id) {
    const Screen* screen = GetScreenById(id);
    return screen && screen->active && screen->visible;
}

ScriptPoint Pointer() {
    MainFramework* app = GetApplication();
    MouseDevice* mouse = app && app->input ? app->input->GetMouse() : nullptr;
    return mouse ? ScriptPoint{mouse->GetX(), mouse->GetY()} : ScriptPoint{-1, -1};
}

// Waits until the title shows the page.
bool TitleOnPage(int page) {
    const TitleScreen* title = Title();
    return Mode() == GameMode::Title && title && title->active && title->currentPage == page;
}

// The middle of an item of the title's current page.
ScriptPlayer::PointSource TitleItem(int item) {
    return [item] {
        const TitleScreen* title = Title();
        const Widget* page = title ? title->CurrentPage() : nullptr;
        if (!page || size_t(item) >= page->children.size()) return ScriptPoint{-1, -1};
        const Widget* button = page->children[size_t(item)];
        return ScriptPoint{page->x + button->x + button->width / 2,
                           page->y + button->y + button->height / 2};
    };
}

ScriptPlayer::PointSource At(int32_t x, int32_t y) {
    return [x, y] { return ScriptPoint{x, y}; };
}

// Where the pointer picks the first free site whose model stands well inside
// the window (away from the edges that scroll the city): its foot on the
// ground, projected through the city's camera. Site -1 when none does.
struct SiteOnScreen {
    int32_t site = -1;
    ScriptPoint at;
};

SiteOnScreen FreeSiteOnScreen() {
    constexpr int32_t kInside = 100;
    auto* city = dynamic_cast<SKCity*>(GetScreenById(ScreenId::CityView));
    if (!city || !city->camera) return {};
    const RwPlane& ground = city->districts.groundPlane;
    if (ground.normal.y == 0.0f) return {};
    for (const auto& [site, entry] : city->districts.ownStores) {
        const ShopSite* s = SiteAt(site);
        if (!s || s->shop || !entry.model) continue;
        RwSphere sphere{};
        GetClumpWorldSphere(entry.model, &sphere);
        RwVec3 foot = sphere.centre;
        foot.y = -(ground.normal.x * foot.x + ground.normal.z * foot.z + ground.distance) /
                 ground.normal.y;
        RwVec3 screen{};
        ProjectToRaster(&screen, &foot, 1, city->camera, nullptr);
        const ScriptPoint at{int32_t(std::lround(screen.x)), int32_t(std::lround(screen.y))};
        if (screen.z > 0.0f && at.x >= kInside && at.x < 800 - kInside && at.y >= kInside &&
            at.y < 600 - kInside)
            return {site, at};
    }
    return {};
}

ContextMenu* Menu() { return dynamic_cast<ContextMenu*>(GetScreenById(ScreenId::ContextMenu)); }

// The open menu's entry with the icon; (-1, -1) when it has none.
ScriptPoint MenuIcon(int32_t icon) {
    const ContextMenu* menu = Menu();
    for (size_t i = 0; menu && i < menu->EntryCount(); ++i)
        if (menu->Entries()[i].icon == icon)
            return {int32_t(std::lround(menu->Entries()[i].x)),
                    int32_t(std::lround(menu->Entries()[i].y))};
    return {-1, -1};
}

// The organiser's page on top, while it shows; 0 else.
int OrganiserPage() {
    PdaScreen* organiser = GetOrganiser();
    return organiser && organiser->active ? organiser->GetTopPageId() : 0;
}

// A point of the button that sends the label on a menu page playing the
// animation (by default its middle, else at those fractions of its width
// and height), where the page stands now: the manifest's place in the page,
// the page's origin and scale. (-1, -1) when there is no such button, or the
// page is placed otherwise than the data says.
ScriptPoint ButtonOn(const MenuPage* page, const char* animation, const std::string& label,
                     float fx, float fy) {
    const MkdataAnmButton* button =
        page && animation ? Mkdata_FindAnmButton(animation, label) : nullptr;
    if (!button || page->anchorMode != button->anchorMode) return ScriptPoint{-1, -1};
    const PageRect& placed = page->pageRect;
    const float sx = (placed.right - placed.left) / button->pageWidth;
    const float sy = (placed.bottom - placed.top) / button->pageHeight;
    return ScriptPoint{int32_t(std::lround(placed.left + (button->x + button->width * fx) * sx)),
                       int32_t(std::lround(placed.top + (button->y + button->height * fy) * sy))};
}

// The button on the organiser's top page.
ScriptPlayer::PointSource PageButton(std::string label, float fx = 0.5f, float fy = 0.5f) {
    return [label, fx, fy] {
        const int id = OrganiserPage();
        const char* animation = nullptr;
        for (const PdaPageEntry& entry : kPdaPages)
            if (entry.id == id) animation = entry.animation;
        return ButtonOn(id ? GetOrganiser()->FindPage(id) : nullptr, animation, label, fx, fy);
    };
}

ScriptPlayer::PointSource RadialButton(std::string label) {
    return [label] { return ButtonOn(FindRadialMenu(), kMkdataRadialMenu, label, 0.5f, 0.5f); };
}

// The middle of an in-game menu button, placed in its centred panel.
ScriptPlayer::PointSource MenuPanelButton(int32_t x, int32_t y, int32_t width, int32_t height) {
    return [x, y, width, height] {
        const InGameMenu* menu = FindInGameMenu();
        if (!menu) return ScriptPoint{-1, -1};
        return ScriptPoint{menu->OptionsX() + x + width / 2, menu->OptionsY() + y + height / 2};
    };
}

// The menu shows with that state open.
bool MenuInState(int state) {
    const InGameMenu* menu = FindInGameMenu();
    return menu && menu->State() == state && menu->visible;
}

// The in-game menu's own message box, waiting for its answer.
bool MenuBoxOpen() {
    const InGameMenu* menu = FindInGameMenu();
    return menu && menu->box.active;
}

// The recruitment page's first shown row offering a girl not hired yet,
// passing over the Don's girl; -1 when none.
constexpr int32_t kNeverHired = FranchiseStaffBase::kDonsGirl;
int FirstOfferedRow() {
    PdaScreen* organiser = GetOrganiser();
    const auto* page = organiser ? dynamic_cast<const StaffRecruitmentPage*>(
                                       organiser->FindPage(PdaPageId::StaffRecruitment))
                                 : nullptr;
    if (!page) return -1;
    for (int row = 0; row < StaffRows::kRows; ++row) {
        const PortraitRow& shown = page->Rows().Row(row);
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

// The middle of the browse page's first strip slot, where the page stands.
ScriptPoint FirstStripSlot() {
    constexpr float kSlotX = 142 + 33, kSlotY = (103 + 167) / 2;
    const FoodBrowsePage* page = FoodBrowse();
    if (!page) return {-1, -1};
    return {int32_t(std::lround(page->pageRect.left + kSlotX)),
            int32_t(std::lround(page->pageRect.top + kSlotY))};
}

const GameSession& Session() { return *GetGame().session; }

const DailyAccounts* Accounts() {
    const EndOfDayScreen* report = FindEndOfDayScreen();
    return report
               ? dynamic_cast<const DailyAccounts*>(report->FindPage(EndOfDayPageId::DailyAccounts))
               : nullptr;
}

const GameSettings* Settings() {
    const Company* company = TheCompany();
    return company ? &company->settings : nullptr;
}

// What a saved game keeps of the road so far, with the shops by their sites
// (a loaded game has new shop objects).
struct SavedFields {
    int32_t cash = 0;
    float time = 0.0f;
    int32_t dayOfWeek = 0, dayOfMonth = 0, month = 0;
    int32_t city = -1;
    int32_t site = -1;
    int32_t level = 0;
    std::map<int32_t, int32_t> stock, prices;
    float reputation = 0.0f;
    uint8_t girlHired = 0;
    int32_t girlDuty = -1;
    int32_t girlSite = -1;
    int32_t gameType = 0, campaignLength = 0, personality = 0, difficulty = 0;
};

SavedFields Snapshot(int32_t girl) {
    SavedFields fields;
    const Company* company = TheCompany();
    const GameSession& session = Session();
    fields.cash = company->GetCash();
    fields.time = session.GetTime();
    fields.dayOfWeek = session.dayOfWeek;
    fields.dayOfMonth = session.dayOfMonth;
    fields.month = session.month;
    if (const CityDef* city = TheCity()) fields.city = city->GetId();
    if (const Shop* shop = company->currentShop) {
        fields.site = shop->siteIndex;
        fields.level = shop->level;
        fields.stock = shop->stock;
        fields.prices = shop->prices;
        fields.reputation = shop->reputation;
    }
    if (const GirlDef* hired = GetGirlDef(girl)) {
        fields.girlHired = hired->hired;
        fields.girlDuty = hired->duty;
        fields.girlSite = hired->shop ? hired->shop->siteIndex : -1;
    }
    const GameSettings& settings = company->settings;
    fields.gameType = settings.gameType;
    fields.campaignLength = settings.campaignLength;
    fields.personality = settings.personality;
    fields.difficulty = settings.difficulty;
    return fields;
}

void ExpectSameFields(const SavedFields& loaded, const SavedFields& saved) {
    EXPECT_EQ(loaded.cash, saved.cash);
    // The loaded game's clock runs from the load on, at the normal speed.
    EXPECT_NEAR(loaded.time, saved.time, GameClock::kTimeScale);
    EXPECT_EQ(int32_t(loaded.time / GameClock::kDay), int32_t(saved.time / GameClock::kDay));
    EXPECT_EQ(loaded.dayOfWeek, saved.dayOfWeek);
    EXPECT_EQ(loaded.dayOfMonth, saved.dayOfMonth);
    EXPECT_EQ(loaded.month, saved.month);
    EXPECT_EQ(loaded.city, saved.city);
    EXPECT_EQ(loaded.site, saved.site);
    EXPECT_EQ(loaded.level, saved.level);
    EXPECT_EQ(loaded.stock, saved.stock);
    EXPECT_EQ(loaded.prices, saved.prices);
    EXPECT_EQ(loaded.reputation, saved.reputation);
    EXPECT_EQ(loaded.girlHired, saved.girlHired);
    EXPECT_EQ(loaded.girlDuty, saved.girlDuty);
    EXPECT_EQ(loaded.girlSite, saved.girlSite);
    EXPECT_EQ(loaded.gameType, saved.gameType);
    EXPECT_EQ(loaded.campaignLength, saved.campaignLength);
    EXPECT_EQ(loaded.personality, saved.personality);
    EXPECT_EQ(loaded.difficulty, saved.difficulty);
}

// The in-game menu's index, its save and load buttons and the first slot.
constexpr int32_t kMenuButtonX = 30, kMenuButtonWidth = 320, kMenuButtonHeight = 46;
constexpr int32_t kLoadButtonY = 83, kSaveButtonY = 134, kExitButtonY = 234, kFirstSlotY = 15;

void ExpectNothingChosen() {
    const GameSettings* settings = Settings();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->gameType, -1);
    EXPECT_EQ(settings->campaignLength, -1);
    EXPECT_EQ(settings->personality, -1);
    EXPECT_EQ(settings->difficulty, -1);
}

// On OpenGL: the radial and time menus take clicks where their drawing
// shows, read back from what was drawn.
class RoadTest : public test::ShellFixture {
protected:
    RoadTest() : ShellFixture(test::ShellBackend::OpenGl) {}

    void SetUp() override {
        ShellFixture::SetUp();
        // The shared data leaves the logo movie out; the program's own has it.
        ASSERT_TRUE(Mkdata_WriteLogoMovie(DataPath("")));
        std::ofstream(root + "/bin/skorrel.ini", std::ios::binary)
            << "[Video]\r\nFullScreen=0\r\nWinW=800\r\nWinH=600\r\n";
        gFrameCount = 0;
        win32::SetPerformanceCounterSource(FrameTicks, 30);
        // No audio thread: its music callback would draw random numbers
        // whenever the device asks, between any two frames.
        const dsound::DirectSoundTestSetup quiet{.refuseCreate = false, .manualMix = true};
        dsound::DirectSound_SetTestSetup(&quiet);
        // A mid-morning on a day without the title's banner.
        const win32::SYSTEMTIME day{2026, 3, 6, 14, 10, 30, 0, 0};
        win32::SetLocalTimeForTest(&day);
    }
    void TearDown() override {
        win32::SetFramePumpCallback(nullptr);
        gPlayer = nullptr;
        win32::SetLocalTimeForTest(nullptr);
        dsound::DirectSound_SetTestSetup(nullptr);
        SetGameHooks(nullptr);
        SetAppUiHooks(nullptr);
        ShellFixture::TearDown();
    }

    // Boots the program and plays the script to its end; the exit code.
    int Play() {
        Program_Install(DeviceFactory());
        gPlayer = &player;
        gMovieClock = &movieClock;
        win32::SetFramePumpCallback(PlayOneFrame);
        return WinMain(nullptr, nullptr, "", win32::SW_SHOWNORMAL);
    }

    // The first slot's file, wherever under the program's folder the game
    // wrote it; empty when there is none.
    std::filesystem::path SavedSlotFile() const {
        const std::string name = std::filesystem::path(SaveSlotPath(0)).filename().string();
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
            if (entry.path().filename() == name) return entry.path();
        return {};
    }

    void ToTheTitle();
    void NewCampaign();
    void IntoTheCity();
    void BuyAFreeSite();
    void HireAndAllocate();
    void StockAtTheWholesaler();
    void ADayOfTrade();
    void OpenTheMenu(const std::string& why);
    void SaveAndLoad();
    void ExitToTheTitle();

    // The objectives list shows over each new mode and takes the clicks
    // over it until its key hides it.
    void HideObjectives(const std::string& where) {
        player
            .Step(
                "the objectives " + where, [] { return Shown(ScreenId::Objectives); }, kSoon)
            .Key(SDL_SCANCODE_GRAVE)
            .Step(
                "the objectives hidden " + where, [] { return !Shown(ScreenId::Objectives); },
                kSoon);
    }

    ScriptPlayer player{Pointer};
    const test::ManualMovieClock movieClock;
    int32_t bought = -1;
    int32_t girl = -1;
    int32_t stock = -1;
    int32_t cashBefore = 0;
    struct {
        int32_t cash, stock, costsToday, costsMonth;
    } beforeOrder{};
    struct {
        int32_t takings, stock, day;
    } morning{};
    SavedFields saved;
};

// 1. The logo movie skipped, the title with nothing chosen.
void RoadTest::ToTheTitle() {
    player
        .Step(
            "logo movie", [] { return GetMovieStatus() != 0; }, kSoon)
        .Key(SDL_SCANCODE_ESCAPE)
        .Step(
            "title", [] { return TitleOnPage(TitleScreen::kMainPage); }, kLoad)
        .Then([] {
            ExpectNothingChosen();
            const MainFramework* app = GetApplication();
            ASSERT_NE(app->currentTrack, nullptr);
            EXPECT_STREQ(app->currentTrack->GetName(), "Music/Ravelles");
            EXPECT_EQ(app->LoadingPicture(), nullptr);
        });
}

// 2. A full campaign, the first personality, normal: the country map.
void RoadTest::NewCampaign() {
    player.Click(TitleItem(0))
        .Step(
            "new game: game type", [] { return TitleOnPage(TitleScreen::kGameTypePage); }, kSoon)
        .Click(TitleItem(0))
        .Step(
            "campaign: length", [] { return TitleOnPage(TitleScreen::kLengthPage); }, kSoon)
        .Click(TitleItem(0))
        .Step(
            "full: personality", [] { return TitleOnPage(TitleScreen::kPersonalityPage); }, kSoon)
        .Click(TitleItem(0))
        .Step(
            "first personality: difficulty",
            [] { return TitleOnPage(TitleScreen::kDifficultyPage); }, kSoon)
        .Click(TitleItem(1))
        .Step(
            "normal: country map", [] { return Mode() == GameMode::CountryMap; }, kLoad)
        .Then([] {
            const GameSettings* settings = Settings();
            ASSERT_NE(settings, nullptr);
            EXPECT_EQ(settings->gameType, 0);
            EXPECT_EQ(settings->campaignLength, 0);
            EXPECT_EQ(settings->personality, 0);
            EXPECT_EQ(settings->difficulty, 1);
        });
}

// 3. OK on the map (Seattle chosen): the city with its menus.
void RoadTest::IntoTheCity() {
    player
        .Step(
            "map shown", [] { return Active(ScreenId::CountryMap); }, kSoon)
        // OK's middle in the map's 800 x 600 design space, the window's here.
        .Click(At(667, 424))
        .Step(
            "Seattle: the city", [] { return Mode() == GameMode::City; }, kLoad)
        .Then([] {
            EXPECT_NE(TheCity(), nullptr);
            EXPECT_TRUE(Active(ScreenId::TimeMenu));
            EXPECT_TRUE(Active(ScreenId::RadialMenu));
        });
}

// 4. A free site bought through its menu and the purchase question.
void RoadTest::BuyAFreeSite() {
    HideObjectives("over the city");
    player
        .Step(
            "a free site in view", [] { return FreeSiteOnScreen().site >= 0; }, kSoon)
        .Then([this] {
            bought = FreeSiteOnScreen().site;
            cashBefore = TheCompany()->GetCash();
        })
        .Click([] { return FreeSiteOnScreen().at; })
        .Step(
            "the site's menu",
            [] { return Menu() && Menu()->OpenKind() == ContextMenu::kStoreSite; }, kSoon)
        .Step(
            "its buy icon", [] { return MenuIcon(kBuySiteIcon).x >= 0; }, kSoon)
        .Click([] { return MenuIcon(kBuySiteIcon); })
        .Step(
            "the purchase question",
            [] {
                const HelpScreen* help = FindHelpScreen();
                return help && help->waitingForPopup && help->popup.active;
            },
            kSoon)
        .Key(SDL_SCANCODE_RETURN)
        .Step(
            "the new shop", [] { return Mode() == GameMode::Shop; }, kLoad)
        .Then([this] {
            const ShopSite* site = SiteAt(bought);
            ASSERT_NE(site, nullptr);
            ASSERT_NE(site->shop, nullptr);
            EXPECT_EQ(TheCity()->CountPlayerShops(), 1);
            EXPECT_EQ(TheCompany()->currentShop, site->shop.get());
            EXPECT_EQ(TheCompany()->GetCash(), cashBefore - site->cost);
            EXPECT_TRUE(site->shop->view && site->shop->view->visible);
        });
}

// 5. A girl hired and dragged onto the first counter: the shop opens.
void RoadTest::HireAndAllocate() {
    HideObjectives("over the shop");
    player.Key(SDL_SCANCODE_P)
        .Step(
            "the organiser's main page", [] { return OrganiserPage() == PdaPageId::Main; }, kSoon);
    HideObjectives("over the organiser");
    player.Click(PageButton("recruitment"))
        .Step(
            "recruitment", [] { return OrganiserPage() == PdaPageId::StaffRecruitment; }, kSoon)
        .Step(
            "a girl offered", [] { return FirstOfferedRow() >= 0; }, kSoon)
        .Then([this] {
            const auto* page = dynamic_cast<const StaffRecruitmentPage*>(
                GetOrganiser()->FindPage(PdaPageId::StaffRecruitment));
            girl = page->Rows().Row(FirstOfferedRow()).staffId;
        })
        .Click([] { return PageButton("recruit" + std::to_string(FirstOfferedRow()))(); })
        .Click(PageButton("recruit"))
        .Step(
            "hired", [this] { return GetGirlDef(girl) && GetGirlDef(girl)->hired; }, kSoon)
        .Click(PageButton("main"))
        .Step(
            "back on main", [] { return OrganiserPage() == PdaPageId::Main; }, kSoon)
        .Click(PageButton("staff"))
        .Step(
            "staff", [] { return OrganiserPage() == PdaPageId::StaffMain; }, kSoon)
        .Click(PageButton("staffAllocation"))
        .Step(
            "allocation", [] { return OrganiserPage() == PdaPageId::StaffAllocation; }, kSoon)
        .MoveTo(PageButton("recruit0"))
        .Button(SDL_BUTTON_LEFT, true)
        .MoveTo(PageButton("counter1"))
        .Button(SDL_BUTTON_LEFT, false)
        .Step(
            "pending at the first counter",
            [this] {
                const auto& girls = GetOrganiser()->Pending().Girls();
                return !girls.empty() && girls.back().staffId == girl;
            },
            kSoon)
        .Key(SDL_SCANCODE_P)
        .Step(
            "back in the shop", [] { return Mode() == GameMode::Shop; }, kSoon)
        .Then([this] {
            const GirlDef* hired = GetGirlDef(girl);
            ASSERT_NE(hired, nullptr);
            EXPECT_EQ(hired->shop, TheCompany()->currentShop);
            EXPECT_EQ(hired->duty, 0);
            EXPECT_EQ(TheCompany()->currentShop->closed, 0);
            const auto* scene =
                dynamic_cast<const ShopScene*>(TheCompany()->currentShop->view->GetScene());
            ASSERT_NE(scene, nullptr);
            ASSERT_FALSE(scene->servePoints.empty());
            const ServePoint& counter = *scene->servePoints[0];
            ASSERT_NE(counter.girl, nullptr);
            EXPECT_EQ(counter.girl->girl, hired);
            // Standing at the counter's serve position.
            EXPECT_NEAR(counter.girl->position.x, counter.servePos.x, 0.01f);
            EXPECT_NEAR(counter.girl->position.z, counter.servePos.z, 0.01f);
        });
}

// 6. Three of the first prepackaged stock from the food wholesaler.
void RoadTest::StockAtTheWholesaler() {
    HideObjectives("back in the shop");
    player.Key(SDL_SCANCODE_P)
        .Step(
            "the organiser again", [] { return OrganiserPage() == PdaPageId::Main; }, kSoon);
    HideObjectives("over the organiser again");
    player.Click(PageButton("products"))
        .Step(
            "the shop choice", [] { return OrganiserPage() == PdaPageId::ProductsShopSelection; },
            kSoon)
        .Click(PageButton("shop1"))
        .Step(
            "products", [] { return OrganiserPage() == PdaPageId::Products; }, kSoon)
        .Click(PageButton("pdaWholesalerExit"))
        .Step(
            "the food wholesaler", [] { return OrganiserPage() == PdaPageId::FoodWholesale; },
            kSoon)
        // At 800 x 600 the help list's icon lies over the middle of this tab.
        .Click(PageButton("prepackaged", 0.15f))
        .Step(
            "prepackaged stock listed", [] { return !FoodBrowse()->listed.empty(); }, kSoon)
        .Then([this] { stock = FoodBrowse()->listed[0]; })
        .Click(FirstStripSlot)
        .Step(
            "the item chosen", [this] { return FoodBrowse()->currentItem == stock; }, kSoon)
        .Click(PageButton("amountUp"))
        .Click(PageButton("amountUp"))
        .Step(
            "three of it", [] { return FoodBrowse()->amount == 3; }, kSoon)
        .Click(PageButton("addToCart"))
        .Click(PageButton("checkout"))
        .Step(
            "the checkout", [] { return OrganiserPage() == PdaPageId::FoodCheckout; }, kSoon)
        .Then([this] {
            const Shop* shop = TheCompany()->currentShop;
            beforeOrder = {TheCompany()->GetCash(), shop->GetStock(stock), shop->costsToday,
                           shop->costsMonth};
        })
        .Click(PageButton("purchaseExit"))
        .Step(
            "back in the city", [] { return Mode() == GameMode::City; }, kSoon)
        .Then([this] {
            const StockDef* bought = FindStockDef(stock);
            ASSERT_NE(bought, nullptr);
            const int32_t paid = 3 * bought->value;
            EXPECT_GT(paid, 0);
            const Shop* shop = TheCompany()->currentShop;
            EXPECT_EQ(TheCompany()->GetCash(), beforeOrder.cash - paid);
            EXPECT_EQ(shop->GetStock(stock), beforeOrder.stock + 3);
            EXPECT_EQ(shop->costsToday, beforeOrder.costsToday + paid);
            EXPECT_EQ(shop->costsMonth, beforeOrder.costsMonth + paid);
        });
}

// 7. The shop at the fastest speed: customers served and paying until
// 17:00 brings the day's accounts; closing them starts the next morning.
void RoadTest::ADayOfTrade() {
    player.Key(SDL_SCANCODE_1)
        .Step(
            "the shop by its key", [] { return Mode() == GameMode::Shop; }, kSoon)
        .Key(SDL_SCANCODE_SPACE)
        .Key(SDL_SCANCODE_SPACE)
        .Step(
            "the fastest speed", [] { return Session().speedSetting == 2; }, kSoon)
        .Then([this] {
            EXPECT_EQ(Session().speedFactor, 20.0f);
            morning = {TheCompany()->GetTodayTakings(), TheCompany()->currentShop->GetStock(stock),
                       Session().GetDay()};
        })
        .Step(
            "a customer pays",
            [this] {
                const TimeMenu* time = FindTimeMenu();
                return TheCompany()->GetTodayTakings() > morning.takings && time &&
                       !time->popups.Items().empty();
            },
            kWorkingDay)
        .Then([this] {
            EXPECT_LT(TheCompany()->currentShop->GetStock(stock), morning.stock);
            EXPECT_GT(TheCompany()->currentShop->takingsToday, 0);
        })
        .Step(
            "17:00: the day's accounts",
            [] { return Mode() == GameMode::EndOfDay && Accounts() && Accounts()->figuresTaken; },
            kWorkingDay)
        .Then([this] {
            const DayFigures& day = Accounts()->figures;
            const GirlDef* hired = GetGirlDef(girl);
            ASSERT_NE(hired, nullptr);
            EXPECT_EQ(day.wages, int32_t(std::trunc(hired->salary * 0.14285715)));
            EXPECT_EQ(day.totalCosts, day.wages + day.stockPurchases);
            EXPECT_EQ(day.profit, TheCompany()->GetTodayTakings() - day.totalCosts);
            EXPECT_GT(TheCompany()->GetTodayTakings(), 0);
            EXPECT_EQ(Session().speedSetting, 0);
        })
        .Key(SDL_SCANCODE_ESCAPE)
        .Step(
            "the next morning in the shop", [] { return Mode() == GameMode::Shop; }, kSoon)
        .Then([this] {
            EXPECT_EQ(Session().GetDay(), morning.day + 1);
            // The clock runs again from 09:00 once the report is closed.
            EXPECT_NEAR(Session().GetTimeOfDay(), GameClock::kMorning, 60.0f);
            EXPECT_EQ(TheCompany()->GetTodayTakings(), 0);
        });
}

// The radial menu's options button opens the in-game menu's index, which
// pauses the frame.
void RoadTest::OpenTheMenu(const std::string& why) {
    player.Click(RadialButton("options"))
        .Step(
            "the in-game menu " + why,
            [] { return MenuInState(InGameMenu::kIndex) && GetApplication()->menuOpen; }, kSoon);
}

// 8. The game saved into the first slot and loaded back from it.
void RoadTest::SaveAndLoad() {
    HideObjectives("the next morning");
    OpenTheMenu("to save");
    player.Then([this] { saved = Snapshot(girl); })
        .Click(MenuPanelButton(kMenuButtonX, kSaveButtonY, kMenuButtonWidth, kMenuButtonHeight))
        .Step(
            "the save page", [] { return MenuInState(InGameMenu::kSavePage); }, kSoon)
        .Click(MenuPanelButton(kMenuButtonX, kFirstSlotY, kMenuButtonWidth, kMenuButtonHeight))
        .Step("saved: the message", MenuBoxOpen, kSoon)
        .Key(SDL_SCANCODE_RETURN)
        .Step(
            "the message ticked", [] { return !MenuBoxOpen(); }, kSoon);
    OpenTheMenu("to load");
    player.Click(MenuPanelButton(kMenuButtonX, kLoadButtonY, kMenuButtonWidth, kMenuButtonHeight))
        .Step(
            "the load page", [] { return MenuInState(InGameMenu::kLoadPage); }, kSoon)
        .Click(MenuPanelButton(kMenuButtonX, kFirstSlotY, kMenuButtonWidth, kMenuButtonHeight))
        .Step(
            "the load question", [] { return MenuInState(InGameMenu::kLoadConfirm); }, kSoon)
        .Key(SDL_SCANCODE_RETURN)
        .Step(
            "loaded",
            [] {
                const InGameMenu* menu = FindInGameMenu();
                return menu && menu->Stack().empty() && !menu->visible && Mode() == GameMode::Shop;
            },
            kLoad)
        .Then([this] {
            ExpectSameFields(Snapshot(girl), saved);
            const ShopSite* site = SiteAt(saved.site);
            ASSERT_NE(site, nullptr);
            EXPECT_EQ(TheCompany()->currentShop, site->shop.get());
        });
}

// 10. Leaving the game from the in-game menu: the title, nothing chosen.
void RoadTest::ExitToTheTitle() {
    HideObjectives("after loading");
    OpenTheMenu("to leave");
    player.Click(MenuPanelButton(kMenuButtonX, kExitButtonY, kMenuButtonWidth, kMenuButtonHeight))
        .Step(
            "the leaving question", [] { return MenuInState(InGameMenu::kExitConfirm); }, kSoon)
        .Key(SDL_SCANCODE_RETURN)
        .Step(
            "the title again", [] { return TitleOnPage(TitleScreen::kMainPage); }, kLoad)
        .Then(ExpectNothingChosen);
}

TEST_F(RoadTest, FromTheTitleToAStaffedAndStockedShop) {
    ToTheTitle();
    NewCampaign();
    IntoTheCity();
    BuyAFreeSite();
    HireAndAllocate();
    StockAtTheWholesaler();
    ADayOfTrade();
    SaveAndLoad();
    ExitToTheTitle();
    std::filesystem::remove(gRunFolder / kRoadSaveCopy);
    EXPECT_EQ(Play(), 0);
    EXPECT_EQ(player.Failure(), "");
    EXPECT_TRUE(player.Done());
    EXPECT_TRUE(test::Shell().boxes.empty());
    const std::filesystem::path saved = SavedSlotFile();
    ASSERT_FALSE(saved.empty());
    std::filesystem::copy_file(saved, gRunFolder / kRoadSaveCopy);
}

}  // namespace
