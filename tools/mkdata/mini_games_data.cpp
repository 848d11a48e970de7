/*
 * Writes the mini-games' models, pictures and sounds, and supplies the tables of locators,
 * animations and texts that go with them. Models are lists of scene writers: a group start, a
 * clump built on demand, any animations in nested groups, and a group end, all handed to
 * WriteModelFile. Mkdata_WriteMiniGameData holds the scene engine for the whole run and stops at
 * the first step that fails. The remaining public functions only return data and need no engine.
 */
#include "tools/mkdata/mini_games_data.h"

#include <filesystem>

#include "engine/world/clump.h"
#include "framework/scene/rws_file.h"
#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/die_model.h"
#include "tools/mkdata/how_to_pictures.h"
#include "tools/mkdata/one_bone_model.h"
#include "tools/mkdata/scene_engine.h"
#include "tools/mkdata/scene_writers.h"
#include "tools/mkdata/sound_files.h"

namespace {

namespace fs = std::filesystem;
using mkdata::SceneWriter;

// Width and height in pixels of the flat-coloured pictures.
constexpr int32_t kMiniGameTextureSide = 8;
// The sine and cosine of 45 degrees. A rotation quaternion holds half the angle, so a pair of
// these makes a turn of 90 degrees.
constexpr float kHalfTurn = 0.70710677f;

// Only the file name goes through MakeSceneFileName; the folder is put back in front of it
// unchanged.
bool WriteModelFile(const fs::path& path, const std::vector<SceneWriter>& writers) {
    return mkdata::WriteSceneFile(
        (path.parent_path() / RWSfile::MakeSceneFileName(path.filename().string())).string(),
        writers);
}

// A one-bone box of one prelit colour with its animations (name, end
// orientation of the bone, seconds), each in a group of its name. The bone
// is a frame below the root: an animation writes its bone's frame, and the
// game places the model by its root.
struct Turn {
    const char* name;
    // The real part comes last: {0, 0, 0, 1} is no rotation.
    RtRotQuat end;
    float seconds;
};

bool WriteOneBoneModel(const fs::path& path, const std::string& name, const RwBounds3& box,
                       uint32_t rgba, const std::vector<Turn>& turns) {
    const RwVec3 origin{0.0f, 0.0f, 0.0f};
    // The clump is built when its writer runs, not here, so the lambda copies the name, box and
    // colour instead of referring to them.
    std::vector<SceneWriter> writers = {mkdata::GroupStart(name), mkdata::BuiltClump([=] {
                                            return mkdata::BuildOneBoneClump(name, name + "_bone",
                                                                             origin, 1,
                                                                             {name + "_body",
                                                                              0,
                                                                              0,
                                                                              0,
                                                                              {},
                                                                              "mat_" + name,
                                                                              nullptr,
                                                                              nullptr,
                                                                              nullptr,
                                                                              mkdata::BoxFaces(box),
                                                                              rgba});
                                        })};
    // The animation groups open and close inside the model's own group, which is closed only after
    // the loop; each start needs its matching end.
    for (const Turn& turn : turns) {
        writers.push_back(mkdata::GroupStart(turn.name));
        // The bone stays at the origin for the whole animation and only its orientation changes,
        // ending at turn.end after turn.seconds.
        writers.push_back(mkdata::OneBoneTurn(origin, turn.end, turn.seconds));
        writers.push_back(mkdata::GroupEnd());
    }
    writers.push_back(mkdata::GroupEnd());
    return WriteModelFile(path, writers);
}

// A rigid model of one box on its root frame.
bool WriteBoxModel(const fs::path& path, const std::string& name, const RwBounds3& box,
                   uint32_t rgba) {
    return WriteModelFile(path,
                          {mkdata::GroupStart(name), mkdata::BuiltClump([=] {
                               // The root frame alone carries the model's name; there is no bone
                               // below it, since nothing here is animated.
                               RpClump* clump = mkdata::BuildClump({name, {}, {}, {}});
                               // A null clump skips this branch and is returned as it is, so the
                               // caller sees one kind of failure whether the clump or its geometry
                               // could not be made.
                               if (clump && !mkdata::AddQuadAtomic(clump, {name + "_body",
                                                                           0,
                                                                           0,
                                                                           0,
                                                                           {},
                                                                           "mat_" + name,
                                                                           nullptr,
                                                                           nullptr,
                                                                           nullptr,
                                                                           mkdata::BoxFaces(box),
                                                                           rgba})) {
                                   // Until it is returned the clump belongs to this lambda, so it
                                   // has to be destroyed when the box cannot be added.
                                   RpClump_Destroy(clump);
                                   // The cast makes both returns the same type; a bare nullptr
                                   // would stop the lambda's return type from being deduced.
                                   return static_cast<RpClump*>(nullptr);
                               }
                               return clump;
                           }),
                           mkdata::GroupEnd()});
}

// Writes the models one after another and gives up at the first that fails. In the rat's table {0,
// 0, s, s} turns about the z axis, along its length, and {0, s, 0, s} about the vertical y axis,
// with s = kHalfTurn; its walk ends unrotated, so the bone does not turn at all.
bool WriteMiniGameModels(const fs::path& models) {
    const float l = kMkdataRatLength / 2;
    const float w = kMkdataRatWidth / 2;
    // The upper corner comes first, then the lower. Half sizes centre the rat on its origin in x
    // and z, while y starts at 0 so that it stands on the floor.
    const RwBounds3 rat{{w, kMkdataRatHeight, l}, {-w, 0.0f, -l}};
    // The dead rat rolls onto its side, the stunned one turns a quarter.
    if (!WriteOneBoneModel(models / "chr_mini_rat.rws", "chr_mini_rat", rat, kMkdataRatRgba,
                           {{"walk01", {0.0f, 0.0f, 0.0f, 1.0f}, kMkdataRatWalkSeconds},
                            {"death01", {0.0f, 0.0f, kHalfTurn, kHalfTurn}, kMkdataRatDeathSeconds},
                            {"stun01", {0.0f, kHalfTurn, 0.0f, kHalfTurn}, kMkdataRatStunSeconds}}))
        return false;
    for (int pile = 1; pile <= 4; ++pile) {
        // The group name and the file name share this string, so pile 2 is "obj_shop_trashpile2"
        // in both.
        const std::string name = "obj_shop_trashpile" + std::to_string(pile);
        // An 8 x 8 box 3 high resting on the floor. Piles count from 1 and the colour table from
        // 0, hence pile - 1. "rustle" ends unrotated, so it has a length but no visible turn.
        if (!WriteOneBoneModel(models / (name + ".rws"), name,
                               {{4.0f, 3.0f, 4.0f}, {-4.0f, 0.0f, -4.0f}},
                               kMkdataTrashPileRgba[pile - 1],
                               {{"rustle", {0.0f, 0.0f, 0.0f, 1.0f}, kMkdataTrashPileSeconds}}))
            return false;
    }
    // The robins circle a stunned customer's head, flapping.
    if (!WriteOneBoneModel(models / "chr_mini_robin.rws", "chr_mini_robin",
                           {{0.5f, 1.0f, 0.8f}, {-0.5f, 0.0f, -0.8f}}, 0xC04020FFu,
                           {{"flap", {0.0f, 0.0f, 0.0f, 1.0f}, kMkdataRobinFlapSeconds}}))
        return false;
    // The ladle hangs below the hand; the masher's head sticks out along
    // its right axis.
    return WriteBoxModel(models / "obj_mini_ladel.rws", "obj_mini_ladel",
                         {{0.5f, 0.0f, 0.5f}, {-0.5f, -kMkdataLadleLength, -0.5f}},
                         kMkdataLadleRgba) &&
           WriteBoxModel(models / "obj_mini_meatmasher.rws", "obj_mini_meatmasher",
                         {{kMkdataLadleLength, 1.0f, 1.0f}, {0.0f, -1.0f, -1.0f}},
                         kMkdataMasherRgba) &&
           WriteModelFile(models / "obj_mini_die.rws",
                          {mkdata::GroupStart("obj_mini_die"), mkdata::BuiltClump(Mkdata_BuildDie),
                           mkdata::GroupEnd()});
}

bool WriteMiniGamePictures(const fs::path& dir) {
    // Each entry pairs a file name with one colour, written as 0xRRGGBBAA. Colours shared with
    // other code come from named constants so that both sides agree. Entries 1 to 6 of
    // kMkdataPdaVirusRgba are used here; entry 0 belongs to "Main_045", which goes to the
    // organiser's own folder below.
    const std::vector<mkdata::TextureSpec> mini = {{"tex_mini_continueBtn_rollover", 0xFFFFFFC0u},
                                                   {"tex_mini_ratIcon", 0x907050FFu},
                                                   {"tex_mini_ratSplat", kMkdataRatSplatRgba},
                                                   {"tex_mini_masherIcon", kMkdataMasherRgba},
                                                   {"tex_mini_shockwave1", 0xFFFFFF80u},
                                                   {"tex_mini_shockwave2", 0xE0E0FF80u},
                                                   {"tex_mini_shockwave3", 0xC0C0FF80u},
                                                   {"tex_mini_targetReticle2", 0xFF2020FFu},
                                                   {"tx1_jr_cannon", kMkdataPdaVirusRgba[1]},
                                                   {"tx1_jr_explosion", kMkdataPdaVirusRgba[2]},
                                                   {"tx1_jr_pirateShip", kMkdataPdaVirusRgba[3]},
                                                   {"tx1_jr_shot", kMkdataPdaVirusRgba[4]},
                                                   {"tx1_jr_shot2", kMkdataPdaVirusRgba[5]},
                                                   {"tx1_jr_skullBones", kMkdataPdaVirusRgba[6]}};
    // The folder is made into a string once because the flat pictures and the three how-to
    // pictures all go there.
    const std::string textures = (dir / "MiniGames" / "Textures").string();
    return mkdata::WriteTexturePictures(textures, mini, kMiniGameTextureSide) &&
           Mkdata_WriteHowToPicture(textures, "tex_mini_ratSiegeHowTo", 0x302018FFu) &&
           Mkdata_WriteHowToPicture(textures, "tex_mini_pdaVirusHowTo", 0x182030FFu) &&
           Mkdata_WriteHowToPicture(textures, "tex_mini_geezaGambleHowTo", 0x203018FFu) &&
           mkdata::WriteTexturePictures((dir / "Menus" / "PDA" / "Main").string(),
                                        {{"Main_045", kMkdataPdaVirusRgba[0]}},
                                        kMiniGameTextureSide);
}

bool WriteSoundFiles(const fs::path& dir) {
    const fs::path sound = dir / "Sound";
    // Names are paths below the Sound folder, given without an extension; their spaces and
    // spelling are part of the name and must be kept.
    const std::string effects[] = {"kitchen/rustle_bushes1", "misc/wierd_squirt2",
                                   "Impact/ZinnetImpact3",   "kitchen/crockery_noise3",
                                   "Bleeps/anotherbeep3",    "misc/some random noise",
                                   "Bleeps/hi_delay_fuzzy",  "Bleeps/hi_delay_error",
                                   "Bleeps/hi_delay_lo1",    "kitchen/plates6"};
    // Unlike the effects, which share the two numbers passed with the whole array, each track
    // carries its own settings. The first three are the same throughout and the last differs for
    // each track.
    const MkdataToneFile tracks[] = {
        {"Music/Druvo/Mini Games/Zoz Iduzi", {22050, 1, 16, 2.0f, 233.0f}},
        {"Music/Druvo/Mini Games/PDA Virus", {22050, 1, 16, 2.0f, 311.0f}},
        {"Music/Druvo/Mini Games/Zedeza Duzuva", {22050, 1, 16, 2.0f, 277.0f}},
        {"Music/Druvo/Stings/Mini Game Notification", {22050, 1, 16, 0.5f, 587.0f}}};
    return Mkdata_WriteToneEffects(sound.string(), effects, 300.0f, 70.0f) &&
           Mkdata_WriteToneTracks(sound.string(), tracks);
}

}  // namespace

