#include "tools/mkdata/counter_games_data.h"

#include <filesystem>

#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/how_to_pictures.h"
#include "tools/mkdata/scene_writers.h"
#include "tools/mkdata/sound_files.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kCounterGameTextureSide = 8;

bool WriteCounterGamePictures(const fs::path& dir) {
    const std::vector<mkdata::TextureSpec> mini = {{"tx1_fff_console", kMkdataFrenzyConsoleRgba},
                                                   {"tx1_fff_selector", kMkdataFrenzySelectorRgba}};
    const std::vector<mkdata::TextureSpec> emotions = {{"tex_cxm_emoangry", 0xE02020FFu},
                                                       {"tex_cxm_emoneutral", 0xC0C0C0FFu},
                                                       {"tex_cxm_emohappy", 0x20E020FFu}};
    const std::string textures = (dir / "MiniGames" / "Textures").string();
    return mkdata::WriteTexturePictures(textures, mini, kCounterGameTextureSide) &&
           Mkdata_WriteHowToPicture(textures, "tex_mini_zareFoodHowTo", 0x203018FFu) &&
           Mkdata_WriteHowToPicture(textures, "tex_mini_patronPoundHowTo", 0x301820FFu) &&
           mkdata::WriteTexturePictures((dir / "Menus" / "ContextMenus").string(), emotions,
                                        kCounterGameTextureSide);
}

bool WriteCounterGameSounds(const fs::path& dir) {
    const fs::path sound = dir / "Sound";
    const std::string effects[] = {"Impact/Block1", "Impact/ZinnetImpact2", "Impact/ZinnetImpact4",
                                   "characters/female_ahhh"};
    const MkdataToneFile tracks[] = {
        {"Music/Druvo/Mini Games/Zare Food Frenzy", {22050, 1, 16, 2.0f, 262.0f}},
        {"Music/Druvo/Mini Games/Patron Pounding", {22050, 1, 16, 2.0f, 196.0f}}};
    return Mkdata_WriteToneEffects(sound.string(), effects, 900.0f, 45.0f) &&
           Mkdata_WriteToneTracks(sound.string(), tracks);
}

}  // namespace

std::vector<mkdata::ShopLocator> Mkdata_CounterGameLocators() {
    const float c = mkdata::kShopCell;
    auto at = [c](float col, float row) {
        return RwVec3{(col + 0.5f) * c, 0.0f, (row + 0.5f) * c};
    };
    // Behind the counter beside the first till, facing the room; the four
    // spots in a row a body's width apart, centred on her and far enough
    // before the counter that from her eyes (36 degrees either side, 27 up
    // and down) every one of them shows whole with the bubble over its
    // head, level with the frame's middle; clear of the first queue and
    // the tables' chairs.
    return {{"robZn", at(16, 24), {0.0f, 0.0f, -1.0f}},
            {"fff0", at(10, 11), {0.0f, 0.0f, 1.0f}},
            {"fff1", at(14, 11), {0.0f, 0.0f, 1.0f}},
            {"fff2", at(18, 11), {0.0f, 0.0f, 1.0f}},
            {"fff3", at(22, 11), {0.0f, 0.0f, 1.0f}}};
}

std::vector<mkdata::MannequinAnim> Mkdata_FightAnims() {
    using A = mkdata::MannequinAnim;
    const float s = kMkdataFightMoveSeconds;
    const float l = kMkdataFightLongSeconds;
    // The blows thrust the body at the other fighter, a jab its fist
    // further: from her eyes the player sees her own jab and grab, and
    // which of his fists comes. Knocked out, a fighter stays down once the
    // fall has played.
    return {
        {"idle", 2.0f, A::kPose},      {"stunned", l, A::kPose},     {"fightidle", s, A::kPose},
        {"attack", s, A::kPose},       {"leftjab", s, A::kLeftJab},  {"rightjab", s, A::kRightJab},
        {"leftblock", s, A::kPose},    {"rightblock", s, A::kPose},  {"leanback", s, A::kPose},
        {"grab", s, A::kLunge},        {"headbutt", s, A::kNod},     {"grabbed", s, A::kPose},
        {"held", s, A::kPose},         {"reactionhit", s, A::kPose}, {"knockout", l, A::kFall},
        {"knockoutidle", l, A::kDown}, {"hide", l, A::kPose},        {"hideidle", l, A::kPose},
        {"retrievetray", s, A::kPose}};
}

bool Mkdata_WriteCounterGameData(const std::string& dir) {
    return WriteCounterGamePictures(dir) && WriteCounterGameSounds(dir);
}

std::vector<std::string> Mkdata_CounterGameTexts() {
    return {"20 0 PoundLost Your girl came off worst: her morale suffers.",
            "20 1 PoundWon The trouble-maker is beaten! He paid $300 for the damage.",
            "20 2 PoundStaffName Staff member",
            "20 3 PoundNameWidth Trouble-maker",
            "20 4 PoundPatronBar Trouble-maker",
            "20 5 PoundStaffBar Your girl",
            "20 6 PoundHowTo Left and right button jab, move the mouse quickly to block, "
            "roll the wheel to grab and head-butt.",
            "25 0 FrenzyMany Well served! %d customers, %d of them happy. ",
            "25 1 FrenzyGain Reputation up by %d.",
            "25 2 FrenzySome Poor service: %d customers and few of them happy. ",
            "25 3 FrenzyNone Nobody served at all. ",
            "25 4 FrenzyLoss Reputation down by %d.",
            "25 5 FrenzyHowTo Pick a product with the mouse or A and D, shuffle with space, "
            "throw with the left button at the customer who wants it."};
}
