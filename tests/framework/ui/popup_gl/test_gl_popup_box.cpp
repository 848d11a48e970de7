// A popup box of button set 2 with two lines, drawn by OpenGL: nine frame
// pieces of distinct solid colours blended at the panels' alpha 230 over the
// clear colour (the clock pinned where the shimmer is nil), the middle piece
// tiled, the tick and cross opaque in place and the glyph cells of a font of
// solid cells white on the text list's rows. The frame is written as a PNG
// beside the test's output.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/file_system.h"
#include "engine/core/image/image_registry.h"
#include "engine/core/image/png_reader.h"
#include "engine/world/random.h"
#include "framework/app/main_framework.h"
#include "framework/app/text_table.h"
#include "framework/scene/fw_records.h"
#include "framework/scene/layer_manager.h"
#include "framework/ui/menu_page.h"
#include "framework/ui/nine_panel.h"
#include "framework/ui/popup_box.h"
#include "framework/ui/popup_queue.h"
#include "framework/ui/text_button.h"
#include "framework/ui/ui_context.h"
#include "framework/ui/widget.h"
#include "tests/support/file_fixture.h"
#include "tests/support/gl/gl_engine.h"
#include "tests/support/ui/flicker_free_time.h"
#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/loading_pictures.h"

namespace {

// The frame is square, and the expected positions further down are worked out from this size, not
// read from the box.
constexpr int32_t kSize = 720;
constexpr uint32_t kClear = 0x203040;  // 0xRRGGBB
constexpr int32_t kPanelAlpha = 230;
constexpr int32_t kPiece = 16;
constexpr int32_t kGlyphWidth = 8;
constexpr int32_t kRowHeight = 10;

// The nine pieces' colours (0xRRGGBB), in piece order.
constexpr uint32_t kPieceColours[9] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF,
                                       0x00FFFF, 0x800000, 0x008000, 0x000080};
constexpr uint32_t kTick = 0x40C040;
constexpr uint32_t kCross = 0xC04040;

// The panels' shimmer draws from the engine's random generator.
bool AttachPlugins() {
    return RpRandGen_AttachPlugin() && RegisterFrameworkPlugins({FW_ID_CAMERA, 0}) == 1;
}

// Four bytes a pixel in the order red, green, blue, alpha, with alpha full so that any
// transparency in the frame comes from the drawing.
Picture Solid(int32_t width, int32_t height, uint32_t rgb) {
    Picture picture{width, height, 4, std::vector<uint8_t>(size_t(width) * height * 4)};
    for (size_t i = 0; i < picture.pixels.size(); i += 4) {
        picture.pixels[i] = uint8_t(rgb >> 16);
        picture.pixels[i + 1] = uint8_t(rgb >> 8);
        picture.pixels[i + 2] = uint8_t(rgb);
        picture.pixels[i + 3] = 255;
    }
    return picture;
}

// Gives the float's bit pattern, not its value, in hexadecimal: 0.25 becomes 3E800000 and 0
// becomes 0. The font's metrics file holds its coordinates in this form.
std::string Hex(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    char text[16];
    std::snprintf(text, sizeof text, "%X", bits);
    return text;
}

// A 32 x 16 atlas of opaque white with the cells 'a' and 'b', 8 x 10 each.
void WriteSolidFont(const std::string& root) {
    const std::string name = root + "/Misc/Textures/tx8_font_verdana10b1";
    ASSERT_TRUE(Mkdata_WritePng(name + ".png", Solid(32, 16, 0xFFFFFF)));
    std::string metrics = "// test 8 (--) Spacing:1 Border:0 32x16\r\n2\r\n";
    for (int i = 0; i < 2; ++i) {
        // Cells start 16 pixels apart in an atlas 32 wide. For 'b' the left edge is 16/32 = 0.5,
        // the right edge 0.75 and the bottom 10/16 = 0.625, written as 3F000000, 3F400000 and
        // 3F200000. The closing 61 or 62 is the character's code in hexadecimal.
        const float left = float(i * 16) / 32.0f;
        metrics += Hex(left) + "," + Hex(0.0f) + "," + Hex(left + 8.0f / 32.0f) + "," +
                   Hex(10.0f / 16.0f) + ",0,0," + (i ? "62" : "61") + "\r\n";
    }
    // Shares its base name with the picture and is written in binary mode, which keeps the "\r\n"
    // ends as they are.
    std::ofstream(name + ".dat", std::ios::binary) << metrics;
}

