// The menu of an owned store site, with a second shop in the city, drawn by
// OpenGL at (400, 300) in an 800 x 600 window: each icon in its own colour
// at its place above the centre, the sale's icon on top, nothing at the
// centre, and the hovered icon under the white highlight a quarter second
// into its pulse (alpha 200). The icons' colours are read below their words.
// Kept as "context_menu_site_gl.png".

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/camera.h"
#include "framework/app/input_manager.h"
#include "framework/app/mouse_device.h"
#include "framework/app/video_subsystem.h"
#include "framework/scene/layer_manager.h"
#include "framework/ui/menu_camera.h"
#include "game/screens/context_menu.h"
#include "tests/support/gl/gl_window.h"
#include "tests/support/rgb_near.h"
#include "tests/support/shop/shop_fixture.h"
#include "tests/support/surface_pixels.h"
#include "tools/mkdata/context_menu_data.h"
#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/loading_pictures.h"

namespace context_menu_gl_test {
namespace {

constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 600;
constexpr uint32_t kClear = 0x102030;

uint32_t IconRgb(int icon) { return Mkdata_ContextIconRgba(icon) >> 8; }

// The icon under the highlight: white at the glow's alpha there times the
// pulse's 200.
uint32_t Highlighted(int icon, float glow) {
    const float a = (glow / 255.0f) * (200.0f / 255.0f);
    const uint32_t rgb = IconRgb(icon);
    uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
        const float c = float(rgb >> shift & 0xFF) * (1.0f - a) + 255.0f * a;
        out |= uint32_t(c + 0.5f) << shift;
    }
    return out;
}

class GlContextMenuTest : public shop_test::ShopTest {
protected:
    GlContextMenuTest() : ShopTest(test::ShellBackend::OpenGl) {}

    void SetUp() override {
        ShopTest::SetUp();
        ASSERT_TRUE(video->Resize(kWidth, kHeight));
        ASSERT_TRUE(LayerManager::Init());
        ASSERT_TRUE(input.SetEnabled(true));
        app->input = &input;
        menu = std::make_unique<ContextMenu>();
        ASSERT_TRUE(menu->Init());
        clearCamera = CreateMenuCamera();
        ASSERT_NE(clearCamera, nullptr);
    }
    void TearDown() override {
        DestroyWindowCamera(clearCamera);
        menu.reset();
        scene.reset();
        app->input = nullptr;
        app->SetCursorTexture(nullptr);
        LayerManager::Shutdown();
        ShopTest::TearDown();
    }

    std::vector<uint32_t> Draw() {
        const RwColour32 clear{0x10, 0x20, 0x30, 0xFF};
        if (!RwCamera_BeginUpdate(clearCamera)) return {};
        RwCamera_Clear(clearCamera, &clear, RW_CLEAR_FRAME_BUFFER | RW_CLEAR_DEPTH);
        RwCamera_EndUpdate(clearCamera);
        menu->Render();
        return test::ReadSurfaceRgb(video->GetFrameRaster());
    }
    void Save(const std::vector<uint32_t>& frame, const char* name) const {
        EXPECT_TRUE(test::WriteFramePng((output / name).string(), frame, kWidth, kHeight));
    }

    // Where the test runs, before the fixture moves into its data directory.
    const std::filesystem::path output = std::filesystem::current_path();
    InputManager input{&window};
    std::unique_ptr<ContextMenu> menu;
    std::unique_ptr<shop_test::TestShopScene> scene;
    RwCamera* clearCamera = nullptr;
};

TEST_F(GlContextMenuTest, AnOwnedSitesMenuShowsItsIconsAndTheHoveredOnesHighlight) {
    scene = MakeScene(ShopAt(1, 0));
    ShopAt(1, 1);
    CityMenuTarget site;
    site.shopScene = scene.get();
    menu->OpenCity(site, ContextMenu::kStoreSite, 400, 300);
    menu->LayOut();
    MouseDevice* mouse = input.GetMouse();
    mouse->SetX(336 + 5);
    mouse->SetY(268 - 5);
    ASSERT_TRUE(menu->OnMouse(mouse, 1, 0, 0, 0, 0));
    ASSERT_EQ(menu->GetHovered(), 22);
    menu->Update(0.25f);

    const std::vector<uint32_t> frame = Draw();
    ASSERT_EQ(frame.size(), size_t(kWidth * kHeight));
    Save(frame, "context_menu_site_gl.png");
    auto at = [&](int x, int y) { return frame[size_t(y) * size_t(kWidth) + size_t(x)]; };
    struct Probe {
        const char* what;
        int x, y;
        uint32_t rgb;
    };
    const Probe probes[] = {
        {"enter, above the centre", 400, 284, IconRgb(24)},
        {"its top-left corner", 377, 245, IconRgb(24)},
        {"just above it", 400, 243, kClear},
        {"open or close, right", 464, 284, IconRgb(23)},
        {"its right edge", 487, 268, IconRgb(23)},
        {"past it", 489, 268, kClear},
        {"sell, on top", 400, 220, IconRgb(27)},
        // The glow's alpha 16.5 of its 31.5 texels below its middle.
        {"advertise under the highlight", 336, 284, Highlighted(22, 184.0f)},
        {"the centre", 400, 300, kClear},
        {"below", 400, 340, kClear},
    };
    for (const Probe& p : probes) EXPECT_TRUE(test::RgbNear(at(p.x, p.y), p.rgb, 2)) << p.what;
}

}  // namespace
}  // namespace context_menu_gl_test
