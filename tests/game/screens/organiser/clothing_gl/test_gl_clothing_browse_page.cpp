// The clothing wholesaler's browse page drawn by OpenGL in an 800 x 600
// window from the generated animation and atlases: the strip shows each
// item's atlas cell, one 65-pixel step apart from the strip's left edge,
// through the strip's own camera, which keeps the fifth icon inside the
// strip. The frame is written as "clothing_browse_gl.png" beside the test
// program.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/camera.h"
#include "framework/app/text_table.h"
#include "framework/ui/ui_context.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_tables.h"
#include "game/model/page_ids.h"
#include "game/model/table_records.h"
#include "game/screens/organiser/clothing_browse_page.h"
#include "tests/support/gl/gl_engine.h"
#include "tests/support/gl/gl_menu_fixture.h"
#include "tests/support/gl/gl_window.h"
#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/game_table_files.h"
#include "tools/mkdata/pda_clothing_pages.h"
#include "tools/mkdata/pda_page_writer.h"

namespace {

constexpr int32_t kWidth = 800, kHeight = 600;
// The strip's top left corner in window pixels. This holds only while the page's anchor is 0, 0,
// which the test asserts before it samples.
constexpr int32_t kStripX = 142, kStripY = 104;
constexpr int kClothing = 1;

// Compares the three low bytes one by one and allows each a difference of 2 for rounding while
// drawing. The highest byte is not compared.
bool Near(uint32_t a, uint32_t b) {
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 2) return false;
    return true;
}

class GlClothingBrowsePageTest : public test::GlMenuFixture {
protected:
    GlClothingBrowsePageTest() : GlMenuFixture(kWidth, kHeight) {}
    // The steps run in order of need: the page, atlases, fonts and language table are on disk
    // before Unicode::Init reads the table and before the toolkit and the UI context start. The
    // tables are installed last, once their records are complete.
    void SetUp() override {
        const std::string& dir = tree.root();
        ASSERT_TRUE(StartEngine());
        ASSERT_TRUE(Mkdata_WritePdaPage(dir, *Mkdata_ClothingPage(PdaPageId::ClothingWholesale)));
        ASSERT_TRUE(Mkdata_WriteClothingAtlases(dir));
        ASSERT_TRUE(Mkdata_WriteFonts(dir));
        ASSERT_TRUE(Mkdata_WriteLanguageTable(dir));
        ASSERT_TRUE(Unicode::Init("Misc/language.dat"));
        ASSERT_TRUE(StartToolkit());
        ASSERT_TRUE(UiContext_Create());
        StartApplication(std::make_unique<test::GlWindowVideo>(engine.camera, kWidth, kHeight));
        GetGame().company = std::make_unique<Company>(u"Test company", false);
        // The generated records' types and icon cells.
        auto tables = std::make_unique<GameTables>();
        for (int id = 0; id < kMkdataAccessoryCount; ++id) {
            auto item = std::make_unique<AccessoryDef>();
            item->id = int16_t(id);
            item->type = uint8_t(Mkdata_AccessoryType(id));
            // A cell is an eighth of the atlas on each side. Id 26 gets column 26 % 8 = 2 and row
            // 26 / 8 = 3, so u0 is 0.25 and v0 is 0.375. From id 64 on the rows start again at the
            // top.
            item->u0 = float(id % 8) / 8;
            item->v0 = float(id / 8 % 8) / 8;
            item->u1 = item->u0 + 0.125f;
            item->v1 = item->v0 + 0.125f;
            tables->accessories.push_back(std::move(item));
        }
        InstallGameTables(std::move(tables));
    }
    // The page and its strip camera are released before the base fixture's teardown. The company
    // and the tables are global, so they are set back to empty for the tests that follow.
    void TearDown() override {
        page.reset();
        GetGame().company.reset();
        InstallGameTables(std::make_unique<GameTables>());
        GlMenuFixture::TearDown();
    }

    std::unique_ptr<ClothingBrowsePage> page;
};

TEST_F(GlClothingBrowsePageTest, TheStripShowsEachItemsAtlasCell) {
    page = std::make_unique<ClothingBrowsePage>();
    ASSERT_TRUE(page->Init());
    // No screen manager owns this page, so the test marks it active and activates it itself.
    page->active = true;
    ASSERT_TRUE(page->OnActivate(true));
    ASSERT_EQ(page->anchorX, 0.0f);
    ASSERT_EQ(page->anchorY, 0.0f);
    ASSERT_NE(page->StripCamera(), nullptr);
    page->ShowClothingTab(kClothing);
    // A fifth item is needed so that one icon crosses the strip's right edge.
    ASSERT_GE(page->Listed().size(), 5u);
    RwCamera_Clear(engine.camera, &test::kFrameClear, RW_CLEAR_FRAME_BUFFER | RW_CLEAR_DEPTH);
    ASSERT_TRUE(page->Render());
    const std::vector<uint32_t> frame = engine.ReadFrame();
    ASSERT_EQ(frame.size(), size_t(kWidth * kHeight));
    EXPECT_TRUE(test::WriteFramePng((previous / "clothing_browse_gl.png").string(), frame, kWidth,
                                    kHeight));
    const auto at = [&](int32_t x, int32_t y) { return frame[size_t(y * kWidth + x)]; };
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Samples the middle of each icon. For the second one that is x = 142 + 65 + 32 = 239 and
        // y = 104 + 31 = 135.
        const int32_t x = kStripX + 65 * int32_t(i) + 32, y = kStripY + 31;
        const uint32_t cell = Mkdata_ClothingCellColour(page->Listed()[i]);
        EXPECT_TRUE(Near(at(x, y), cell)) << std::hex << at(x, y) << " " << cell;
    }
    // Past the strip's right edge (142 + 263), before the right arrow.
    const std::array<float, 4> colour = Mkdata_ClothingPage(PdaPageId::ClothingWholesale)->colour;
    const uint32_t background =
        uint32_t(colour[0]) << 16 | uint32_t(colour[1]) << 8 | uint32_t(colour[2]);
    // The fifth icon starts at 142 + 4 x 65 = 402 and would be 64 pixels wide. The sample at 408
    // lies within that span, so finding the background there shows that the strip's camera cuts
    // the icon off.
    EXPECT_TRUE(Near(at(kStripX + 266, kStripY + 31), background))
        << std::hex << at(kStripX + 266, kStripY + 31);
}

}  // namespace