// A box's owner: only its rectangle is read.
struct OwnerPage : MenuPage {
    int GetID() override { return 0; }
};

// A rectangle the finished frame should show. Regions are kept in drawing order, so a later one
// lies over an earlier one.
struct Region {
    int32_t x, y, w, h;
    uint32_t colour;  // 0xRRGGBB
    int32_t alpha;    // over what lies below
};

// Mixes each channel by alpha and rounds to the nearest. The middle piece 0x000080 at 230 over the
// clear colour 0x203040 gives red 3.1, green 4.7 and blue 121.7, so 0x03057A. At 255 the upper
// colour comes out unchanged.
uint32_t Blend(uint32_t over, uint32_t under, int32_t alpha) {
    uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
        const float c = float(over >> shift & 0xFF) * alpha / 255.0f +
                        float(under >> shift & 0xFF) * (255 - alpha) / 255.0f;
        out |= uint32_t(std::lround(c)) << shift;
    }
    return out;
}

// The nine regions of a panel of 16 x 16 pieces.
void AddPanel(std::vector<Region>& regions, int32_t x, int32_t y, int32_t w, int32_t h) {
    // The corners keep their size and the rest stretches between them. A 450 x 91 panel has its
    // right column at x + 434, its bottom row at y + 75 and a middle of 418 x 59.
    const int32_t right = x + w - kPiece, bottom = y + h - kPiece;
    const int32_t innerW = w - 2 * kPiece, innerH = h - 2 * kPiece;
    // Four corners, then the left, right, top and bottom borders, then the middle. The nine do not
    // overlap, so each pixel of the panel is blended just once.
    const int32_t places[9][4] = {{x, y, kPiece, kPiece},
                                  {right, y, kPiece, kPiece},
                                  {x, bottom, kPiece, kPiece},
                                  {right, bottom, kPiece, kPiece},
                                  {x, y + kPiece, kPiece, innerH},
                                  {right, y + kPiece, kPiece, innerH},
                                  {x + kPiece, y, innerW, kPiece},
                                  {x + kPiece, bottom, innerW, kPiece},
                                  {x + kPiece, y + kPiece, innerW, innerH}};
    for (int i = 0; i < 9; ++i)
        regions.push_back({places[i][0], places[i][1], places[i][2], places[i][3], kPieceColours[i],
                           kPanelAlpha});
}

// The frame's pixels are 0xRRGGBB without alpha, so the picture has three bytes a pixel.
bool WritePng(const std::string& path, const std::vector<uint32_t>& frame) {
    Picture picture{kSize, kSize, 3, std::vector<uint8_t>(frame.size() * 3)};
    for (size_t i = 0; i < frame.size(); ++i) {
        picture.pixels[i * 3] = uint8_t(frame[i] >> 16);
        picture.pixels[i * 3 + 1] = uint8_t(frame[i] >> 8);
        picture.pixels[i * 3 + 2] = uint8_t(frame[i]);
    }
    return Mkdata_WritePng(path, picture);
}

