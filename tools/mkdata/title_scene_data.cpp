/*
 * Writes the title screen's files: the beach scene, the girl, the seagull, the cars with their
 * wheels and plates, the cars' path, a sprite grid and two engine sounds. Each scene file is a
 * list of SceneWriter pieces handed to WriteTo, and group starts and ends must balance within it.
 * The builders return a complete clump or null, and those that add atomics use Finished to destroy
 * a half-built one. Mkdata_WriteTitleScene runs the whole set with default pieces and stops at the
 * first failure.
 */
#include "tools/mkdata/title_scene_data.h"

#include <filesystem>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/image/texture.h"
#include "engine/plugins/curve.h"
#include "engine/plugins/key_anim.h"
#include "engine/world/clump.h"
#include "framework/scene/rws_file.h"
#include "tools/mkdata/city_life.h"
#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/loading_pictures.h"
#include "tools/mkdata/mannequin.h"
#include "tools/mkdata/one_bone_model.h"
#include "tools/mkdata/scene_engine.h"
#include "tools/mkdata/scene_writers.h"
#include "tools/mkdata/shop_scene.h"
#include "tools/mkdata/sound_files.h"

namespace fs = std::filesystem;
using mkdata::AtomicSpec;
using mkdata::Face;
using mkdata::SceneWriter;

