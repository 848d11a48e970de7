// The staff pages drawn by OpenGL over the generated data. The allocation
// page of a level-2 shop after a girl was dropped on the first counter: her
// button in the slot, the tick on her row (another row selected), the
// three slots the shop cannot
// use and the absent shops' buttons blended with the cover colour; kept as
// "staff_allocation_gl.png" beside the test program. A level-1 shop's
// page, its slots' names readable beside their covers, as
// "staff_allocation_level1_gl.png". The staff page's
// morale bar of a girl at 150: the frame, the ramp up to 92 of its 185
// pixels and the cover shaded from its top to its bottom after it; kept as
// "staff_main_morale_gl.png".

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/camera.h"
#include "framework/ui/menu_globals.h"
#include "game/model/game_tables.h"
#include "game/model/girl_def.h"
#include "game/model/page_ids.h"
#include "game/screens/organiser/staff_main_page.h"
#include "tests/game/screens/organiser/staff_alloc/staff_fixture.h"
#include "tests/support/gl/gl_window.h"
#include "tests/support/rgb_near.h"
#include "tests/support/surface_pixels.h"
#include "tools/mkdata/loading_pictures.h"
#include "tools/mkdata/pda_staff_pages.h"

namespace staff_test {
namespace {

constexpr int32_t kWidth = 1024;
constexpr uint8_t kCover[4] = {130, 153, 222, 170};
constexpr uint32_t kClear = 0x102030;

uint32_t Rgb(const std::array<float, 4>& c) {
    return uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | uint32_t(c[2]);
}

// The cover colour blended over what lay below at its alpha.
uint32_t Covered(uint32_t below) {
    uint32_t out = 0;
    const float a = float(kCover[3]) / 255.0f;
    for (int k = 0; k < 3; ++k) {
        const float under = float(below >> (16 - 8 * k) & 0xFF);
        out |= uint32_t(under * (1.0f - a) + float(kCover[k]) * a + 0.5f) << (16 - 8 * k);
    }
    return out;
}

struct Corner {
    float x, y;
    uint32_t rgb;
};

// The colour a linear shading over the triangle gives at (x, y).
uint32_t Shaded(const Corner (&t)[3], float x, float y) {
    const float d = (t[1].y - t[2].y) * (t[0].x - t[2].x) + (t[2].x - t[1].x) * (t[0].y - t[2].y);
    const float a = ((t[1].y - t[2].y) * (x - t[2].x) + (t[2].x - t[1].x) * (y - t[2].y)) / d;
    const float b = ((t[2].y - t[0].y) * (x - t[2].x) + (t[0].x - t[2].x) * (y - t[2].y)) / d;
    const float weights[3] = {a, b, 1.0f - a - b};
    uint32_t out = 0;
    for (int k = 0; k < 3; ++k) {
        float c = 0.0f;
        for (int v = 0; v < 3; ++v) c += weights[v] * float(t[v].rgb >> (16 - 8 * k) & 0xFF);
        out |= uint32_t(c + 0.5f) << (16 - 8 * k);
    }
    return out;
}

// The morale ramp, 185 x 12, at a point inside it: red to orange over its
// left half, orange to green over its right, each half two triangles of
// the strip along its diagonal from bottom left to top right.
uint32_t Ramp(float x, float y) {
    constexpr float kHalf = 92.5f, kHeight = 12.0f;
    const float left = x < kHalf ? 0.0f : kHalf;
    const uint32_t top[3] = {0xA00000, 0xC83200, 0x00A000};
    const uint32_t bottom[3] = {0xC80000, 0xFF6400, 0x00C800};
    const int i = x < kHalf ? 0 : 1;
    const Corner above[3] = {
        {left, 0, top[i]}, {left, kHeight, bottom[i]}, {left + kHalf, 0, top[i + 1]}};
    const Corner below[3] = {{left, kHeight, bottom[i]},
                             {left + kHalf, 0, top[i + 1]},
                             {left + kHalf, kHeight, bottom[i + 1]}};
    const bool inAbove = (x - left) / kHalf + y / kHeight < 1.0f;
    return inAbove ? Shaded(above, x, y) : Shaded(below, x, y);
}

const PdaButtonSpec& ButtonNamed(const std::string& name) {
    for (const PdaButtonSpec& b : Mkdata_StaffAllocationPage().buttons)
        if (b.name == name) return b;
    ADD_FAILURE() << name;
    return Mkdata_StaffAllocationPage().buttons.front();
}

class GlStaffPagesTest : public StaffPageTest {
protected:
    GlStaffPagesTest() : StaffPageTest(test::ShellBackend::OpenGl) {}

