// The program booted in-process by its own boot function on the generated
// data, driven as a player would through its input devices: on the title a
// new campaign (full on the recording device, with no shop to start with;
// quick on OpenGL), the first personality and normal difficulty; on the
// country map the pointer over Los Angeles's button and then over OK, OK on
// Seattle, the city with its icon strip and the district bar opened, a left
// press on a free site's store, Enter, Enter again on the help screen's
// question, and the bought shop shown and
// ticking; back in the city the site shows its store. On OpenGL the map, the
// city and the shop are kept as PNGs beside the test's output and checked at
// pixels the test computes.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "app/boot/program_install.h"
#include "engine/core/camera.h"
#include "engine/core/image/surface.h"
#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "framework/app/game_hooks.h"
#include "framework/app/input_manager.h"
#include "framework/app/main_framework.h"
#include "framework/app/mouse_device.h"
#include "framework/app/screen_manager.h"
#include "framework/app/text_table.h"
#include "framework/app/video_subsystem.h"
#include "framework/scene/fw_records.h"
#include "framework/scene/scene_projection.h"
#include "framework/ui/widget.h"
#include "game/city/city_icons_screen.h"
#include "game/city/city_view.h"
#include "game/city/country_map_screen.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_session.h"
#include "game/model/shop_view.h"
#include "game/model/text_ids.h"
#include "game/screens/title_screen.h"
#include "game/shop/camera_frame.h"
#include "game/shop/shop_process.h"
#include "game/shop/shop_scene.h"
#include "platform/dinput/dinput.h"
#include "platform/win32/messages.h"
#include "tests/platform/dinput/sdl_events.h"
#include "tests/support/rgb_near.h"
#include "tests/support/shell/objectives_hidden.h"
#include "tests/support/shell/shell_fixture.h"
#include "tests/support/sk_district_test_seam.h"
#include "tools/mkdata/city_icons.h"
#include "tools/mkdata/city_layout.h"
#include "tools/mkdata/country_map_data.h"
#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/loading_pictures.h"
#include "tools/mkdata/shop_scene.h"

