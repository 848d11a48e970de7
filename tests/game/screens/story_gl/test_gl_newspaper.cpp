// The newspaper's last frame drawn by OpenGL at 1024 x 768: the spin over,
// the front page of the bad news stands 640 x 480 in the middle of the
// window, its paper, title picture and first headline's picture each of
// their own colour, and round it the backdrop picture of the view at alpha
// 245 over the frame. The frame is written as "newspaper_gl.png" beside the
// test program.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/camera.h"
#include "framework/app/main_framework.h"
#include "framework/app/text_table.h"
#include "framework/ui/ui_context.h"
#include "game/fakes/fake_services.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_session.h"
#include "game/screens/newspaper.h"
#include "tests/support/gl/gl_engine.h"
#include "tests/support/gl/gl_game_menu_fixture.h"
#include "tests/support/gl/gl_window.h"
#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/story_data.h"
#include "tools/mkdata/tutorial_data.h"

namespace {

constexpr int32_t kWidth = 1024, kHeight = 768;
constexpr int32_t kPaperLeft = (kWidth - 640) / 2, kPaperTop = (kHeight - 480) / 2;
constexpr RwColour32 kViewClear = {10, 20, 30, 255};
constexpr float kBackdropAlpha = 245.0f / 255.0f;

uint32_t FirstDraw() { return 0; }

int Channel(uint32_t pixel, int shift) { return int(pixel >> shift & 0xFF); }

class GlNewspaperTest : public test::GlGameMenuFixture {
protected:
    GlNewspaperTest() : GlGameMenuFixture(kWidth, kHeight) {}
    void SetUp() override {
        ASSERT_TRUE(StartEngine());
        ASSERT_TRUE(Mkdata_WriteNewspaper(tree.root()));
        ASSERT_TRUE(Mkdata_WriteTutorialDocuments(tree.root()));
        ASSERT_TRUE(Mkdata_WriteFonts(tree.root()));
        ASSERT_TRUE(Mkdata_WriteLanguageTable(tree.root()));
        ASSERT_TRUE(Unicode::Init("Misc/language.dat"));
        ASSERT_TRUE(StartToolkit());
        StartGame(kWidth, kHeight);
        ASSERT_TRUE(UiContext_Create());
    }
    void TearDown() override {
        paper.reset();
        GlGameMenuFixture::TearDown();
    }

    std::unique_ptr<SKNewspaper> paper;
};

TEST_F(GlNewspaperTest, LastFrameShowsTheFrontPageCentredOverTheBackdrop) {
    paper = std::make_unique<SKNewspaper>(FirstDraw);
    ASSERT_TRUE(paper->Init());
    ASSERT_FALSE(paper->Headlines().empty());
    app->clearColour = kViewClear;
    ASSERT_TRUE(paper->ShowPaperOver(engine.camera, nullptr, 2));
    paper->Update(2.0f);
    ASSERT_EQ(paper->Spin(), SKNewspaper::kSpinEnd);
    RwCamera_Clear(engine.camera, &test::kFrameClear, RW_CLEAR_FRAME_BUFFER | RW_CLEAR_DEPTH);
    ASSERT_TRUE(paper->Render());
    const std::vector<uint32_t> frame = engine.ReadFrame();
    ASSERT_EQ(frame.size(), size_t(kWidth * kHeight));
    EXPECT_TRUE(
        test::WriteFramePng((previous / "newspaper_gl.png").string(), frame, kWidth, kHeight));
    const auto expectAt = [&](int x, int y, uint32_t rgb, const char* what) {
        const uint32_t pixel = frame[size_t(y * kWidth + x)];
        SCOPED_TRACE(testing::Message() << what << " at " << x << ", " << y);
        EXPECT_NEAR(Channel(pixel, 16), Channel(rgb, 16), 2);
        EXPECT_NEAR(Channel(pixel, 8), Channel(rgb, 8), 2);
        EXPECT_NEAR(Channel(pixel, 0), Channel(rgb, 0), 2);
    };
    const auto rgbOf = [](uint32_t rgba) { return rgba >> 8; };
    const uint32_t paperRgb = rgbOf(kMkdataPaperRgba);
    // The page's corners, just inside, and away from its texts.
    for (const auto& [x, y] : {std::pair{2, 2}, std::pair{637, 2}, std::pair{2, 477},
                               std::pair{637, 477}, std::pair{100, 50}, std::pair{600, 440}})
        expectAt(kPaperLeft + x, kPaperTop + y, paperRgb, "paper");
    // The title picture (picture 4 for bad news) at (349, 150), 205 x 143;
    // the first headline's (picture 10) at (76, 308), 116 x 98.
    for (const auto& [x, y] : {std::pair{352, 153}, std::pair{451, 221}, std::pair{551, 290}})
        expectAt(kPaperLeft + x, kPaperTop + y, rgbOf(Mkdata_NewspaperPictureRgba(4)), "title");
    for (const auto& [x, y] : {std::pair{79, 311}, std::pair{134, 357}, std::pair{189, 403}})
        expectAt(kPaperLeft + x, kPaperTop + y, rgbOf(Mkdata_NewspaperPictureRgba(10)), "headline");
    // Round the page: the view's picture at alpha 245 over the cleared frame.
    const auto backdrop = [](int shift, uint8_t view) {
        const float under = float(Channel(test::kFrameClearRgb, shift));
        return uint32_t(float(view) * kBackdropAlpha + under * (1.0f - kBackdropAlpha) + 0.5f);
    };
    const uint32_t backdropRgb = backdrop(16, kViewClear.red) << 16 |
                                 backdrop(8, kViewClear.green) << 8 | backdrop(0, kViewClear.blue);
    for (const auto& [x, y] :
         {std::pair{kPaperLeft - 3, kPaperTop - 3}, std::pair{10, 10},
          std::pair{kWidth - 10, kHeight - 10}, std::pair{kPaperLeft + 643, kPaperTop + 483}})
        expectAt(x, y, backdropRgb, "backdrop");
}

}  // namespace
