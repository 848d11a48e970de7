// The contacts book's page drawn by OpenGL over the generated data at three
// moods of the Don: the mood bar filled from its left in dark blue and the
// rest light grey (never past its 194 pixels, however high the mood), the
// Don's face by the mood, and the sheet centred round them. The page at
// 0.25 is kept as "black_book_page_gl.png".

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/camera.h"
#include "framework/scene/layer_manager.h"
#include "game/city/black_book.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "tests/support/rgb_near.h"
#include "tests/support/shop/shop_fixture.h"
#include "tests/support/surface_pixels.h"
#include "tools/mkdata/black_book_data.h"
#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/loading_pictures.h"

namespace book_gl_test {
namespace {

constexpr uint32_t kBarFilled = 0x000046;
constexpr uint32_t kBarRest = 0xE5E5E5;
// The colour Draw clears to, so a pixel still showing it has had nothing drawn over it.
constexpr uint32_t kClear = 0x102030;
constexpr float kBarWidth = 194.0f;

// Packs the sheet's three bytes as 0xRRGGBB, the form in which the frame's pixels are compared.
uint32_t Sheet() {
    return uint32_t(kMkdataBookSheet[0]) << 16 | uint32_t(kMkdataBookSheet[1]) << 8 |
           kMkdataBookSheet[2];
}

// Runs the shop tests' application on the OpenGL backend, with the book standing open at its page
// and no give-aways in the pool.
class GlBookTest : public shop_test::ShopTest {
protected:
    GlBookTest() : ShopTest(test::ShellBackend::OpenGl) {}

    void SetUp() override {
        ShopTest::SetUp();
        ASSERT_TRUE(LayerManager::Init());
        book = std::make_unique<SKBlackBook>();
        ASSERT_TRUE(book->Init());
        book->ShowNode(SKBlackBook::kPage);
        Firm().HandOutGiveAways(Firm().GetGiveAwaysLeft());
    }
    // Undoes SetUp in reverse: the book goes while the layer manager and the engine are still
    // there.
    void TearDown() override {
        book.reset();
        LayerManager::Shutdown();
        ShopTest::TearDown();
    }

    static Company& Firm() { return *GetGame().company; }
    // Returns the frame as one 0xRRGGBB value per pixel, row by row. It is empty if the camera
    // cannot begin, which the tests catch by checking the size before they index into it.
    std::vector<uint32_t> Draw() {
        const RwColour32 clear{0x10, 0x20, 0x30, 0xFF};
        RwCamera* camera = book->camera;
        if (!RwCamera_BeginUpdate(camera)) return {};
        // The clear has a begin and end pair of its own, closed before the book renders, so the
        // known colour lies under the whole page.
        RwCamera_Clear(camera, &clear, RW_CLEAR_FRAME_BUFFER | RW_CLEAR_DEPTH);
        RwCamera_EndUpdate(camera);
        book->Render();
        return test::ReadSurfaceRgb(camera->frameBuffer);
    }
    void Save(const std::vector<uint32_t>& frame, const std::string& name) const {
        // The height follows from the pixel count: 786432 pixels at a width of 1024 make 768 rows.
        Picture picture{width, int32_t(frame.size()) / width, 3, {}};
        for (uint32_t rgb : frame)
            picture.pixels.insert(picture.pixels.end(),
                                  {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)});
        EXPECT_TRUE(Mkdata_WritePng((output / name).string(), picture));
    }

