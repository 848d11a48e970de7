/*
 * Builds the robbery's sample files: the robber, plate and cash models, the solid colour pictures
 * and the sounds, and supplies the locators, extra animations and texts that go into other data.
 * Mkdata_WriteRobberyData starts an engine and runs the writers in turn, stopping at the first
 * that fails. The models are described as lists of scene writers, which WriteRobberyModelFile
 * turns into a scene file. The lengths, sizes and colours shared with other code come from the
 * header, so a change there alters the data here.
 */
#include "tools/mkdata/robbery_data.h"

#include <filesystem>

#include "engine/core/image/texture.h"
#include "engine/world/clump.h"
#include "framework/scene/rws_file.h"
#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/how_to_pictures.h"
#include "tools/mkdata/one_bone_model.h"
#include "tools/mkdata/palette.h"
#include "tools/mkdata/scene_engine.h"
#include "tools/mkdata/scene_writers.h"
#include "tools/mkdata/sound_files.h"

namespace {

namespace fs = std::filesystem;
using mkdata::SceneWriter;

constexpr int32_t kRobberyTextureSide = 8;

// Keeps the folder of the path but passes the file name through MakeSceneFileName, so the name on
// disk is the one that function gives and not necessarily the one spelled by the caller.
bool WriteRobberyModelFile(const fs::path& path, const std::vector<SceneWriter>& writers) {
    return mkdata::WriteSceneFile(
        (path.parent_path() / RWSfile::MakeSceneFileName(path.filename().string())).string(),
        writers);
}

// The material name is derived from the piece's name, "cash" giving "mat_cash", so pieces with
// different names get different materials. The box is relative to the piece's own position x, y,
// z.
mkdata::AtomicSpec BoxPiece(const std::string& name, float x, float y, float z,
                            const RwBounds3& box, uint32_t rgba) {
    return {name, x, y, z, {}, "mat_" + name, nullptr, nullptr, nullptr, mkdata::BoxFaces(box),
            rgba};
}

bool WriteRobber(const fs::path& models) {
    const std::vector<mkdata::TextureSpec> textures = {
        {"tex_rb01", mkdata::palette::Opaque(mkdata::palette::kRobberBody)}};
    // This 1 x 1 texture is the one handed to the figure, while the file's texture is written from
    // the same spec at kRobberyTextureSide. Both take their name and colour from textures[0],
    // which keeps them in step.
    RwTex* skin = mkdata::BuildTexture(textures[0].name.c_str(), 1, 1, textures[0].rgba, false);
    using A = mkdata::MannequinAnim;
    const std::string model = "chr_rb01_robber";
    mkdata::MannequinSpec spec{model,
                               model,
                               skin,
                               "anm_rb01_",
                               {{"run", 1.0f, A::kWalk},
                                {"idle01", 2.0f, A::kPose},
                                {"pullgun", kMkdataRobberPullGunSeconds, A::kPose},
                                {"idlegun", kMkdataRobberIdleGunSeconds, A::kPose},
                                {"death01", kMkdataRobberDeath01Seconds, A::kFall},
                                {"death02", kMkdataRobberDeath02Seconds, A::kFall},
                                {"slipup", kMkdataRobberSlipSeconds, A::kFall}},
                               ""};
    // A plate knocks him down.
    spec.collides = true;
    // The texture writer goes in ahead of the figure's writers, whose own order is kept.
    std::vector<SceneWriter> writers = {mkdata::Textures(textures, kRobberyTextureSide)};
    for (const SceneWriter& w : mkdata::MannequinGroup(spec)) writers.push_back(w);
    const bool written = WriteRobberyModelFile(models / (model + ".rws"), writers);
    // The skin is released only after the file has been written, because the spec holds a bare
    // pointer to it. Keeping the result in a variable first means the release happens whether or
    // not the write succeeded.
    if (skin) RwTex_Release(skin);
    return written;
}

// The plate, hung unskinned on its bone: no animation plays while it flies,
// and a skinned plate would stay drawn where it was cloned. It turns over
// as it breaks; its three shards each sit on a frame of their own.
bool WritePlate(const fs::path& models) {
    const float w = kMkdataPlateHalfWidth;
    const float t = kMkdataPlateHalfThickness;
    const uint32_t rgba = kMkdataRobberyRgba[4];
    const RwVec3 origin{0.0f, 0.0f, 0.0f};
    const RwBounds3 whole{{w, t, w}, {-w, -t, -w}};
    // Bounds list the upper corner first, then the lower. With w = 3 and t = 0.25 the plate
    // measures 6 x 0.5 x 6 and a shard 2 x 0.5 x 2, centred on its own frame.
    const RwBounds3 shard{{w / 3, t, w / 3}, {-w / 3, -t, -w / 3}};
    const float s = kMkdataShardOffset;
    // The starts and ends must balance: "plate_break" is nested in "plate", so two ends follow its
    // turn, and "obj_mini_platebroken" then opens as a separate group beside them. The rotation is
    // a quarter turn, since 0.7071 is both the sine and the cosine of 45 degrees, half the angle.
    return WriteRobberyModelFile(
        models / "obj_mini_plate.rws",
        {mkdata::GroupStart("plate"), mkdata::BuiltClump([=] {
             return mkdata::BuildOneBoneRigidClump("plate", "plate_bone", origin, 1,
                                                   BoxPiece("plate_body", 0, 0, 0, whole, rgba));
         }),
         mkdata::GroupStart("plate_break"),
         mkdata::OneBoneTurn(origin, {0.70710677f, 0.0f, 0.0f, 0.70710677f},
                             kMkdataPlateBreakSeconds),
         mkdata::GroupEnd(), mkdata::GroupEnd(), mkdata::GroupStart("obj_mini_platebroken"),
         mkdata::BuiltClump([=] {
             RpClump* clump = mkdata::BuildClump({"obj_mini_platebroken", {}, {}, {}});
             const float at[3][3] = {{s, 0, 0}, {-s, 0, 0}, {0, 0, s}};
             // A clump that could not be built skips the loop and is returned as null. With the
             // offset of 1.5, shard 0 spans x = 0.5 to 2.5, which lies within the whole plate's
             // half width of 3.
             for (int i = 0; clump && i < 3; ++i) {
                 const std::string name = "shard" + std::to_string(i);
                 if (!mkdata::AddQuadAtomic(
                         clump, BoxPiece(name, at[i][0], at[i][1], at[i][2], shard, rgba))) {
                     // A plate with missing shards is not handed on: the partial clump is
                     // destroyed here, as nothing else holds it yet.
                     RpClump_Destroy(clump);
                     // The cast is needed because both returns of the lambda must have the same
                     // type for it to be deduced.
                     return static_cast<RpClump*>(nullptr);
                 }
             }
             return clump;
         }),
         mkdata::GroupEnd()});
}

bool WriteCash(const fs::path& models) {
    return WriteRobberyModelFile(
        models / "obj_mini_cash.rws",
        {mkdata::GroupStart("obj_mini_cash"), mkdata::BuiltClump([] {
             RpClump* clump = mkdata::BuildClump({"obj_mini_cash", {}, {}, {}});
             if (clump &&
                 !mkdata::AddQuadAtomic(
                     clump, BoxPiece("cash", 0, 0, 0, {{1.5f, 3.0f, 1.5f}, {-1.5f, 0, -1.5f}},
                                     0x30A030FFu))) {
                 RpClump_Destroy(clump);
                 return static_cast<RpClump*>(nullptr);
             }
             return clump;
         }),
         mkdata::GroupEnd()});
}

// The colours are picked by position in kMkdataRobberyRgba, so reordering that table recolours the
// pictures; entry 4 is also the colour of the plate model. The blood picture goes to the Misc
// folder, the others to MiniGames.
bool WriteRobberyPictures(const fs::path& dir) {
    const uint32_t* c = kMkdataRobberyRgba;
    const std::string textures = (dir / "MiniGames" / "Textures").string();
    return Mkdata_WriteHowToPicture(textures, "tex_mini_robberyHowTo", c[0]) &&
           mkdata::WriteTexturePictures(textures,
                                        {{"tex_mini_targetReticle1", c[1]},
                                         {"tx8_robb_robberytarget", c[2]},
                                         {"tx8_robb_headshot", c[3]},
                                         {"tx8_robb_plate", c[4]}},
                                        kRobberyTextureSide) &&
           mkdata::WriteTexturePictures((dir / "Misc" / "Textures").string(),
                                        {{"tx8_misc_blood", c[5]}}, kRobberyTextureSide);
}

bool WriteRobberySoundFiles(const fs::path& dir) {
    const fs::path sound = dir / "Sound";
    std::vector<std::string> effects = {"Druvo/Robbery/PlateThrow", "Druvo/Robbery/RobberEscape",
                                        "money noises/coins", "Bleeps/more_beeps6"};
    // Adds PlateHitHead1 to 4 and PlateHitBody1 to 4, which makes twelve effects with the four
    // named above.
    for (int i = 1; i <= 4; ++i) {
        effects.push_back("Druvo/Robbery/PlateHitHead" + std::to_string(i));
        effects.push_back("Druvo/Robbery/PlateHitBody" + std::to_string(i));
    }
    const MkdataToneFile tracks[] = {
        {"Music/Druvo/Mini Games/Robbery", {22050, 1, 16, 2.0f, 262.0f}},
        {"Music/Druvo/Stings/Win Mini Game", {22050, 1, 16, 0.5f, 659.0f}},
        {"Music/Druvo/Stings/Lose Mini Game", {22050, 1, 16, 0.5f, 196.0f}}};
    return Mkdata_WriteToneEffects(sound.string(), effects, 500.0f, 45.0f) &&
           Mkdata_WriteToneTracks(sound.string(), tracks);
}

}  // namespace

