// The facilities pages drawn by OpenGL in an 800 x 600 window from the
// generated animations. The selection page with only shop 1 owned: the rows
// of shops 2 to 4 blended with half-transparent grey, shop 1's row as the
// page drew it. The facilities page offering one generated appliance (a box
// of one colour) to a level-1 shop that does not own it: the box, lit by
// the page's light, at the preview's middle, and the page under the
// preview's transparent clear colour in its corners. The frames are written
// as "facilities_selection_gl.png" and "facilities_gl.png" beside the test
// program.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/image/texture.h"
#include "framework/app/screen_manager.h"
#include "framework/app/text_table.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/menu_globals.h"
#include "framework/ui/ui_context.h"
#include "game/fakes/shop_view.h"
#include "game/model/city_def.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_tables.h"
#include "game/model/page_ids.h"
#include "game/model/shop.h"
#include "game/screens/organiser/facilities_page.h"
#include "game/screens/organiser/shop_selection_page.h"
#include "tests/support/gl/gl_engine.h"
#include "tests/support/gl/gl_menu_fixture.h"
#include "tests/support/gl/gl_window.h"
#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/game_table_files.h"
#include "tools/mkdata/pda_data.h"
#include "tools/mkdata/pda_facilities.h"
#include "tools/mkdata/pda_page_writer.h"
#include "tools/mkdata/pda_shop_pages.h"
#include "tools/mkdata/scene_writers.h"
#include "tools/mkdata/shop_files.h"

namespace {

constexpr int32_t kWidth = 800, kHeight = 600;
// A fitting of the shop floor that a level-1 shop may hold.
constexpr int kType = 25;
constexpr int32_t kPreviewX = 92, kPreviewY = 193, kPreviewWidth = 385, kPreviewHeight = 221;

bool Near(uint32_t a, uint32_t b) {
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 2) return false;
    return true;
}

uint32_t Rgb(const std::array<float, 4>& c) {
    return uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | uint32_t(c[2]);
}

// The box's face towards the camera (-z) under the page's one directional
// light of 0.8, which shines from (-5, 10, -10) towards the origin.
uint32_t LitFace(uint32_t rgba) {
    const double toLight = 10.0 / std::sqrt(25.0 + 100.0 + 100.0);
    uint32_t rgb = 0;
    for (int shift : {24, 16, 8}) {
        const double c = double(rgba >> shift & 0xFF) * 0.8 * toLight;
        rgb = rgb << 8 | uint32_t(std::lround(c));
    }
    return rgb;
}

class GlFacilitiesPageTest : public test::GlMenuFixture {
protected:
    GlFacilitiesPageTest() : GlMenuFixture(kWidth, kHeight) {}
    void SetUp() override {
        // The models are written by the scene writers' own engine.
        const std::string& dir = tree.root();
        ASSERT_TRUE(Mkdata_WriteFacilityModels(dir));
        ASSERT_TRUE(StartEngine(mkdata::AttachScenePlugins));
        ASSERT_TRUE(Mkdata_WritePdaPage(dir, Mkdata_FacilitiesPage()));
        ASSERT_TRUE(Mkdata_WritePdaPage(dir, *Mkdata_ShopPage(kSelectionPage)));
        ASSERT_TRUE(Mkdata_WritePdaTextures(dir));
        ASSERT_TRUE(Mkdata_WriteFacilitiesPictures(dir));
        ASSERT_TRUE(Mkdata_WriteFonts(dir));
        ASSERT_TRUE(Mkdata_WriteLanguageTable(dir));
        ASSERT_TRUE(Unicode::Init("Misc/language.dat"));
        ASSERT_TRUE(StartToolkit());
        ASSERT_TRUE(UiContext_Create());
        StartApplication(std::make_unique<test::GlWindowVideo>(engine.camera, kWidth, kHeight));
        greyOverlay = RwTex_Read("Misc/Textures/tx8_misc_grayoverlay", nullptr);
        SetMenuResources(nullptr, greyOverlay, Font_Load("Misc/Textures/tx8_font_arialnarrow11"));
        BuildGame();
    }
    void TearDown() override {
        page.reset();
        selection.reset();
        SetSelectedShop(nullptr);
        shop.reset();
        GetGame().company.reset();
        InstallGameTables(std::make_unique<GameTables>());
        int font = GetMenuFont();
        Font_Release(font);
        SetMenuResources(nullptr, nullptr, 0);
        if (greyOverlay) RwTex_Release(greyOverlay);
        GlMenuFixture::TearDown();
    }

    // The shop floor skips the table's first record: the appliance is the
    // second. The company comes first: it starts with empty tables.
    void BuildGame() {
        auto tables = std::make_unique<GameTables>();
        for (int type : {0, kType}) {
            auto record = std::make_unique<FacilityDef>();
            record->type = type;
            record->category = type == 0 ? 1 : 0;
            record->filename = Mkdata_FacilityModelFile(type);
            record->name = u"Counter";
            record->about = u"A counter";
            record->price = 12300;
            record->levelreq = 1;
            tables->facilities.push_back(std::move(record));
        }
        GetGame().company = std::make_unique<Company>(u"Test company", false);
        GetGame().company->SetCity(std::make_unique<CityDef>());
        InstallGameTables(std::move(tables));
        shop = std::make_unique<Shop>(0, u"Shop", 250);
        SetSelectedShop(shop.get());
    }