class GlPopupTest : public ::testing::Test {
protected:
    void SetUp() override {
        // In piece order, so that picture i gets colour i and is expected at place i.
        const char* pieces[9] = {"tx8_top_left",     "tx8_top_right",     "tx8_bottom_left",
                                 "tx8_bottom_right", "tx8_left_border",   "tx8_right_border",
                                 "tx8_top_border",   "tx8_bottom_border", "tx8_mid_span_mid"};
        const std::string box = tree.root() + "/Menus/MessageBox/";
        for (int i = 0; i < 9; ++i)
            ASSERT_TRUE(
                Mkdata_WritePng(box + pieces[i] + ".png", Solid(kPiece, kPiece, kPieceColours[i])));
        ASSERT_TRUE(Mkdata_WritePng(box + "tex_menu_tick.png", Solid(30, 30, kTick)));
        ASSERT_TRUE(Mkdata_WritePng(box + "tex_menu_cross.png", Solid(30, 30, kCross)));
        WriteSolidFont(tree.root());
        std::filesystem::current_path(tree.root());  // the metrics are read from here
        ASSERT_TRUE(engine.Start(AttachPlugins));
        ASSERT_TRUE(test::MountTree(tree));
        // The pictures above are all PNG files, so the reader has to be known before the box loads
        // them.
        RwBitmap_RegisterFormat("png", RwBitmap_ReadPng, nullptr);
        ASSERT_TRUE(LayerManager::Init());
        app = CreateMainFramework("");
        ASSERT_NE(app, nullptr);
        // Row height: the sample text is one cell high.
        const std::string sample = "32 6 Sample a\r\n";
        std::vector<uint8_t> bytes;
        // Each character is followed by a zero byte, which makes the ASCII text UTF-16 with the
        // low byte first, as the table reader is given it.
        for (char c : sample) bytes.insert(bytes.end(), {uint8_t(c), 0});
        Unicode::ReadTable(bytes.data(), bytes.size());
    }
    void TearDown() override {
        // TearDown also runs when an ASSERT stops SetUp early, and then there may be no
        // application yet.
        if (app) app->Shutdown();  // the layers too
        delete app;
        UiContext_Reset();
        RwFileSys_CloseManager();
        engine.Stop();
        std::filesystem::current_path(output);
    }

    test::TempTree tree;
    // Taken while the fixture is constructed, before SetUp moves into the temporary tree. It is
    // where the frame's picture goes and the folder TearDown returns to.
    std::filesystem::path output = std::filesystem::current_path();
    test::GlEngine engine{kSize};
    MainFramework* app = nullptr;
};