namespace {

namespace city = mkdata::city;
using dinput_test::ButtonEvent;
using dinput_test::KeyEvent;

// The free site the campaign can pay for (the short one's shop is on 2).
constexpr int kSite = 0;
constexpr int kFirstView = 0x2000;
constexpr int kMostFrames = 400;
// Frames the bought shop is watched ticking, and the city stands before
// its picture is read.
constexpr int kTickFrames = 3;
constexpr int kCityFrames = 3;
// A pointer event reaches the screens in the next frame, which draws what
// it changed; the frame after reads that picture.
constexpr int kFramesToShow = 2;
// The icon bars' slide, in counter ticks of a millisecond.
constexpr int64_t kSlideTicks = 300;
constexpr int32_t kFullCampaignCash = 1800000;
constexpr int32_t kShortCampaignCash = 400000;

struct Pixel {
    int x = 0, y = 0;
};

// A rectangle of the country map's 800 x 600 design space.
struct DesignBox {
    int x0 = 800, y0 = 600, x1 = -1, y1 = -1;
    int MiddleX() const { return (x0 + x1) / 2; }
    int MiddleY() const { return (y0 + y1) / 2; }
};

enum class Step {
    Title,
    ReleaseTitleItem,
    Map,
    OverLosAngeles,
    OverOk,
    ReleaseOk,
    City,
    ReleaseHeader,
    Sliding,
    Slid,
    ReleaseSite,
    Enter,
    ReleaseEnter,
    Confirm,
    ReleaseConfirm,
    Shop,
    Done
};

struct Objective {
    std::u16string text;
    int32_t kind = 0;
    bool operator==(const Objective&) const = default;
};

// What the road saw on its way, checked after the program ended.
struct Road {
    void (*update)(float dt) = nullptr;
    std::vector<uint32_t> (*read)(int32_t* width) = nullptr;
    bool openGl = false;
    bool fullCampaign = false;
    Step step = Step::Title;
    // The title's items clicked so far.
    size_t titleClicks = 0;
    int frames = 0;
    int waited = 0;
    // The country map: the buttons' design boxes, and the frames with the
    // pointer over Los Angeles and over OK.
    DesignBox losAngeles, ok;
    int windowWidth = 0, windowHeight = 0;
    std::vector<uint32_t> mapLosAngelesFrame, mapOkFrame;
    // The city entered.
    int cityId = -1;
    int mode = 0;
    int32_t cashInCity = 0;
    std::vector<Objective> objectives;
    // A normal campaign's, read while the texts are loaded.
    std::vector<Objective> normalCampaign;
    bool loadingClosed = false;
    bool siteOnScreen = false;
    int siteX = 0, siteY = 0;
    int siteCost = 0;
    // The district bar opened by a press on its header, then slid out.
    bool districtsOpen = false;
    bool slideDone = false;
    std::vector<uint32_t> cityFrame;
    Pixel groundPixel;
    // The click and the purchase.
    int hoverAfterClick = 0;
    int32_t cashAfter = 0;
    std::u16string shopName;
    float reputation = 0.0f;
    float costFactor = 0.0f;
    int viewId = 0;
    bool viewVisible = false;
    int shopMode = 0;
    uint32_t ticksBefore = 0;
    uint32_t ticksAfter = 0;
    bool shopIconEnabled = false;
    bool firstCamera = false;
    std::vector<uint32_t> shopFrame;
    Pixel floorPixel;
    // Back in the city: the site's own store.
    bool storeOfLevel1 = false;
    bool storeWithLogo = false;
    bool storeTinted = true;
    int32_t width = 0;
    // The step the frames ran out in, -1 when the road was finished.
    int stalledAt = -1;
};
Road gRoad;

std::vector<uint32_t> ReadFrame(int32_t* width) { return gRoad.read(width); }

MouseDevice* Mouse() {
    MainFramework* app = GetApplication();
    return app && app->input ? app->input->GetMouse() : nullptr;
}

int Mode() {
    MainFramework* app = GetApplication();
    return app && app->screens ? app->screens->GetMode() : 0;
}

void MoveTo(int x, int y) {
    MouseDevice* mouse = Mouse();
    if (!mouse) return;
    mouse->SetX(x);
    mouse->SetY(y);
    dinput::DirectInput_Deliver(dinput_test::MotionEvent(1, 0));
}

void PressAt(int x, int y) {
    MouseDevice* mouse = Mouse();
    if (!mouse) return;
    mouse->SetX(x);
    mouse->SetY(y);
    dinput::DirectInput_Deliver(ButtonEvent(SDL_BUTTON_LEFT, true));
}

// The map's box of a button, from its own hit test.
DesignBox ButtonBox(int button) {
    DesignBox box;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            if (CountryMapScreen::ButtonAt(x, y) == button) {
                box.x0 = std::min(box.x0, x), box.y0 = std::min(box.y0, y);
                box.x1 = std::max(box.x1, x), box.y1 = std::max(box.y1, y);
            }
    return box;
}

// A design point in the window, as the map scales it; the pointer lands a
// pixel on, so that the map's truncation brings it back to the point.
Pixel Scaled(int x, int y) { return {x * gRoad.windowWidth / 800, y * gRoad.windowHeight / 600}; }

void PointAt(int x, int y) {
    const Pixel p = Scaled(x, y);
    MoveTo(p.x + 1, p.y + 1);
}

bool ShopIconEnabled(int number) {
    CityIconsScreen* icons = FindCityIcons();
    if (!icons) return false;
    for (const auto& icon : icons->GetGroup(CityIconsScreen::kStores)->Icons())
        if (icon->type == number) return icon->enabled;
    return false;
}

Pixel Project(const RwVec3& point, RwCamera* camera) {
    RwXform_SyncDirty();
    RwVec3 raster{};
    ProjectToRaster(&raster, &point, 1, camera, nullptr);
    return {int(raster.x), int(raster.y)};
}

// New game, campaign, its length, the first personality, normal difficulty.
std::vector<int> TitleItems() { return {0, 0, gRoad.fullCampaign ? 0 : 1, 0, 1}; }

// A left press on the middle of the next item of the title's current page.
void OnTitle() {
    auto* title = dynamic_cast<TitleScreen*>(GetScreenById(ScreenId::Title));
    const Widget* page = title ? title->CurrentPage() : nullptr;
    if (Mode() != GameMode::Title || !title->active || !page) return;
    const Widget& item = *page->children.at(size_t(TitleItems()[gRoad.titleClicks]));
    PressAt(page->x + item.x + item.width / 2, page->y + item.y + item.height / 2);
    gRoad.step = Step::ReleaseTitleItem;
}

void ReleaseTitleItem() {
    dinput::DirectInput_Deliver(ButtonEvent(SDL_BUTTON_LEFT, false));
    gRoad.step = ++gRoad.titleClicks < TitleItems().size() ? Step::Title : Step::Map;
}

// The pointer goes over Los Angeles's button, away from its middle, which
// the cursor would cover.
void OnMap() {
    CountryMapScreen* map = FindCountryMap();
    if (Mode() != GameMode::CountryMap || !map || !map->active) return;
    MainFramework* app = GetApplication();
    gRoad.windowWidth = app->video->GetWidth();
    gRoad.windowHeight = app->video->GetHeight();
    gRoad.losAngeles = ButtonBox(CountryMapScreen::kLosAngelesButton);
    gRoad.ok = ButtonBox(CountryMapScreen::kOkButton);
    PointAt(gRoad.losAngeles.MiddleX() - 35, gRoad.losAngeles.MiddleY());
    gRoad.step = Step::OverLosAngeles;
}

void OverLosAngeles() {
    if (++gRoad.waited < kFramesToShow) return;
    gRoad.waited = 0;
    if (gRoad.openGl) gRoad.mapLosAngelesFrame = ReadFrame(&gRoad.width);
    PointAt(gRoad.ok.x1 - 6, gRoad.ok.MiddleY());
    gRoad.step = Step::OverOk;
}

void OverOk() {
    if (++gRoad.waited < kFramesToShow) return;
    gRoad.waited = 0;
    if (gRoad.openGl) gRoad.mapOkFrame = ReadFrame(&gRoad.width);
    dinput::DirectInput_Deliver(ButtonEvent(SDL_BUTTON_LEFT, true));
    gRoad.step = Step::ReleaseOk;
}

// The district bar's header: the first of the strip centred at the top,
// all bars closed (four headers and the influence switch).
Pixel DistrictHeader() {
    const float total = 4.0f * CityIconGroup::kHeaderSize + CityIconGroup::kItemSize;
    const float left = float(gRoad.windowWidth) / 2.0f - total / 2.0f;
    // Near its bottom right corner: the cursor drawn there hides no middle.
    return {int(left + CityIconGroup::kHeaderSize) - 4, 20 + int(CityIconGroup::kHeaderSize) - 4};
}

// The set-up as the city shows it, then a press on the district header.
void InCity() {
    SKCity* view = FindCityView();
    if (Mode() != GameMode::City || !view || !view->Camera()) return;
    if (++gRoad.waited < kCityFrames) return;
    gRoad.waited = 0;
    const Company& company = *GetGame().company;
    gRoad.cityId = company.GetCity() ? company.GetCity()->GetId() : -1;
    gRoad.mode = Mode();
    gRoad.cashInCity = company.GetCash();
    for (const ScenarioObjective& o : company.GetSettings().objectives)
        gRoad.objectives.push_back({o.text, o.kind});
    gRoad.normalCampaign = {{Unicode::GetText(TextId::kNormalReputationObjective), 0},
                            {Unicode::GetText(TextId::kNormalSalesObjective), 2},
                            {Unicode::GetText(TextId::kNormalShopsObjective), 1},
                            {Unicode::GetText(TextId::kNormalHoldObjective), 3}};
    gRoad.loadingClosed = GetApplication()->loadingProgress < 0.0f;
    gRoad.siteCost = company.GetCity()->GetSites().at(kSite)->GetCost();
    const Pixel header = DistrictHeader();
    PressAt(header.x, header.y);
    gRoad.step = Step::ReleaseHeader;
}

// The press opened the bar this frame; the clock moves on by the slide.
void Sliding() {
    CityIconsScreen* icons = FindCityIcons();
    gRoad.districtsOpen = icons && icons->GetGroup(CityIconsScreen::kDistricts)->IsOpen();
    if (!gRoad.districtsOpen) return;
    test::Shell().ticks += kSlideTicks;
    gRoad.step = Step::Slid;
}

// The slid strip is read; a left press on the free store's foot.
void Slid() {
    if (++gRoad.waited < kFramesToShow) return;
    gRoad.waited = 0;
    const CityIconGroup& districts = *FindCityIcons()->GetGroup(CityIconsScreen::kDistricts);
    gRoad.slideDone = districts.IsFullyOpen();
    SKCity* view = FindCityView();
    if (gRoad.openGl) gRoad.cityFrame = ReadFrame(&gRoad.width);
    // District 1's ground between its stores, towards the camera.
    const city::Rect district = city::District(1);
    gRoad.groundPixel =
        Project({(district.x0 + district.x1) / 2, 0.0f, district.z0 + 20.0f}, view->Camera());
    // The middle of the free store's foot: its ground point picks the store.
    const Pixel foot =
        Project({city::GoodStoreX(kSite), 0.0f, city::StoreZ(kSite)}, view->Camera());
    gRoad.siteX = foot.x;
    gRoad.siteY = foot.y;
    const int h = view->Camera()->frameBuffer->height;
    gRoad.siteOnScreen = gRoad.siteX > 0 && gRoad.siteX < view->Camera()->frameBuffer->width &&
                         gRoad.siteY > 110 && gRoad.siteY < h - 130;
    PressAt(gRoad.siteX, gRoad.siteY);
    gRoad.step = Step::ReleaseSite;
}

// Whether the clump draws a drawable with the geometry of the prototype's
// first one.
bool SharesFirstGeometry(RpClump* clump, RpClump* prototype) {
    if (!clump || !prototype) return false;
    RpGeomData* first = nullptr;
    RpClump_ForAllDrawables(
        prototype,
        [](RpDrawable* d, void* out) {
            *static_cast<RpGeomData**>(out) = d->geometry;
            return static_cast<RpDrawable*>(nullptr);
        },
        &first);
    struct Search {
        RpGeomData* geometry;
        bool found;
    } search{first, false};
    RpClump_ForAllDrawables(
        clump,
        [](RpDrawable* d, void* data) {
            auto* s = static_cast<Search*>(data);
            s->found = s->found || d->geometry == s->geometry;
            return d;
        },
        &search);
    return first && search.found;
}

bool AnyTinted(RpClump* clump) {
    bool tinted = false;
    RpClump_ForAllDrawables(
        clump,
        [](RpDrawable* d, void* out) {
            if (FwAtomicData_Of(d)->flags & FW_ATOMIC_COLOUR_OVERRIDE)
                *static_cast<bool*>(out) = true;
            return d;
        },
        &tinted);
    return tinted;
}

void BackInCity() {
    GetApplication()->screens->SetMode(GameMode::City);
    const SKDistrict& districts = FindCityView()->Districts();
    const auto own = districts.OwnStores().find(kSite);
    if (own == districts.OwnStores().end()) return;
    gRoad.storeOfLevel1 =
        !SKDistrictTestSeam::StorePrototypes(districts).empty() &&
        SharesFirstGeometry(own->second.model,
                            SKDistrictTestSeam::StorePrototypes(districts).front());
    gRoad.storeWithLogo = own->second.logo != nullptr;
    gRoad.storeTinted = AnyTinted(own->second.model);
}

void InShop() {
    const Company& company = *GetGame().company;
    const Shop* shop = company.GetCity()->GetSites().at(kSite)->GetShop();
    if (Mode() != GameMode::Shop || !shop || !shop->GetView()) return;
    auto* scene = dynamic_cast<ShopScene*>(shop->GetView()->GetScene());
    if (gRoad.waited == 0) {
        gRoad.cashAfter = company.GetCash();
        gRoad.shopName = shop->GetName();
        gRoad.reputation = shop->GetReputation();
        gRoad.costFactor = shop->GetCostFactor();
        gRoad.viewId = shop->GetView()->GetID();
        gRoad.viewVisible = shop->GetView()->visible;
        gRoad.shopMode = Mode();
        gRoad.ticksBefore = GetShopProcess().updateCounter;
        gRoad.shopIconEnabled = ShopIconEnabled(shop->GetViewIndex() + 1);
    }
    if (++gRoad.waited <= kTickFrames) return;
    gRoad.ticksAfter = GetShopProcess().updateCounter;
    if (scene && !scene->Cameras().ShopViews().empty()) {
        RwCamera* first = scene->Cameras().ShopViews().front()->camera;
        gRoad.firstCamera = scene->Cameras().Current() == first;
        // Open floor in front of the counter.
        constexpr float C = mkdata::kShopCell;
        gRoad.floorPixel = Project({20.5f * C, 0.0f, 8.5f * C}, first);
    }
    if (gRoad.openGl) gRoad.shopFrame = ReadFrame(&gRoad.width);
    BackInCity();
    gRoad.step = Step::Done;
}

// One step of the road a frame, after the session's own update.
void RoadUpdate(float dt) {
    test::HideObjectivesList();
    gRoad.update(dt);
    if (++gRoad.frames >= kMostFrames && gRoad.step != Step::Done) {
        gRoad.stalledAt = int(gRoad.step);
        gRoad.step = Step::Done;
    }
    switch (gRoad.step) {
        case Step::Title:
            OnTitle();
            break;
        case Step::ReleaseTitleItem:
            ReleaseTitleItem();
            break;
        case Step::Map:
            OnMap();
            break;
        case Step::OverLosAngeles:
            OverLosAngeles();
            break;
        case Step::OverOk:
            OverOk();
            break;
        case Step::ReleaseOk:
            dinput::DirectInput_Deliver(ButtonEvent(SDL_BUTTON_LEFT, false));
            gRoad.step = Step::City;
            break;
        case Step::City:
            InCity();
            break;
        case Step::ReleaseHeader:
            dinput::DirectInput_Deliver(ButtonEvent(SDL_BUTTON_LEFT, false));
            gRoad.step = Step::Sliding;
            break;
        case Step::Sliding:
            Sliding();
            break;
        case Step::Slid:
            Slid();
            break;
        case Step::ReleaseSite:
            dinput::DirectInput_Deliver(ButtonEvent(SDL_BUTTON_LEFT, false));
            gRoad.step = Step::Enter;
            break;
        case Step::Enter:
            gRoad.hoverAfterClick = FindCityView()->Districts().HoveredCode();
            dinput::DirectInput_Deliver(KeyEvent(SDL_SCANCODE_RETURN, true));
            gRoad.step = Step::ReleaseEnter;
            break;
        case Step::ReleaseEnter:
            dinput::DirectInput_Deliver(KeyEvent(SDL_SCANCODE_RETURN, false));
            gRoad.step = Step::Confirm;
            break;
        // The help screen asks; Enter answers its tick.
        case Step::Confirm:
            dinput::DirectInput_Deliver(KeyEvent(SDL_SCANCODE_RETURN, true));
            gRoad.step = Step::ReleaseConfirm;
            break;
        case Step::ReleaseConfirm:
            dinput::DirectInput_Deliver(KeyEvent(SDL_SCANCODE_RETURN, false));
            gRoad.step = Step::Shop;
            break;
        case Step::Shop:
            InShop();
            break;
        case Step::Done:
            break;
    }
    if (gRoad.step == Step::Done) win32::PostQuitMessage(0);
}

// The device, and the campaign the player plays on it.
struct RoadCase {
    test::ShellBackend backend;
    bool fullCampaign;
};

void PrintTo(const RoadCase& road, std::ostream* out) {
    *out << (road.backend == test::ShellBackend::OpenGl ? "OpenGL" : "recording")
         << (road.fullCampaign ? ", full campaign" : ", short campaign");
}

class CityRoadTest : public test::ShellFixture, public ::testing::WithParamInterface<RoadCase> {
protected:
    CityRoadTest() : ShellFixture(GetParam().backend) {}