    // The colour the generated page shows at a point: its topmost button's
    // there, else the page's.
    static uint32_t PageColourAt(const PdaPageSpec& spec, float x, float y) {
        std::array<float, 4> colour = spec.colour;
        for (const PdaButtonSpec& b : spec.buttons)
            if (b.x <= x && x < b.x + b.width && b.y <= y && y < b.y + b.height) colour = b.colour;
        return Rgb(colour);
    }

    static constexpr int kSelectionPage = PdaPageId::FacilitiesShopSelection;
    std::unique_ptr<Shop> shop;
    RwTex* greyOverlay = nullptr;
    std::unique_ptr<ShopSelectionPage> selection;
    std::unique_ptr<FacilitiesPage> page;
};

TEST_F(GlFacilitiesPageTest, TheSelectionPageGreysTheRowsOfShopsNotOwned) {
    app->screens = new ScreenManager();
    ASSERT_TRUE(app->screens->AddChild(new FakeShopScreen(0)));
    selection = std::make_unique<ShopSelectionPage>(kFacilitiesShopSelection);
    ASSERT_TRUE(selection->Init());
    selection->active = true;
    ASSERT_TRUE(selection->OnActivate(true));
    ASSERT_EQ(selection->anchorX, 0.0f);
    ASSERT_EQ(selection->anchorY, 0.0f);
    RwCamera_Clear(engine.camera, &test::kFrameClear, RW_CLEAR_FRAME_BUFFER | RW_CLEAR_DEPTH);
    ASSERT_TRUE(selection->Render());
    const std::vector<uint32_t> frame = engine.ReadFrame();
    ASSERT_EQ(frame.size(), size_t(kWidth * kHeight));
    EXPECT_TRUE(test::WriteFramePng((previous / "facilities_selection_gl.png").string(), frame,
                                    kWidth, kHeight));
    const auto at = [&](int32_t x, int32_t y) { return frame[size_t(y * kWidth + x)]; };
    const PdaPageSpec& spec = *Mkdata_ShopPage(kSelectionPage);
    // Grey (128, 128, 128) at alpha 128 over the page.
    const auto greyed = [](uint32_t under) {
        const double a = 128.0 / 255.0;
        uint32_t rgb = 0;
        for (int shift : {16, 8, 0})
            rgb = rgb << 8 |
                  uint32_t(std::lround(128.0 * a + double(under >> shift & 0xFF) * (1 - a)));
        return rgb;
    };
    // Each grey row is two rectangles either side of a divider, 2 pixels up
    // and left of the row's corner (148, 270 + 68 x row and so on); the
    // left one is read left of the shop button's caption.
    const int32_t rowY[] = {270, 338, 407};
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        const int32_t y = rowY[row] - 2 + 31;
        for (const int32_t x : {146 + 60, 146 + 258 + 33}) {
            const uint32_t under = PageColourAt(spec, float(x), float(y));
            EXPECT_TRUE(Near(at(x, y), greyed(under))) << std::hex << at(x, y);
        }
        const int32_t divider = 146 + 254;
        EXPECT_TRUE(Near(at(divider, y), PageColourAt(spec, float(divider), float(y))));
    }
    // Shop 1's row, above them, is not greyed.
    const int32_t x = 146 + 60, y = 270 - 68 + 29;
    EXPECT_TRUE(Near(at(x, y), PageColourAt(spec, float(x), float(y)))) << std::hex << at(x, y);
}

TEST_F(GlFacilitiesPageTest, ThePreviewShowsTheLitApplianceOverThePage) {
    page = std::make_unique<FacilitiesPage>();
    ASSERT_TRUE(page->Init());
    page->active = true;
    ASSERT_TRUE(page->OnActivate(true));
    ASSERT_EQ(page->anchorX, 0.0f);
    ASSERT_EQ(page->anchorY, 0.0f);
    ASSERT_EQ(page->Catalogue().Size(), 1);
    app->totalTime = 1.5f;
    RwCamera_Clear(engine.camera, &test::kFrameClear, RW_CLEAR_FRAME_BUFFER | RW_CLEAR_DEPTH);
    ASSERT_TRUE(page->Render());
    const std::vector<uint32_t> frame = engine.ReadFrame();
    ASSERT_EQ(frame.size(), size_t(kWidth * kHeight));
    EXPECT_TRUE(
        test::WriteFramePng((previous / "facilities_gl.png").string(), frame, kWidth, kHeight));
    const auto at = [&](int32_t x, int32_t y) { return frame[size_t(y * kWidth + x)]; };

    const uint32_t centre = at(kPreviewX + kPreviewWidth / 2, kPreviewY + kPreviewHeight / 2);
    EXPECT_TRUE(Near(centre, LitFace(Mkdata_FacilityModelRgba(kType)))) << std::hex << centre;
    // The generated page has a panel of its own colour under the preview.
    uint32_t under = 0;
    for (const PdaButtonSpec& button : Mkdata_FacilitiesPage().buttons)
        if (button.name == "previewArea-btn") under = Rgb(button.colour);
    for (const auto& [x, y] : {std::pair{2, 2},
                               {kPreviewWidth - 3, 2},
                               {2, kPreviewHeight - 3},
                               {kPreviewWidth - 3, kPreviewHeight - 3}}) {
        SCOPED_TRACE(testing::Message() << x << ", " << y);
        EXPECT_TRUE(Near(at(kPreviewX + x, kPreviewY + y), under))
            << std::hex << at(kPreviewX + x, kPreviewY + y);
    }
    // The shop-floor tab's picture marks the current tab.
    EXPECT_TRUE(Near(at(285 + 46, 143 + 19), kMkdataShopFloorTabRgb));
}

}  // namespace
