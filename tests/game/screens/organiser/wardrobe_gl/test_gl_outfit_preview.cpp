// The staff clothing page's preview drawn by OpenGL over the generated data:
// the girl (her body and hair prelit in their own colours) lies inside the
// 202 x 293 target; the hat, once tried on, shows lit at her head above her
// body; clothes covering the hair leave no pixel of the
// hair's colour. Kept as "staff_clothing_preview_gl.png" (the hat on) beside
// the test program.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/camera.h"
#include "tests/game/screens/organiser/wardrobe/wardrobe_fixture.h"
#include "tests/support/gl/gl_window.h"
#include "tests/support/rgb_near.h"
#include "tests/support/surface_pixels.h"

namespace wardrobe_test {
namespace {

constexpr int32_t kWidth = 1024;

uint32_t Rgb(uint32_t rgba) { return rgba >> 8; }

// An item without prelit colours facing the light, which stands behind the
// camera at 0.8 of white.
uint32_t Lit(uint32_t rgb) {
    uint32_t out = 0;
    for (int shift : {16, 8, 0}) out |= uint32_t(float(rgb >> shift & 0xFF) * 0.8f + 0.5f) << shift;
    return out;
}

// Where the pixels of a colour lie, and how many there are.
struct Extent {
    int32_t left = kWidth, top = 1 << 20, right = -1, bottom = -1;
    int count = 0;
};

Extent Find(const std::vector<uint32_t>& frame, uint32_t rgb) {
    Extent e;
    for (size_t i = 0; i < frame.size(); ++i) {
        if (!test::RgbWithin(frame[i], rgb, 2)) continue;
        const int32_t x = int32_t(i) % kWidth, y = int32_t(i) / kWidth;
        e.left = std::min(e.left, x);
        e.right = std::max(e.right, x);
        e.top = std::min(e.top, y);
        e.bottom = std::max(e.bottom, y);
        ++e.count;
    }
    return e;
}

class GlOutfitPreviewTest : public WardrobeTest {
protected:
    GlOutfitPreviewTest() : WardrobeTest(test::ShellBackend::OpenGl) {}

    std::vector<uint32_t> Draw() {
        StaffClothingPage& page = Page();
        const RwColour32 clear{0x10, 0x20, 0x30, 0xFF};
        RwCamera* camera = page.camera;
        if (!RwCamera_BeginUpdate(camera)) return {};
        RwCamera_Clear(camera, &clear, RW_CLEAR_FRAME_BUFFER | RW_CLEAR_DEPTH);
        RwCamera_EndUpdate(camera);
        page.Render();
        return test::ReadSurfaceRgb(camera->frameBuffer);
    }
    // Inside the preview's rectangle on the screen.
    void ExpectInsideTarget(const Extent& e) const {
        const int32_t left = int32_t(Page().anchorX) + StaffClothingPage::kTargetX;
        const int32_t top = int32_t(Page().anchorY) + StaffClothingPage::kTargetY;
        EXPECT_GE(e.left, left);
        EXPECT_GE(e.top, top);
        EXPECT_LT(e.right, left + StaffClothingPage::kTargetWidth);
        EXPECT_LT(e.bottom, top + StaffClothingPage::kTargetHeight);
    }

    // The program's folder, before the fixture moves into the test's own.
    const std::filesystem::path output = std::filesystem::current_path();
};

TEST_F(GlOutfitPreviewTest, TheGirlInHerTargetWithAHatOnAndHerHairUnderCoveringClothes) {
    const GirlDef& girl = *GetGirlDef(kGirl);
    const uint32_t body = Rgb(Mkdata_GirlColour(kGirl));
    const uint32_t hair = Rgb(Mkdata_AccessoryColour(girl.GetEquipped(kOutfitSlotHair)));
    const uint32_t hat = Lit(Rgb(Mkdata_AccessoryColour(kMkdataHeadItem)));
    StockWardrobe({{kMkdataHeadItem, 1}, {kMkdataHairCoveringClothes, 1}});
    OpenFor(kGirl);

    std::vector<uint32_t> frame = Draw();
    ASSERT_EQ(frame.size(), size_t(kWidth * 768));
    const Extent bodyShown = Find(frame, body);
    EXPECT_GT(bodyShown.count, 50);
    ExpectInsideTarget(bodyShown);
    EXPECT_GT(Find(frame, hair).count, 50);
    EXPECT_EQ(Find(frame, hat).count, 0);

    test::PageDriver::Fire(Page(), "accesories");
    test::PageDriver::Fire(Page(), "clothing2");
    frame = Draw();
    EXPECT_TRUE(test::WriteFramePng((output / "staff_clothing_preview_gl.png").string(), frame,
                                    kWidth, int32_t(frame.size()) / kWidth));
    const Extent hatShown = Find(frame, hat);
    EXPECT_GT(hatShown.count, 50);
    ExpectInsideTarget(hatShown);
    EXPECT_LT(hatShown.bottom, bodyShown.top + (bodyShown.bottom - bodyShown.top) / 6)
        << "at her head";

    test::PageDriver::Fire(Page(), "clothes");
    test::PageDriver::Fire(Page(), "clothing2");
    frame = Draw();
    EXPECT_EQ(Find(frame, hair).count, 0);
    EXPECT_GT(Find(frame, Rgb(Mkdata_AccessoryColour(kMkdataHairCoveringClothes))).count, 50);
}

}  // namespace
}  // namespace wardrobe_test