std::vector<mkdata::ShopLocator> Mkdata_RatSiegeLocators() {
    const float c = mkdata::kShopCell;
    // Gives the middle of a cell on the floor: column 22, row 12 lies at 22.5 and 12.5 cells.
    // Fractions are allowed, which the piles' places depend on.
    auto at = [c](float col, float row) {
        return RwVec3{(col + 0.5f) * c, 0.0f, (row + 0.5f) * c};
    };
    // Between the tables and the platform, clear of the counter. The piles
    // stand round her so that each run between two passes where her swing
    // lands, on the reticle in front of her.
    const float n = kMkdataRatSwingReach / c;
    // Dividing the reach by the cell size and multiplying again in at() puts each pile exactly one
    // swing reach from her along both x and z. She faces -z, so a run from A to B crosses her line
    // of sight at one reach, straight ahead. A changed kMkdataRatSwingReach moves the piles with
    // it.
    return {{"smacker", at(22, 12), {0.0f, 0.0f, -1.0f}},
            {"ratSiegeA", at(22 - n, 12 - n)},
            {"ratSiegeB", at(22 + n, 12 - n)},
            {"ratSiegeC", at(22 - n, 12 + n)},
            {"ratSiegeD", at(22 + n, 12 + n)}};
}

std::vector<mkdata::MannequinAnim> Mkdata_RatSiegeGirlAnims() {
    // Only "rathit" moves her: a kSwing brings the right hand to its lowest point at half the
    // duration, so kMkdataRatHitSeconds also sets when the blow lands.
    return {{"ratidle", kMkdataRatIdleSeconds, mkdata::MannequinAnim::kPose},
            {"rathit", kMkdataRatHitSeconds, mkdata::MannequinAnim::kSwing}};
}