namespace {

// Tangent of 30 degrees, the half angle of the view across, so the camera sees 60 degrees from
// side to side.
constexpr float kTitleTan30 = 0.57735027f;
constexpr float kTitleNearClip = 1.0f, kTitleFarClip = 2000.0f;
constexpr float kHalfWidth = 800.0f;
constexpr float kSkyZ = -400.0f, kSkyTop = 800.0f;
constexpr float kNearZ = 400.0f;
constexpr uint32_t kGirlRgba = 0xD09070FFu, kClothesRgba = 0xE02060FFu;
constexpr uint32_t kSeagullRgba = 0xF8F8F8FFu;
constexpr uint32_t kWheelRgba = 0x202020FFu, kPlateRgba = 0xF0F0F0FFu, kGlassRgba = 0x4060A0FFu;
constexpr uint32_t kPaintBase = 0xFFFFFFFFu;  // the paint's material colour shows through
constexpr const char* kCarModels[4] = {"jeep", "sedan", "renault", "RX3"};
constexpr const char* kWheelKinds[4] = {"wheelBig", "wheelMed", "wheelSma", "wheelRX3"};
// BuildCarLocators reads the first two letters: L or R picks the side, b or f the end. A new name
// has to keep that form.
constexpr const char* kWheelPlaces[4] = {"Lback", "Lfront", "Rback", "Rfront"};
constexpr int kPlates = 12;
constexpr char kEnvTexture[] = "tex_cars_env";
constexpr int32_t kTitleTextureSide = 4;
// A car's size: nose along +z.
constexpr float kCarHalfLength = 45.0f, kCarHalfWidth = 20.0f;
// The cabin starts where the body ends, at 30. The floor at 8 is also the height of the wheels'
// centres, and a wheel of radius 8 there rests on y 0.
constexpr float kCarFloor = 8.0f, kCarRoof = 30.0f, kCabinTop = 42.0f;
constexpr float kWheelRadius = 8.0f;

std::string TitleOnDisk(const fs::path& path) { return RWSfile::MakeSceneFileName(path.string()); }

RwVec3 V(const float (&p)[3]) { return {p[0], p[1], p[2]}; }

// An atomic of faces in one prelit colour (untextured).
AtomicSpec SolidAtomic(const std::string& frame, const std::string& material,
                       const std::vector<Face>& faces, uint32_t rgba, RwTex* envMap = nullptr) {
    return {frame, 0.0f, 0.0f, 0.0f, {}, material, nullptr, envMap, nullptr, faces, rgba};
}

// Lets a builder end in one expression: a clump whose atomics went in is passed on, a half-built
// one is destroyed, and null stays null.
RpClump* Finished(RpClump* clump, bool built) {
    if (built) return clump;
    if (clump) RpClump_Destroy(clump);
    return nullptr;
}

// The sky upright far behind the girl, the sand from it to behind the
// camera: together they fill every pixel the camera sees.
RpClump* BuildBeach() {
    RpClump* clump = mkdata::BuildClump({"", {}, {}, {}});
    if (!clump) return nullptr;
    // The sky reaches 50 below the sand's level, so no gap shows where the two meet at z -400.
    const Face sky = {RwVec3{-kHalfWidth, -50.0f, kSkyZ}, RwVec3{-kHalfWidth, kSkyTop, kSkyZ},
                      RwVec3{kHalfWidth, kSkyTop, kSkyZ}, RwVec3{kHalfWidth, -50.0f, kSkyZ}};
    // Seen from above, the corners run near left, far left, far right, near right, the same turn
    // as the sky's seen from the front. Reversing the order would flip the side the quad faces.
    const Face sand = {RwVec3{-kHalfWidth, 0.0f, kNearZ}, RwVec3{-kHalfWidth, 0.0f, kSkyZ},
                       RwVec3{kHalfWidth, 0.0f, kSkyZ}, RwVec3{kHalfWidth, 0.0f, kNearZ}};
    return Finished(
        clump, mkdata::AddQuadAtomic(
                   clump, SolidAtomic("beach_sky", "mat_titl_sky", {sky}, kMkdataTitleSkyRgba)) &&
                   mkdata::AddQuadAtomic(clump, SolidAtomic("beach_sand", "mat_titl_sand", {sand},
                                                            kMkdataTitleSandRgba)));
}

RwCamera* FrameTheBeach(RwCamera* camera, void*) {
    // Half extents at distance 1: 0.577 across and 0.433 up, the 4 to 3 shape of an 800 x 600
    // page.
    const RwVec2 window{kTitleTan30, kTitleTan30 * 0.75f};
    RwCamera_SetViewWindow(camera, &window);
    RwCamera_SetFarClip(camera, kTitleFarClip);
    RwCamera_SetNearClip(camera, kTitleNearClip);
    return camera;
}

RpClump* BuildCamera() {
    const RwVec3 eye = V(kMkdataTitleEye), look = V(kMkdataTitleLook);
    // The frame faces along look minus eye, which is not normalised here. The last list names the
    // frame that carries the camera, so the two strings must match.
    RpClump* clump =
        mkdata::BuildClump({"titlecamera",
                            {{"titlecamera", eye.x, eye.y, eye.z, "", RwVec3_Sub(look, eye)}},
                            {},
                            {"titlecamera"}});
    if (clump) RpClump_ForAllCameras(clump, FrameTheBeach, nullptr);
    return clump;
}

RpClump* BuildSun() {
    // From (300, 500, 300) the direction falls 2 for each 1 sideways, so its line meets the sand
    // at (50, 0, 50). The second "sun" names the frame that carries the light.
    return mkdata::BuildClump(
        {"titlesun", {{"sun", 300.0f, 500.0f, 300.0f, "", {-1.0f, -2.0f, -1.0f}}}, {"sun"}, {}});
}

RpClump* BuildTitleLocators() {
    const RwVec3 front{0.0f, 0.0f, 1.0f};
    // locator_envmap stands over the middle of the cars' road at y 30, the height of a car's roof.
    return mkdata::BuildClump({"locators",
                               {{"loc1", -150.0f, 100.0f, -150.0f, "", front},
                                {"loc2", 150.0f, 100.0f, -150.0f, "", front},
                                {"locator_envmap", 0.0f, 30.0f, kMkdataTitleRoadZ, "", front}},
                               {},
                               {}});
}

// Low over the sand right of the girl, each a little further back.
std::vector<RwVec3> BirdPath(int k) {
    // Bird 0 starts at height 10 and z 60, bird 2 at 16 and 36. The four points run from x 40 to
    // 130, each second one 4 higher and 10 further back, which gives the path its wave.
    const float y = 10.0f + 3.0f * float(k), z = 60.0f - 12.0f * float(k);
    return {RwVec3{40.0f, y, z}, RwVec3{70.0f, y + 4.0f, z - 10.0f}, RwVec3{100.0f, y, z},
            RwVec3{130.0f, y + 4.0f, z - 10.0f}};
}

// Takes the builder as a plain function pointer and does not call it here. A builder that needs an
// argument, such as BuildCar, cannot go through it, so WriteCars adds those groups itself with a
// lambda.
void AddTitleGroup(std::vector<SceneWriter>& writers, const char* name, RpClump* (*build)()) {
    writers.push_back(mkdata::GroupStart(name));
    writers.push_back(mkdata::BuiltClump(build));
    writers.push_back(mkdata::GroupEnd());
}

void AppendWriters(std::vector<SceneWriter>& writers, const std::vector<SceneWriter>& more) {
    writers.insert(writers.end(), more.begin(), more.end());
}

bool WriteTo(const std::string& dir, const char* file, const std::vector<SceneWriter>& writers) {
    return mkdata::WriteSceneFile(TitleOnDisk(fs::path(dir) / file), writers);
}

// The girl: the characters' figure, small, with a clothes box round her middle.
RpClump* BuildGirl() {
    mkdata::MannequinSpec spec;
    spec.group = "titlegirl";
    spec.bodyFrame = "titlegirl_body";
    spec.material = "mat_titl_girlbody";
    RpClump* clump = mkdata::BuildMannequin(spec);
    const std::vector<Face> clothes =
        mkdata::BoxFaces({{11.0f, 40.0f, 6.0f}, {-11.0f, 25.0f, -6.0f}});
    // When BuildMannequin fails, the && skips the clothes and Finished returns null with nothing
    // to destroy.
    return Finished(
        clump, clump && mkdata::AddQuadAtomic(
                            clump, SolidAtomic("titlegirl_clothes", "mat_titl_girlclothes", clothes,
                                               kClothesRgba)));
}

RpClump* BuildSeagull() {
    // The bone on a frame of its own: the scene places the clump's root.
    return mkdata::BuildOneBoneClump(
        "seagull_C", "seagull_body", {0.0f, 0.0f, 0.0f}, 1,
        SolidAtomic("seagull", "mat_titl_seagull",
                    mkdata::BoxFaces({{1.0f, 0.3f, 0.5f}, {-1.0f, -0.3f, -0.5f}}), kSeagullRgba));
}

// A car: its painted body and a glass cabin, both reflecting.
RpClump* BuildCar(const char* model) {
    RpClump* clump = mkdata::BuildClump({model, {}, {}, {}});
    // Tested together with the clump further down, so a failure of either one still reaches the
    // release and the clean-up at the end.
    RwTex* env = mkdata::BuildTexture(kEnvTexture, 1, 1, 0xC0D0E0FFu, false);
    const std::vector<Face> body = mkdata::BoxFaces(
        {{kCarHalfWidth, kCarRoof, kCarHalfLength}, {-kCarHalfWidth, kCarFloor, -kCarHalfLength}});
    // Each side is 3 in from the body's, and the cabin runs from z -20 to 15, so it sits towards
    // the back. Its underside lies on the roof at 30.
    const std::vector<Face> cabin = mkdata::BoxFaces(
        {{kCarHalfWidth - 3.0f, kCabinTop, 15.0f}, {-kCarHalfWidth + 3.0f, kCarRoof, -20.0f}});
    const std::string name = model;
    const bool built =
        clump && env &&
        mkdata::AddQuadAtomic(
            clump, SolidAtomic(name + "_body", "car_colour_" + name, body, kPaintBase, env)) &&
        mkdata::AddQuadAtomic(
            clump, SolidAtomic(name + "_cabin", "car_glass_" + name, cabin, kGlassRgba, env));
    // Gives up this function's own reference after the last use of env here, whether or not the
    // atomics went in.
    if (env) RwTex_Release(env);
    return Finished(clump, built);
}

// Each model's locator, its four wheel places and two plate places.
RpClump* BuildCarLocators() {
    std::vector<mkdata::FrameSpec> frames;
    const RwVec3 front{0.0f, 0.0f, 1.0f};
    for (const char* model : kCarModels) {
        const std::string root = std::string("locator_") + model;
        // The root goes in before the six frames that name it as their parent.
        frames.push_back({root, 0.0f, 0.0f, 0.0f, "", front});
        for (const char* place : kWheelPlaces) {
            // For the jeep, Lback becomes locator_jeep_Lback at (20, 8, -28). A wheel there
            // reaches back to 28 + 8 = 36, within the body's 45.
            const float x = place[0] == 'L' ? kCarHalfWidth : -kCarHalfWidth;
            const float z = place[1] == 'b' ? -28.0f : 28.0f;
            frames.push_back({root + "_" + place, x, kWheelRadius, z, root, front});
        }
        // The back plate faces along -z and the front one along +z, both away from the car, and
        // they stand at the very ends of the body.
        frames.push_back({std::string(model) + "_noplateBack", 0.0f, 14.0f, -kCarHalfLength, root,
                          RwVec3{0.0f, 0.0f, -1.0f}});
        frames.push_back(
            {std::string(model) + "_noplateFront", 0.0f, 14.0f, kCarHalfLength, root, front});
    }
    return mkdata::BuildClump({"locators", frames, {}, {}});
}

SceneWriter PartGroup(const std::string& name, const std::string& material,
                      const std::vector<Face>& faces, uint32_t rgba) {
    // Folds three pieces into one writer, so a caller can push a whole part at once. The captures
    // are copies because the writer runs later, when an argument may be gone: the wheels' names in
    // WriteCars are temporaries.
    return [=](RwByteStream* s) {
        const std::vector<SceneWriter> writers = {
            mkdata::GroupStart(name), mkdata::BuiltClump([=] {
                RpClump* clump = mkdata::BuildClump({name, {}, {}, {}});
                return Finished(clump,
                                clump && mkdata::AddQuadAtomic(
                                             clump, SolidAtomic(name, material, faces, rgba)));
            }),
            mkdata::GroupEnd()};
        // The first piece that fails ends the part, and false becomes this writer's own result.
        for (const SceneWriter& w : writers)
            if (!w(s)) return false;
        return true;
    };
}

bool WriteCars(const std::string& dir) {
    // The environment texture goes ahead of the cars that use it. BuildCar makes a texture of the
    // same name and colour, so change the two together.
    std::vector<SceneWriter> writers = {
        mkdata::Textures({{kEnvTexture, 0xC0D0E0FFu}}, kTitleTextureSide)};
    for (const char* model : kCarModels) {
        writers.push_back(mkdata::GroupStart(model));
        // Copying the pointer is enough, as it points to a string literal that lasts for the whole
        // run.
        writers.push_back(mkdata::BuiltClump([model] { return BuildCar(model); }));
        writers.push_back(mkdata::GroupEnd());
    }
    AddTitleGroup(writers, "locators", BuildCarLocators);
    const std::vector<Face> wheel = mkdata::BoxFaces(
        {{2.0f, kWheelRadius, kWheelRadius}, {-2.0f, -kWheelRadius, -kWheelRadius}});
    // The sixteen parts run from wheelBig00 to wheelRX303, where the 3 of the kind meets the two
    // digits. The kinds differ in name but share one box.
    for (const char* kind : kWheelKinds)
        for (int i = 0; i < 4; ++i)
            writers.push_back(PartGroup(std::string(kind) + "0" + std::to_string(i),
                                        "mat_cars_wheel", wheel, kWheelRgba));
    const std::vector<Face> plate = mkdata::BoxFaces({{6.0f, 2.0f, 0.5f}, {-6.0f, -2.0f, -0.5f}});
    for (int i = 0; i < kPlates; ++i) {
        // The tens digit and then the ones: plate 0 is noplate00 and plate 11 is noplate11. This
        // form holds up to 99.
        const std::string name = std::string("noplate") + char('0' + i / 10) + char('0' + i % 10);
        writers.push_back(PartGroup(name, "mat_cars_plate", plate, kPlateRgba));
    }
    return WriteTo(dir, kMkdataTitleCarsFile, writers);
}

bool WriteCarSpline(const std::string& dir) {
    // Points at -h, -h/3, h/3 and h lie 2h/3 apart on a straight line, so their spacing is even.
    const float z = kMkdataTitleRoadZ, h = kMkdataTitleRoadHalf;
    return WriteTo(dir, kMkdataTitleCarSplineFile,
                   mkdata::city::CurveGroup("carspline",
                                            {RwVec3{-h, 0.0f, z}, RwVec3{-h / 3.0f, 0.0f, z},
                                             RwVec3{h / 3.0f, 0.0f, z}, RwVec3{h, 0.0f, z}},
                                            RP_CURVE_OPEN));
}

// Each cell of the grid in its own colour.
bool WriteSpritePicture(const std::string& dir) {
    constexpr int kColumns = 6, kRows = 5, side = kMkdataTitleSpriteCell;
    Picture picture{kColumns * side, kRows * side, 4, {}};
    picture.pixels.resize(size_t(picture.width) * size_t(picture.height) * 4);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            // Cells count along a row and then down: row 1, column 1 is 1 * 6 + 1 = 7. Its colour
            // is 89, 208, 115, as 7 * 53 = 371 leaves 115 after the modulo.
            const int cell = (y / side) * kColumns + x / side;
            uint8_t* p = &picture.pixels[(size_t(y) * size_t(picture.width) + size_t(x)) * 4];
            // Cell 29 gives 243 for red and 76 for green, so neither wraps, and red alone already
            // tells the thirty cells apart.
            p[0] = uint8_t(40 + 7 * cell);
            p[1] = uint8_t(250 - 6 * cell);
            p[2] = uint8_t((cell * 53) % 256);
            p[3] = 255;
        }
    return Mkdata_WritePng((fs::path(dir) / kMkdataTitleSpritePicture).string(), picture);
}

