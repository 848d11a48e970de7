/*
 * Draws the title screen's pictures, writes them with the credits and sounds, and lists the hint
 * texts as table lines. Mkdata_WriteTitleScreen paints the page backgrounds, then each look in the
 * palette's table, then the rest, and stops at the first failure, leaving what it has already
 * written. Item boxes, captions and roll-over names come from the Mkdata_TitleItem functions, so a
 * look takes the size and caption of the button it covers. The text lines are returned, not
 * written.
 */
#include "tools/mkdata/title_screen_data.h"

#include "tools/mkdata/caption_picture.h"
#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/loading_pictures.h"
#include "tools/mkdata/palette.h"
#include "tools/mkdata/sound_files.h"

#include <string_view>

namespace {

constexpr char kTitleScreenFolder[] = "/Menus/TitleScreen/";

using ItemBox = MkdataTitleItemBox;

// The hint box's pieces; the other looks are 16 x 16 unless they are a
// button's, which are as large as the button and wear its caption.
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

// The exit button on every page, the back button on all but the first, in
// the page's pixels, with their looks.
constexpr ItemBox kExitBox{126, 563, 134, 25};
constexpr ItemBox kBackBox{286, 454, 62, 62};
constexpr char kExitCaption[] = "Exit";
constexpr char kBackCaption[] = "Back";
struct ButtonLook {
    const char* name;
    ItemBox box;
    const char* caption;
};
// The exit button has no plain look here because PageBackground draws its word into the page; the
// back button is not drawn there, so it has both. A picture is written only if kTitleLooks lists
// its name too.
constexpr ButtonLook kButtonLooks[] = {
    {"tx1_title_exitbtn_rollover", kExitBox, kExitCaption},
    {"tx1_title_backbtn", kBackBox, kBackCaption},
    {"tx1_title_backbtn_rollover", kBackBox, kBackCaption},
};
// A look the difficulties share is a frame of this width, clear inside, so
// the item's own caption shows through.
constexpr int32_t kSharedLookFrame = 4;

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

// Channels are stored as R, G, B, alpha: 0xFF8000 with alpha 255 becomes 255, 128, 0, 255. The
// colour is kept even under alpha 0.
Picture Filled(int32_t width, int32_t height, uint32_t rgb, uint8_t alpha) {
    Picture picture{width, height, 4, {}};
    picture.pixels.reserve(size_t(width) * size_t(height) * 4);
    for (int32_t i = 0; i < width * height; ++i)
        picture.pixels.insert(picture.pixels.end(),
                              {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), alpha});
    return picture;
}

// Paints the box opaque whatever was there. The box is not clipped, so it must lie wholly inside
// the picture, which must have four channels.
void Fill(Picture& picture, const ItemBox& box, uint32_t rgb) {
    for (int32_t y = box.y; y < box.y + box.height; ++y)
        for (int32_t x = box.x; x < box.x + box.width; ++x) {
            // Rows run without gaps: in an 800 wide page the exit box's corner at 126, 563 is
            // pixel 563 x 800 + 126 = 450526 and starts at byte 1802104.
            uint8_t* p = &picture.pixels[(size_t(y) * size_t(picture.width) + size_t(x)) * 4];
            p[0] = uint8_t(rgb >> 16), p[1] = uint8_t(rgb >> 8), p[2] = uint8_t(rgb), p[3] = 255;
        }
}

// Transparent but for the items, each in its colour with its caption, and
// the exit button's word.
bool PageBackground(int page, Picture* picture) {
    *picture = Filled(800, 600, 0, 0);
    for (int item = 0;; ++item) {
        const ItemBox b = Mkdata_TitleItemBox(page, item);
        // A box of width 0 ends the page's items, so they must be numbered from 0 without a gap;
        // one after a gap would not be drawn.
        if (b.width == 0) break;
        Fill(*picture, b, Mkdata_TitleItemColour(page, item));
        if (!Mkdata_DrawCaption(*picture, {b.x, b.y, b.width, b.height},
                                Mkdata_TitleItemCaption(page, item)))
            return false;
    }
    return Mkdata_DrawCaption(*picture, {kExitBox.x, kExitBox.y, kExitBox.width, kExitBox.height},
                              kExitCaption);
}

