#include "tests/framework/ui/ui_fixture.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "framework/app/texture_hooks.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/text_state.h"

namespace ui_test {
namespace {

constexpr float kAtlasWidth = 256.0f;
constexpr float kAtlasHeight = 32.0f;

uint32_t Bits(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

}  // namespace

std::string MetricsLine(const Cell& cell) {
    char line[128];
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
    Font_ReleaseAll();
    Font_Select(0);
    Text_SetColour(255, 255, 255, 255);
    Text_SetAlign(1);
    Text_SetFilter(1);
    Text_SetDepth(0.0f);
    video->Close();
    ShellTest::TearDown();
}

void UiTest::WriteMetrics(const std::string& name, const std::string& text) {
    std::ofstream(DataPath("Misc/Textures/" + name + ".dat"), std::ios::binary) << text;
}

void UiTest::WriteFont(const std::string& name, const std::string& header,
                       const std::vector<Cell>& cells) {
    std::filesystem::copy_file(DataPath("Misc/Textures/tx8_font_tahoma8.png"),
                               DataPath("Misc/Textures/" + name + ".png"),
                               std::filesystem::copy_options::overwrite_existing);
    std::string text = header + "\r\n" + std::to_string(cells.size()) + "\r\n";
    for (const Cell& cell : cells) text += MetricsLine(cell);
    WriteMetrics(name, text);
}

int UiTest::LoadCells(const std::string& name, const std::vector<Cell>& cells, int border) {
    WriteFont(name, "// test 8 (--) Spacing:1 Border:" + std::to_string(border) + " 256x32", cells);
    const int handle = Font_Load(("Misc/Textures/" + name).c_str());
    Font_Select(handle);
    return handle;
}

}  // namespace ui_test
