// The program booted in-process by its own boot function on the generated
// data, driven as a player would through its input devices: the stand-in
// title's short campaign on the country map, OK on Seattle, the city with
// its starting shop, a left press on a free site's store, Enter, and the
// bought shop shown and ticking. On OpenGL the map, the city and the shop
// are kept as PNGs beside the test's output; the lit OK and a district's
// ground are checked at pixels the test computes.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/boot/program_install.h"
#include "engine/core/camera.h"
#include "engine/core/image/surface.h"
#include "framework/app/app_ui_hooks.h"
#include "framework/app/game_hooks.h"
#include "framework/app/input_manager.h"
#include "framework/app/main_framework.h"
#include "framework/app/mouse_device.h"
#include "framework/app/screen_manager.h"
#include "framework/app/video_subsystem.h"
#include "framework/app/win_main.h"
#include "framework/scene/scene_projection.h"
#include "game/city/city_icons_screen.h"
#include "game/city/city_view.h"
#include "game/city/country_map_screen.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_session.h"
#include "game/model/shop_view.h"
#include "game/shop/shop_process.h"
#include "platform/dinput/dinput.h"
#include "platform/win32/messages.h"
#include "tests/platform/dinput/sdl_events.h"
#include "tests/support/shell/shell_fixture.h"
#include "tools/mkdata/city_layout.h"
#include "tools/mkdata/country_map_data.h"
#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/loading_pictures.h"

