// The customers' figure in the generated shop through "Cam01", drawn by
// OpenGL: its body where its position projects, again after a second's walk,
// with its thought picture above its head. The picture is kept as
// "shop_actor_gl.png".

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/image/texture.h"
#include "engine/core/surface_record.h"
#include "engine/core/xform.h"
#include "engine/world/world.h"
#include "framework/scene/inches.h"
#include "framework/scene/layer_manager.h"
#include "framework/scene/scene_names.h"
#include "framework/scene/scene_projection.h"
#include "game/shop/camera_frame.h"
#include "game/shop/thought_icon.h"
#include "tests/game/shop/actor_fixture.h"
#include "tests/support/gl/gl_engine.h"
#include "tests/support/shop/actor_test_seam.h"
#include "tests/support/shop_scene_test_seam.h"
#include "tests/support/surface_pixels.h"
#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/loading_pictures.h"
#include "tools/mkdata/palette.h"

namespace shop_test {
namespace {

// Compares single pixels of frames read back from an OpenGL render with the flat colours the test
// data is painted in. SetUp builds the scene, borrows its camera and gives thought picture 0 a
// plain colour. The test then moves the actor, calls Draw for a frame and asks PixelAt for the
// colour where a world point lands. Draw and PixelAt share the one camera, so a point is looked up
// through the same view that rendered it.
constexpr uint32_t kBody = mkdata::palette::CustomerBody(0);
// 0xRRGGBB, as the frames are compared; SetUp shifts it up a byte and adds full alpha, giving
// 0x20C020FF for the texture.
constexpr uint32_t kBubble = 0x20C020;
constexpr float kMidBody = 33.0f;

// Compares the three colour bytes separately and ignores the top byte. The tolerance is inclusive:
// at 12, a channel of 0x20 matches 0x2C but not 0x2D.
bool Near(uint32_t a, uint32_t b, int tolerance) {
    for (int shift : {0, 8, 16}) {
        const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        if (d > tolerance || d < -tolerance) return false;
    }
    return true;
}

bool WritePng(const std::string& path, const std::vector<uint32_t>& frame, int32_t width) {
    // A width of zero or less gives height 0 instead of a division by zero.
    const int32_t height = width > 0 ? int32_t(frame.size()) / width : 0;
    Picture picture{width, height, 3, std::vector<uint8_t>(frame.size() * 3)};
    for (size_t i = 0; i < frame.size(); ++i) {
        // Red sits in bits 16 to 23 and is written first; the casts drop the higher bits.
        picture.pixels[i * 3] = uint8_t(frame[i] >> 16);
        picture.pixels[i * 3 + 1] = uint8_t(frame[i] >> 8);
        picture.pixels[i * 3 + 2] = uint8_t(frame[i]);
    }
    return Mkdata_WritePng(path, picture);
}

class GlActorTest : public ActorTest {
protected:
    GlActorTest() : ActorTest(test::ShellBackend::OpenGl) {}

    void SetUp() override {
        ActorTest::SetUp();
        ASSERT_TRUE(LayerManager::Init());
        scene = LoadedScene(1);
        ASSERT_NE(scene, nullptr);
        ASSERT_FALSE(scene->Cameras().ShopViews().empty());
        camera = scene->Cameras().ShopViews().front()->camera;
        ASSERT_STREQ(GetXformName(camera->object.xform), "Cam01");
        ASSERT_EQ(scene->Cameras().Current(), camera);
        bubble = mkdata::BuildTexture("bubble", 4, 4, (kBubble << 8) | 0xFF, false);
        ShopSceneTestSeam::ShowThoughtIconAs(*scene, 0, bubble);
    }
    // Also runs when an assertion in SetUp stopped it early, so the bubble and the scene may still
    // be null here. The actor stops while its scene exists, and the scene goes before the layer
    // manager and the base fixture's shell.
    void TearDown() override {
        actor.Stop();
        if (bubble) RwTex_Release(bubble);
        scene.reset();
        LayerManager::Shutdown();
        ActorTest::TearDown();
    }