    std::vector<uint32_t> Draw(MenuPage& page) {
        const RwColour32 clear{0x10, 0x20, 0x30, 0xFF};
        RwCamera* camera = page.camera;
        if (!RwCamera_BeginUpdate(camera)) return {};
        RwCamera_Clear(camera, &clear, RW_CLEAR_FRAME_BUFFER | RW_CLEAR_DEPTH);
        RwCamera_EndUpdate(camera);
        page.Render();
        return test::ReadSurfaceRgb(camera->frameBuffer);
    }
    void Save(const std::vector<uint32_t>& frame, const std::string& name) const {
        EXPECT_TRUE(test::WriteFramePng((output / name).string(), frame, kWidth,
                                        int32_t(frame.size()) / kWidth));
    }

    const std::filesystem::path output = std::filesystem::current_path();
};

TEST_F(GlStaffPagesTest, AllocationOfALevelTwoShopWithAGirlOnTheFirstCounter) {
    model_kit::ModelSpec spec;
    spec.shops = {{0, 2, 0}};
    spec.hired = {0, 1};
    BuildModel(spec);
    SetStaffListKind(1);
    OpenAt(kAllocation);
    StaffAllocationPage& page = Allocation();
    page.PickUp(0);
    page.ClickSlot(0);
    ASSERT_EQ(page.Duties(kView0)[0].staffId, 0);
    // The next girl selected, so the selection frame leaves the first row;
    // the button is up, so her pick-up ends at once.
    page.PickUp(1);
    page.Update(0.0f);
    ASSERT_FALSE(page.Drag().active);
    const std::vector<uint32_t> frame = Draw(page);
    ASSERT_EQ(frame.size(), size_t(kWidth * 768));
    Save(frame, "staff_allocation_gl.png");
    const float ox = page.anchorX, oy = page.anchorY;
    const auto at = [&](float x, float y) {
        return frame[size_t(int32_t(oy + y) * kWidth + int32_t(ox + x))];
    };
    const uint32_t background = Rgb(Mkdata_StaffAllocationPage().colour);

    // Her button (a letter on her colour) fills the slot; its corner shows her colour.
    const uint32_t girlColour = 0x303030;
    EXPECT_TRUE(test::RgbNear(at(288 + 3, 241 + 3), girlColour, 2));
    EXPECT_TRUE(test::RgbNear(at(288 + 56, 241 + 46), girlColour, 2));
    // The tick on her row only; the second row is framed as selected.
    EXPECT_TRUE(test::RgbNear(at(70 + 45 + 7, 206 + 37.5f + 6), 0x30C040, 2));
    EXPECT_FALSE(test::RgbNear(at(70 + 45 + 7, 270 + 37.5f + 6), 0x30C040, 2));
    // The cover's areas left of and above each slot: clear on the first
    // counter, blended on the other three.
    const struct {
        float x, y;
        bool covered;
    } slots[] = {{288, 241, false}, {487, 241, true}, {487, 337, true}, {288, 337, true}};
    for (const auto& slot : slots) {
        SCOPED_TRACE(slot.x + slot.y);
        const uint32_t expected = slot.covered ? Covered(background) : background;
        EXPECT_TRUE(test::RgbNear(at(slot.x - 100, slot.y - 20), expected, 2));
    }
    // The absent shops' buttons covered, the shop's own framed; each read
    // left of its caption.
    const auto beside = [&](const PdaButtonSpec& b) { return at(b.x + 6, b.y + b.height / 2); };
    for (const char* name : {"shop2-btn", "shop3-btn", "shop4-btn"}) {
        const PdaButtonSpec& b = ButtonNamed(name);
        EXPECT_TRUE(test::RgbNear(beside(b), Covered(Rgb(b.colour)), 2)) << name;
    }
    const PdaButtonSpec& own = ButtonNamed("shop1-btn");
    EXPECT_FALSE(test::RgbNear(beside(own), Covered(Rgb(own.colour)), 2));
    // Outside the page: the clear colour.
    EXPECT_TRUE(test::RgbNear(frame[size_t(10 * kWidth + 10)], kClear, 2));
}

// Where the page names a duty slot: words on the page or a button's caption.
struct Named {
    float x, y, width, height;
};
Named PlaceOfName(const std::string& text) {
    const PdaPageSpec& page = Mkdata_StaffAllocationPage();
    for (const PdaPageWords& w : page.words)
        if (w.text == text) return {w.x, w.y, w.width, w.height};
    for (const PdaButtonSpec& b : page.buttons)
        if (b.caption == text) return {b.x, b.y, b.width, b.height};
    ADD_FAILURE() << text;
    return {};
}

// A level-1 shop's page covers the three slots the shop cannot use; the
// slots' names still read white, uncovered.
TEST_F(GlStaffPagesTest, TheSlotsNamesShowOverALevelOneShopsCovers) {
    model_kit::ModelSpec spec;
    spec.shops = {{0, 1, 0}};
    spec.hired = {0};
    BuildModel(spec);
    SetStaffListKind(1);
    OpenAt(kAllocation);
    StaffAllocationPage& page = Allocation();
    const std::vector<uint32_t> frame = Draw(page);
    ASSERT_EQ(frame.size(), size_t(kWidth * 768));
    Save(frame, "staff_allocation_level1_gl.png");
    for (const char* name : {"Till 1", "Till 2", "Cook", "Clean"}) {
        const Named place = PlaceOfName(name);
        int white = 0;
        for (float y = place.y; y < place.y + place.height; ++y)
            for (float x = place.x; x < place.x + place.width; ++x) {
                const uint32_t pixel =
                    frame[size_t(int32_t(page.anchorY + y) * kWidth + int32_t(page.anchorX + x))];
                white += test::RgbNear(pixel, 0xFFFFFF, 24);
            }
        EXPECT_GT(white, 20) << name;
    }
}

TEST_F(GlStaffPagesTest, TheStaffPageShowsAGirlsMoraleOfOneHundredAndFifty) {
    model_kit::ModelSpec spec;
    spec.hired = {0};
    BuildModel(spec);
    GetGirlDef(0)->morale = 150.0f;
    SetStaffListKind(1);
    OpenAt(PdaPageId::StaffMain);
    auto& page = *static_cast<StaffMainPage*>(organiser->FindPage(PdaPageId::StaffMain));
    const std::vector<uint32_t> frame = Draw(page);
    ASSERT_EQ(frame.size(), size_t(kWidth * 768));
    Save(frame, "staff_main_morale_gl.png");
    // Pixel (x, y) of the bar; shading is sampled at the pixel's own
    // coordinates, as Direct3D 9 places pixel centres.
    const int32_t left = int32_t(page.anchorX) + 352, top = int32_t(page.anchorY) + 419;
    const auto at = [&](int32_t x, int32_t y) {
        return frame[size_t((top + y) * kWidth + left + x)];
    };
    const uint32_t frameColour = 0x910000;
    EXPECT_TRUE(test::RgbNear(at(-1, 5), frameColour, 2));
    EXPECT_TRUE(test::RgbNear(at(185, 5), frameColour, 2));
    EXPECT_TRUE(test::RgbNear(at(40, -1), frameColour, 2));
    EXPECT_TRUE(test::RgbNear(at(140, 12), frameColour, 2));
    // trunc(150 / 300 x 185) = 92 pixels of ramp, the cover from the 93rd.
    constexpr int32_t kShown = 92;
    for (int32_t x : {0, 10, 50, 91}) {
        for (int32_t y : {1, 6, 10}) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            const uint32_t ramp = Ramp(float(x), float(y));
            EXPECT_TRUE(test::RgbNear(at(x, y), ramp, 2)) << std::hex << at(x, y) << " " << ramp;
        }
    }
    for (int32_t x : {kShown, 120, 184}) {
        for (int32_t y : {0, 5, 11}) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            const float t = float(y) / 12.0f;
            const auto mix = [t](float from, float to) {
                return uint32_t(from + (to - from) * t + 0.5f);
            };
            const uint32_t cover = mix(150, 220) << 16 | mix(150, 220) << 8 | mix(200, 255);
            EXPECT_TRUE(test::RgbNear(at(x, y), cover, 2)) << std::hex << at(x, y) << " " << cover;
        }
    }
}

}  // namespace
}  // namespace staff_test