bool WriteEngineLoops(const std::string& dir) {
    const fs::path folder = fs::path(dir) / "Sound" / "Druvo" / "Title Screen";
    return Mkdata_WriteFile((folder / "Car Loop.wav").string(),
                            Mkdata_WaveBytes({22050, 1, 16, 1.0f, 90.0f})) &&
           Mkdata_WriteFile((folder / "Car Loop2.wav").string(),
                            Mkdata_WaveBytes({22050, 1, 16, 1.0f, 120.0f}));
}

}  // namespace

bool Mkdata_WriteTitleSceneFile(const std::string& dir, const MkdataTitleScenePieces& pieces) {
    const mkdata::SceneEngine engine;
    if (!engine.Started()) return false;
    // Goes 10 below the sky's lower edge and 10 behind it, so the whole beach lies within the
    // world's bounds.
    const RwBounds3 box{{kHalfWidth, kSkyTop, kNearZ}, {-kHalfWidth, -60.0f, kSkyZ - 10.0f}};
    // box is captured by reference, which holds because the writers list is used up within this
    // function; do not keep these writers any longer than that.
    std::vector<SceneWriter> writers = {[&box](RwByteStream* s) {
        RpClump* scenery = BuildBeach();
        return scenery && mkdata::WriteWorld(box, scenery, s);
    }};
    if (pieces.camera) AddTitleGroup(writers, "titlecamera", BuildCamera);
    if (pieces.sun) AddTitleGroup(writers, "titlesun", BuildSun);
    if (pieces.locators) AddTitleGroup(writers, "locators", BuildTitleLocators);
    // Names count from 1 and BirdPath from 0, so birdspline1 follows path 0. A count of 0 adds no
    // spline.
    for (int k = 0; k < pieces.birdSplines; ++k)
        AppendWriters(writers, mkdata::city::CurveGroup("birdspline" + std::to_string(k + 1),
                                                        BirdPath(k), RP_CURVE_OPEN));
    return WriteTo(dir, kMkdataTitleSceneFile, writers);
}

