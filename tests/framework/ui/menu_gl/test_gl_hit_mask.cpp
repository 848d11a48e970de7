// A menu page drawn by OpenGL off-screen builds its hit mask from the
// pixels it drew over the key colour: a press on a drawn pixel is taken, one
// on a key-coloured pixel of the page goes to the screens below. The frame
// is written as "menu_hit_mask.png" beside the test program.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/2d/kit.h"
#include "engine/2d/player.h"
#include "engine/core/camera.h"
#include "engine/core/file_system.h"
#include "engine/core/image/surface.h"
#include "framework/app/input_manager.h"
#include "framework/app/main_framework.h"
#include "framework/app/mouse_device.h"
#include "framework/scene/fw_records.h"
#include "framework/scene/layer_manager.h"
#include "framework/scene/scene_context.h"
#include "framework/ui/menu_page.h"
#include "platform/win32/fake_window.h"
#include "tests/support/anm_data.h"
#include "tests/support/file_fixture.h"
#include "tests/support/gl/gl_engine.h"
#include "tests/support/gl/gl_window.h"

namespace {

using namespace test;

constexpr int32_t kSize = 64;
// The page's figure, in page (and, at the top-left, screen) pixels.
constexpr int32_t kBoxX0 = 5, kBoxY0 = 6, kBoxX1 = 25, kBoxY1 = 20;

bool AttachCameraRecords() { return RegisterFrameworkPlugins({FW_ID_CAMERA, 0}) == 1; }

class MaskPage : public MenuPage {
public:
    int GetID() override { return 0x8004; }
};

// A 40 x 30 page holding one red box; the rest of it is not drawn.
PlayerData BoxPage() {
    PlayerData data;
    data.bounds = {0, 0, 40, 30};
    data.scene = SceneData{Group({Figure(0)}), {FilledBox(kBoxX0, -kBoxY1, kBoxX1, -kBoxY0)}};
    TrackData track;
    track.entries = {{{}, -1}};
    track.frames = {{0.0f, {}}};
    data.tracks = {track};
    return data;
}

class GlHitMaskTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::current_path(tree.root());
        ASSERT_TRUE(engine.Start(AttachCameraRecords));
        ASSERT_TRUE(MountTree(tree));
        ASSERT_TRUE(LayerManager::Init());
        ASSERT_EQ(Rt2dKit_Open(engine.camera), 1);
        ASSERT_EQ(Rt2dPlayer_OpenModule(), 1);
        Rt2dKit_SetCamera(nullptr);
        video = std::make_unique<test::GlWindowVideo>(engine.camera, kSize, kSize);
        app = CreateMainFramework("");
        app->video = video.get();
        app->input = new InputManager(&window);
    }
    void TearDown() override {
        page.reset();
        app->video = nullptr;
        app->Shutdown();
        delete app;
        SceneContext_Reset();
        Rt2dPlayer_CloseModule();
        Rt2dKit_Close();
        LayerManager::Shutdown();
        RwFileSys_CloseManager();
        engine.Stop();
        std::filesystem::current_path(previous);
    }

    std::filesystem::path previous = std::filesystem::current_path();
    TempTree tree;
    GlEngine engine{kSize};
    win32::FakeWindow window{kSize, kSize};
    std::unique_ptr<test::GlWindowVideo> video;
    MainFramework* app = nullptr;
    std::unique_ptr<MaskPage> page;

    // The box page written, loaded at that anchor and its mask built.
    void LoadMaskedPage(MenuPage::AnchorMode anchor, float x, float y) {
        const ByteBuilder chunk = PlayerChunk(BoxPage());
        tree.write("Menus/box_&.anm", std::string(chunk.data(), chunk.data() + chunk.size()));
        page = std::make_unique<MaskPage>();
        ASSERT_TRUE(page->Init());
        page->anchorMode = anchor;
        page->SetAnchorX(x);
        page->SetAnchorY(y);
        ASSERT_TRUE(page->LoadAnimation("Menus/box.anm", true));
        ASSERT_TRUE(page->BuildHitMask());
    }
};

TEST_F(GlHitMaskTest, APressOnADrawnPixelIsTakenAndOneOnTheKeyColourIsNot) {
    LoadMaskedPage(MenuPage::AnchorMode::TopLeft, 0.0f, 0.0f);

    const std::vector<uint32_t> frame = engine.ReadFrame();
    ASSERT_EQ(frame.size(), size_t(kSize * kSize));
    EXPECT_TRUE(
        test::WriteFramePng((previous / "menu_hit_mask.png").string(), frame, kSize, kSize));
    EXPECT_EQ(frame[size_t(10 * kSize + 10)], 0xFF0000u);
    EXPECT_EQ(frame[size_t(25 * kSize + 30)], 0xFE00FEu);
    ASSERT_EQ(page->hitMaskWidth, 40);
    ASSERT_EQ(page->hitMaskHeight, 30);

    // Every page pixel's bit follows the frame; the box's inside is set.
    int32_t set = 0;
    for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 40; ++x) {
            const bool bit = (page->hitMask[size_t(y * 5 + x / 8)] >> (x % 8)) & 1;
            EXPECT_EQ(bit, frame[size_t(y * kSize + x)] != 0xFE00FEu) << x << ", " << y;
            set += bit;
        }
    EXPECT_GE(set, (kBoxX1 - kBoxX0 - 2) * (kBoxY1 - kBoxY0 - 2));
    EXPECT_LE(set, (kBoxX1 - kBoxX0 + 2) * (kBoxY1 - kBoxY0 + 2));

    MouseDevice* mouse = app->input->GetMouse();
    const struct {
        int32_t x, y;
        bool taken;
    } presses[] = {{10, 10, true},
                   {kBoxX1 - 2, kBoxY1 - 2, true},
                   {30, 25, false},
                   {kBoxX0 - 2, 10, false},
                   {50, 50, false}};
    for (const auto& p : presses) {
        mouse->SetX(p.x);
        mouse->SetY(p.y);
        EXPECT_EQ(page->OnMouse(mouse, 0, 0, 0, 1, 0), p.taken) << p.x << ", " << p.y;
        page->OnMouse(mouse, 0, 0, 0, 0, 1);
    }
}

// A page dragged partly off the screen: its pixels beyond the frame stay
// clear instead of being read from past the copied image.
TEST_F(GlHitMaskTest, APagePartlyOffTheScreenKeepsItsOuterPixelsClear) {
    LoadMaskedPage(MenuPage::AnchorMode::Explicit, 44.0f, 50.0f);
    const std::vector<uint32_t> frame = engine.ReadFrame();
    ASSERT_EQ(page->hitMaskWidth, 40);
    for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 40; ++x) {
            const int32_t sx = 44 + x, sy = 50 + y;
            const bool bit = (page->hitMask[size_t(y * 5 + x / 8)] >> (x % 8)) & 1;
            const bool drawn =
                sx < kSize && sy < kSize && frame[size_t(sy * kSize + sx)] != 0xFE00FEu;
            EXPECT_EQ(bit, drawn) << x << ", " << y;
        }
    EXPECT_TRUE((page->hitMask[size_t(10 * 5 + 10 / 8)] >> (10 % 8)) & 1);  // (54, 60)
}

}  // namespace