std::vector<mkdata::MannequinAnim> Mkdata_DiceGirlAnims() {
    using A = mkdata::MannequinAnim;
    // All five are still poses that differ in name and length alone. The two idles share one
    // duration, so a change to kMkdataDiceHoldSeconds alters both the wait before the throw and
    // the one after it.
    return {{"diceholdidle", kMkdataDiceHoldSeconds, A::kPose},
            {"diceshake", kMkdataDiceShakeSeconds, A::kPose},
            {"dicethrow", kMkdataDiceThrowSeconds, A::kPose},
            {"dicethrowidle", kMkdataDiceHoldSeconds, A::kPose},
            {"dicepickup", kMkdataDicePickUpSeconds, A::kPose}};
}

std::vector<mkdata::MannequinAnim> Mkdata_DiceHenchmanAnims() {
    // A pose held for the gesture's length: the figure stays still, but the animation has a name
    // and an end.
    return {{"gesture01", kMkdataHenchmanGestureSeconds, mkdata::MannequinAnim::kPose}};
}

bool Mkdata_WriteMiniGameData(const std::string& dir) {
    // Created first and kept until the return, because the clumps are built while the models are
    // being written.
    const mkdata::SceneEngine engine;
    // Started() is tested before anything else, so an engine that fails to start leaves no files.
    // Each later step runs only if the one before it succeeded.
    return engine.Started() && WriteMiniGameModels(fs::path(dir) / "MiniGames" / "Models") &&
           WriteMiniGamePictures(dir) && WriteSoundFiles(dir);
}

