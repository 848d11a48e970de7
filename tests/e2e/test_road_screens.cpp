// The road up to the shop's first customers on OpenGL, its back buffer read
// between frames at three moments and kept as PNGs beside the test's output:
// the title with the pointer on "new game", the city just entered, and the
// shop with the girl at her counter and a customer queued. Each picture is
// checked against what the data's palette paints where the program places
// it, never against a stored picture: points at least 3 pixels inside their
// surfaces' edges, within 8 a channel. Flat places come from the screens'
// own rectangles; places in the scenes are projected through the camera.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/world/light.h"
#include "engine/world/world.h"
#include "framework/app/main_framework.h"
#include "framework/ui/menu_page.h"
#include "framework/ui/text_button.h"
#include "framework/ui/widget.h"
#include "game/city/city_game.h"
#include "game/city/city_view.h"
#include "game/model/company.h"
#include "game/model/girl_def.h"
#include "game/model/shop.h"
#include "game/model/shop_view.h"
#include "game/screens/organiser/pda_page_ids.h"
#include "game/screens/organiser/pda_screen.h"
#include "game/screens/organiser/staff_recruitment_page.h"
#include "game/screens/radial_menu.h"
#include "game/screens/time_menu.h"
#include "game/screens/title_screen.h"
#include "game/shop/franchise_girl.h"
#include "game/shop/shop_scene.h"
#include "tests/e2e/road_fixture.h"
#include "tests/support/projected_pixel.h"
#include "tests/support/rgb_near.h"
#include "tools/mkdata/city_layout.h"
#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/loading_pictures.h"
#include "tools/mkdata/palette.h"
#include "tools/mkdata/pda_staff_list_pages.h"
#include "tools/mkdata/radial_menu_data.h"
#include "tools/mkdata/shop_scene.h"
#include "tools/mkdata/time_menu_data.h"

