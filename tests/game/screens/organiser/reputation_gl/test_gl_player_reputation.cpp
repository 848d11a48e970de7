// The player's reputation page drawn by OpenGL in an 800 x 600 window from
// the generated animation: two own shops at 150 and 300, a rival at 240 on
// the first one's site, a comment taken from the current shop. The overall
// bar's ends, a green site bar, the red rival bar and the shop icon show the
// colours the page's layout and the generated pictures give; the comments
// box shows the comment's glyphs. The frame is written as
// "player_reputation_gl.png" beside the test program.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/image/texture.h"
#include "framework/app/text_table.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/menu_globals.h"
#include "framework/ui/text_measure.h"
#include "framework/ui/text_panel.h"
#include "framework/ui/ui_context.h"
#include "game/fakes/shop_view.h"
#include "game/model/city_def.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/page_ids.h"
#include "game/model/rival_shop.h"
#include "game/model/shop_site.h"
#include "game/screens/organiser/reputation_pages.h"
#include "tests/support/gl/gl_engine.h"
#include "tests/support/gl/gl_menu_fixture.h"
#include "tests/support/gl/gl_window.h"
#include "tests/support/model/shop_situations.h"
#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/message_box_pictures.h"
#include "tools/mkdata/pda_advertising_reputation.h"
#include "tools/mkdata/pda_page_writer.h"

namespace {

// The window is the page's size: the page sits at the origin.
constexpr int32_t kWidth = 800, kHeight = 600;
constexpr float kFirstShop = 150.0f, kSecondShop = 300.0f, kRival = 240.0f;
// The overall bar, the first two site cells and the comments box, from the
// page's corner.
constexpr int32_t kOverallX = 192, kOverallY = 191, kOverallHeight = 11;
constexpr int32_t kCellX[2] = {115, 297}, kCellY = 252, kRivalBelow = 14, kSiteBarHeight = 9;
constexpr int32_t kIconLeft = 38, kIconUp = 2, kIconSize = 33;
constexpr int32_t kBoxX = 435, kBoxY = 230, kBoxWidth = 240;
const std::u16string kComment = u"Lovely shop";

uint32_t Rgb(double r, double g, double b) {
    const auto c = [](double v) { return uint32_t(std::lround(v)); };
    return c(r) << 16 | c(g) << 8 | c(b);
}

uint32_t Rgb(const std::array<float, 4>& c) { return Rgb(c[0], c[1], c[2]); }

bool Near(uint32_t a, uint32_t b) {
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 2) return false;
    return true;
}

// The gradient from red to (0, green, 0) at the middle of a pixel column.
uint32_t RedToGreen(int32_t column, int32_t width, double green) {
    const double t = (double(column) + 0.5) / double(width);
    return Rgb(255.0 * (1.0 - t), green * t, 0.0);
}

class GlPlayerReputationTest : public test::GlMenuFixture {
protected:
    GlPlayerReputationTest() : GlMenuFixture(kWidth, kHeight) {}
    void SetUp() override {
        ASSERT_TRUE(StartEngine());
        const std::string& dir = tree.root();
        ASSERT_TRUE(Mkdata_WritePdaPage(dir, *Mkdata_AdvertisingReputationPage(kPage)));
        ASSERT_TRUE(Mkdata_WriteAdvertisingReputationPictures(dir));
        ASSERT_TRUE(Mkdata_WriteMessageBox(dir));
        ASSERT_TRUE(Mkdata_WriteFonts(dir));
        ASSERT_TRUE(Mkdata_WriteLanguageTable(dir));
        ASSERT_TRUE(Unicode::Init("Misc/language.dat"));
        ASSERT_TRUE(StartToolkit());
        ASSERT_TRUE(UiContext_Create());
        StartApplication(std::make_unique<test::GlWindowVideo>(engine.camera, kWidth, kHeight));
        SetMenuResources(nullptr, nullptr, Font_Load("Misc/Textures/tx8_font_arialnarrow11"));
        BuildCompany();
    }
    void TearDown() override {
        page.reset();
        GetGame().company.reset();
        int font = GetMenuFont();
        Font_Release(font);
        SetMenuResources(nullptr, nullptr, 0);
        GlMenuFixture::TearDown();
    }

    // Two own shops on the first two sites, the first current with a
    // rival beside it.
    void BuildCompany() {
        auto city = std::make_unique<CityDef>();
        for (int32_t i = 0; i < 2; ++i)
            city->AddSite(std::make_unique<ShopSite>(i, "site",
                                                     u"Site " + std::u16string(1, u'A' + i), "loc",
                                                     100, 0, 0, 0, 0, 0, 0, 0, 0, "", ""));
        GetGame().company = std::make_unique<Company>(u"Test company", false);
        Company& company = *GetGame().company;
        company.SetCity(std::move(city));
        const float reputations[2] = {kFirstShop, kSecondShop};
        for (int32_t i = 0; i < 2; ++i) {
            ShopSite& site = *company.GetCity()->GetSites()[size_t(i)];
            site.PlaceShop(std::make_unique<Shop>(i, u"Shop", 250));
            model_kit::ReachReputation(*site.GetShop(), reputations[i]);
        }
        ShopSite& first = *company.GetCity()->GetSites()[0];
        first.PlaceRival(std::make_unique<RivalShop>(0, u"Rival", "icon", 1, kRival, 0, 0));
        first.GetShop()->SetView(&view);
        company.SetCurrentShop(first.GetShop());
        first.GetShop()->AddEvent({0, 0, kComment});
    }

