#include "tools/mkdata/menu_data.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>

#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/loading_pictures.h"

namespace fs = std::filesystem;

namespace {

using Shader = std::function<uint32_t(int32_t x, int32_t y)>;  // 0xRRGGBBAA

Picture Draw(int32_t width, int32_t height, const Shader& shade) {
    Picture picture{width, height, 4, {}};
    picture.pixels.reserve(size_t(width) * size_t(height) * 4);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t c = shade(x, y);
            for (int shift : {24, 16, 8, 0}) picture.pixels.push_back(uint8_t(c >> shift));
        }
    return picture;
}

// Right-pointing triangles (one per step of the speed) on a dark plate.
Picture SpeedIcon(int32_t width, int32_t height, int32_t arrows) {
    return Draw(width, height, [=](int32_t x, int32_t y) -> uint32_t {
        const float cell = float(width) / float(arrows);
        const float u = std::fmod(float(x), cell) / cell;
        const float v = std::fabs(float(y) + 0.5f - float(height) / 2) / (float(height) / 2);
        return u < 1.0f - v ? 0xF0E070FF : 0x203050C0;
    });
}

// A fat arrow pointing right; transparent around it.
Picture Arrow() {
    return Draw(64, 64, [](int32_t x, int32_t y) -> uint32_t {
        const int32_t dy = std::abs(y - 32);
        const bool shaft = x < 36 && dy < 8;
        const bool head = x >= 36 && dy < 64 - x;
        return shaft || head ? 0xFFD020FF : 0x00000000;
    });
}

// A frame with a dark well where the fill bar goes.
Picture ReputationBar() {
    return Draw(256, 64, [](int32_t x, int32_t y) -> uint32_t {
        const bool well = x >= 76 && x < 216 && y >= 23 && y < 37;
        const bool edge = x < 2 || y < 2 || x >= 254 || y >= 62;
        return edge ? 0x404040FF : well ? 0x101010FF : 0xA0A0B0E0;
    });
}

// A disc in the chain's colour.
Picture CompetitorIcon(uint32_t colour) {
    return Draw(64, 64, [=](int32_t x, int32_t y) -> uint32_t {
        const float dx = float(x) - 31.5f, dy = float(y) - 31.5f;
        return dx * dx + dy * dy < 30.0f * 30.0f ? colour : 0x00000000;
    });
}

}  // namespace

bool Mkdata_WriteMenuTextures(const std::string& dir) {
    const fs::path time = fs::path(dir) / "Menus" / "TimeMenu";
    const fs::path textures = fs::path(dir) / "Misc" / "Textures";
    const uint32_t chains[4] = {0xD02020FF, 0x2040D0FF, 0x20A040FF, 0xC0A020FF};
    bool ok = Mkdata_WritePng((time / "LeftMenu_010.png").string(), SpeedIcon(34, 35, 1)) &&
              Mkdata_WritePng((time / "LeftMenu_003.png").string(), SpeedIcon(45, 21, 2)) &&
              Mkdata_WritePng((time / "LeftMenu_006.png").string(), SpeedIcon(48, 21, 3)) &&
              Mkdata_WritePng((textures / "tex_tutorialArrow.png").string(), Arrow()) &&
              Mkdata_WritePng((textures / "tx8_bar_repuation.png").string(), ReputationBar());
    for (int i = 0; ok && i < 4; ++i)
        ok = Mkdata_WritePng(
            (textures / ("tx8_icon_competitor" + std::to_string(i + 1) + ".png")).string(),
            CompetitorIcon(chains[i]));
    return ok;
}

std::vector<std::string> Mkdata_MenuTexts() {
    std::vector<std::string> lines = {
        "32 0 RivalBuyOut Buy out",
        "32 1 RivalOwner Competitor:",
        "32 2 RivalSite Store site:",
        "32 3 RivalReputation Reputation",
        "32 4 RivalNoCash You do not have enough cash to buy this competitor out.",
        "32 5 RivalOffer Buy %s out for $%d?",
        "72 1 TextBoxSample Sample row"};
    // Group 41: one tip per button text; 0x292D has no button.
    for (int entry = 0; entry <= 0x3A; ++entry)
        if (entry != 0x2D)
            lines.push_back("41 " + std::to_string(entry) + " ButtonTip" + std::to_string(entry) +
                            " Tip " + std::to_string(entry));
    return lines;
}
