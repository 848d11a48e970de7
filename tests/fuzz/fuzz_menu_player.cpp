// Fuzz target: a 2D player (".anm") loaded into a menu page and played as the
// page plays it: bound labels, pointer moves, hovers and presses, play, stop
// and jumps to a frame tag, each frame dispatched, advanced and drawn by the
// page's camera on the recording device.

#include "engine/2d/kit.h"
#include "engine/2d/node.h"
#include "engine/2d/player.h"
#include "engine/core/camera.h"
#include "engine/core/image/surface.h"
#include "framework/ui/menu_page.h"
#include "harness.h"
#include "scene_engine.h"

namespace {

constexpr int32_t kRasterSize = 64;
constexpr int kMenuFrames = 4;
constexpr float kMenuFrameSeconds = 1.0f / 15.0f;

// Rasters the page's camera draws into, kept for the run (a page only borrows them).
struct PageRasters {
    RwSurface* frame = RwSurface_Create(kRasterSize, kRasterSize, 0, RW_SURFACE_CAMERA);
    RwSurface* depth = RwSurface_Create(kRasterSize, kRasterSize, 0, RW_SURFACE_DEPTH);
};

const PageRasters& Rasters() {
    static const PageRasters rasters;
    if (!rasters.frame || !rasters.depth) fuzz::Fail("no page rasters");
    return rasters;
}

// A page binding the labels the game's pages bind, counting their calls.
class FuzzPage : public MenuPage {
public:
    int GetID() override { return 0x8000; }
    void RegisterHandlers(Rt2dPlayer*) override {
        BindLabel("rMain", &FuzzPage::Count);
        BindLabel("rBack", &FuzzPage::Jump);
    }
    void Count(Rt2dMessage*) { ++calls; }
    // A handler's jump, as the organiser's pages make.
    void Jump(Rt2dMessage*) { GoToFrameTag("end", nullptr); }
    void Point(int32_t x, int32_t y, int32_t press) {
        pointerX = x;
        pointerY = y;
        PostMessage(RT2D_MSG_POINTER, 0, x, y);
        UpdateHover(x, y);
        if (press >= 0) PostMessage(RT2D_MSG_BUTTON, -1, press, 0);
        Advance(0.0f);
    }
    // The drawing of MenuPage::Render, on the page's own rasters.
    void Draw() {
        if (!player || !RwCamera_BeginUpdate(camera)) return;
        Rt2dKit_SetCamera(camera);
        Rt2dKit_PushMatrix();
        Rt2dKit_ResetMatrix();
        Rt2dNode_ResetMatrix(scene);
        const float* bounds = Rt2dPlayer_GetBounds(player);
        Rt2dKit_ScaleMatrix(bounds[2] != 0.0f ? 1.0f / bounds[2] : 0.0f,
                            bounds[3] != 0.0f ? 1.0f / bounds[3] : 0.0f);
        Rt2dPlayer_Render(player);
        Rt2dKit_PopMatrix();
        Rt2dKit_SetCamera(nullptr);
        RwCamera_EndUpdate(camera);
    }

    int calls = 0;
};

void play(FuzzPage& page) {
    page.Play();
    for (int frame = 0; frame < kMenuFrames; ++frame) {
        // Across the page and beyond it, pressing and releasing in turn.
        const int32_t at = frame * kRasterSize / 3 - 8;
        page.Point(at, kRasterSize - at, frame % 3 == 0 ? -1 : frame % 2);
        page.Update(kMenuFrameSeconds);
        page.Draw();
        if (frame == 0) page.GoToFrameTag("end", nullptr);
        if (frame == 1) page.Stop();
        if (frame == 2) page.Rewind();
    }
}

void readMenuPlayer(const uint8_t* data, size_t size) {
    fuzz::WriteFile("input_&.anm", data, size);
    FuzzPage page;
    page.Init();
    if (!page.camera) fuzz::Fail("the page has no camera");
    page.camera->frameBuffer = Rasters().frame;
    page.camera->depthBuffer = Rasters().depth;
    if (page.LoadAnimation("input.anm", false)) play(page);
}

}  // namespace

VELLORAN_FUZZ_TARGET(menu_player) {
    fuzz::StartSceneEngine();
    return fuzz::Run(data, size, readMenuPlayer);
}