bool Mkdata_WriteTitleGirl(const std::string& dir, const MkdataTitleScenePieces& pieces) {
    const mkdata::SceneEngine engine;
    if (!engine.Started()) return false;
    std::vector<SceneWriter> writers = {mkdata::GroupStart("titlegirl"),
                                        mkdata::BuiltClump(BuildGirl)};
    // The pose groups go between the girl's clump and the end of her group, so they are nested
    // inside titlegirl. Without them the group still closes properly.
    if (pieces.girlAnimations) {
        const mkdata::MannequinAnim poses[2] = {{"pose01", 2.0f, mkdata::MannequinAnim::kPose},
                                                {"pose02", 2.0f, mkdata::MannequinAnim::kNod}};
        for (const mkdata::MannequinAnim& pose : poses) {
            writers.push_back(mkdata::GroupStart("anm_titl_" + pose.name));
            // pose is copied because the poses array is gone by the time WriteTo runs. The
            // animation is built, written and destroyed within this one call, and destroyed after
            // a failed write too.
            writers.push_back([pose](RwByteStream* s) {
                RtKeyAnim* built = mkdata::BuildMannequinAnim(pose);
                const bool written = built && RtKeyAnim_StreamWrite(built, s);
                if (built) RtKeyAnim_Destroy(built);
                return written;
            });
            writers.push_back(mkdata::GroupEnd());
        }
    }
    writers.push_back(mkdata::GroupEnd());
    return WriteTo(dir, kMkdataTitleGirlFile, writers);
}

