/*
 * Generates test fonts on disk and sets up the engine, layers and camera that the UI tests draw
 * with. LoadCells writes an atlas and a metrics file, then loads and selects the font through the
 * relative path that UiTest::SetUp makes valid. LayerUiTest adds the camera and the call log, and
 * its Frame method wraps a test's drawing in one camera update. Teardown runs in reverse, so that
 * resources go before the engine closes.
 */
#include "tests/framework/ui/ui_fixture.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <png.h>

#include "engine/core/image/surface.h"
#include "engine/core/xform.h"
#include "framework/app/texture_hooks.h"
#include "framework/scene/layer_manager.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/ui_context.h"

namespace ui_test {
namespace {

constexpr float kAtlasWidth = 256.0f;
constexpr float kAtlasHeight = 32.0f;

uint32_t Bits(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// A white 256 x 32 atlas whose alpha is the column: any cell will do.
void WriteAtlas(const std::string& path) {
    std::vector<uint8_t> pixels(size_t(kAtlasWidth * kAtlasHeight) * 4, 255);
    // i / 4 is the pixel number, and its remainder by the atlas width is the column: pixel 257 is
    // column 1 of the second row and gets alpha 1.
    for (size_t i = 0; i < pixels.size(); i += 4) pixels[i + 3] = static_cast<uint8_t>(i / 4 % 256);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(kAtlasWidth);
    image.height = static_cast<png_uint_32>(kAtlasHeight);
    image.format = PNG_FORMAT_RGBA;
    ASSERT_NE(png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr), 0);
    png_image_free(&image);
}

}  // namespace

std::string MetricsLine(const Cell& cell) {
    char line[128];
    // The order is left, top, right, bottom, after, before, code, with after ahead of before,
    // unlike in Cell. A "b" at 8, 0 of 8 x 16 gives 3D000000,0,3D800000,3F000000,0,0,62.
    std::snprintf(line, sizeof line, "%X,%X,%X,%X,%X,%X,%X\r\n", Bits(cell.x / kAtlasWidth),
                  Bits(cell.y / kAtlasHeight), Bits((cell.x + cell.w) / kAtlasWidth),
                  Bits((cell.y + cell.h) / kAtlasHeight), Bits(cell.after), Bits(cell.before),
                  static_cast<unsigned>(cell.code));
    return line;
}

void UiTest::SetUp() {
    ShellTest::SetUp();
    ASSERT_TRUE(video->Open(&window, true));
    InstallTextureHooks();
    std::filesystem::current_path(DataPath(""));
}

void UiTest::TearDown() {
    // Fonts are textures: they go while the engine runs.
    UiContext_Reset();
    video->Close();
    ShellTest::TearDown();
}

void UiTest::WriteMetrics(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // font load reads it. Binary mode keeps the \r\n endings as written.
    std::ofstream(DataPath("Misc/Textures/" + name + ".dat"), std::ios::binary) << text;
}

void UiTest::WriteFont(const std::string& name, const std::string& header,
                       const std::vector<Cell>& cells) {
    WriteAtlas(DataPath("Misc/Textures/" + name + ".png"));
    std::string text = header + "\r\n" + std::to_string(cells.size()) + "\r\n";
    for (const Cell& cell : cells) text += MetricsLine(cell);
    WriteMetrics(name, text);
}

int UiTest::LoadCells(const std::string& name, const std::vector<Cell>& cells, int border) {
    WriteFont(name, "// test 8 (--) Spacing:1 Border:" + std::to_string(border) + " 256x32", cells);
    const int handle = Font_Load(("Misc/Textures/" + name).c_str());
    // The handle is selected and returned unchecked; a caller that depends on the font tests it,
    // as PrintTest does.
    Font_Select(handle);
    return handle;
}

void LayerUiTest::SetUp() {
    UiTest::SetUp();
    ASSERT_TRUE(LayerManager::Init());
    camera = RwCamera_Create();
    ASSERT_NE(camera, nullptr);
    RwAttachable_SetXform(&camera->object, RwXform_Create());
    camera->frameBuffer = RwSurface_Create(256, 128, 0, RW_SURFACE_CAMERA);
    camera->depthBuffer = RwSurface_Create(256, 128, 0, RW_SURFACE_DEPTH);
    log = std::make_unique<test::EngineCallLog>();
}

void LayerUiTest::TearDown() {
    log.reset();
    // The camera is still null if SetUp stopped before creating it.
    if (camera) {
        for (RwSurface* raster : {camera->frameBuffer, camera->depthBuffer})
            if (raster) RwSurface_Destroy(raster);
        camera->frameBuffer = camera->depthBuffer = nullptr;
        // The transform is read before the camera lets go of it, as the pointer is needed to
        // destroy it afterwards.
        RwXform* frame = camera->object.xform;
        RwAttachable_SetXform(&camera->object, nullptr);
        RwCamera_Destroy(camera);
        if (frame) RwXform_Destroy(frame);
    }
    LayerManager::Shutdown();
    UiTest::TearDown();
}

void LayerUiTest::Frame(const std::function<void()>& draw) {
    log->Clear();
    // If the update cannot begin, this returns without calling draw, and the log stays empty.
    ASSERT_TRUE(RwCamera_BeginUpdate(camera));
    draw();
    RwCamera_EndUpdate(camera);
}

}  // namespace ui_test
