/*
 * Draws the menu's pictures from two tables joined by name: kPictures gives each its colour, and
 * kCaptions tells whether it is a panel, a button's roll-over look or neither, which settles its
 * size and words. DrawMenuPicture does the joining, and Mkdata_WriteInGameMenu saves each result
 * as a PNG before drawing the next. The texts come from a table of their own and need none of
 * this.
 */
#include "tools/mkdata/in_game_menu_data.h"

#include <string_view>

#include "tools/mkdata/caption_picture.h"
#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/loading_pictures.h"

namespace {

constexpr char kInGameMenuFolder[] = "/Menus/InGameMenu/";
constexpr int32_t kInGameMenuPictureSize = 16;

// The name is both the file's name without its extension and the key matched against kCaptions, so
// a spelling that differs between the tables silently yields a small picture without words.
struct MenuPicture {
    const char* name;
    uint32_t rgb;
};

// The panels' size; a button's caption is on its panel and on its
// roll-over look, which is as large as the button. The options' looks are
// frames clear inside (accept and back share one), so the words under them
// show through; the options' title, sliders and two choices have no look.
constexpr int32_t kPanelWidth = 512, kPanelHeight = 384;
// The box is in the panel's pixels. Its width and height also become the size of the roll-over
// look, whose own origin is (0, 0).
struct PanelCaption {
    const char* panel;
    CaptionBox box;
    const char* rollOver;
    const char* caption;
};
// Rows may share a look, but only the first one sizes and captions it, so sharers need equal box
// sizes. Both "Cancel" rows are 103 x 46, and "Accept" and "Back" are both 90 x 25.
constexpr PanelCaption kCaptions[] = {
    {"tx1_igm_index", {30, 32, 320, 46}, "tex_igm_onReturn", "Return to the game"},
    {"tx1_igm_index", {30, 83, 320, 46}, "tex_igm_onLoad", "Load game"},
    {"tx1_igm_index", {30, 134, 320, 46}, "tex_igm_onSave", "Save game"},
    {"tx1_igm_index", {30, 184, 320, 46}, "tex_igm_onOptions", "Options"},
    {"tx1_igm_index", {30, 234, 320, 46}, "tex_igm_onExit", "Leave the game"},
    {"tx1_igm_index", {139, 331, 103, 46}, "tex_igm_onCancel", "Cancel"},
    {"tx1_igm_loadSave", {385, 318, 103, 46}, "tex_igm_onCancel", "Cancel"},
    {"tx1_igm_optionsMenu", {20, 10, 472, 36}, nullptr, "Options"},
    {"tx1_igm_optionsMenu", {20, 56, 125, 26}, nullptr, "Music"},
    {"tx1_igm_optionsMenu", {20, 83, 125, 26}, nullptr, "Sound effects"},
    {"tx1_igm_optionsMenu", {20, 140, 100, 30}, nullptr, "Full screen"},
    {"tx1_igm_optionsMenu", {245, 140, 100, 30}, nullptr, "Window"},
    {"tx1_igm_optionsMenu", {402, 232, 90, 40}, "tx1_igm_onResetDefault", "Reset"},
    {"tx1_igm_optionsMenu", {402, 280, 90, 25}, "tx1_igm_onAccept", "Accept"},
    {"tx1_igm_optionsMenu", {402, 341, 90, 25}, "tx1_igm_onAccept", "Back"},
};
// The options' roll-over looks: frames this thick, clear inside.
constexpr int32_t kLookFrame = 2;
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

// The pixel vector starts empty and grows by four bytes per pixel, alpha 255, so the picture is
// opaque until ClearInside cuts into it.
Picture SolidMenuPicture(int32_t width, int32_t height, uint32_t rgb) {
    Picture picture{width, height, 4, {}};
    for (int32_t i = 0; i < width * height; ++i)
        picture.pixels.insert(picture.pixels.end(),
                              {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255});
    return picture;
}

// Searching backwards from position 0 can match only at the start, so this is a prefix test that
// takes both the "on" and the "off" sign.
bool IsPauseSign(const std::string& name) { return name.rfind("tx8_pausegame", 0) == 0; }

// The first button whose roll-over look the picture is; null for none.
const PanelCaption* LookOf(const MenuPicture& picture) {
    for (const PanelCaption& b : kCaptions)
        if (b.rollOver && std::string_view(b.rollOver) == picture.name) return &b;
    return nullptr;
}

// Clears the picture inside a frame of kLookFrame pixels.
void ClearInside(Picture& picture) {
    // Only alpha is cleared. A 90 x 25 look turns clear from (2, 2) to (87, 22) and keeps its
    // border.
    for (int32_t y = kLookFrame; y < picture.height - kLookFrame; ++y)
        for (int32_t x = kLookFrame; x < picture.width - kLookFrame; ++x)
            picture.pixels[(size_t(y) * size_t(picture.width) + size_t(x)) * 4 + 3] = 0;
}

// The picture in its colour, with the captions it wears.
bool DrawMenuPicture(const MenuPicture& picture, Picture* out) {
    const bool sign = IsPauseSign(picture.name);
    const PanelCaption* look = LookOf(picture);
    bool panel = false;
    for (const PanelCaption& b : kCaptions) panel |= std::string_view(b.panel) == picture.name;
    // The tests run from panel to look to sign, and what matches none falls back to the small
    // square. "tx1_igm_index" becomes 512 x 384, "tex_igm_onReturn" takes its button's 320 x 46,
    // and "tx1_igm_onLoadSaveSlot" stays 16 x 16.
    const int32_t width = panel  ? kPanelWidth
                          : look ? look->box.width
                          : sign ? kMkdataPauseSignWidth
                                 : kInGameMenuPictureSize;
    const int32_t height = panel  ? kPanelHeight
                           : look ? look->box.height
                           : sign ? kMkdataPauseSignHeight
                                  : kInGameMenuPictureSize;
    *out = SolidMenuPicture(width, height, picture.rgb);
    // Only a panel has rows here, so other pictures pass through unchanged. A caption that cannot
    // be drawn fails the whole picture.
    for (const PanelCaption& b : kCaptions)
        if (std::string_view(b.panel) == picture.name &&
            !Mkdata_DrawCaption(*out, b.box, b.caption))
            return false;
    // Leaving before the caption step matters for the shared look: LookOf finds the "Accept" row
    // first, so a caption would put that word over "Back" too.
    if (look && std::string_view(look->panel) == "tx1_igm_optionsMenu") {
        ClearInside(*out);
        return true;
    }
    // A picture that is no look is already finished and counts as a success.
    return !look || Mkdata_DrawCaption(*out, {0, 0, width, height}, look->caption);
}

}  // namespace

// Zero can stand for an unknown name because no picture in the table is black.
uint32_t Mkdata_InGameMenuColour(const std::string& name) {
    for (const MenuPicture& picture : kPictures)
        if (name == picture.name) return picture.rgb;
    return 0;
}

// The folder constant begins with a slash, so dir is given without one at its end. One Picture
// serves all rounds, since DrawMenuPicture replaces it whole.
bool Mkdata_WriteInGameMenu(const std::string& dir) {
    Picture picture;
    for (const MenuPicture& menu : kPictures)
        if (!DrawMenuPicture(menu, &picture) ||
            !Mkdata_WritePng(dir + kInGameMenuFolder + menu.name + ".png", picture))
            return false;
    return true;
}

std::vector<std::string> Mkdata_InGameMenuTexts() {
    std::vector<std::string> lines;
    // Division and remainder undo the key: 4608 gives group 18, entry 0, and 9746 gives group 38,
    // entry 18.
    for (const MenuTextLine& line : kMenuTexts)
        lines.push_back(std::to_string(line.key / 256) + " " + std::to_string(line.key % 256) +
                        " " + line.name + " " + line.text);
    return lines;
}
