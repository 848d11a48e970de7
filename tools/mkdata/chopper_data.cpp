/*
 * Builds the chopper game's models from boxes and other quads and writes them with the game's
 * pictures, sounds and texts. Boxes become faces in Piece, pieces become a clump in BuildPieces,
 * and Group wraps a clump's builder in the scene writers that WriteChopperModelFile puts into a
 * file. Textures and animations are tied to the models by shared names. A failed build shows as
 * null and a failed write as false, and the && chains stop there, with no removal of files already
 * written.
 */
#include "tools/mkdata/chopper_data.h"

#include <filesystem>
#include <functional>

#include "engine/core/image/texture.h"
#include "engine/core/xform.h"
#include "engine/plugins/uv_anim.h"
#include "engine/world/clump.h"
#include "framework/scene/rws_file.h"
#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/how_to_pictures.h"
#include "tools/mkdata/one_bone_model.h"
#include "tools/mkdata/scene_engine.h"
#include "tools/mkdata/scene_writers.h"
#include "tools/mkdata/shop_saucer.h"
#include "tools/mkdata/shop_scene.h"
#include "tools/mkdata/sound_files.h"

namespace {

namespace fs = std::filesystem;
using mkdata::AtomicSpec;
using mkdata::Face;
using mkdata::SceneWriter;

constexpr int32_t kChopperTextureSide = 8;
// One name serves the hull texture put on the models, the texture written into the saucer file and
// the loose picture, so the three must change together.
constexpr char kSaucerTexture[] = "tx8_mini_ufo";
constexpr char kShockwaveTexture[] = "tx8_mini_shockwave";
constexpr char kShockwaveAnim[] = "shockwave_scroll";

bool WriteChopperModelFile(const fs::path& path, const std::vector<SceneWriter>& writers) {
    // Only the file name goes through MakeSceneFileName; the folder is put back in front, so the
    // name on disk is the one that function returns.
    return mkdata::WriteSceneFile(
        (path.parent_path() / RWSfile::MakeSceneFileName(path.filename().string())).string(),
        writers);
}

std::vector<Face> AllBoxFaces(const std::vector<RwBounds3>& boxes) {
    std::vector<Face> faces;
    for (const RwBounds3& box : boxes)
        for (const Face& f : mkdata::BoxFaces(box)) faces.push_back(f);
    return faces;
}

// The material is named after the piece, so "heli_body" gets "mat_heli_body". Of the two nulls
// after the texture, the second is the slot in which BuildShockwave passes its scroll animation.
AtomicSpec Piece(const std::string& name, const std::vector<RwBounds3>& boxes, uint32_t rgba,
                 RwTex* texture = nullptr) {
    return {name, 0, 0, 0, {}, "mat_" + name, texture, nullptr, nullptr, AllBoxFaces(boxes), rgba};
}

// A clump of the pieces, each on a frame of its own; null when one fails.
RpClump* BuildPieces(const std::string& name, const std::vector<AtomicSpec>& pieces) {
    RpClump* clump = mkdata::BuildClump({name, {}, {}, {}});
    // The first piece that fails destroys the clump with the pieces already added, so callers get
    // either a whole clump or null. When BuildClump itself gave null, the loop adds nothing and
    // that null is returned.
    for (const AtomicSpec& piece : pieces)
        if (clump && !mkdata::AddQuadAtomic(clump, piece)) {
            RpClump_Destroy(clump);
            return nullptr;
        }
    return clump;
}

std::vector<SceneWriter> Group(const std::string& name, std::function<RpClump*()> build) {
    return {mkdata::GroupStart(name), mkdata::BuiltClump(std::move(build)), mkdata::GroupEnd()};
}

void Append(std::vector<SceneWriter>& to, const std::vector<SceneWriter>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

// --- The helicopter, its missile and its wreck ---

RwBounds3 Cabin() {
    const float w = kMkdataHeliHalfWidth;
    const float h = kMkdataHeliHalfHeight;
    // The upper corner comes first, then the lower. The cabin spans x -0.8 to 0.8, y -0.6 to 0.6
    // and z -1.2 to 1.4; its back at -1.2 is where kTail begins, so the two must move together.
    return {{w, h, kMkdataHeliNose}, {-w, -h, -1.2f}};
}
constexpr RwBounds3 kTail{{0.2f, 0.3f, -1.2f}, {-0.2f, -0.1f, -3.5f}};
RwBounds3 Rotor(bool across) {
    const float s = kMkdataRotorHalfSpan;
    // The blades start 0.1 above the cabin roof and are 0.1 thick: with a half height of 0.6 they
    // fill y 0.7 to 0.8. One lies along z and the other along x, crossing over the origin.
    const float y0 = kMkdataHeliHalfHeight + 0.1f;
    return across ? RwBounds3{{0.15f, y0 + 0.1f, s}, {-0.15f, y0, -s}}
                  : RwBounds3{{s, y0 + 0.1f, 0.15f}, {-s, y0, -0.15f}};
}

// Rigid, so that its bounding sphere (which sizes its collision test) is
// measured from its geometry.
RpClump* BuildHeli() {
    return BuildPieces(
        "obj_city_heli",
        {Piece("heli_body", {Cabin(), kTail, Rotor(false), Rotor(true)}, 0x2F4F8FFFu)});
}

RpClump* BuildMissile() {
    const float w = kMkdataMissileHalfWidth;
    const float l = kMkdataMissileHalfLength;
    return BuildPieces("obj_mini_missile",
                       {Piece("missile_body", {{{w, w, l}, {-w, -w, -l}}}, 0xE0E0E0FFu)});
}

// The core stays whole: the skids under the cabin.
RpClump* BuildWreck() {
    const uint32_t burnt = 0x303030FFu;
    const float w = kMkdataHeliHalfWidth;
    const float h = kMkdataHeliHalfHeight;
    // The last name equals the clump's own, which marks that piece as the core; the skids take it.
    // Their box runs from the cabin's underside at y -0.6 down to -0.8.
    const char* const* names = kMkdataHeliWreckPieces;
    return BuildPieces("obj_mini_helidead",
                       {Piece(names[0], {Cabin()}, burnt), Piece(names[1], {kTail}, burnt),
                        Piece(names[2], {Rotor(false), Rotor(true)}, burnt),
                        Piece(names[3], {{{w, -h, 1.0f}, {-w, -h - 0.2f, -1.0f}}}, burnt)});
}

bool WriteHeliFile(const fs::path& models) {
    // The idle animation's group sits inside the helicopter's, so the first GroupEnd closes
    // "heli_idle" and the second "obj_city_heli". Missile and wreck follow as groups of their own.
    std::vector<SceneWriter> writers = {
        mkdata::GroupStart("obj_city_heli"),
        mkdata::BuiltClump(BuildHeli),
        mkdata::GroupStart("heli_idle"),
        mkdata::OneBoneTurn({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, kMkdataHeliIdleSeconds),
        mkdata::GroupEnd(),
        mkdata::GroupEnd()};
    Append(writers, Group("obj_mini_missile", BuildMissile));
    Append(writers, Group("obj_mini_helidead", BuildWreck));
    return WriteChopperModelFile(models / "obj_mini_heli.rws", writers);
}

// --- The saucer ---

// Modelled with its axis along z; the root frame lays it flat.
RpClump* LaidFlat(RpClump* clump) {
    const RwVec3 xAxis{1.0f, 0.0f, 0.0f};
    // The turn replaces the frame's matrix instead of adding to it, so it does not depend on what
    // the frame held before. A null clump passes through, which lets callers wrap a build without
    // checking it.
    if (clump) RwXform_Rotate(clump->xform, &xAxis, 90.0f, RW_COMBINE_REPLACE);
    return clump;
}

RwBounds3 UfoDisc() {
    const float r = kMkdataSaucerRadius;
    const float t = kMkdataSaucerHalfThickness;
    return {{r, r, t}, {-r, -r, -t}};
}
constexpr RwBounds3 kDome{{0.6f, 0.6f, 0.7f}, {-0.6f, -0.6f, -0.7f}};

// The saucer is one drawable: the shop clones and fades it whole.
RpClump* BuildSaucer() {
    // The texture is released once the clump is made or has failed, so this function keeps no
    // reference. Without a hull no clump is built and LaidFlat hands the null on.
    RwTex* hull = mkdata::BuildTexture(kSaucerTexture, 1, 1, kMkdataSaucerRgba, false);
    RpClump* clump =
        hull ? BuildPieces("ufo", {Piece("ufo_mesh", {UfoDisc(), kDome}, 0, hull)}) : nullptr;
    if (hull) RwTex_Release(hull);
    return LaidFlat(clump);
}

// The shop's visitor: one drawable as well, so that the shop fades it whole.
RpClump* BuildShopSaucer() {
    RwTex* hull = mkdata::BuildTexture(kSaucerTexture, 1, 1, kMkdataSaucerRgba, false);
    // Piece is given no boxes because the faces come ready made; they have to be set before mesh
    // is copied into the list for BuildPieces.
    AtomicSpec mesh = Piece("ufo_visitor_mesh", {}, 0, hull);
    mesh.faces = Mkdata_ShopSaucerFaces();
    RpClump* clump = hull ? BuildPieces(kMkdataShopSaucerClump, {mesh}) : nullptr;
    if (hull) RwTex_Release(hull);
    return LaidFlat(clump);
}

// Three slices of the rim, the dome and the core.
RpClump* BuildBrokenSaucer() {
    const float r = kMkdataSaucerRadius;
    const float t = kMkdataSaucerHalfThickness;
    // With a radius of 1.5 a slice is 1.0 wide, so x0 is -1.5, -0.5 and 0.5. The slices cover y
    // 0.7 to 1.5 and the core covers -1.5 to 0.6, which leaves a gap of 0.1 between them.
    const float third = 2.0f * r / 3.0f;
    const uint32_t scorched = 0x106060FFu;
    std::vector<AtomicSpec> pieces;
    for (int i = 0; i < 3; ++i) {
        const float x0 = -r + third * float(i);
        pieces.push_back(
            Piece(kMkdataUfoPieces[i], {{{x0 + third, r, t}, {x0, 0.7f, -t}}}, scorched));
    }
    pieces.push_back(Piece(kMkdataUfoPieces[3], {kDome}, scorched));
    pieces.push_back(Piece(kMkdataUfoPieces[4], {{{r, 0.6f, t}, {-r, -r, -t}}}, scorched));
    return LaidFlat(BuildPieces("ufodead", pieces));
}

// --- The effects ---

RpClump* BuildEffect(const std::string& name, float half, uint32_t rgba) {
    return BuildPieces(
        name, {Piece(name + "_body", {{{half, half, half}, {-half, -half, -half}}}, rgba)});
}

// A flat ring of quads round its origin whose material scrolls its texture.
RpClump* BuildShockwave() {
    RtKeyAnim* scroll = mkdata::BuildScrollingUVAnim(kShockwaveAnim);
    RwTex* texture = mkdata::BuildTexture(kShockwaveTexture, 1, 1, 0xE0E0FF80u, false);
    const float r = 6.0f;
    const Face ring{RwVec3{-r, 0, -r}, RwVec3{r, 0, -r}, RwVec3{r, 0, r}, RwVec3{-r, 0, r}};
    // A single quad, 12 by 12 at y = 0, makes up the whole shape. It needs both the animation and
    // the texture, so either one missing gives null; the releases below run for whichever was
    // made.
    RpClump* clump = scroll && texture ? BuildPieces("obj_mini_shockwave", {{"shockwave_ring",
                                                                             0,
                                                                             0,
                                                                             0,
                                                                             {},
                                                                             "mat_shockwave",
                                                                             texture,
                                                                             nullptr,
                                                                             scroll,
                                                                             {ring}}})
                                       : nullptr;
    if (scroll) RpUVAnimDictKind.release(scroll);
    if (texture) RwTex_Release(texture);
    return clump;
}

// The animation dictionary comes first: the material finds it by name.
SceneWriter ShockwaveDictionary() {
    return [](RwByteStream* s) {
        // Built when the writer runs and released before it returns, so nothing has to outlive the
        // call. It is a second copy of the animation BuildShockwave attaches, under the same name.
        RtKeyAnim* anim = mkdata::BuildScrollingUVAnim(kShockwaveAnim);
        const bool written = anim && mkdata::WriteUVDictionary({anim}, s);
        if (anim) RpUVAnimDictKind.release(anim);
        return written;
    };
}

bool WriteEffectFiles(const fs::path& models) {
    std::vector<SceneWriter> shockwave = {
        ShockwaveDictionary(),
        mkdata::Textures({{kShockwaveTexture, 0xE0E0FF80u}}, kChopperTextureSide)};
    Append(shockwave, Group("obj_mini_shockwave", BuildShockwave));
    return WriteChopperModelFile(
               models / "obj_part_explosion.rws",
               Group("obj_part_explosion",
                     [] { return BuildEffect("obj_part_explosion", 3.0f, 0xFF8020FFu); })) &&
           WriteChopperModelFile(
               models / "obj_part_exglow.rws",
               Group("obj_part_exglow",
                     [] { return BuildEffect("obj_part_exglow", 5.0f, 0xFFE080FFu); })) &&
           WriteChopperModelFile(models / "obj_mini_shockwave.rws", shockwave);
}

bool WriteChopperPictures(const fs::path& dir) {
    const uint32_t* c = kMkdataChopperRgba;
    const std::string textures = (dir / "MiniGames" / "Textures").string();
    return mkdata::WriteTexturePictures(textures,
                                        {{"tex_mini_radar", c[0]},
                                         {"tex_mini_enemydot", c[1]},
                                         {"tex_mini_radarsweep", c[2]},
                                         {"tex_mini_explosion", c[3]}},
                                        kChopperTextureSide) &&
           Mkdata_WriteHowToPicture(textures, "tex_mini_helicopterHowTo", c[4]);
}

// The helicopter's loop lasts a second; the shots are short.
bool WriteChopperSoundFiles(const fs::path& dir) {
    const fs::path sound = dir / "Sound";
    const std::string effects[] = {"helicopter/HelicopterExplode1", "helicopter/MissileLaunch"};
    const MkdataToneFile tracks[] = {
        {"Music/Druvo/Mini Games/Chopper", {22050, 1, 16, 2.0f, 247.0f}}};
    // The two shots share one call and its settings, while the loop is written by itself because
    // it needs its own length.
    return Mkdata_WriteToneEffects(sound.string(), effects, 100.0f, 60.0f) &&
           Mkdata_WriteFile((sound / "helicopter" / "HeliLoop.wav").string(),
                            Mkdata_WaveBytes({22050, 1, 16, 1.0f, 110.0f})) &&
           Mkdata_WriteToneTracks(sound.string(), tracks);
}

}  // namespace

bool Mkdata_WriteUfoModels(const std::string& dir) {
    // Declared first so that it is destroyed last: the clumps and textures are built while it is
    // alive, and Started is checked before the file is written.
    const mkdata::SceneEngine engine;
    std::vector<SceneWriter> writers = {
        mkdata::Textures({{kSaucerTexture, kMkdataSaucerRgba}}, kChopperTextureSide)};
    Append(writers, Group(kMkdataShopSaucerClump, BuildShopSaucer));
    Append(writers, Group("ufo", BuildSaucer));
    Append(writers, Group("ufodead", BuildBrokenSaucer));
    return engine.Started() &&
           WriteChopperModelFile(fs::path(dir) / "MiniGames" / "Models" / "obj_mini_ufo.rws",
                                 writers) &&
           mkdata::WriteTexturePictures((fs::path(dir) / "MiniGames" / "Textures").string(),
                                        {{kSaucerTexture, kMkdataSaucerRgba}}, kChopperTextureSide);
}

bool Mkdata_WriteChopperData(const std::string& dir) {
    const mkdata::SceneEngine engine;
    const fs::path models = fs::path(dir) / "MiniGames" / "Models";
    // The saucer models are not written here but by Mkdata_WriteUfoModels, so a full set of data
    // needs both calls.
    return engine.Started() && WriteHeliFile(models) && WriteEffectFiles(models) &&
           WriteChopperPictures(dir) && WriteChopperSoundFiles(dir);
}

std::vector<std::string> Mkdata_ChopperTexts() {
    // A text's number is 256 * group + entry: 26 * 256 + 0 is 6656, and entry 2 is 6658. The %d
    // marks in entry 0 stand for UFOs shot, UFOs in all and money, so a rewording must keep their
    // count and order.
    return {"26 0 ChopperWon You shot down %d of the %d UFOs and earned $%d.",
            "26 1 ChopperHowTo Steer with the mouse, climb and dive by moving it up and down; "
            "W and S fly forwards and back, A and D sideways. Click to fire a missile at the "
            "UFO ahead and fly through the cash bubbles it leaves. You have 60 seconds.",
            "26 2 ChopperLost Only %d UFOs shot down: no bonus. You collected $%d."};
}