std::vector<mkdata::ShopLocator> Mkdata_RobberyLocators() {
    const float c = mkdata::kShopCell;
    // Gives the centre of a shop cell at floor height: at(19, 4) is x = 19.5 and z = 4.5 cells.
    // Each "robEx" shares its column with the "robEn" of the same number, four rows away.
    auto at = [c](float col, float row) {
        return RwVec3{(col + 0.5f) * c, 0.0f, (row + 0.5f) * c};
    };
    return {{"robEn0", at(19, 4)},
            {"robEn1", at(22, 4)},
            {"robWp3", at(14, 16)},
            {"robEx0", at(19, 0)},
            {"robEx1", at(22, 0)}};  // the girl's "robZn" is the counter games'
}

std::vector<mkdata::MannequinAnim> Mkdata_RobberyGirlAnims() {
    return {{"throwplate", kMkdataThrowSeconds, mkdata::MannequinAnim::kPose}};
}

std::vector<mkdata::MannequinAnim> Mkdata_RobberyCustomerAnims() {
    return {{"handsup", kMkdataHandsUpSeconds, mkdata::MannequinAnim::kPose}};
}

bool Mkdata_WriteRobberyData(const std::string& dir) {
    // The engine has to be up before any texture or clump is built, so Started() is the first test
    // in the chain below.
    const mkdata::SceneEngine engine;
    const fs::path models = fs::path(dir) / "MiniGames" / "Models";
    return engine.Started() && WriteRobber(models) && WritePlate(models) && WriteCash(models) &&
           WriteRobberyPictures(dir) && WriteRobberySoundFiles(dir);
}