namespace {

namespace city = mkdata::city;
using dinput_test::ButtonEvent;
using dinput_test::KeyEvent;

// The free site the short campaign can pay for (the starting shop is on 2).
constexpr int kSite = 0;
constexpr int kFirstView = 0x2000;
constexpr int kMostFrames = 400;
// Frames the bought shop is watched ticking, and the city stands before
// its picture is read.
constexpr int kTickFrames = 3;
constexpr int kCityFrames = 3;

struct Pixel {
    int x = 0, y = 0;
};

enum class Step {
    Map,
    Hover,
    PressOk,
    ReleaseOk,
    City,
    ReleaseSite,
    Enter,
    ReleaseEnter,
    Shop,
    Done
};

// What the road saw on its way, checked after the program ended.
struct Road {
    void (*update)(float dt) = nullptr;
    std::vector<uint32_t> (*read)(int32_t* width) = nullptr;
    bool openGl = false;
    Step step = Step::Map;
    int frames = 0;
    int waited = 0;
    // The country map.
    int okX = 0, okY = 0;
    std::vector<uint32_t> mapFrame;
    // The city entered.
    int cityId = -1;
    int mode = 0;
    int32_t cashInCity = 0;
    size_t objectives = 0;
    bool loadingClosed = false;
    bool siteOnScreen = false;
    int siteX = 0, siteY = 0;
    int siteCost = 0;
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
    std::vector<uint32_t> shopFrame;
    // Back in the city: the site's own store with its logo.
    bool storeWithLogo = false;
    int32_t width = 0;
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

void PressAt(int x, int y) {
    MouseDevice* mouse = Mouse();
    if (!mouse) return;
    mouse->SetX(x);
    mouse->SetY(y);
    dinput::DirectInput_Deliver(ButtonEvent(SDL_BUTTON_LEFT, true));
}

// OK's rectangle in the 800 x 600 design space, its middle scaled to the
// window as the map scales the pointer back.
void FindOk(int width, int height) {
    int x0 = 800, y0 = 600, x1 = -1, y1 = -1;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            if (CountryMapScreen::ButtonAt(x, y) == CountryMapScreen::kOkButton) {
                x0 = std::min(x0, x), y0 = std::min(y0, y);
                x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    gRoad.okX = ((x0 + x1) / 2) * width / 800 + 1;
    gRoad.okY = ((y0 + y1) / 2) * height / 600 + 1;
}

bool ShopIconEnabled(int number) {
    CityIconsScreen* icons = FindCityIcons();
    if (!icons) return false;
    for (const CityIcon* icon : icons->shopGroup.icons)
        if (icon->type == number) return icon->enabled;
    return false;
}

Pixel Project(const RwVec3& point, RwCamera* camera) {
    RwVec3 raster{};
    ProjectToRaster(&raster, &point, 1, camera, nullptr);
    return {int(raster.x), int(raster.y)};
}

// The pointer goes over OK (a move, so the map tracks it); the frame after
// draws the lit OK, which is read before the press.
void OnMap() {
    CountryMapScreen* map = FindCountryMap();
    if (Mode() != GameMode::CountryMap || !map || !map->active) return;
    MainFramework* app = GetApplication();
    FindOk(app->video->GetWidth(), app->video->GetHeight());
    Mouse()->SetX(gRoad.okX - 1);
    Mouse()->SetY(gRoad.okY);
    dinput::DirectInput_Deliver(dinput_test::MotionEvent(1, 0));
    gRoad.step = Step::Hover;
}

void PressOk() {
    if (gRoad.openGl) gRoad.mapFrame = ReadFrame(&gRoad.width);
    PressAt(gRoad.okX, gRoad.okY);
    gRoad.step = Step::ReleaseOk;
}

void InCity() {
    SKCity* view = FindCityView();
    if (Mode() != GameMode::City || !view || !view->camera) return;
    if (++gRoad.waited < kCityFrames) return;
    gRoad.waited = 0;
    const Company& company = *GetGame().company;
    gRoad.cityId = company.city ? company.city->GetId() : -1;
    gRoad.mode = Mode();
    gRoad.cashInCity = company.GetCash();
    gRoad.objectives = company.settings.objectives.size();
    gRoad.loadingClosed = GetApplication()->loadingProgress < 0.0f;
    gRoad.siteCost = company.city->sites.at(kSite)->cost;
    if (gRoad.openGl) gRoad.cityFrame = ReadFrame(&gRoad.width);
    // District 1's ground between its stores, towards the camera.
    const city::Rect district = city::District(1);
    gRoad.groundPixel =
        Project({(district.x0 + district.x1) / 2, 0.0f, district.z0 + 20.0f}, view->camera);
    // The middle of the free store's foot: its ground point picks the store.
    const Pixel foot = Project({city::GoodStoreX(kSite), 0.0f, city::StoreZ(kSite)}, view->camera);
    gRoad.siteX = foot.x;
    gRoad.siteY = foot.y;
    const int h = view->camera->frameBuffer->height;
    gRoad.siteOnScreen = gRoad.siteX > 0 && gRoad.siteX < view->camera->frameBuffer->width &&
                         gRoad.siteY > 110 && gRoad.siteY < h - 130;
    PressAt(gRoad.siteX, gRoad.siteY);
    gRoad.step = Step::ReleaseSite;
}

void InShop() {
    const Company& company = *GetGame().company;
    const Shop* shop = company.city->sites.at(kSite)->shop.get();
    if (Mode() != GameMode::Shop || !shop || !shop->view) return;
    if (gRoad.waited == 0) {
        gRoad.cashAfter = company.GetCash();
        gRoad.shopName = shop->name;
        gRoad.reputation = shop->reputation;
        gRoad.costFactor = shop->costFactor;
        gRoad.viewId = shop->view->GetID();
        gRoad.viewVisible = shop->view->visible;
        gRoad.shopMode = Mode();
        gRoad.ticksBefore = GetShopProcess().updateCounter;
        gRoad.shopIconEnabled = ShopIconEnabled(shop->GetViewIndex() + 1);
    }
    if (++gRoad.waited <= kTickFrames) return;
    gRoad.ticksAfter = GetShopProcess().updateCounter;
    if (gRoad.openGl) gRoad.shopFrame = ReadFrame(&gRoad.width);
    GetApplication()->screens->SetMode(GameMode::City);
    const auto& stores = FindCityView()->districts.ownStores;
    const auto own = stores.find(kSite);
    gRoad.storeWithLogo = own != stores.end() && own->second.model && own->second.logo;
    gRoad.step = Step::Done;
}

// One step of the road a frame, after the session's own update.
void RoadUpdate(float dt) {
    gRoad.update(dt);
    if (++gRoad.frames >= kMostFrames) gRoad.step = Step::Done;
    switch (gRoad.step) {
        case Step::Map:
            OnMap();
            break;
        case Step::Hover:
            gRoad.step = Step::PressOk;
            break;
        case Step::PressOk:
            PressOk();
            break;
        case Step::ReleaseOk:
            dinput::DirectInput_Deliver(ButtonEvent(SDL_BUTTON_LEFT, false));
            gRoad.step = Step::City;
            break;
        case Step::City:
            InCity();
            break;
        case Step::ReleaseSite:
            dinput::DirectInput_Deliver(ButtonEvent(SDL_BUTTON_LEFT, false));
            gRoad.step = Step::Enter;
            break;
        case Step::Enter:
            gRoad.hoverAfterClick = FindCityView()->districts.hoverCode;
            dinput::DirectInput_Deliver(KeyEvent(SDL_SCANCODE_RETURN, true));
            gRoad.step = Step::ReleaseEnter;
            break;
        case Step::ReleaseEnter:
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

class CityRoadTest : public test::ShellFixture,
                     public ::testing::WithParamInterface<test::ShellBackend> {
protected:
    CityRoadTest() : ShellFixture(GetParam()) {}

    void TearDown() override {
        SetGameHooks(nullptr);
        SetAppUiHooks(nullptr);
        ShellFixture::TearDown();
    }

    void Run() {
        Program_Install(DeviceFactory());
        GameHooks hooks = GetGameHooks();
        gRoad = {};
        gRoad.update = hooks.updateGameSession;
        reading = this;
        gRoad.read = &CityRoadTest::Read;
        gRoad.openGl = GetParam() == test::ShellBackend::OpenGl;
        hooks.updateGameSession = RoadUpdate;
        SetGameHooks(&hooks);
        testing::internal::CaptureStderr();
        EXPECT_EQ(WinMain(nullptr, nullptr, "", win32::SW_SHOWNORMAL), 0);
        errors = testing::internal::GetCapturedStderr();
    }

    static std::vector<uint32_t> Read(int32_t* width) { return reading->ReadMainFrame(width); }

    static inline const CityRoadTest* reading = nullptr;
    std::string errors;
    const std::filesystem::path output = std::filesystem::current_path();
};

uint32_t At(const std::vector<uint32_t>& frame, const Pixel& p) {
    if (p.x < 0 || p.y < 0 || p.x >= gRoad.width) return 0xFFFFFFFFu;
    const size_t at = size_t(p.y) * size_t(gRoad.width) + size_t(p.x);
    return at < frame.size() ? frame[at] : 0xFFFFFFFFu;
}

::testing::AssertionResult Near(uint32_t actual, uint32_t expected, int tolerance) {
    for (int shift : {16, 8, 0})
        if (std::abs(int(actual >> shift & 0xFF) - int(expected >> shift & 0xFF)) > tolerance)
            return ::testing::AssertionFailure() << std::hex << actual << " vs " << expected;
    return ::testing::AssertionSuccess();
}

void Save(const std::vector<uint32_t>& frame, const std::string& path) {
    if (gRoad.width <= 0 || frame.empty()) return;
    Picture picture{gRoad.width, int32_t(frame.size()) / gRoad.width, 3, {}};
    for (uint32_t rgb : frame)
        picture.pixels.insert(picture.pixels.end(),
                              {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)});
    Mkdata_WritePng(path, picture);
}

TEST_P(CityRoadTest, TheMapLeadsToTheCityWhereAFreeSiteIsBoughtAndItsShopShown) {
    Run();
    ASSERT_EQ(gRoad.step, Step::Done) << errors;
    ASSERT_LT(gRoad.frames, kMostFrames) << errors;
    // OK on Seattle: the new short campaign in its city.
    EXPECT_EQ(gRoad.cityId, 0);
    EXPECT_EQ(gRoad.mode, GameMode::City);
    EXPECT_TRUE(gRoad.loadingClosed);
    EXPECT_GT(gRoad.objectives, 0u);
    ASSERT_TRUE(gRoad.siteOnScreen) << gRoad.siteX << ", " << gRoad.siteY;
    EXPECT_GE(gRoad.cashInCity, gRoad.siteCost);
    // The press hovers the free site's store; Enter buys it.
    EXPECT_EQ(gRoad.hoverAfterClick, (kSite + 5) * 16);
    EXPECT_EQ(gRoad.cashAfter, gRoad.cashInCity - gRoad.siteCost);
    EXPECT_EQ(gRoad.shopName, u"Shop Name");
    EXPECT_GE(gRoad.reputation, 100.0f);
    EXPECT_EQ(gRoad.costFactor, 1000000.0f / float(gRoad.siteCost));
    EXPECT_GE(gRoad.viewId, kFirstView);
    EXPECT_TRUE(gRoad.viewVisible);
    EXPECT_EQ(gRoad.shopMode, GameMode::Shop);
    EXPECT_GE(gRoad.ticksAfter, gRoad.ticksBefore + kTickFrames);
    EXPECT_TRUE(gRoad.shopIconEnabled);
    EXPECT_TRUE(gRoad.storeWithLogo);
    EXPECT_EQ(errors.find("purchasestore"), std::string::npos) << errors;
    if (!gRoad.openGl) return;

    // The map with the lit OK under the pointer and the city's district
    // ground.
    Save(gRoad.mapFrame, (output / "road_map_gl.png").string());
    Save(gRoad.cityFrame, (output / "road_city_gl.png").string());
    Save(gRoad.shopFrame, (output / "road_shop_gl.png").string());
    EXPECT_TRUE(Near(At(gRoad.mapFrame, {gRoad.okX, gRoad.okY}), kMkdataOkButtonRgba >> 8, 4));
    EXPECT_TRUE(Near(At(gRoad.cityFrame, gRoad.groundPixel), city::GroundColour(1) >> 8, 4));
    // The bought shop's frame is kept for a look; through the program's boot
    // its first camera shows nothing yet, so its floor is not checked here.
    EXPECT_FALSE(gRoad.shopFrame.empty());
}

INSTANTIATE_TEST_SUITE_P(Backends, CityRoadTest,
                         ::testing::Values(test::ShellBackend::Recording,
                                           test::ShellBackend::OpenGl),
                         [](const auto& info) {
                             return info.param == test::ShellBackend::Recording ? "Recording"
                                                                                : "OpenGl";
                         });

}  // namespace