TEST_F(GlPopupTest, ABoxShowsItsFramePiecesButtonsAndTextRows) {
    app->totalTime = test::FlickerFreeTime();
    // Shows that the pinned time leaves the alpha at exactly 230; otherwise each blended colour
    // expected below would be off.
    ASSERT_EQ(FlickerAlpha(kPanelAlpha), kPanelAlpha);
    PopupQueue queue;
    OwnerPage page;  // covering the whole frame
    // The box is centred on its owner's rectangle, so this one centres it on the frame.
    page.pageRect = {0.0f, 0.0f, float(kSize), float(kSize)};
    PopupBox box;
    const std::vector<std::u16string> lines = {u"ab", u"ba"};
    ASSERT_TRUE(box.Show(nullptr, 2, true, &page, &lines));
    ASSERT_NE(box.camera, nullptr);
    // The box draws through its own camera. Lending it the engine's buffers before rendering puts
    // the result where ReadFrame looks.
    box.camera->frameBuffer = engine.camera->frameBuffer;
    box.camera->depthBuffer = engine.camera->depthBuffer;

    // 450 x 91 text panel centred with the 200-pixel portrait on the frame.
    ASSERT_EQ(box.textWidth, 450);
    ASSERT_EQ(box.textHeight, 2 * kRowHeight + 70);
    // The portrait and text panels are 200 + 450 = 650 wide together, and 325 is half of that.
    // This gives x = 35 and y = 315, and the text panel starts at 240.
    const int32_t x = kSize / 2 - 325, y = kSize / 2 - 45;
    const int32_t panelX = x + 5 + 200, panelH = 91;
    ASSERT_EQ(box.textPanel->x, panelX);
    ASSERT_EQ(box.textPanel->y, y);
    // The portrait is taller than the text panel, so the offset is negative: (91 - 201) / 2 = -55
    // puts its top at 260, and it stands out above and below.
    const int32_t portraitY = y + (panelH - 201) / 2;
    ASSERT_EQ(box.portraitPanel->y, portraitY);
    // The two rows are centred in what the panel leaves above its lowest 25 pixels: (91 - 25 - 20)
    // / 2 = 23, so the list starts at (275, 338).
    const int32_t listX = panelX + 35, listY = y + (panelH - 25 - 2 * kRowHeight) / 2;

    // Filled from the bottom up: the panels first, then the buttons and glyphs that cover them.
    // The expected colour is blended in this order.
    std::vector<Region> regions;
    AddPanel(regions, panelX, y, 450, panelH);
    AddPanel(regions, x + 5, portraitY, 200, 201);
    // The buttons' tops lie 35 pixels above the panel's bottom, at 371. The tick spans 435 to 465
    // across and the cross 470 to 500.
    regions.push_back({panelX + 195, y + panelH - 35, 30, 30, kTick, 255});
    regions.push_back({panelX + 230, y + panelH - 35, 30, 30, kCross, 255});
    // "ab" over "ba": every glyph is a solid cell.
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 2; ++i)
            regions.push_back({listX + i * kGlyphWidth, listY + row * kRowHeight, kGlyphWidth,
                               kRowHeight, 0xFFFFFF, 255});

    const RwColour32 clear{0x20, 0x30, 0x40, 0xFF};
    // The panels are blended with what lies beneath them, so the shared buffers need a known
    // colour before the box is drawn.
    RwCamera_Clear(engine.camera, &clear, RW_CLEAR_FRAME_BUFFER | RW_CLEAR_DEPTH);
    ASSERT_TRUE(queue.Render());
    const std::vector<uint32_t> frame = engine.ReadFrame();
    ASSERT_EQ(frame.size(), size_t(kSize * kSize));
    EXPECT_TRUE(WritePng((output / "popup_box_gl.png").string(), frame));

    const auto expected = [&](int32_t px, int32_t py) -> uint32_t {
        uint32_t colour = kClear;
        for (const Region& r : regions) {
            const bool inside = px >= r.x && px < r.x + r.w && py >= r.y && py < r.y + r.h;
            // True in a band two pixels wide astride each side: the outermost pixel inside and the
            // one just outside. These may take any colour, as filtering and rounding can shift an
            // edge. Of an 8 x 10 glyph cell, 6 x 8 pixels are still compared.
            const bool onEdge =
                px >= r.x - 1 && px <= r.x + r.w && py >= r.y - 1 && py <= r.y + r.h &&
                (px <= r.x || px >= r.x + r.w - 1 || py <= r.y || py >= r.y + r.h - 1);
            if (onEdge) return test::kAnyPixel;
            // No early return here, because a later region may lie on top and has to be blended
            // over this result.
            if (inside) colour = Blend(r.colour, colour, r.alpha);
        }
        return colour;
    };
    EXPECT_EQ(test::CompareFrame(frame, kSize, expected, 2), 0);
    // A few pixels by name, away from every edge.
    const uint32_t middle = frame[size_t(y + 40) * kSize + panelX + 300];
    // The pixel read is (540, 355), in the text panel's middle piece and clear of glyphs and
    // buttons, so only the clear colour lies below it.
    const uint32_t blended = Blend(kPieceColours[8], kClear, 230);
    for (int shift : {16, 8, 0})
        EXPECT_NEAR(int(middle >> shift & 0xFF), int(blended >> shift & 0xFF), 2);
    // This is (278, 343), inside the first glyph's cell, which runs from (275, 338) for 8 x 10
    // pixels.
    EXPECT_EQ(frame[size_t(listY + 5) * kSize + listX + 3], 0xFFFFFFu);
    // This is (485, 386), the centre of the cross. It is compared exactly, since an opaque picture
    // leaves nothing of the panel to mix in.
    EXPECT_EQ(frame[size_t(y + panelH - 20) * kSize + panelX + 245], kCross);
}

}  // namespace