    void Run() {
        // The recording road draws the loading screens, cheaply there.
        if (GetParam().backend == test::ShellBackend::OpenGl) LeaveOutLoadingPictures();
        Program_Install(DeviceFactory());
        gRoad = {};
        reading = this;
        gRoad.read = &CityRoadTest::Read;
        gRoad.openGl = GetParam().backend == test::ShellBackend::OpenGl;
        gRoad.fullCampaign = GetParam().fullCampaign;
        EXPECT_EQ(RunProgramUpdatingThrough(RoadUpdate, &gRoad.update), 0);
    }

    static std::vector<uint32_t> Read(int32_t* width) { return reading->ReadMainFrame(width); }

    static inline const CityRoadTest* reading = nullptr;
    const std::filesystem::path output = std::filesystem::current_path();
};

uint32_t At(const std::vector<uint32_t>& frame, const Pixel& p) {
    if (p.x < 0 || p.y < 0 || p.x >= gRoad.width) return 0xFFFFFFFFu;
    const size_t at = size_t(p.y) * size_t(gRoad.width) + size_t(p.x);
    return at < frame.size() ? frame[at] : 0xFFFFFFFFu;
}

void Save(const std::vector<uint32_t>& frame, const std::string& path) {
    if (gRoad.width <= 0 || frame.empty()) return;
    Picture picture{gRoad.width, int32_t(frame.size()) / gRoad.width, 3, {}};
    for (uint32_t rgb : frame)
        picture.pixels.insert(picture.pixels.end(),
                              {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)});
    Mkdata_WritePng(path, picture);
}