    const std::filesystem::path output = std::filesystem::current_path();
    const int32_t width = 1024;
    const SKBlackBook::Layout layout = SKBlackBook::LayoutFor(1024, 768);
    // Made once the engine runs.
    std::unique_ptr<SKBlackBook> book;
};

// Reads single pixels of the drawn page at places counted from the layout: along the bar, beside
// it, at the page's edge and in the face.
TEST_F(GlBookTest, ThePageShowsTheDonsMoodOnItsBarAndHisFace) {
    struct Case {
        float mood;
        const char* face;
    };
    // The last mood lies above 1 to show that the bar stops at its full width.
    const Case cases[] = {
        {0.25f, "tx1_bb_donAggressive"}, {0.5f, "tx1_bb_donNeutral"}, {1.3f, "tx1_bb_donAllied"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mood);
        // The call takes a change, not a new value, so the current mood is subtracted: going from
        // 0.25 to 0.5 passes 0.25.
        Firm().ChangeDonDisposition(c.mood - Firm().GetDonDisposition());
        const std::vector<uint32_t> frame = Draw();
        ASSERT_EQ(frame.size(), size_t(1024 * 768));
        if (c.mood == 0.25f) Save(frame, "black_book_page_gl.png");
        auto at = [&](float x, float y) {
            return frame[size_t(int(y)) * size_t(width) + size_t(int(x))];
        };
        // A row through the bar's middle, pixel by pixel; the pixel the
        // filled part's edge cuts is not compared.
        const float left = layout.pageX + 158.0f;
        const float row = layout.pageY + 431.0f + 25.0f;
        // At 0.25 the edge falls at 48.5, so pixels 0 to 47 are filled, 48 is skipped and the rest
        // are grey. At 1.3 the product of 252.2 is cut to 194, so all the pixels compared must be
        // blue.
        const float filled = std::min(kBarWidth * c.mood, kBarWidth);
        int misses = 0;
        // Gives up after three wrong pixels, so that a misplaced bar does not report nearly two
        // hundred failures.
        for (int x = 0; x < int(kBarWidth) && misses < 3; ++x) {
            if (x == int(filled)) continue;
            const uint32_t expected = float(x) < filled ? kBarFilled : kBarRest;
            if (!test::RgbNear(at(left + float(x), row), expected, 2)) {
                ++misses;
                ADD_FAILURE() << "bar pixel " << x << ": "
                              << test::RgbNear(at(left + float(x), row), expected, 2).message();
            }
        }
        // The sheet goes on right of the bar and round the page.
        EXPECT_TRUE(test::RgbNear(at(left + kBarWidth + 1.0f, row), Sheet(), 2));
        EXPECT_TRUE(test::RgbNear(at(layout.pageX + 10.0f, layout.pageY + 10.0f), Sheet(), 2));
        // Two pixels left of the page the clear colour must remain, which pins the sheet's left
        // edge.
        EXPECT_TRUE(test::RgbNear(at(layout.pageX - 2.0f, layout.pageY + 10.0f), kClear, 2));
        // The face, 101 pixels square.
        const uint32_t face = Mkdata_BlackBookColour(std::string("Menus/BlackBook/") + c.face);
        ASSERT_NE(face, 0u);
        // An offset of 50 from the face's corner is the middle of its 101 pixels.
        EXPECT_TRUE(test::RgbNear(at(layout.pageX + 45.0f + 50.0f, layout.pageY + 422.0f + 50.0f),
                                  face, 2));
    }
}

// Draws the chooser at three pool sizes, each with a different mark chosen, and samples the pool's
// icon and all three marks.
TEST_F(GlBookTest, TheChooserShowsThePoolAndMarksTheGiveAwaysChosen) {
    const auto colour = [](const char* name) {
        return Mkdata_BlackBookColour(std::string("Menus/BlackBook/") + name);
    };
    struct Case {
        int32_t pool, chosen;
        const char* icon;
    };
    const Case cases[] = {
        {20, 0, "tex_mxg_almostEmpty"}, {50, 1, "tex_mxg_halfFull"}, {300, 2, "tex_mxg_Full"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pool);
        // Empties what the previous case bought, since the icon depends on the total left in the
        // pool.
        Firm().HandOutGiveAways(Firm().GetGiveAwaysLeft());
        Firm().BuyGiveAways(c.pool, 0);
        Firm().ChooseGiveAwaysEach(c.chosen);
        const std::vector<uint32_t> frame = Draw();
        ASSERT_EQ(frame.size(), size_t(1024 * 768));
        // Takes offsets from the chooser's corner and adds the corner itself.
        auto at = [&](float dx, float dy) {
            return frame[size_t(int(layout.chooserY + dy)) * size_t(width) +
                         size_t(int(layout.chooserX + dx))];
        };
        EXPECT_TRUE(test::RgbNear(at(6.0f + 43.0f, 5.0f + 43.0f), colour(c.icon), 2));
        for (int32_t mark = 0; mark < 3; ++mark) {
            // The marks are sampled at 38, 60 and 82 pixels down. The chosen one must be black and
            // the other two plain background, so a mark left over from the previous case would
            // fail.
            const uint32_t expected = mark == c.chosen ? 0x000000 : colour("tex_mxg_bckground");
            EXPECT_TRUE(test::RgbNear(at(113.0f, 38.0f + 22.0f * float(mark)), expected, 2))
                << "mark " << mark;
        }
    }
}

}  // namespace
}  // namespace book_gl_test
