/*
 * Prints a short text with a real OpenGL engine and compares the frame read back with one worked
 * out on the CPU. The expected picture combines the glyph rectangles of the loaded font with the
 * pixels of a freshly drawn atlas. The fixture writes the fonts to a temporary tree, which must
 * exist before the engine and the file system use it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/file_system.h"
#include "engine/core/image/image_registry.h"
#include "engine/core/image/png_reader.h"
#include "framework/scene/fw_records.h"
#include "framework/scene/layer_manager.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/text_print.h"
#include "framework/ui/text_state.h"
#include "framework/ui/ui_context.h"
#include "tests/support/file_fixture.h"
#include "tests/support/gl/gl_engine.h"
#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/font_atlas.h"

namespace ui_test {
namespace {

constexpr int32_t kSize = 64;
constexpr uint32_t kClear = 0x204060;

bool AttachCameraRecords() { return RegisterFrameworkPlugins({FW_ID_CAMERA, 0}) == 1; }

class GlTextTest : public ::testing::Test {
protected:
    // The fonts are written first, since both the working directory and the mounted tree lead to
    // them. The PNG reader has to be registered before a test loads a font texture.
    void SetUp() override {
        ASSERT_TRUE(Mkdata_WriteFonts(tree.root()));
        std::filesystem::current_path(tree.root());  // the metrics are read from here
        ASSERT_TRUE(engine.Start(AttachCameraRecords));
        ASSERT_TRUE(test::MountTree(tree));
        RwBitmap_RegisterFormat("png", RwBitmap_ReadPng, nullptr);
        ASSERT_TRUE(LayerManager::Init());
    }
    // Undoes the setup in reverse, with the context that holds the fonts reset while the engine
    // still runs. The working directory is put back before the temporary tree, a member, is
    // destroyed.
    void TearDown() override {
        UiContext_Reset();
        LayerManager::Shutdown();
        RwFileSys_CloseManager();
        engine.Stop();
        std::filesystem::current_path(previous);
    }

    test::TempTree tree;
    // Taken when the fixture is constructed, before SetUp changes the directory.
    std::filesystem::path previous = std::filesystem::current_path();
    test::GlEngine engine{kSize};
};

// A line of the generated 8-pixel font drawn by OpenGL: each pixel is the
// atlas cell's white blended over the clear colour by the cell's alpha.
TEST_F(GlTextTest, APrintShowsTheAtlasCellsOverTheClearColour) {
    const int font = Font_Load("Misc/Textures/tx8_font_tahoma8");
    ASSERT_GT(font, 0);
    Font_Select(font);
    Text_SetColour(255, 255, 255, 255);
    // Filter 1 takes the nearest texel, so a screen pixel shows one atlas pixel; blending
    // neighbours would not match the sums below.
    Text_SetFilter(1);

    const RwColour32 clear{0x20, 0x40, 0x60, 0xFF};
    RwCamera_Clear(engine.camera, &clear, RW_CLEAR_FRAME_BUFFER | RW_CLEAR_DEPTH);
    ASSERT_TRUE(RwCamera_BeginUpdate(engine.camera));
    Text_SetDepth(0.0f);
    Text_Print(3.0f, 5.0f, u"Hi!");
    RwCamera_EndUpdate(engine.camera);
    const std::vector<uint32_t> frame = engine.ReadFrame();
    ASSERT_EQ(frame.size(), size_t(kSize * kSize));

    // Where each glyph's cell lands, from the font the test loaded.
    const Picture atlas = DrawFont(kSampleFonts[1]).atlas;
    const BitmapFont* loaded = Font_Get(font);
    struct Placed {
        int32_t x0, y0, w, h, u0, v0;
    };
    std::vector<Placed> placed;
    float pen = 3.0f;
    for (char16_t c : std::u16string(u"Hi!")) {
        const FontGlyph* g = BitmapFont_FindGlyph(*loaded, c);
        ASSERT_NE(g, nullptr);
        // Texture coordinates are fractions of the atlas, and rounding keeps a product such as
        // 6.9999 from being cut to 6.
        const int32_t w = int32_t(std::lround((g->rightU - g->leftU) * atlas.width));
        const int32_t h = int32_t(std::lround((g->bottomV - g->topV) * atlas.height));
        placed.push_back({int32_t(pen), 5, w, h, int32_t(std::lround(g->leftU * atlas.width)),
                          int32_t(std::lround(g->topV * atlas.height))});
        // Neighbouring cells overlap by the border: with a border of 1, a cell 8 wide moves the
        // pen 7.
        pen += float(w - loaded->border);
    }
    const auto expected = [&](int32_t x, int32_t y) -> uint32_t {
        // Held from the lowest byte up, so channel 0 is blue, 0x60, and the return value packs
        // them back in that order.
        float channel[3] = {float(kClear & 0xFF), float(kClear >> 8 & 0xFF),
                            float(kClear >> 16 & 0xFF)};
        // Later glyphs are blended over earlier ones where their cells overlap.
        for (const Placed& p : placed) {
            if (x < p.x0 || x >= p.x0 + p.w || y < p.y0 || y >= p.y0 + p.h) continue;
            // Four bytes per pixel with alpha last. The offset inside the cell is the same on
            // screen and in the atlas, so pixel (3, 5) reads the first cell's top-left texel.
            const float a =
                atlas.pixels[(size_t(p.v0 + y - p.y0) * atlas.width + size_t(p.u0 + x - p.x0)) * 4 +
                             3] /
                255.0f;
            // An alpha byte of 51 is 0.2, which turns blue 96 into 51 + 76.8 = 127.8. Rounding
            // waits until all glyphs are blended.
            for (float& c : channel) c = 255.0f * a + c * (1.0f - a);
        }
        return uint32_t(std::lround(channel[2])) << 16 | uint32_t(std::lround(channel[1])) << 8 |
               uint32_t(std::lround(channel[0]));
    };
    EXPECT_EQ(test::CompareFrame(frame, kSize, expected, 2), 0);
}

}  // namespace
}  // namespace ui_test