// The map with the pointer over Los Angeles: Seattle's map, the lit disc
// over the button and the map again in the corner of the disc's square;
// over OK: OK's lit image, and the button back to the map. The buttons'
// words lie in their middles: the map and OK's image are read beside them.
void ExpectMapFrames() {
    const DesignBox& la = gRoad.losAngeles;
    const uint32_t map = Mkdata_CountryMapColour(CountryMapScreen::kSeattle) >> 8;
    const Pixel laMiddle = Scaled(la.MiddleX(), la.MiddleY());
    EXPECT_TRUE(
        test::RgbNear(At(gRoad.mapLosAngelesFrame, laMiddle), kMkdataCityHighlightRgba >> 8, 4));
    EXPECT_TRUE(test::RgbNear(At(gRoad.mapLosAngelesFrame, Scaled(la.x0 + 4, la.y0 + 8)), map, 4));
    EXPECT_TRUE(test::RgbNear(At(gRoad.mapLosAngelesFrame, Scaled(400, 500)), map, 4));
    const Pixel okLeft = Scaled(gRoad.ok.x0 + 8, gRoad.ok.MiddleY());
    EXPECT_TRUE(test::RgbNear(At(gRoad.mapOkFrame, okLeft), kMkdataOkButtonRgba >> 8, 4));
    const Pixel laAboveWords = Scaled(la.MiddleX(), la.MiddleY() - 36);
    EXPECT_TRUE(test::RgbNear(At(gRoad.mapOkFrame, laAboveWords), map, 4));
}

