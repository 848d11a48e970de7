// The facilities page drawn by OpenGL in an 800 x 600 window from the
// generated animation, offering one generated appliance (a box of one
// colour) to a level-1 shop that does not own it. The preview shows the box,
// lit by the page's light, at its middle, and the page under the preview's
// transparent clear colour in its corners. The frame is written as
// "facilities_gl.png" beside the test program.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/camera.h"
#include "framework/app/text_table.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/menu_globals.h"
#include "framework/ui/ui_context.h"
#include "game/model/city_def.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_tables.h"
#include "game/model/shop.h"
#include "game/screens/organiser/facilities_page.h"
#include "tests/support/gl/gl_engine.h"
#include "tests/support/gl/gl_menu_fixture.h"
#include "tests/support/gl/gl_window.h"
#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/game_table_files.h"
#include "tools/mkdata/pda_facilities.h"
#include "tools/mkdata/pda_page_writer.h"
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
        ASSERT_TRUE(Mkdata_WriteFacilitiesPictures(dir));
        ASSERT_TRUE(Mkdata_WriteFonts(dir));
        ASSERT_TRUE(Mkdata_WriteLanguageTable(dir));
        ASSERT_TRUE(Unicode::Init("Misc/language.dat"));
        ASSERT_TRUE(StartToolkit());
        ASSERT_TRUE(UiContext_Create());
        StartApplication(std::make_unique<test::GlWindowVideo>(engine.camera, kWidth, kHeight));
        SetMenuResources(nullptr, nullptr, Font_Load("Misc/Textures/tx8_font_arialnarrow11"));
        BuildGame();
    }
    void TearDown() override {
        page.reset();
        SetSelectedShop(nullptr);
        shop.reset();
        GetGame().company.reset();
        InstallGameTables(std::make_unique<GameTables>());
        int font = GetMenuFont();
        Font_Release(font);
        SetMenuResources(nullptr, nullptr, 0);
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

    std::unique_ptr<Shop> shop;
    std::unique_ptr<FacilitiesPage> page;
};

TEST_F(GlFacilitiesPageTest, ThePreviewShowsTheLitApplianceOverThePage) {
    page = std::make_unique<FacilitiesPage>();
    ASSERT_TRUE(page->Init());
    page->active = true;
    ASSERT_TRUE(page->OnActivate(true));
    ASSERT_EQ(page->anchorX, 0.0f);
    ASSERT_EQ(page->anchorY, 0.0f);
    ASSERT_EQ(page->catalogue.Size(), 1);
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
