// A whole page drawn for real on the OpenGL device, off-screen: a player
// read from its chunk, advanced and applied so that its figure moved, and a
// pointer message that put the pointer on its control's hotspot. The camera
// raster is compared with the picture the page's layout must give.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/2d/kit.h"
#include "engine/2d/node.h"
#include "engine/2d/player.h"
#include "engine/core/camera.h"
#include "engine/core/image/bmp_reader.h"
#include "engine/core/image/image_registry.h"
#include "engine/core/kernel.h"
#include "engine/core/render_state.h"
#include "platform/d3d9/d3d9.h"
#include "tests/engine/2d/gl_picture.h"
#include "tests/engine/2d/kit_test.h"
#include "tests/support/anm_data.h"
#include "tests/support/file_fixture.h"
#include "tests/support/gl/gl_engine.h"

namespace {

using namespace test;

// Builds a one-track page in memory, plays it for half a second, hovers its control and checks the
// rendered pixels. Page lays out the content from the constants below, and ExpectedPage paints the
// same rectangles where they must be after the move, so a changed constant moves both sides. The
// fixture brings up the device, then the file tree, then the kit and player modules, and takes
// them down in reverse. The test applies the track and updates the matrices before it dispatches
// the pointer and renders.
constexpr uint32_t kCyan = 0x00FFFF;

using Rect = PictureBox;
// One figure of a filled box and a stroked bar, moved right by the track.
constexpr Rect kBox = {0.1f, 0.1f, 0.3f, 0.3f};
constexpr Rect kBar = {0.1f, 0.81f, 0.7f, 0.89f};
// After the move the box spans x 0.3 to 0.5 and the bar 0.3 to 0.9, so neither overlaps the label
// or the button.
constexpr float kMove = 0.2f;
constexpr Rect kLabel = {0.35f, 0.4f, 0.6f, 0.65f};
constexpr Rect kButton = {0.6f, 0.1f, 0.9f, 0.4f};

// Channels stay in 0..255, not 0..1: 0x00FFFF gives {0, 255, 255, 255}.
std::array<float, 4> Colour(uint32_t rgb) {
    return {float(rgb >> 16 & 0xFF), float(rgb >> 8 & 0xFF), float(rgb & 0xFF), 255};
}

ElementData Filled(const Rect& r, uint32_t rgb) {
    return FilledBox(r.x0, r.y0, r.x1, r.y1, Colour(rgb))[0];
}

PlayerData Page() {
    ElementData bar;
    bar.fill = false;
    const float y = (kBar.y0 + kBar.y1) / 2;
    // The stroke runs along y = 0.85 with half width 0.04, which gives the edges 0.81 and 0.89 of
    // kBar. The trailing 0, -1 is (y, -x) / length for a line along +x.
    bar.outline = {SubOutlineData{{{0, kBar.x0, y, 0, -1}, {1, kBar.x1, y, 0, -1}}}};
    bar.paint.edgeA.colour = bar.paint.edgeB.colour = Colour(kBlue);
    bar.paint.halfWidth = (kBar.y1 - kBar.y0) / 2;
    NodeData label = Label("A", "sans");
    label.matrix = Translation(kLabel.x0, kLabel.y0);
    label.height = kLabel.y1 - kLabel.y0;
    label.paint.edgeA.colour = label.paint.edgeB.colour = Colour(kYellow);
    // The groups follow the control's flags in order: the hotspot region (0x1), the up graphic
    // (0x2, green) and the over graphic (0x8, cyan). Without 0x4 there is no group for down.
    NodeData control = Group({Group({Hotspot(kButton.x0, kButton.y0, kButton.x1, kButton.y1)}),
                              Group({Figure(1)}), Group({Figure(2)})});
    PlayerData data;
    data.scene = SceneData{
        Group({Figure(0), label, control}),
        {{Filled(kBox, kRed), bar}, {Filled(kButton, 0x00FF00)}, {Filled(kButton, kCyan)}}};
    data.controls = {{0, 2, 0x1 | 0x2 | 0x8, {}}};
    TrackData track;
    track.entries = {{{0}, -1}, {{0}, -1}, {{0}, -1}};
    // The key at 0.5 s carries the move, so an advance of 0.5 reaches it well before the track
    // loops at 1 s.
    track.frames = {{0.0f, {}}, {0.5f, {MoveTo(0, kMove, 0)}}, {1.0f, {}}};
    data.tracks = {track};
    return data;
}

uint32_t ExpectedPage(int32_t px, int32_t py) {
    const Rect box = {kBox.x0 + kMove, kBox.y0, kBox.x1 + kMove, kBox.y1};
    const Rect bar = {kBar.x0 + kMove, kBar.y0, kBar.x1 + kMove, kBar.y1};
    return PictureAt(px, py, kFrameSize,
                     {{box, kRed}, {bar, kBlue}, {kLabel, kYellow}, {kButton, kCyan}},
                     kFrameClearRgb);
}

class GlPageRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.Start());
        ASSERT_TRUE(MountTree(tree));
        RwBitmap_RegisterFormat("bmp", RwBitmap_ReadBmp, nullptr);
        ASSERT_EQ(Rt2dKit_Open(gl.camera), 1);
        ASSERT_EQ(Rt2dPlayer_OpenModule(), 1);
        // Set last, because TearDown runs even when an ASSERT leaves SetUp early and must not
        // close modules that did not open.
        open = true;
    }
    void TearDown() override {
        if (player) Rt2dPlayer_Destroy(player);
        if (open) {
            Rt2dPlayer_CloseModule();
            Rt2dKit_Close();
        }
        RwFileSys_CloseManager();
        gl.Stop();
    }

    GlEngine gl{kFrameSize};
    TempTree tree;
    bool open = false;
    Rt2dPlayer* player = nullptr;
};