// The strip centred at the top: the district bar open with its six items
// (Seattle's), then the shop, rival and wholesale headers and the influence
// switch; each icon shows its colour below its word, across its middle.
void ExpectIconStrip() {
    const float header = CityIconGroup::kHeaderSize;
    const float item = CityIconGroup::kItemSize;
    // Of an icon's size below its middle: past its word, inside the ring that
    // highlights it.
    constexpr float kBelowWord = 0.22f;
    const char* districts[] = {"city_cbd",     "city_district",    "city_residential",
                               "city_harbour", "city_industrial1", "city_industrial2"};
    const float total = 4.0f * header + 7.0f * item;
    float left = float(gRoad.windowWidth) / 2.0f - total / 2.0f;
    const float headerRow = 20.0f + header / 2.0f + header * kBelowWord;
    const float itemRow = 20.0f + header - item / 2.0f + item * kBelowWord;
    auto expect = [](const char* name, float x, float y) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(
            test::RgbNear(At(gRoad.cityFrame, {int(x), int(y)}), Mkdata_CityIconColour(name), 4));
    };
    expect("city", left + header / 2.0f, headerRow);
    left += header;
    for (const char* name : districts) {
        expect(name, left + item / 2.0f, itemRow);
        left += item;
    }
    for (const char* name : {"shop", "competitor", "wholesale"}) {
        expect(name, left + header / 2.0f, headerRow);
        left += header;
    }
    expect("influence", left + item / 2.0f, itemRow);
}

