/*
 * Writes the cut-scene models, the newspaper pictures, two music stings and the city movies into a
 * data folder. A scene is a list of SceneWriter pieces, ground first and then groups of models,
 * which WriteSceneFile is given together with the file's path; models go into the list as build
 * functions, not as finished clumps. The exported functions that write files stop at the first
 * failure, return false and leave earlier files on disk. The scene functions hold a SceneEngine
 * for their whole length, while the newspaper and the movies are written without one.
 */
#include "tools/mkdata/story_data.h"

#include <filesystem>

#include "engine/plugins/rot_quat.h"
#include "engine/world/clump.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_names.h"
#include "platform/movie/movie_writer.h"
#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/loading_pictures.h"
#include "tools/mkdata/mannequin.h"
#include "tools/mkdata/one_bone_model.h"
#include "tools/mkdata/scene_engine.h"
#include "tools/mkdata/scene_writers.h"
#include "tools/mkdata/shop_scene.h"
#include "tools/mkdata/sound_files.h"

namespace fs = std::filesystem;
using mkdata::SceneWriter;

namespace {

constexpr int kTitlePictures = 4;
constexpr int kFirstHeadlinePicture = 10;
// Every picture a headline may name, as a full data folder has them.
constexpr int kHeadlinePictures = 15;
constexpr MovieSpec kMovie = {160, 120, 15, 15, 0};

std::string StoryOnDisk(const fs::path& path) { return RWSfile::MakeSceneFileName(path.string()); }

// A ground slab round the origin for the scene's world.
bool WriteGround(RwByteStream* stream) {
    // Upper corner first, then the lower one. The box has to enclose the slab, which reaches 150
    // out and from 0 down to -1, so it goes 200 out and 10 below.
    const RwBounds3 box{{200.0f, 100.0f, 200.0f}, {-200.0f, -10.0f, -200.0f}};
    RpClump* ground = mkdata::BuildClump({"ground", {}, {}, {}});
    if (!ground) return false;
    if (!mkdata::AddQuadAtomic(
            ground, {"ground_slab",
                     0.0f,
                     0.0f,
                     0.0f,
                     {},
                     "mat_cuts_ground",
                     nullptr,
                     nullptr,
                     nullptr,
                     mkdata::BoxFaces({{150.0f, 0.0f, 150.0f}, {-150.0f, -1.0f, -150.0f}}),
                     0x406030FFu})) {
        // A clump that did not get its slab never reaches WriteWorld, so it has to be destroyed
        // here or it would leak.
        RpClump_Destroy(ground);
        return false;
    }
    return mkdata::WriteWorld(box, ground, stream);
}

// A one-bone model of one box turning over the seconds, its animation
// grouped under animName.
std::vector<SceneWriter> TurningModel(const std::string& name, const std::string& animName,
                                      const RwVec3& at, float seconds, uint32_t rgba) {
    // Sine and cosine of 22.5 degrees: a quaternion holds half the angle, so the pair turns the
    // box by 45 degrees.
    const float h = 0.38268343f, w = 0.9238795f;  // an eighth of a turn about y
    // The animation's group opens before the model's group closes, so it is nested inside the
    // model; the two ends close the inner group and then the outer one.
    return {mkdata::GroupStart(name),
            mkdata::BuiltClump([=] {
                // Runs after TurningModel has returned, so the capture is by value; the reference
                // parameters may be gone by then. The position also goes to OneBoneTurn, and the
                // two must stay alike.
                return mkdata::BuildOneBoneClump(
                    name, "", at, 1,
                    {name + "_body",
                     0.0f,
                     0.0f,
                     0.0f,
                     {},
                     "mat_" + name,
                     nullptr,
                     nullptr,
                     nullptr,
                     mkdata::BoxFaces({{4.0f, 8.0f, 4.0f}, {-4.0f, 0.0f, -4.0f}}),
                     rgba});
            }),
            mkdata::GroupStart(animName),
            mkdata::OneBoneTurn(at, RtRotQuat{0.0f, h, 0.0f, w}, seconds),
            mkdata::GroupEnd(),
            mkdata::GroupEnd()};
}

// The two lists must be different vectors, since inserting a vector's own range into itself is
// undefined.
void AppendPieces(std::vector<SceneWriter>& to, const std::vector<SceneWriter>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

// With rig off, the camera rig's group is missing altogether. With locator off, the locators'
// clump stays but its frame gets another name, so a search for locator_bum finds nothing there.
bool WriteSellOut(const fs::path& folder, bool rig, bool locator) {
    std::vector<SceneWriter> writers = {WriteGround};
    if (rig)
        AppendPieces(writers,
                     TurningModel(kMkdataSellOutRig, kMkdataSellOutRig, {0.0f, 40.0f, -120.0f},
                                  kMkdataSellOutSeconds, 0x202020FFu));
    AppendPieces(writers, TurningModel(kMkdataSellOutActor, kMkdataSellOutActor,
                                       {20.0f, 0.0f, 0.0f}, kMkdataSellOutSeconds, 0xD03030FFu));
    writers.push_back(mkdata::GroupStart("locators"));
    writers.push_back(mkdata::BuiltClump([locator] {
        return mkdata::BuildClump({"cuts_locators",
                                   {{locator ? "locator_bum" : "locator_other",
                                     -20.0f,
                                     0.0f,
                                     0.0f,
                                     "",
                                     {0.0f, 0.0f, 1.0f}}},
                                   {},
                                   {}});
    }));
    writers.push_back(mkdata::GroupEnd());
    return mkdata::WriteSceneFile(StoryOnDisk(folder / "wld_cuts_sellout.rws"), writers);
}

// The figure of the shop characters with its hips frame named "Hips".
bool WriteCharacter(const fs::path& folder, bool hips) {
    mkdata::MannequinSpec spec;
    spec.group = "chr_cu01_bum";
    spec.bodyFrame = "chr_cu01_bum_body";
    spec.animPrefix = "anm_cu01_";
    spec.anims = {{"idle01", kMkdataSellOutSeconds, mkdata::MannequinAnim::kNod}};
    std::vector<SceneWriter> writers = mkdata::MannequinGroup(spec);
    // Relies on MannequinGroup putting the clump's writer second, right after the group start. The
    // replacement builds the figure from the same spec and can rename a frame before the clump is
    // written.
    writers[1] = mkdata::BuiltClump([spec, hips] {
        RpClump* clump = mkdata::BuildMannequin(spec);
        // Groups as (clump && hips) ? search : null, so a failed build is not searched and goes
        // back as null. A figure without a bone2 frame is written with its names unchanged.
        if (RwXform* frame = clump && hips ? FindClumpXformByName(clump, "bone2") : nullptr)
            SetXformName(frame, "Hips");
        return clump;
    });
    return mkdata::WriteSceneFile(StoryOnDisk(folder / "chr_cu01_bum.rws"), writers);
}

bool WriteDonScenes(const fs::path& folder) {
    std::vector<SceneWriter> first = {WriteGround};
    // The rigs stand at x -60 and 60 in the order of kMkdataDonRigs: camera_b first, then
    // camera_a.
    float x = -60.0f;
    for (const char* rig : kMkdataDonRigs) {
        AppendPieces(
            first, TurningModel(rig, rig, {x, 30.0f, -100.0f}, kMkdataDonRigSeconds, 0x202020FFu));
        x += 120.0f;
    }
    // Two seconds, as long as the two rigs' times added together.
    AppendPieces(first, TurningModel("don", "don", {0.0f, 0.0f, 0.0f}, 2.0f * kMkdataDonRigSeconds,
                                     0x303090FFu));
    std::vector<SceneWriter> water = {WriteGround};
    AppendPieces(water, TurningModel("camera_water", "camera_water", {0.0f, 20.0f, -80.0f},
                                     kMkdataDonWaterSeconds, 0x202020FFu));
    // Both lists are complete before either file is written; the water scene is skipped when the
    // first one fails.
    return mkdata::WriteSceneFile(StoryOnDisk(folder / "wld_cuts_dondeath.rws"), first) &&
           mkdata::WriteSceneFile(StoryOnDisk(folder / "wld_cuts_dondeath_water.rws"), water);
}

Picture SolidPaperPicture(int width, int height, uint32_t rgba) {
    Picture picture{width, height, 4, {}};
    picture.pixels.reserve(size_t(width * height * 4));
    // Shifting by 24 first puts red in front: 0xF0ECE0FF becomes F0, EC, E0, FF, whatever the
    // machine's byte order.
    for (int i = 0; i < width * height; ++i)
        for (int shift : {24, 16, 8, 0}) picture.pixels.push_back(uint8_t(rgba >> shift));
    return picture;
}

}  // namespace

// The argument is the data root, not the picture folder. Title pictures are numbered 1 to 4 and
// headline pictures 10 to 24, so 5 to 9 get no file.
bool Mkdata_WriteNewspaper(const std::string& folder) {
    const fs::path dir(folder);
    const fs::path city = dir / "Menus" / "City";
    bool ok = Mkdata_WritePng((city / "city_newspaper.png").string(),
                              SolidPaperPicture(64, 64, kMkdataPaperRgba));
    // Having ok in the condition stops this loop at the first failed write and keeps the next loop
    // from starting.
    for (int n = 1; ok && n <= kTitlePictures; ++n)
        ok = Mkdata_WritePng((city / ("city_newspaper_pic" + std::to_string(n) + ".png")).string(),
                             SolidPaperPicture(16, 16, Mkdata_NewspaperPictureRgba(n)));
    for (int n = kFirstHeadlinePicture; ok && n < kFirstHeadlinePicture + kHeadlinePictures; ++n)
        ok = Mkdata_WritePng((city / ("city_newspaper_pic" + std::to_string(n) + ".png")).string(),
                             SolidPaperPicture(16, 16, Mkdata_NewspaperPictureRgba(n)));
    return ok;
}

namespace {

bool WriteStings(const fs::path& dir) {
    const MkdataToneFile tracks[] = {
        {"Music/Druvo/Stings/Game Over", {22050, 1, 16, 1.0f, 196.0f}},
        {"Music/Druvo/Stings/Newspaper", {22050, 1, 16, 1.5f, 659.0f}}};
    return Mkdata_WriteToneTracks((dir / "Sound").string(), tracks);
}

// A colour sweeping across a dark ground, one shade per movie.
void PaintMovie(uint32_t index, const MovieSpec& spec, uint32_t* pixels, void* user) {
    const uint32_t shade = *static_cast<const uint32_t*>(user);
    // Multiplying before dividing keeps the fraction: at 160 pixels and 15 frames, index 7 gives
    // 1120 / 15 = 74, where 7 / 15 first would give 0. Index 0 has its edge at 0 and is dark all
    // over; index 14 reaches 149, just short of the full width.
    const uint32_t edge = index * spec.width / spec.frames;
    for (uint32_t y = 0; y < spec.height; ++y)
        for (uint32_t x = 0; x < spec.width; ++x)
            pixels[y * spec.width + x] = x < edge ? 0xFF000000u | shade : 0xFF101010u;
}

}  // namespace

// Number 1 gives 57, 187, 101 and so 0x39BB65FF. At 13 red is 261 and wraps to 5; at 16 green is
// -8 and wraps to 248. The uint8_t casts cut each channel before its shift, so an overflow cannot
// spill into the neighbouring channel.
uint32_t Mkdata_NewspaperPictureRgba(int number) {
    // Each channel wraps within its byte, so pictures past the twelfth stay distinct too.
    return 0x000000FFu | uint32_t(uint8_t(40 + 17 * number)) << 24 |
           uint32_t(uint8_t(200 - 13 * number)) << 16 | uint32_t(uint8_t(90 + 11 * number)) << 8;
}

bool Mkdata_WriteStoryData(const std::string& dir) {
    const fs::path root(dir);
    // Spans the whole run, including the second engine object that Mkdata_WriteCutScenes makes.
    const mkdata::SceneEngine engine;
    return engine.Started() && Mkdata_WriteCutScenes(dir) && Mkdata_WriteNewspaper(dir) &&
           WriteStings(root);
}

bool Mkdata_WriteCutScenes(const std::string& dir) {
    const fs::path models = fs::path(dir) / "CutScenes" / "Models";
    const mkdata::SceneEngine engine;
    return engine.Started() && WriteSellOut(models, true, true) && WriteCharacter(models, true) &&
           WriteDonScenes(models);
}

// Uses the same two paths as Mkdata_WriteCutScenes, so on a filled folder it replaces the sell-out
// scene and its character and leaves the Don's files alone.
bool Mkdata_WriteSellOutScene(const std::string& dir, const MkdataSellOutParts& parts) {
    const fs::path models = fs::path(dir) / "CutScenes" / "Models";
    const mkdata::SceneEngine engine;
    return engine.Started() && WriteSellOut(models, parts.rig, parts.locator) &&
           WriteCharacter(models, parts.hips);
}

bool Mkdata_WriteStoryMovies(const std::string& dir) {
    const fs::path folder = fs::path(dir) / "CutScenes" / "Movies";
    std::error_code error;
    // The error_code form reports a failure without throwing, and a folder that is already there
    // is no error.
    fs::create_directories(folder, error);
    if (error) return false;
    const struct {
        const char* name;
        uint32_t shade;
    } movies[] = {{"cut_seattle.bik", 0x3070C0u},
                  {"cut_la.bik", 0xC0A030u},
                  {"cut_ny.bik", 0x30A060u},
                  {"finalcut.bik", 0xC03040u}};
    for (const auto& movie : movies) {
        // A writable copy, because the callback data is a plain void pointer and movie is const.
        // It must stay alive until MovieFile_Write returns, since PaintMovie reads the shade
        // through it.
        uint32_t shade = movie.shade;
        if (!MovieFile_Write((folder / movie.name).c_str(), kMovie, PaintMovie, &shade))
            return false;
    }
    return true;
}

std::vector<std::string> Mkdata_StoryTexts() {
    // Group, entry, name, then the text up to the line's end: the first line is entry 0 of group
    // 33.
    return {"33 0 StoryReplayCity Replay this city",
            "33 1 StoryRestartCampaign Restart the campaign", "33 2 StoryQuit Quit to the title",
            "44 2 NewspaperGoodNews Local Franchise Thrives",
            "44 3 NewspaperBadNews Franchise In Trouble"};
}