std::vector<std::string> Mkdata_MiniGameTexts() {
    // Each string is a group, an entry, a one-word name and then the text, which may hold spaces.
    // Adjacent literals join into one line, so a split text needs its space before the break.
    // Placeholders are part of the text and must keep their kind and order: "%d:%02d" shows 5 and
    // 7 as 5:07. Entries are numbered within their group, so the same entry number recurs in
    // different groups.
    return {"1 0 MiniRatSiegeIntro Rats! Will your staff see them off?",
            "1 1 MiniRobberyStrong A robber! Your staff can take him on.",
            "1 2 MiniFoodFrenzyIntro A rush of orders! Can the kitchen keep up?",
            "1 3 MiniPdaVirusIntro A virus has taken over your organiser! Fight it?",
            "1 4 MiniChopperIntro The chopper is ready for take-off.",
            "1 5 MiniRobberyWeak A robber! Your staff will have to do their best.",
            "1 6 MiniWalkOutIntro %s has had enough and walks out.",
            "19 0 DiceMatchWon Two throws won: the Don gets nothing this time.",
            "19 1 DiceMatchLost Two throws lost: the Don wants double.",
            "19 2 DiceFirstBet Bet on the first throw: tick for odd, cross for even. Hold the left "
            "button to shake, let go to throw.",
            "19 3 DiceBetAfterLoss That throw is lost. Odd (tick) or even (cross) next?",
            "19 4 DiceBetAfterWin That throw is won! Odd (tick) or even (cross) next?",
            "19 5 DiceNothingPaid The henchman leaves empty-handed.",
            "19 6 DicePaid The company pays the Don twice what it owed.",
            "19 7 DiceCannotPay The company cannot pay double: the Don will remember this.",
            "19 8 DiceHowTo Double or nothing on what you owe the Don, best of three throws. Bet "
            "odd or even, hold the left button to shake the die and let go to throw.",
            "27 0 VirusDeclined The virus wiped $500 from your accounts.",
            "27 1 VirusWon The virus is beaten!",
            "27 2 VirusLost The virus won and cost you $1000.",
            "27 3 VirusScore Score: %d",
            "27 4 VirusHowTo Move the cannon with A and D or the arrows; fire with space. Sink "
            "the ship before its crew lands.",
            "28 0 RatsPaid The exterminator took $1 and the rats are gone.",
            "28 1 RatsNoCash You cannot pay the exterminator: the rats must be fought.",
            "28 2 RatsOffer Pay an exterminator $1 instead?",
            "28 3 RatsTimeOut The rats won: the shop's reputation suffers.",
            "28 4 RatsWon The rats are gone; the grateful baker sends 20 boxes.",
            "28 5 RatsHowTo Turn with the mouse, swing with the left button, take the masher "
            "with the right.",
            "28 6 RatsCount %d",
            "28 7 RatsLabel Rats",
            "28 8 RatsWideCount 00",
            "28 9 RatsNarrowCount 0",
            "38 16 MinutesSeconds %d:%02d"};
}