TEST_P(CityRoadTest, TheMapLeadsToTheCityWhereAFreeSiteIsBoughtAndItsShopShown) {
    Run();
    ASSERT_EQ(gRoad.step, Step::Done) << programStderr;
    ASSERT_LT(gRoad.frames, kMostFrames) << programStderr << " stalled at step " << gRoad.stalledAt;
    // OK on Seattle: the new campaign set up in its city.
    EXPECT_EQ(gRoad.cityId, 0);
    EXPECT_EQ(gRoad.mode, GameMode::City);
    EXPECT_TRUE(gRoad.loadingClosed);
    EXPECT_EQ(gRoad.cashInCity, gRoad.fullCampaign ? kFullCampaignCash : kShortCampaignCash);
    ASSERT_EQ(gRoad.normalCampaign.size(), 4u);
    EXPECT_FALSE(gRoad.normalCampaign.front().text.empty());
    EXPECT_EQ(gRoad.objectives, gRoad.normalCampaign);
    EXPECT_TRUE(gRoad.districtsOpen);
    EXPECT_TRUE(gRoad.slideDone);
    ASSERT_TRUE(gRoad.siteOnScreen) << gRoad.siteX << ", " << gRoad.siteY;
    EXPECT_GE(gRoad.cashInCity, gRoad.siteCost);
    // The press hovers the free site's store; Enter asks and buys it.
    EXPECT_EQ(gRoad.hoverAfterClick, (kSite + 5) * 16);
    EXPECT_EQ(gRoad.cashAfter, gRoad.cashInCity - gRoad.siteCost);
    EXPECT_EQ(gRoad.shopName, u"Shop Name");
    EXPECT_GE(gRoad.reputation, 100.0f);
    EXPECT_EQ(gRoad.costFactor, 1000000.0f / float(gRoad.siteCost));
    // The lowest free view: the short campaign's shop holds the first.
    EXPECT_EQ(gRoad.viewId, kFirstView + (gRoad.fullCampaign ? 0 : 1));
    EXPECT_TRUE(gRoad.viewVisible);
    EXPECT_EQ(gRoad.shopMode, GameMode::Shop);
    EXPECT_GE(gRoad.ticksAfter, gRoad.ticksBefore + kTickFrames);
    EXPECT_TRUE(gRoad.shopIconEnabled);
    EXPECT_TRUE(gRoad.firstCamera);
    // Back in the city the site's store is the first level's, with a logo
    // and no longer see-through.
    EXPECT_TRUE(gRoad.storeOfLevel1);
    EXPECT_TRUE(gRoad.storeWithLogo);
    EXPECT_FALSE(gRoad.storeTinted);
    EXPECT_EQ(programStderr.find("purchasestore"), std::string::npos) << programStderr;
    if (!gRoad.openGl) return;

    Save(gRoad.mapLosAngelesFrame, (output / "road_map_la_gl.png").string());
    Save(gRoad.mapOkFrame, (output / "road_map_ok_gl.png").string());
    Save(gRoad.cityFrame, (output / "road_city_gl.png").string());
    Save(gRoad.shopFrame, (output / "road_shop_gl.png").string());
    ExpectMapFrames();
    ExpectIconStrip();
    EXPECT_TRUE(
        test::RgbNear(At(gRoad.cityFrame, gRoad.groundPixel), city::GroundColour(1) >> 8, 4));
    // The bought shop through its first camera: its floor, lit.
    EXPECT_TRUE(
        test::RgbNear(At(gRoad.shopFrame, gRoad.floorPixel), mkdata::kShopFloorColour >> 8, 4));
}

INSTANTIATE_TEST_SUITE_P(Roads, CityRoadTest,
                         ::testing::Values(RoadCase{test::ShellBackend::Recording, true},
                                           RoadCase{test::ShellBackend::OpenGl, false}),
                         [](const auto& param) {
                             return param.param.backend == test::ShellBackend::Recording
                                        ? "RecordingFullCampaign"
                                        : "OpenGlShortCampaign";
                         });

}  // namespace