// How many buttons (the exit or back button, or items) wear the look, and
// the box and caption of the last.
int ButtonsWithLook(const std::string& name, ItemBox* box, const char** caption) {
    for (const ButtonLook& button : kButtonLooks)
        if (name == button.name) {
            *box = button.box;
            *caption = button.caption;
            // A fixed button's look counts as one use though the exit button is on every page, so
            // it gets a caption and not the shared frame.
            return 1;
        }
    // With no use at all, box and caption stay as the caller set them, so Look reads them only
    // when the count is above 0.
    int uses = 0;
    for (int page = 0; page < kMkdataTitlePages; ++page)
        for (int item = 0; Mkdata_TitleItemBox(page, item).width > 0; ++item)
            if (name == Mkdata_TitleItemRollOver(page, item)) {
                ++uses;
                *box = Mkdata_TitleItemBox(page, item);
                *caption = Mkdata_TitleItemCaption(page, item);
            }
    return uses;
}

// A frame in the colour, clear inside.
Picture Frame(int32_t width, int32_t height, uint32_t rgb) {
    // Starts solid, then clears only the alpha inside: a 100 x 30 look keeps a 4 pixel edge around
    // a clear 92 x 22. With a side of 8 or less no pixel is cleared and the picture stays solid.
    Picture picture = Filled(width, height, rgb, 255);
    for (int32_t y = kSharedLookFrame; y < height - kSharedLookFrame; ++y)
        for (int32_t x = kSharedLookFrame; x < width - kSharedLookFrame; ++x)
            picture.pixels[(size_t(y) * size_t(width) + size_t(x)) * 4 + 3] = 0;
    return picture;
}

// A look as the screen shows it: an item's or button's wears its caption,
// a shared one is a frame, the rest are one colour.
bool Look(const mkdata::palette::PictureColour& look, Picture* picture) {
    const std::string name = look.picture;
    ItemBox box{};
    const char* caption = "";
    const int uses = ButtonsWithLook(name, &box, &caption);
    // One picture serves several items here, so it can carry no single caption; it takes the last
    // item's box, which fits the others only if they are the same size.
    if (uses > 1) {
        *picture = Frame(box.width, box.height, look.rgb);
        return true;
    }
    if (uses == 1) {
        *picture = Filled(box.width, box.height, look.rgb, 255);
        return Mkdata_DrawCaption(*picture, {0, 0, box.width, box.height}, caption);
    }
    Size size = kLookSize;
    for (const Size& piece : kSizes)
        if (name == piece.name) size = piece;
    *picture = Filled(size.width, size.height, look.rgb, 255);
    return true;
}

// The mask covers the logo's left half.
Picture Mask() {
    // White all over, so the two halves differ in alpha alone: with a width of 256, columns 0 to
    // 127 get 255 and 128 to 255 stay 0.
    Picture mask = Filled(kMkdataTitleLogoWidth, kMkdataTitleLogoHeight, 0xFFFFFF, 0);
    Fill(mask, {0, 0, kMkdataTitleLogoWidth / 2, kMkdataTitleLogoHeight}, 0xFFFFFF);
    return mask;
}

bool WriteWave(const std::string& path, MkdataTone tone) {
    return Mkdata_WriteFile(path, Mkdata_WaveBytes(tone));
}

bool WriteTitleSounds(const std::string& dir) {
    const std::string sound = dir + "/Sound/";
    // Kept in a variable so that the encoder is given the same channels and rate as the samples
    // were made with.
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

// 0 is also the value of black, so a black look could not be told from an unknown name.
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
    Picture picture;
    for (int page = 0; page < kMkdataTitlePages; ++page)
        if (!PageBackground(page, &picture) ||
            !Mkdata_WritePng(folder + Mkdata_TitlePageName(page) + ".png", picture))
            return false;
    for (const mkdata::palette::PictureColour& look : mkdata::palette::kTitleLooks)
        if (!Look(look, &picture) || !Mkdata_WritePng(folder + look.picture + ".png", picture))
            return false;
    return Mkdata_WritePng(
               folder + "tx8_plmr_logo.png",
               Filled(kMkdataTitleLogoWidth, kMkdataTitleLogoHeight, kMkdataTitleLogoRgb, 255)) &&
           Mkdata_WritePng(folder + "tx8_plmr_mask.png", Mask()) &&
           Mkdata_WriteFile(dir + "/Misc/credits.txt", Mkdata_CreditsText()) &&
           WriteTitleSounds(dir);
}

std::vector<std::string> Mkdata_TitleScreenTexts() {
    std::vector<std::string> lines;
    // Splits the key back into group and entry: 1795 / 256 is 7 and 1795 % 256 is 3, which gives
    // "7 3 HintFullCampaign Build an empire across all three cities."
    for (const TitleTextLine& line : kTitleTexts)
        lines.push_back(std::to_string(line.key / 256) + " " + std::to_string(line.key % 256) +
                        " " + line.name + " " + line.text);
    return lines;
}