std::vector<std::string> Mkdata_RobberyTexts() {
    // The group and entry numbers give the text's id as group * 256 + entry: 29 * 256 + 1 = 7425
    // for the first and 7439 for the fifteenth. The %d marks are filled in order, so rewording a
    // line must keep their number and sequence; RobberySomeEscaped takes stopped, escaped, score
    // and then money.
    return {"29 1 RobberyHandOver The robbers walked off with $%d of the takings.",
            "29 2 RobberyTillEmpty The robbers emptied the till: $%d is gone.",
            "29 3 RobberySomeEscaped Robbers stopped: %d; got away: %d. Score %d; they took $%d.",
            "29 4 RobberyNoneEscaped Not one robber got away! Score %d.",
            "29 5 RobberyScore Score: %d",
            "29 6 RobberyLineHeight Score",
            "29 7 RobberyEscaped Escaped: %d",
            "29 8 RobberyStolen Stolen: $%d",
            "29 9 RobberyTill Till: $%d",
            "29 10 RobberyRobbersLabel Robbers",
            "29 11 RobberyPowerLabel Power",
            "29 12 RobberyMargin MM",
            "29 13 RobberyHeadshot HEADSHOT!",
            "29 14 RobberyBodyHit +%d",
            "29 15 RobberyHowTo Aim with the mouse. Hold the left button to wind up a throw and "
            "let go to throw a plate. Stop the robbers before they empty the till."};
}
