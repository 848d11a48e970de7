// The main page drawn by OpenGL in a 1024 x 768 window after two Tabs: every
// button in its colour with its caption at its design rectangle moved to the
// menu origin (112, 84), and the focus image's frame on the accounts button. The frame
// is written as "main_page_gl.png" beside the test program.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <png.h>

#include "engine/core/camera.h"
#include "framework/app/key_codes.h"
#include "game/fakes/fake_game.h"
#include "game/screens/organiser/main_page.h"
#include "tests/support/gl/gl_engine.h"
#include "tests/support/gl/gl_menu_fixture.h"
#include "tests/support/gl/gl_window.h"
#include "tools/mkdata/pda_main_page.h"

namespace {

constexpr int32_t kWidth = 1024, kHeight = 768;
constexpr float kOriginX = 112.0f, kOriginY = 84.0f;
// How far the focus frame may sit from the button's edges.
constexpr int32_t kFocusSlack = 2;

uint32_t Rgb(const std::array<float, 4>& c) {
    return uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | uint32_t(c[2]);
}

bool Near(uint32_t a, uint32_t b) {
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 2) return false;
    return true;
}

class GlMainPageTest : public test::GlMenuFixture {
protected:
    GlMainPageTest() : GlMenuFixture(kWidth, kHeight) {}
    void SetUp() override {
        ASSERT_TRUE(StartEngine());
        ASSERT_TRUE(Mkdata_WriteMainPage(tree.root()));
        ASSERT_TRUE(StartToolkit());
        StartApplication(std::make_unique<test::GlWindowVideo>(engine.camera, kWidth, kHeight));
    }
    void TearDown() override {
        page.reset();
        GlMenuFixture::TearDown();
    }

    std::unique_ptr<MainPage> page;
};

TEST_F(GlMainPageTest, TwoTabsFrameTheAccountsButtonOverTheButtonsInTheirColours) {
    page = std::make_unique<MainPage>();
    ASSERT_TRUE(page->Init());
    page->active = true;
    ASSERT_TRUE(page->OnActivate(true));
    EXPECT_FLOAT_EQ(page->anchorX, kOriginX);
    EXPECT_FLOAT_EQ(page->anchorY, kOriginY);
    ASSERT_TRUE(page->OnKey(nullptr, KeyCode::Tab, true));
    ASSERT_TRUE(page->OnKey(nullptr, KeyCode::Tab, true));
    page->Advance(0.0f);
    RwCamera_Clear(engine.camera, &test::kFrameClear, RW_CLEAR_FRAME_BUFFER | RW_CLEAR_DEPTH);
    ASSERT_TRUE(page->Render());
    const std::vector<uint32_t> frame = engine.ReadFrame();
    ASSERT_EQ(frame.size(), size_t(kWidth * kHeight));
    EXPECT_TRUE(
        test::WriteFramePng((previous / "main_page_gl.png").string(), frame, kWidth, kHeight));
    const auto at = [&](float x, float y) {
        return frame[size_t(int32_t(y) * kWidth + int32_t(x))];
    };

    const uint32_t focus = Rgb(kPdaFocusColour);
    for (const PdaButtonSpec& b : Mkdata_MainPage().buttons) {
        SCOPED_TRACE(b.name);
        const float x = kOriginX + b.x, y = kOriginY + b.y;
        const bool focused = b.name == "mm_accounts-btn";
        // Above the caption the button's colour shows, the focus frame's too;
        // across the middle, the caption's white.
        EXPECT_TRUE(Near(at(x + b.width / 2, y + b.height / 4), Rgb(b.colour)))
            << std::hex << at(x + b.width / 2, y + b.height / 4);
        int captionPixels = 0;
        for (float px = x; px < x + b.width; ++px)
            captionPixels += Near(at(px, y + b.height / 2), 0xFFFFFF) ? 1 : 0;
        EXPECT_GT(captionPixels, 0);
        // Just inside each edge: the frame on the focused button only.
        const float in = float(kFocusSlack) + 1.0f;
        for (const auto& [px, py] : {std::pair{x + in, y + b.height / 2},
                                     {x + b.width - in, y + b.height / 2},
                                     {x + b.width / 2, y + in},
                                     {x + b.width / 2, y + b.height - in}}) {
            EXPECT_TRUE(Near(at(px, py), focused ? focus : Rgb(b.colour)))
                << px << ", " << py << ": " << std::hex << at(px, py);
        }
        // Just outside: the page.
        EXPECT_TRUE(Near(at(x - in, y + b.height / 2), Rgb(Mkdata_MainPage().colour)));
        EXPECT_TRUE(Near(at(x + b.width / 2, y - in), Rgb(Mkdata_MainPage().colour)));
    }
}

}  // namespace