bool Mkdata_WriteTitleSeagull(const std::string& dir, const MkdataTitleScenePieces& pieces) {
    const mkdata::SceneEngine engine;
    if (!engine.Started()) return false;
    // Sine of 15 degrees, half the angle as a quaternion needs; 0.96592583 below is the cosine.
    // The turn is about z and the body is longest along x, so its two ends swing up and down.
    const float half = 0.25881905f;  // a 30 degree flap about the body's axis
    std::vector<SceneWriter> writers = {mkdata::GroupStart("seagull_C"),
                                        mkdata::BuiltClump(BuildSeagull)};
    // Sits directly in the seagull's group, without a group of its own such as the girl's poses
    // have. The zero position is the one BuildSeagull gives the bone.
    if (pieces.seagullAnimation)
        writers.push_back(
            mkdata::OneBoneTurn({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, half, 0.96592583f}, 1.0f));
    writers.push_back(mkdata::GroupEnd());
    return WriteTo(dir, kMkdataTitleSeagullFile, writers);
}

bool Mkdata_WriteTitleScene(const std::string& dir) {
    // Held across all the steps. WriteCarSpline and WriteCars make no engine object of their own,
    // so they depend on this one.
    const mkdata::SceneEngine engine;
    if (!engine.Started()) return false;
    const MkdataTitleScenePieces all;
    return Mkdata_WriteTitleSceneFile(dir, all) && Mkdata_WriteTitleGirl(dir, all) &&
           Mkdata_WriteTitleSeagull(dir, all) && WriteCarSpline(dir) && WriteCars(dir) &&
           WriteSpritePicture(dir) && WriteEngineLoops(dir);
}
