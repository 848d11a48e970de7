#include "tools/mkdata/title_screen_data.h"

#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/loading_pictures.h"
#include "tools/mkdata/palette.h"
#include "tools/mkdata/sound_files.h"

#include <string_view>

namespace {

constexpr char kTitleScreenFolder[] = "/Menus/TitleScreen/";

using ItemBox = MkdataTitleItemBox;

// The pictures that are not 16 x 16: the hint box's pieces.
struct Size {
    const char* name;
    int32_t width, height;
};
constexpr Size kSizes[] = {
    {"game_help_top", 240, 24},
    {"game_help_bot", 240, 12},
    {"game_help_arrow", 12, 16},
};
constexpr Size kLookSize{"", 16, 16};

const Size& SizeOf(const char* name) {
    for (const Size& size : kSizes)
        if (std::string_view(name) == size.name) return size;
    return kLookSize;
}

struct TitleTextLine {
    int key;
    const char* name;
    const char* text;
};
// Keys are group x 256 + entry.
constexpr TitleTextLine kTitleTexts[] = {
    {1792, "TitleExitQuestion", "Leave Velloran?"},
    {1795, "HintFullCampaign", "Build an empire across all three cities."},
    {1796, "HintQuickCampaign", "One city, one year, one goal."},
    {1797, "HintScenarioOpen", "An open market with room for everyone."},
    {1798, "HintScenarioRush", "Three rivals open on the first day."},
    {1799, "HintScenarioWatch", "The streets are watched; keep your stores clean."},
    {1800, "HintScenarioInvasion", "A new chain moves into town."},
    {1801, "HintScenarioAttrition", "Outlast every rival in the city."},
    {1802, "HintChoose", "Click to choose"},
    {1803, "HintBack", "or go back."},
};

Picture Filled(int32_t width, int32_t height, uint32_t rgb, uint8_t alpha) {
    Picture picture{width, height, 4, {}};
    picture.pixels.reserve(size_t(width) * size_t(height) * 4);
    for (int32_t i = 0; i < width * height; ++i)
        picture.pixels.insert(picture.pixels.end(),
                              {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), alpha});
    return picture;
}

void Fill(Picture& picture, const ItemBox& box, uint32_t rgb) {
    for (int32_t y = box.y; y < box.y + box.height; ++y)
        for (int32_t x = box.x; x < box.x + box.width; ++x) {
            uint8_t* p = &picture.pixels[(size_t(y) * size_t(picture.width) + size_t(x)) * 4];
            p[0] = uint8_t(rgb >> 16), p[1] = uint8_t(rgb >> 8), p[2] = uint8_t(rgb), p[3] = 255;
        }
}

// Transparent but for the items, at half size.
Picture PageBackground(int page) {
    const int32_t s = kMkdataTitlePageScale;
    Picture picture = Filled(800 / s, 600 / s, 0, 0);
    for (int item = 0;; ++item) {
        const ItemBox b = Mkdata_TitleItemBox(page, item);
        if (b.width == 0) break;
        Fill(picture, {b.x / s, b.y / s, b.width / s, b.height / s},
             Mkdata_TitleItemColour(page, item));
    }
    return picture;
}

// The mask covers the logo's left half.
Picture Mask() {
    Picture mask = Filled(kMkdataTitleLogoWidth, kMkdataTitleLogoHeight, 0xFFFFFF, 0);
    Fill(mask, {0, 0, kMkdataTitleLogoWidth / 2, kMkdataTitleLogoHeight}, 0xFFFFFF);
    return mask;
}

bool WriteWave(const std::string& path, MkdataTone tone) {
    return Mkdata_WriteFile(path, Mkdata_WaveBytes(tone));
}

bool WriteTitleSounds(const std::string& dir) {
    const std::string sound = dir + "/Sound/";
    const MkdataTone music{22050, 2, 16, 3.0f, 247.0f};
    return WriteWave(sound + "Druvo/Button Events/Main Menu/Mouse Over.wav",
                     {22050, 1, 16, 0.05f, 1760.0f}) &&
           WriteWave(sound + "Druvo/Button Events/Main Menu/Exit Game.wav",
                     {22050, 1, 16, 0.3f, 392.0f}) &&
           WriteWave(sound + "Bleeps/earn_money_delayLo.wav", {22050, 1, 16, 0.3f, 660.0f}) &&
           WriteWave(sound + "Druvo/Title Screen/Beach&Birdloop.wav",
                     {22050, 2, 16, 2.0f, 110.0f}) &&
           Mkdata_WriteFile(
               sound + "Music/Ravelles.ogg",
               Mkdata_OggVorbisBytes(Mkdata_TonePcm(music), music.channels, music.rate));
}

}  // namespace

uint32_t Mkdata_TitleRollOverColour(const std::string& name) {
    for (const mkdata::palette::PictureColour& look : mkdata::palette::kTitleLooks)
        if (name == look.picture) return look.rgb;
    return 0;
}

std::string Mkdata_CreditsText() {
    return ">>>>> Velloran\n"
           "\n"
           "A game of stores, streets and rivals\n"
           "\n"
           ">> Design\n"
           "The Velloran team\n"
           "\n"
           ">> Engine\n"
           "Written\tfrom scratch\n"
           "@pause@\n"
           ">>>>> Thank you for playing\n"
           "\n"
           "See you on the beach\n";
}

bool Mkdata_WriteTitleScreen(const std::string& dir) {
    const std::string folder = dir + kTitleScreenFolder;
    for (int page = 0; page < kMkdataTitlePages; ++page)
        if (!Mkdata_WritePng(folder + Mkdata_TitlePageName(page) + ".png", PageBackground(page)))
            return false;
    for (const mkdata::palette::PictureColour& look : mkdata::palette::kTitleLooks) {
        const Size& size = SizeOf(look.picture);
        if (!Mkdata_WritePng(folder + look.picture + ".png",
                             Filled(size.width, size.height, look.rgb, 255)))
            return false;
    }
    return Mkdata_WritePng(
               folder + "tx8_plmr_logo.png",
               Filled(kMkdataTitleLogoWidth, kMkdataTitleLogoHeight, kMkdataTitleLogoRgb, 255)) &&
           Mkdata_WritePng(folder + "tx8_plmr_mask.png", Mask()) &&
           Mkdata_WriteFile(dir + "/Misc/credits.txt", Mkdata_CreditsText()) &&
           WriteTitleSounds(dir);
}

std::vector<std::string> Mkdata_TitleScreenTexts() {
    std::vector<std::string> lines;
    for (const TitleTextLine& line : kTitleTexts)
        lines.push_back(std::to_string(line.key / 256) + " " + std::to_string(line.key % 256) +
                        " " + line.name + " " + line.text);
    return lines;
}