    static constexpr int kPage = PdaPageId::PlayerReputation;
    FakeShopScreen view{0};
    std::unique_ptr<PlayerReputationPage> page;
};

TEST_F(GlPlayerReputationTest, BarsIconAndATakenCommentShowInTheirColours) {
    page = std::make_unique<PlayerReputationPage>();
    ASSERT_TRUE(page->Init());
    page->active = true;
    ASSERT_TRUE(page->OnActivate(true));
    ASSERT_EQ(page->anchorX, 0.0f);
    ASSERT_EQ(page->anchorY, 0.0f);
    // Read from its folder under its bare name, as the organiser's other
    // pictures: the whole path is longer than a texture's name keeps.
    ASSERT_NE(page->ShopIcon(), nullptr);
    EXPECT_STREQ(page->ShopIcon()->name, "shop_icon");
    ASSERT_TRUE(page->Update(0.0f));
    const std::u16string taken = Unicode::GetText(PlayerReputationPage::kCommentText, 1) + kComment;
    ASSERT_EQ(page->Comments()->text, taken + u"\n");
    RwCamera_Clear(engine.camera, &test::kFrameClear, RW_CLEAR_FRAME_BUFFER | RW_CLEAR_DEPTH);
    ASSERT_TRUE(page->Render());
    const std::vector<uint32_t> frame = engine.ReadFrame();
    ASSERT_EQ(frame.size(), size_t(kWidth * kHeight));
    EXPECT_TRUE(test::WriteFramePng((previous / "player_reputation_gl.png").string(), frame, kWidth,
                                    kHeight));
    const auto at = [&](int32_t x, int32_t y) { return frame[size_t(y * kWidth + x)]; };
    const uint32_t background = Rgb(Mkdata_AdvertisingReputationPage(kPage)->colour);

    // The overall bar goes by the average against the cap of 300.
    const double ratio = (kFirstShop + kSecondShop) / 2.0 / 300.0;
    const int32_t overall = int32_t(ratio * 443.0);
    const double overallGreen = double(int32_t(ratio * 255.0));
    const int32_t middle = kOverallY + kOverallHeight / 2;
    for (const int32_t column : {0, overall - 1}) {
        SCOPED_TRACE(column);
        EXPECT_TRUE(Near(at(kOverallX + column, middle), RedToGreen(column, overall, overallGreen)))
            << std::hex << at(kOverallX + column, middle);
    }
    EXPECT_TRUE(Near(at(kOverallX + overall + 1, middle), background));

    // Site bars: 114 pixels for the cap, green for the shop, red for the rival.
    const struct {
        int32_t x, y;
        float reputation;
        uint32_t colour;
    } bars[] = {
        {kCellX[0], kCellY, kFirstShop, 0x00FF00},
        {kCellX[1], kCellY, kSecondShop, 0x00FF00},
        {kCellX[0], kCellY + kRivalBelow, kRival, 0xFF0000},
    };
    for (const auto& bar : bars) {
        SCOPED_TRACE(bar.reputation);
        const int32_t width = int32_t(bar.reputation / 300.0f * 114.0f);
        const int32_t y = bar.y + kSiteBarHeight / 2;
        EXPECT_TRUE(Near(at(bar.x + 1, y), bar.colour)) << std::hex << at(bar.x + 1, y);
        EXPECT_TRUE(Near(at(bar.x + width - 2, y), bar.colour));
        EXPECT_TRUE(Near(at(bar.x + width + 1, y), background));
    }

    // Each own shop's cell shows the icon's inside.
    for (const int32_t x : kCellX) {
        const int32_t cx = x - kIconLeft + kIconSize / 2, cy = kCellY - kIconUp + kIconSize / 2;
        EXPECT_TRUE(Near(at(cx, cy), kMkdataShopIconRgb)) << x << ": " << std::hex << at(cx, cy);
    }

    // The comment's first line: glyph pixels over its width, none past it.
    const int previousFont = Font_Select(GetMenuFont());
    const int32_t textWidth = int32_t(std::ceil(Text_GetWidth(taken.c_str())));
    const int32_t lineHeight = int32_t(std::ceil(Text_GetHeight(taken.c_str(), nullptr)));
    Font_Select(previousFont);
    ASSERT_LT(textWidth, kBoxWidth);
    int inside = 0, beyond = 0;
    for (int32_t y = kBoxY; y < kBoxY + lineHeight; ++y)
        for (int32_t x = kBoxX; x < kBoxX + kBoxWidth; ++x)
            if (!Near(at(x, y), background)) ++(x < kBoxX + textWidth + 2 ? inside : beyond);
    EXPECT_GT(inside, textWidth / 2);
    EXPECT_EQ(beyond, 0);
}

}  // namespace
