// The tutorial box drawn by OpenGL in a 1024 x 768 window with a two-line
// text and the host beside it: the nine frame pieces (each a solid colour
// here) at the box's computed place at the panel's alpha, white glyph cells
// on both text lines, and the host's body lit in its portrait. The frame is
// written as "tutorial_box_gl.png" beside the test program.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/camera.h"
#include "engine/plugins/bone_skin.h"
#include "engine/plugins/bone_tree.h"
#include "engine/plugins/curve.h"
#include "engine/plugins/delta_shape.h"
#include "engine/plugins/emitter_ext.h"
#include "engine/plugins/key_anim.h"
#include "engine/plugins/mat_effect.h"
#include "engine/plugins/particle_batch.h"
#include "engine/plugins/particle_system.h"
#include "engine/plugins/tex_anisotropy.h"
#include "engine/plugins/user_tag.h"
#include "engine/plugins/uv_anim.h"
#include "engine/world/hit_tree.h"
#include "engine/world/random.h"
#include "engine/world/shape_morph.h"
#include "framework/app/text_table.h"
#include "framework/scene/framework_pipeline.h"
#include "framework/scene/fw_records.h"
#include "framework/ui/widget.h"
#include "game/fakes/fake_services.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_session.h"
#include "game/screens/tutorial_box.h"
#include "game/screens/tutorial_host.h"
#include "game/screens/tutorial_screen.h"
#include "tests/support/gl/gl_engine.h"
#include "tests/support/gl/gl_game_menu_fixture.h"
#include "tests/support/gl/gl_window.h"
#include "tests/support/tutorial_screen_test_seam.h"
#include "tests/support/ui/flicker_free_time.h"
#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/loading_pictures.h"
#include "tools/mkdata/message_box_pictures.h"
#include "tools/mkdata/tutorial_data.h"
#include "tools/mkdata/tutorial_host_data.h"

namespace {

constexpr int32_t kWidth = 1024, kHeight = 768;
// Where the box sits without menus: 500 x 175 centred on the bottom edge.
constexpr int32_t kBoxX = 262, kBoxY = 593, kBoxW = 500, kBoxH = 175;
constexpr int32_t kPiece = 16;
constexpr int32_t kPanelAlpha = 230;
// The portrait: 180 left of and 50 above the box.
constexpr int32_t kPortraitX = kBoxX - 180, kPortraitY = kBoxY - 50;
// The sample host's body texture, fully lit.
constexpr uint32_t kHostBody = 0xC08040;

// The pieces in the panel's order, each its own colour.
constexpr const char* kPieceNames[9] = {
    "tx8_top_left",     "tx8_top_right",     "tx8_bottom_left",
    "tx8_bottom_right", "tx8_left_border",   "tx8_right_border",
    "tx8_top_border",   "tx8_bottom_border", "tx8_mid_span_mid"};
constexpr uint32_t kPieceColours[9] = {0xC00000, 0x00C000, 0x0000C0, 0xC0C000, 0xC000C0,
                                       0x00C0C0, 0x804000, 0x008040, 0x402080};

int Channel(uint32_t pixel, int shift) { return int(pixel >> shift & 0xFF); }

uint32_t Blend(uint32_t over, uint32_t under, int32_t alpha) {
    uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
        const float c = float(Channel(over, shift)) * float(alpha) / 255.0f +
                        float(Channel(under, shift)) * float(255 - alpha) / 255.0f;
        out |= uint32_t(std::lround(c)) << shift;
    }
    return out;
}

// The program's plug-ins after the world's, its pipelines and records.
bool AttachScenePlugins() {
    return RpHitTree_AttachPlugin() && RpBoneTree_PluginAttach() && RpBoneSkin_PluginAttach() &&
           RpShapeMorph_AttachPlugin() && RpDeltaShape_AttachPlugin() &&
           RpMatEffect_PluginAttach() && RpUserTag_Attach() && RtKeyAnim_PluginAttach() &&
           RpMatUVAnim_Attach() && RpRandGen_AttachPlugin() && RpParticleBatch_Attach() &&
           RpParticleSys_Attach() && RpEmitterExt_Attach() && RpCurve_Attach() &&
           RpTexAnisotropy_Attach() && RegisterFrameworkPipelines() &&
           RegisterFrameworkPlugins(
               {0xFE3301, 0xFE3310, 0xFE3320, 0xFE3330, 0xFE3340, 0xFE3350, 0}) == 1;
}