TEST_F(GlPageRenderTest, APlayedPageDrawsItsMovedFigureTextAndHoveredControl) {
    // The glyph covers the whole white image, so the letter shows as a solid square in the label's
    // own colour, 0.25 wide and high like kLabel.
    const std::vector<uint8_t> white = SolidBmp(8, 8, 255, 255, 255);
    tree.write("fonts/sans.bmp", std::string(white.begin(), white.end()));
    tree.write("fonts/sans.met", Metrics1Text("sans", 0, {{'A', 0, 0, 8, 8}}));
    const ByteBuilder body = PlayerBody(Page());
    ASSERT_TRUE(ReadBytes(body.bytes(), body.size(), [&](RwByteStream* s) {
        player = Rt2dPlayer_StreamRead(nullptr, s);
        return player != nullptr;
    }));
    Rt2dPlayer_Advance(player, 0.5f);
    Rt2dPlayer_Apply(player);
    Rt2dGroup_UpdateMatrices(Rt2dPlayer_GetScene(player));
    // Pixel rows count from the top, so 0.75 of the way down is y = 0.25 in 2D space, inside the
    // button's 0.1 to 0.4.
    const Rt2dMessage pointer = {RT2D_MSG_POINTER, 0, int32_t(0.75f * kFrameSize),
                                 int32_t(0.75f * kFrameSize)};
    ASSERT_NE(Rt2dPlayer_PostMessages(player, &pointer, 1), nullptr);
    ASSERT_EQ(Rt2dPlayer_Dispatch(player), player);

    RwCamera* camera = gl.camera;
    ASSERT_EQ(RwCamera_BeginUpdate(camera), camera);
    ASSERT_EQ(RwCamera_Clear(camera, &kFrameClear, RW_CLEAR_FRAME_BUFFER | RW_CLEAR_DEPTH), camera);
    SetPageStates();
    EXPECT_EQ(Rt2dPlayer_Render(player), player);
    ASSERT_EQ(RwCamera_EndUpdate(camera), camera);

    const std::vector<uint32_t> frame = gl.ReadFrame();
    ASSERT_EQ(frame.size(), size_t(kFrameSize * kFrameSize));
    EXPECT_EQ(CompareFrame(frame, kFrameSize, ExpectedPage, 3), 0);
}

}  // namespace
