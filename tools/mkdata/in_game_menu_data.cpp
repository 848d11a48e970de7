#include "tools/mkdata/in_game_menu_data.h"

#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/loading_pictures.h"

namespace {

constexpr char kInGameMenuFolder[] = "/Menus/InGameMenu/";
constexpr int32_t kInGameMenuPictureSize = 16;

struct MenuPicture {
    const char* name;
    uint32_t rgb;
};
// Apart in every channel, so a sampled pixel names its picture.
constexpr MenuPicture kPictures[] = {
    {"tx1_igm_index", 0x304080},          {"tx1_igm_loadSave", 0x306050},
    {"tx1_igm_optionsMenu", 0x503070},    {"tx1_igm_optionsMenuTick", 0xF0E020},
    {"tx8_pausegame_on", 0xE03030},       {"tx8_pausegame_off", 0x702020},
    {"tex_igm_onReturn", 0x80C0F0},       {"tex_igm_onLoad", 0x90D0A0},
    {"tex_igm_onSave", 0xA0A0E0},         {"tex_igm_onOptions", 0xC0B080},
    {"tex_igm_onExit", 0xE08070},         {"tex_igm_onCancel", 0xB070B0},
    {"tx1_igm_onLoadSaveSlot", 0x70B0B0}, {"tx1_igm_onAccept", 0x60E060},
    {"tx1_igm_onResetDefault", 0xE0A040},
};

struct MenuTextLine {
    int key;
    const char* name;
    const char* text;
};
// Keys are group x 256 + entry.
constexpr MenuTextLine kMenuTexts[] = {
    {4608, "SaveFailed", "The game could not be saved"},
    {4609, "GameSaved", "Game saved"},
    {4610, "WindowedNextStart", "Play in a window from the next start?"},
    {4611, "SlotName", "Slot %d"},
    {4612, "EmptySlot", "Empty"},
    {4613, "LoadQuestion", "Load %s, %s?"},
    {4614, "LoadRefused", "This game cannot be loaded"},
    {4615, "FullScreenNextStart", "Play full screen from the next start?"},
    {4616, "OverwriteQuestion", "Save over this game?"},
    {9746, "VolumePercent", "%.0f%%"},
};

Picture SolidMenuPicture(int32_t width, int32_t height, uint32_t rgb) {
    Picture picture{width, height, 4, {}};
    for (int32_t i = 0; i < width * height; ++i)
        picture.pixels.insert(picture.pixels.end(),
                              {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255});
    return picture;
}

bool IsPauseSign(const std::string& name) { return name.rfind("tx8_pausegame", 0) == 0; }

}  // namespace

uint32_t Mkdata_InGameMenuColour(const std::string& name) {
    for (const MenuPicture& picture : kPictures)
        if (name == picture.name) return picture.rgb;
    return 0;
}

bool Mkdata_WriteInGameMenu(const std::string& dir) {
    for (const MenuPicture& picture : kPictures) {
        const bool sign = IsPauseSign(picture.name);
        const Picture solid =
            SolidMenuPicture(sign ? kMkdataPauseSignWidth : kInGameMenuPictureSize,
                             sign ? kMkdataPauseSignHeight : kInGameMenuPictureSize, picture.rgb);
        if (!Mkdata_WritePng(dir + kInGameMenuFolder + picture.name + ".png", solid)) return false;
    }
    return true;
}

std::vector<std::string> Mkdata_InGameMenuTexts() {
    std::vector<std::string> lines;
    for (const MenuTextLine& line : kMenuTexts)
        lines.push_back(std::to_string(line.key / 256) + " " + std::to_string(line.key % 256) +
                        " " + line.name + " " + line.text);
    return lines;
}