namespace road {
namespace {

namespace palette = mkdata::palette;
using test::FramePixel;

// Where ctest started the run: the pictures stay there.
const std::filesystem::path gOutput = std::filesystem::current_path();

constexpr int kTolerance = 8;
constexpr int32_t kInside = 3;
// A site for sale shows its store at half alpha over what lies behind.
constexpr int kForSaleAlpha = 128;

// A frame read back, 0xRRGGBB, top row first.
struct Shot {
    std::vector<uint32_t> pixels;
    int32_t width = 0;
    int32_t Height() const { return width ? int32_t(pixels.size()) / width : 0; }
};

// The colour at every pixel given.
::testing::AssertionResult Shows(const Shot& shot, const std::vector<FramePixel>& pixels,
                                 uint32_t rgb) {
    for (const FramePixel& p : pixels) {
        if (!p.Inside() || p.x >= shot.width || p.y >= shot.Height())
            return ::testing::AssertionFailure() << "off the frame: " << p.x << ", " << p.y;
        ::testing::AssertionResult near = test::RgbNear(
            shot.pixels[size_t(p.y) * size_t(shot.width) + size_t(p.x)], rgb, kTolerance);
        if (!near) return near << " at " << p.x << ", " << p.y;
    }
    return ::testing::AssertionSuccess();
}

// A flat rectangle's corners kInside pixels in.
std::vector<FramePixel> CornersIn(const ScreenBox& box) {
    const auto x0 = int32_t(box.x + 0.5f) + kInside, y0 = int32_t(box.y + 0.5f) + kInside;
    const auto x1 = int32_t(box.x + box.width + 0.5f) - 1 - kInside;
    const auto y1 = int32_t(box.y + box.height + 0.5f) - 1 - kInside;
    return {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
}

// A projected point and the pixels kInside off it each way: the point stands
// that far inside a surface of one colour.
std::vector<FramePixel> Around(FramePixel p) {
    if (!p.Inside()) return {p};
    return {
        p, {p.x - kInside, p.y}, {p.x + kInside, p.y}, {p.x, p.y - kInside}, {p.x, p.y + kInside}};
}

// The ambient light of a world, as its drawables receive it.
RwColourF AmbientOf(RpWorld* world) {
    RwColourF sum{0.0f, 0.0f, 0.0f, 0.0f};
    if (world)
        RpWorld_ForAllLights(
            world,
            [](RpLight* light, void* data) {
                auto* total = static_cast<RwColourF*>(data);
                if (light->object.subtype == RP_LIGHT_AMBIENT &&
                    (light->object.flags & RP_LIGHT_LIGHTS_DRAWABLES)) {
                    total->red += light->colour.red;
                    total->green += light->colour.green;
                    total->blue += light->colour.blue;
                }
                return light;
            },
            &sum);
    return sum;
}

// Menu pages draw their figures prelit and lit: the device shows each one's
// colour and that colour again times the ambient light of the world the
// pages draw in, clamped.
uint32_t LitFigure(uint32_t rgb) {
    const RwColourF ambient = AmbientOf(MenuPage::GetSharedWorld());
    uint32_t out = 0;
    for (const auto& [shift, light] :
         {std::pair{16, ambient.red}, std::pair{8, ambient.green}, std::pair{0, ambient.blue}}) {
        const float lit = float(rgb >> shift & 0xFF) * (1.0f + light);
        out |= uint32_t(std::min(lit + 0.5f, 255.0f)) << shift;
    }
    return out;
}

// The ground's colour at a point of the generated city: its district's, else
// the street's.
uint32_t CityGroundAt(float x, float z) {
    for (int i = 0; i < mkdata::city::kSites; ++i) {
        const mkdata::city::Rect r = mkdata::city::District(i);
        if (x > r.x0 && x < r.x1 && z > r.z0 && z < r.z1) return palette::kDistrictGround[i];
    }
    return palette::kStreet;
}

// Where the camera's line of sight meets the ground, y = 0, moved along its
// right axis.
RwVec3 GroundAhead(RwCamera* camera, float right) {
    const RwXformMatrix* m = RwXform_GetWorldMatrix(camera->object.xform);
    const float t = -m->pos.y / m->at.y;
    return {m->pos.x + m->at.x * t + m->right.x * right, 0.0f,
            m->pos.z + m->at.z * t + m->right.z * right};
}

// Pixels of the box within the tolerance of white.
int WhitePixels(const Shot& shot, const ScreenBox& box) {
    int white = 0;
    for (auto y = int32_t(box.y); y < int32_t(box.y + box.height); ++y)
        for (auto x = int32_t(box.x); x < int32_t(box.x + box.width); ++x)
            white += test::RgbWithin(shot.pixels[size_t(y) * size_t(shot.width) + size_t(x)],
                                     palette::kGlyph, kTolerance)
                         ? 1
                         : 0;
    return white;
}

ScreenBox TitleItemBox(int item) {
    const TitleScreen* title = Title();
    const Widget* page = title ? title->CurrentPage() : nullptr;
    if (!page || size_t(item) >= page->children.size()) return {};
    const Widget* button = page->children[size_t(item)];
    return {float(page->x + button->x), float(page->y + button->y), float(button->width),
            float(button->height)};
}

// The title's item shows its roll-over look.
bool TitleItemHovered(int item) {
    const TitleScreen* title = Title();
    const Widget* page = title ? title->CurrentPage() : nullptr;
    if (!page || size_t(item) >= page->children.size()) return false;
    const auto* button = dynamic_cast<const TextButton*>(page->children[size_t(item)]);
    return button && button->state == TextButton::State::Hover;
}

ScreenBox TimeButtonBox(const std::string& label) {
    return ButtonBox(FindTimeMenu(), kMkdataTimeMenu, label);
}

ScreenBox RadialButtonBox(const std::string& label) {
    return ButtonBox(FindRadialMenu(), kMkdataRadialMenu, label);
}

// The cash's line of the time menu, centred under the pop-ups.
ScreenBox CashBox() {
    const TimeMenu* menu = FindTimeMenu();
    if (!menu) return {};
    return {menu->pageRect.left + 150.0f, menu->pageRect.top + 104.0f, 80.0f, 18.0f};
}

const ShopScene* CurrentShopScene() {
    const Shop* shop = TheCompany() ? TheCompany()->GetCurrentShop() : nullptr;
    return shop && shop->GetView() ? dynamic_cast<const ShopScene*>(shop->GetView()->GetScene())
                                   : nullptr;
}

// The first counter's girl with a customer in her queue.
bool CustomerQueued() {
    const ShopScene* scene = CurrentShopScene();
    if (!scene || scene->Grids().Points().empty()) return false;
    const ServePoint& counter = *scene->Grids().Points()[0];
    return counter.Girl() && !counter.Queue().empty();
}

// Goes on a frame after the condition first holds: the frame read then is
// one drawn with what made it hold.
ScriptPlayer::Condition DrawnAfter(ScriptPlayer::Condition ready) {
    return [ready, seen = false]() mutable {
        if (seen) return true;
        seen = ready();
        return false;
    };
}

class RoadScreensTest : public RoadTest {
protected:
    RoadScreensTest() : RoadTest(test::ShellBackend::OpenGl) {}

    // The back buffer now, kept as the PNG of that name.
    Shot Take(const std::string& name) {
        Shot shot;
        shot.pixels = ReadMainFrame(&shot.width);
        EXPECT_FALSE(shot.pixels.empty()) << name;
        Picture picture{shot.width, shot.Height(), 3, {}};
        for (uint32_t rgb : shot.pixels)
            picture.pixels.insert(picture.pixels.end(),
                                  {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)});
        EXPECT_TRUE(Mkdata_WritePng((gOutput / name).string(), picture)) << name;
        return shot;
    }

    // The menus over the city and the shop: the time menu's faster button
    // bottom left (the speed icon covers the normal or fastest one), the
    // radial menu's camera and options buttons bottom right (the others
    // may be greyed out), the cash in white glyphs. The radial buttons are
    // captioned pictures, which the light leaves in their own colours.
    static void ExpectTheMenus(const Shot& shot) {
        EXPECT_TRUE(
            Shows(shot, CornersIn(TimeButtonBox("x10")), LitFigure(palette::kTimeFasterButton)))
            << "faster";
        EXPECT_TRUE(Shows(shot, CornersIn(RadialButtonBox("camera")), palette::kRadialCameraButton))
            << "camera";
        EXPECT_TRUE(
            Shows(shot, CornersIn(RadialButtonBox("options")), palette::kRadialOptionsButton))
            << "options";
        EXPECT_GT(WhitePixels(shot, CashBox()), 20) << "the cash";
    }

    void ExpectTheTitle() {
        const Shot shot = Take("road_title_gl.png");
        EXPECT_TRUE(Shows(shot, CornersIn(TitleItemBox(0)), palette::kTitleNewGameRollOver))
            << "new game, under the pointer";
        EXPECT_TRUE(Shows(shot, CornersIn(TitleItemBox(1)), palette::TitleItem(0, 1)))
            << "load game, beside it";
    }

    void ExpectTheCity() {
        const Shot shot = Take("road_city_gl.png");
        ExpectTheMenus(shot);
        auto* city = dynamic_cast<SKCity*>(GetScreenById(ScreenId::CityView));
        ASSERT_TRUE(city && city->Camera());
        // The ground the home view looks at, a little left of the line of
        // sight, clear of the pedestrians' path through the district.
        const RwVec3 ground = GroundAhead(city->Camera(), -20.0f);
        EXPECT_TRUE(Shows(shot, Around(test::ProjectedPixel(city->Camera(), ground)),
                          CityGroundAt(ground.x, ground.z)))
            << "the ground at the home target";
        // The free site's store on its front face, right of the stars over
        // its middle and below the kerb seen through it, over its
        // district's ground.
        const int32_t site = FreeSiteOnScreen().site;
        ASSERT_GE(site, 0);
        const float half = mkdata::city::StoreHalfWidth(1);
        const RwVec3 front{mkdata::city::GoodStoreX(site) + 0.75f * half,
                           mkdata::city::StoreHeight(1) / 2, mkdata::city::StoreZ(site) + half};
        EXPECT_TRUE(Shows(
            shot, Around(test::ProjectedPixel(city->Camera(), front)),
            test::RgbOver(palette::kPlayerStore, palette::kDistrictGround[site], kForSaleAlpha)))
            << "the free site " << site;
    }

    // The hired girl's row on the recruitment page wears the green band
    // that says so, below her portrait and inside the selected row's
    // frame; the hire button its word.
    void ExpectTheHiredMark() {
        const Shot shot = Take("road_recruitment_gl.png");
        const auto* page = dynamic_cast<const StaffRecruitmentPage*>(
            GetOrganiser()->FindPage(PdaPageId::StaffRecruitment));
        ASSERT_NE(page, nullptr);
        const int row = page->Rows().RowOf(girl);
        ASSERT_GE(row, 0);
        const char* animation = Mkdata_StaffRecruitmentPage().path.c_str();
        const ScreenBox box = ButtonBox(page, animation, "recruit" + std::to_string(row));
        // Left of the band's word, clear of the frame.
        const FramePixel band{int32_t(box.x + box.width * 0.13f),
                              int32_t(box.y + box.height * 0.88f)};
        EXPECT_TRUE(Shows(shot, {band}, palette::kHiredBand)) << "the hired mark";
        EXPECT_GT(WhitePixels(shot, ButtonBox(page, animation, "recruit")), 20)
            << "the hire button's word";
    }

    void ExpectTheShop() {
        const Shot shot = Take("road_shop_gl.png");
        ExpectTheMenus(shot);
        const ShopScene* scene = CurrentShopScene();
        ASSERT_NE(scene, nullptr);
        RwCamera* camera = scene->Cameras().Current();
        const ServePoint& counter = *scene->Grids().Points()[0];
        constexpr float C = mkdata::kShopCell;
        // The floor at the front right, off the customers' way from the
        // door to the counter.
        const RwVec3 floor{30.5f * C, 0.0f, 6.5f * C};
        EXPECT_TRUE(Shows(shot, Around(test::ProjectedPixel(camera, floor)), palette::kShopFloor))
            << "the floor";
        // The counter's top by its front edge, left of the register.
        const RwBounds3 counterBox = mkdata::ShopCounterBox();
        const RwVec3 top{counterBox.minimum.x + 2.0f * C, counterBox.maximum.y,
                         counterBox.minimum.z + 0.5f * C};
        EXPECT_TRUE(Shows(shot, Around(test::ProjectedPixel(camera, top)), palette::kShopCounter))
            << "the counter";
        // The girl at her serve point, her head above the counter in her
        // body's colour (her outfit covers the rest).
        const RwVec3 hired = counter.Girl()->Position();
        EXPECT_NEAR(hired.x, counter.ServePos().x, 0.01f);
        EXPECT_NEAR(hired.z, counter.ServePos().z, 0.01f);
        EXPECT_TRUE(Shows(shot, Around(test::ProjectedPixel(camera, {hired.x, 50.0f, hired.z})),
                          palette::GirlBody(counter.Girl()->Record()->id)))
            << "the girl at her counter";
    }
};

TEST_F(RoadScreensTest, TheTitleTheCityAndTheShopShowThePaletteWhereTheProgramPutsIt) {
    ToTheTitle();
    player.MoveTo(TitleItem(0))
        .Step("the pointer on new game", DrawnAfter([] { return TitleItemHovered(0); }), kSoon)
        .Then([this] { ExpectTheTitle(); });
    NewCampaign();
    IntoTheCity();
    player.Step("the city drawn", DrawnAfter([] { return !Shown(ScreenId::Objectives); }), kSoon)
        .Then([this] { ExpectTheCity(); });
    BuyAFreeSite();
    HireAGirl();
    player.Step("her row drawn", DrawnAfter([] { return true; }), kSoon).Then([this] {
        ExpectTheHiredMark();
    });
    AllocateHer();
    HideObjectives("back in the shop");
    player.Key(SDL_SCANCODE_SPACE)
        .Key(SDL_SCANCODE_SPACE)
        .Step("a customer queued at the girl's counter", DrawnAfter(CustomerQueued), kWorkingDay)
        .Then([this] { ExpectTheShop(); });
    PlayThrough();
}

}  // namespace
}  // namespace road
