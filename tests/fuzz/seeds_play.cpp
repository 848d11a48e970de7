// Seeds of the game-level targets: each kind's generated data file from the
// tests' data folder after its kind byte; the mini-games' with a short
// script; the settings files of a windowed and a full-screen run.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "game_files.h"
#include "harness.h"
#include "seeds.h"

namespace seeds {

namespace {

Bytes DataFile(const std::string& relative) {
    const std::filesystem::path path =
        std::filesystem::path(VELLORAN_TEST_DATA) / "bin/GameData" / relative;
    std::ifstream in(path, std::ios::binary);
    if (!in) fuzz::Fail("a data file is missing");
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The kind byte, then what follows.
Bytes Kind(size_t kind, const Bytes& rest) {
    Bytes bytes{static_cast<uint8_t>(kind)};
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return bytes;
}

template <class Files, class FileOf>
void SaveKinds(const char* target, const Files& files, FileOf fileOf) {
    for (size_t kind = 0; kind < std::size(files); ++kind)
        Save(target, ("kind" + std::to_string(kind)).c_str(),
             Kind(kind, DataFile(fileOf(files[kind]))));
}

// Moves the pointer, presses and lets go of the left button, presses a key
// and answers a box (scripted_input.h's byte codes).
const Bytes kScript = {0x01, 0x45, 0x02, 0x06, 0x8F, 0x00, 0x03, 0x07, 0x21, 0x1F};

void WriteMiniGames() {
    for (size_t game = 0; game < std::size(fuzz::kMiniGameFiles); ++game) {
        const auto& files = fuzz::kMiniGameFiles[game];
        for (size_t file = 0; file <= files.size(); ++file) {
            Bytes bytes{static_cast<uint8_t>(game), static_cast<uint8_t>(file),
                        static_cast<uint8_t>(kScript.size())};
            bytes.insert(bytes.end(), kScript.begin(), kScript.end());
            if (file < files.size()) {
                const Bytes data = DataFile(files[file]);
                bytes.insert(bytes.end(), data.begin(), data.end());
            }
            Save("mini_games",
                 ("game" + std::to_string(game + 1) + "_file" + std::to_string(file)).c_str(),
                 bytes);
        }
    }
}

}  // namespace

void WritePlay() {
    SaveKinds("shop_play", fuzz::kShopFiles, [](const fuzz::ShopFile& f) { return f.file; });
    SaveKinds("city_play", fuzz::kCityFiles, [](const char* f) { return f; });
    SaveKinds("title_scene", fuzz::kTitleFiles, [](const char* f) { return f; });
    WriteMiniGames();
    SaveText("settings", "windowed", "[Video]\r\nFullScreen=0\r\nWinW=800\r\nWinH=600\r\n");
    SaveText("settings", "placed",
             "[Video]\r\nFullScreen=0\r\nWinX=40\r\nWinY=30\r\nWinW=640\r\nWinH=480\r\n");
    SaveText("settings", "full_screen",
             "[Video]\r\nFullScreen=1\r\nWidth=1024\r\nHeight=768\r\nDepth=32\r\n");
}

}  // namespace seeds