class GlTutorialBoxTest : public test::GlGameMenuFixture {
protected:
    GlTutorialBoxTest() : GlGameMenuFixture(kWidth, kHeight) {}
    void SetUp() override {
        // The data first: the writers start an engine of their own.
        std::filesystem::current_path(tree.root());
        const std::string root = tree.root();
        ASSERT_TRUE(Mkdata_WriteMessageBox(root));
        for (int i = 0; i < 9; ++i) {
            Picture solid{kPiece, kPiece, 4, {}};
            for (int p = 0; p < kPiece * kPiece; ++p)
                solid.pixels.insert(solid.pixels.end(), {uint8_t(kPieceColours[i] >> 16),
                                                         uint8_t(kPieceColours[i] >> 8),
                                                         uint8_t(kPieceColours[i]), 255});
            ASSERT_TRUE(
                Mkdata_WritePng(root + "/Menus/MessageBox/" + kPieceNames[i] + ".png", solid));
        }
        ASSERT_TRUE(Mkdata_WriteTutorialHost(root));
        ASSERT_TRUE(Mkdata_WriteTutorialDocuments(root));
        ASSERT_TRUE(Mkdata_WriteFonts(root));
        ASSERT_TRUE(Mkdata_WriteLanguageTable(root));
        ASSERT_TRUE(engine.Start(AttachScenePlugins));
        ASSERT_TRUE(test::MountTree(tree));
        RwBitmap_RegisterFormat("png", RwBitmap_ReadPng, nullptr);
        ASSERT_TRUE(Unicode::Init("Misc/language.dat"));
        ASSERT_TRUE(StartToolkit());
        StartGame(kWidth, kHeight);
    }
    void TearDown() override {
        screen.reset();
        GlGameMenuFixture::TearDown();
    }

    std::unique_ptr<TutorialScreen> screen;
};

TEST_F(GlTutorialBoxTest, FramePiecesTwoWhiteTextLinesAndTheHostInItsPortrait) {
    screen = std::make_unique<TutorialScreen>();
    ASSERT_TRUE(screen->Init());
    screen->OnResize(kWidth, kHeight);
    ASSERT_EQ(screen->Box().Rect().x, kBoxX);
    ASSERT_EQ(screen->Box().Rect().y, kBoxY);
    screen->SetText(u"MMMM MMMM\nWWWW WWWW");
    ASSERT_EQ(screen->Box().Text().lines, 2);
    TutorialScreenTestSeam::LeaveBoxShown(*screen, true);
    screen->active = screen->visible = true;
    screen->Update(0.5f);
    app->totalTime = test::FlickerFreeTime();
    RwCamera_Clear(engine.camera, &test::kFrameClear, RW_CLEAR_FRAME_BUFFER | RW_CLEAR_DEPTH);
    ASSERT_TRUE(screen->Render());
    const std::vector<uint32_t> frame = engine.ReadFrame();
    ASSERT_EQ(frame.size(), size_t(kWidth * kHeight));
    EXPECT_TRUE(
        test::WriteFramePng((previous / "tutorial_box_gl.png").string(), frame, kWidth, kHeight));
    const auto at = [&](int32_t x, int32_t y) { return frame[size_t(y * kWidth + x)]; };
    const uint32_t clear = test::kFrameClearRgb;

    // One point well inside each piece, clear of the buttons, text and host.
    const int32_t right = kBoxX + kBoxW - 4, bottom = kBoxY + kBoxH - 4;
    const int32_t points[9][2] = {
        {kBoxX + 8, kBoxY + 4},   {right, kBoxY + 4},       {kBoxX + 8, bottom},
        {right, bottom},          {kBoxX + 4, kBoxY + 100}, {right, kBoxY + 60},
        {kBoxX + 300, kBoxY + 4}, {kBoxX + 300, bottom},    {kBoxX + 200, kBoxY + 110}};
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(kPieceNames[i]);
        const uint32_t want = Blend(kPieceColours[i], clear, kPanelAlpha);
        const uint32_t got = at(points[i][0], points[i][1]);
        for (int shift : {16, 8, 0}) EXPECT_NEAR(Channel(got, shift), Channel(want, shift), 2);
    }

    // White glyph cells on each line, from the text's left edge.
    const float lineHeight = screen->Box().Text().lineHeight;
    for (int line = 0; line < 2; ++line) {
        SCOPED_TRACE(line);
        int white = 0;
        const int32_t top = kBoxY + 12 + int32_t(float(line) * lineHeight);
        for (int32_t y = top; y < top + int32_t(lineHeight); ++y)
            for (int32_t x = kBoxX + 20; x < kBoxX + 200; ++x) {
                const uint32_t p = at(x, y);
                if (Channel(p, 16) >= 253 && Channel(p, 8) >= 253 && Channel(p, 0) >= 253) ++white;
            }
        EXPECT_GT(white, 10);
    }

    // The host: its lit body (the texture's colour) at the portrait's
    // centre, the portrait's empty corner letting the frame show through.
    const uint32_t centre = at(kPortraitX + 128, kPortraitY + 128);
    const uint32_t corner = at(kPortraitX + 8, kPortraitY + 8);
    for (int shift : {16, 8, 0}) {
        EXPECT_NEAR(Channel(centre, shift), Channel(kHostBody, shift), 2);
        EXPECT_NEAR(Channel(corner, shift), Channel(clear, shift), 2);
    }
}

}  // namespace