    // Returns an empty frame if the camera can't begin its update, so callers assert on that
    // before PixelAt indexes it. The icon is drawn after the world but within the same update, and
    // the pixels are read once the update has ended.
    std::vector<uint32_t> Draw(bool icon) {
        const RwColour32 clear{0x20, 0x30, 0x40, 0xFF};
        if (!RwCamera_BeginUpdate(camera)) return {};
        RwCamera_Clear(camera, &clear, RW_CLEAR_FRAME_BUFFER | RW_CLEAR_DEPTH);
        RpWorld_Render(scene->World());
        if (icon) DrawThoughtIcon(*scene, 0, kThoughtBubble, &actor, camera, false);
        RwCamera_EndUpdate(camera);
        return test::ReadSurfaceRgb(camera->frameBuffer);
    }
    // The frame's pixel where the point projects.
    uint32_t PixelAt(const std::vector<uint32_t>& frame, const RwVec3& point) {
        RwVec3 pixel{};
        ProjectToRaster(&pixel, &point, 1, camera, nullptr);
        const int32_t width = camera->frameBuffer->width;
        const int32_t x = int32_t(pixel.x), y = int32_t(pixel.y);
        // EXPECT records the failure but doesn't return, so the same condition is tested again
        // below to keep the index inside the frame.
        EXPECT_TRUE(x >= 0 && y >= 0 && x < width && y < camera->frameBuffer->height)
            << x << "," << y;
        if (!(x >= 0 && y >= 0 && x < width && y < camera->frameBuffer->height))
            return test::kFrameClearRgb;
        // Rows lie one after another: in a frame 100 wide, pixel (5, 2) is entry 205.
        return frame[size_t(y) * size_t(width) + size_t(x)];
    }
    static RwVec3 Above(const RwVec3& p, float height) {
        return RwVec3_Add(p, RwVec3{0.0f, height, 0.0f});
    }

    std::filesystem::path output = std::filesystem::current_path();
    std::unique_ptr<TestShopScene> scene;
    // Borrowed from the scene's first shop view, so it's not valid after the scene is reset.
    RwCamera* camera = nullptr;
    FakePatron actor;
    RwTex* bubble = nullptr;
};

TEST_F(GlActorTest, TheFigureStandsWhereItsCellProjectsAndWalksOn) {
    Place(&actor, scene.get(), 20, 10);
    // Placing records the idle as playing without starting it.
    const std::string idle = "idle02";
    actor.UpdateIdle(kFrame, &idle);
    ActorTestSeam::Settle(actor);
    actor.Update(kFrame);
    const RwVec3 start = actor.Position();
    const std::vector<uint32_t> first = Draw(false);
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(Near(PixelAt(first, Above(start, kMidBody)), kBody, 12));

    SetSpeed(2);
    RwVec3 goal{};
    // Same row, ten columns on, so the walk runs along x, the axis measured below.
    scene->Grids().Floor().CellToWorld(30, 10, &goal);
    ASSERT_TRUE(actor.WalkTo(&goal, nullptr, nullptr));
    for (int frame = 0; frame < 30; ++frame) {
        // Set afresh for each frame because RunUpdate takes it by address.
        float dt = kFrame;
        actor.RunUpdate(&dt);
    }
    const RwVec3 walked = actor.Position();
    EXPECT_GT(walked.x - start.x, 40.0f);
    const std::vector<uint32_t> second = Draw(true);
    ASSERT_FALSE(second.empty());
    // Written ahead of the pixel checks, so the picture is there to look at when one of them
    // fails.
    EXPECT_TRUE(
        WritePng((output / "shop_actor_gl.png").string(), second, camera->frameBuffer->width));
    EXPECT_TRUE(Near(PixelAt(second, Above(walked, kMidBody)), kBody, 12));
    // The camera hasn't moved, so this is the very pixel that showed the body in the first frame.
    EXPECT_FALSE(Near(PixelAt(second, Above(start, kMidBody)), kBody, 12)) << "it has left";
    const RwVec3 head = actor.GetBoneMatrix(0)->pos;
    const RwXformMatrix& eye = *RwXform_GetWorldMatrix(camera->object.xform);
    // The expected middle of the picture: two inches straight up from bone 0, then an inch and a
    // half along the camera's own up axis, which tilts with the view.
    const RwVec3 icon = RwVec3_Add(Above(head, Inches(2)), RwVec3_Scale(eye.up, Inches(1.5)));
    EXPECT_TRUE(Near(PixelAt(second, icon), kBubble, 12));
}

}  // namespace
}  // namespace shop_test
