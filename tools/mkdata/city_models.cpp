/*
 * Builds every model from coloured boxes or one particle emitter and streams it into scene files.
 * Most models are plain descriptions (Model, Part) that BuildModel turns into a clump with one
 * atomic per part; the skybox, the banner and the emitters have builders of their own. Nothing is
 * built when a description is made: each builder is wrapped in a writer that WriteSceneFile runs
 * inside the model's named group, so an engine must be running by then. Mkdata_WriteCityModels
 * holds that engine, runs the writing functions in turn and gives up at the first failure.
 */
#include "tools/mkdata/city_models.h"

#include <cstdint>
#include <filesystem>
#include <utility>
#include <vector>

#include "engine/core/image/texture.h"
#include "engine/plugins/particle_emitter.h"
#include "engine/plugins/particle_std.h"
#include "engine/plugins/particle_system.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "framework/scene/rws_file.h"
#include "tools/mkdata/city_layout.h"
#include "tools/mkdata/city_life.h"
#include "tools/mkdata/one_bone_model.h"
#include "tools/mkdata/scene_engine.h"
#include "tools/mkdata/scene_writers.h"
#include "tools/mkdata/shop_scene.h"

namespace {

namespace fs = std::filesystem;

// Boxes in one atomic and one prelit colour.
struct Part {
    // Boxes listed together share one atomic, and so one bounding sphere; boxes that need
    // different colours have to go into separate parts.
    std::vector<RwBounds3> boxes;
    uint32_t colour;
};

// A description only, cheap to copy; it owns no engine object until BuildModel is run on it.
struct Model {
    std::string name;  // the clump's group and root frame
    std::vector<Part> parts;
    std::string material;
    // A "locator_logo" frame this high above the origin (0: none).
    float logoHeight = 0.0f;
};

// The upper corner comes first in the bounds, the lower one second. The base lies at y 0 and the
// middle at the origin, so a model placed on a ground locator stands on it.
RwBounds3 Standing(float halfWidth, float height, float halfDepth) {
    return {{halfWidth, height, halfDepth}, {-halfWidth, 0.0f, -halfDepth}};
}

// Returns a clump the caller owns, or null with nothing left behind when a step fails.
RpClump* BuildModel(const Model& model) {
    mkdata::ClumpSpec spec{model.name, {}, {}, {}};
    if (model.logoHeight > 0.0f)
        spec.frames.push_back({"locator_logo", 0, model.logoHeight, 0, ""});
    RpClump* clump = mkdata::BuildClump(spec);
    // A null clump skips the loop and is returned as it is, so the caller sees one kind of
    // failure.
    for (size_t i = 0; clump && i < model.parts.size(); ++i) {
        const Part& part = model.parts[i];
        std::vector<mkdata::Face> faces;
        for (const RwBounds3& box : part.boxes) {
            const std::vector<mkdata::Face> sides = mkdata::BoxFaces(box);
            faces.insert(faces.end(), sides.begin(), sides.end());
        }
        // The part's index is added to the model's name, as in "obj_city_blimp_0" for the hull and
        // "obj_city_blimp_1" for the fin, so the atomics of one model have different names.
        if (!mkdata::AddQuadAtomic(clump, {model.name + "_" + std::to_string(i),
                                           0,
                                           0,
                                           0,
                                           {},
                                           model.material,
                                           nullptr,
                                           nullptr,
                                           nullptr,
                                           faces,
                                           part.colour})) {
            // Destroys the half-built clump together with the parts already added, so no
            // incomplete model reaches a file.
            RpClump_Destroy(clump);
            return nullptr;
        }
    }
    return clump;
}

// The file as the scene framework names it on disk.
std::string OnDisk(const fs::path& path) { return RWSfile::MakeSceneFileName(path.string()); }

// Each model in a group of its name.
bool WriteModels(const fs::path& path, const std::vector<Model>& models) {
    std::vector<mkdata::SceneWriter> writers;
    for (const Model& m : models) {
        writers.push_back(mkdata::GroupStart(m.name));
        // The model is captured by value, so the writer does not depend on the loop's reference or
        // on the caller's list.
        writers.push_back(mkdata::BuiltClump([m] { return BuildModel(m); }));
        writers.push_back(mkdata::GroupEnd());
    }
    return mkdata::WriteSceneFile(OnDisk(path), writers);
}

// A logo: a flat plate standing on the store's logo frame.
Model Logo(const std::string& name, uint32_t colour) {
    // One part with one box: 10 wide, 8 high and 2 deep, its base at the origin, so it stands on
    // the frame it is put on.
    return {name, {{{Standing(5.0f, 8.0f, 1.0f)}, colour}}, "mat_logo"};
}

// A building and the kerb of its lot, four strips round it, in one atomic:
// its one bounding sphere centres on the building and reaches the lot's
// corners.
std::vector<RwBounds3> OnLot(const RwBounds3& building) {
    using namespace mkdata::city;
    // Two strips run the full width at +z and -z, and the two side strips stop at the inner edge.
    // The four meet at the corners without covering any of the kerb twice.
    const float outer = kLotHalfSide;
    const float inner = kLotHalfSide - kKerbWidth;
    return {
        building,
        {{outer, kKerbHeight, outer}, {-outer, 0.0f, inner}},
        {{outer, kKerbHeight, -inner}, {-outer, 0.0f, -outer}},
        {{outer, kKerbHeight, inner}, {inner, 0.0f, -inner}},
        {{-inner, kKerbHeight, inner}, {-outer, 0.0f, -inner}},
    };
}

// Level l: wider and taller with the level, the logo frame above the roof.
Model Store(const std::string& name, int level, uint32_t colour, const std::string& material) {
    using namespace mkdata::city;
    const float half = StoreHalfWidth(level);
    const float height = StoreHeight(level);
    // The logo frame sits one unit above the roof, so its height follows StoreHeight and needs no
    // table of its own for the five levels.
    return {name, {{OnLot(Standing(half, height, half)), colour}}, material, height + 1.0f};
}

// The player's stores are "rural" materials: translucent for sale, they sort.
bool WriteGoodIcons(const fs::path& dir) {
    std::vector<Model> models;
    // Levels count from 1 and appear unchanged in the name, so the models run from
    // "icon_country_l1" to "icon_country_l5"; the logos below turn a 0-based index into 1 to 3.
    for (int level = 1; level <= 5; ++level)
        models.push_back(Store("icon_country_l" + std::to_string(level), level,
                               mkdata::city::kGoodStoreColour, "mat_rural_store"));
    const uint32_t logos[] = {0xF0C020FF, 0x20C0F0FF, 0xF020C0FF};
    for (int i = 0; i < 3; ++i)
        models.push_back(Logo("obj_logo" + std::to_string(i + 1), logos[i]));
    return WriteModels(dir / "obj_city_ruralgoodicons.rws", models);
}

bool WriteBadIcons(const fs::path& dir) {
    std::vector<Model> models;
    for (int level = 1; level <= 5; ++level)
        models.push_back(Store("obj_city_badshop" + std::to_string(level), level,
                               mkdata::city::kBadStoreColour, "mat_badshop"));
    // Names and colours are paired by position, so the two arrays must keep the same length and
    // order, and the loop's limit must follow them.
    const char* names[] = {"obj_logo_wak", "obj_logo_pop", "obj_logo_pb", "obj_logo_std"};
    const uint32_t colours[] = {0xFF8000FF, 0x00FF80FF, 0x8000FFFF, 0xFFFF00FF};
    for (int i = 0; i < 4; ++i) models.push_back(Logo(names[i], colours[i]));
    return WriteModels(dir / "obj_city_ruralbadicons.rws", models);
}

// A model of its parts, each a box in one colour.
Model Boxes(const std::string& name, const std::string& material,
            const std::vector<std::pair<RwBounds3, uint32_t>>& boxes) {
    Model model{name, {}, material};
    // Each box becomes a part and so an atomic of its own, which lets the boxes of one model
    // differ in colour.
    for (const auto& [box, colour] : boxes) model.parts.push_back({{box}, colour});
    return model;
}

bool WriteSpecialPlaces(const fs::path& dir) {
    // Both wholesalers share this shape, 24 wide, 14 high and 20 deep, and differ in name and
    // colour alone.
    const RwBounds3 warehouse = Standing(12.0f, 14.0f, 10.0f);
    const std::vector<Model> warehouses = {
        Boxes("ws_food", "mat_warehouse", {{warehouse, 0x8C5A28FF}}),
        Boxes("ws_clothes", "mat_warehouse", {{warehouse, 0xB478C8FF}})};
    namespace city = mkdata::city;
    // Two parts that both start at the ground: the body shares its atomic with the kerb, while the
    // top is a second box in another colour.
    const std::vector<Model> don = {
        {"obj_city_don",
         {{OnLot(Standing(city::kDonHalfWidth, city::kDonHeight, city::kDonHalfWidth)), 0x282828FF},
          {{Standing(city::kDonTopHalfWidth, city::kDonTopHeight, city::kDonTopHalfWidth)},
           0xC8A000FF}},
         "mat_don"}};
    // A shaft and a wider head; the view turns it to point down.
    const RwBounds3 head{{3.0f, 9.0f, 1.0f}, {-3.0f, 6.0f, -1.0f}};
    // The shaft reaches from y 0 to 6 and the head from 6 to 9, so they meet without a gap. The
    // head is three times as wide as the shaft but only as deep.
    const std::vector<Model> arrow = {
        Boxes("obj_city_arrow", "mat_arrow",
              {{Standing(1.0f, 6.0f, 1.0f), 0x40E000FF}, {head, 0x40E000FF}})};
    return WriteModels(dir / "obj_city_warehouse.rws", warehouses) &&
           WriteModels(dir / "obj_city_don.rws", don) &&
           WriteModels(dir / "obj_city_arrowicon.rws", arrow);
}

constexpr char kSkyMaterialTexture[] = "tex_city_sky";

// The skybox: a cube round its origin, faces inward, inside the fog's start
// wherever it is drawn from (its corners are 870 from the middle).
bool WriteSkybox(const fs::path& dir) {
    // Half the cube's side; a corner lies 500 times the square root of 3 from the middle, about
    // 866. Raising it moves the corners further into the distance that the fog must leave clear.
    constexpr float h = 500.0f;
    const auto inward = [](mkdata::Face face) {
        // Swapping the second and fourth corners turns the order 0, 1, 2, 3 into 0, 3, 2, 1: the
        // same quad wound the other way, and so seen from the other side.
        std::swap(face[1], face[3]);
        return face;
    };
    std::vector<mkdata::Face> faces;
    for (const mkdata::Face& f : mkdata::BoxFaces({{h, h, h}, {-h, -h, -h}}))
        faces.push_back(inward(f));
    faces.push_back({RwVec3{-h, -h, -h}, RwVec3{-h, -h, h}, RwVec3{h, -h, h}, RwVec3{h, -h, -h}});
    // Captures its own copy of the faces, because the clump is built only when the writer runs.
    const mkdata::SceneWriter sky = mkdata::BuiltClump([faces] {
        RpClump* clump = mkdata::BuildClump({"obj_city_skybox", {}, {}, {}});
        RwTex* texture = mkdata::BuildTexture(kSkyMaterialTexture, 1, 1, 0xFFFFFFFF, false);
        const bool built =
            clump && texture &&
            mkdata::AddQuadAtomic(
                clump, {"sky", 0, 0, 0, {}, "sky", texture, nullptr, nullptr, faces, 0xFFFFFFFF});
        // The reference taken by building the texture is given back on both outcomes, once the
        // atomic has had its chance to use it.
        if (texture) RwTex_Release(texture);
        // Covers a missing texture as well as a failed atomic; in both cases the clump exists and
        // has to be freed here.
        if (!built && clump) RpClump_Destroy(clump);
        return built ? clump : nullptr;
    });
    // The file carries the picture its material names: the city view puts
    // the city's own sky over it, and loading finds nothing missing.
    return mkdata::WriteSceneFile(OnDisk(dir / "obj_city_skybox.rws"),
                                  {mkdata::Textures({{kSkyMaterialTexture, 0xFFFFFFFF}}, 1),
                                   mkdata::GroupStart("obj_city_skybox"), sky, mkdata::GroupEnd()});
}

// Advertising: a site's billboard, the landmark's banner (one bone, its
// flag swinging a quarter turn) and the blimp, nose along its at axis.
constexpr char kBanner[] = "obj_city_banna_ctrl";
constexpr float kBannerSwing = 2.0f;

RpClump* BuildBanner() {
    // The pole, 25 high and 1 thick. The flag's faces are appended to the same list, so pole and
    // flag become one atomic under the one bone.
    std::vector<mkdata::Face> faces = mkdata::BoxFaces(Standing(0.5f, 25.0f, 0.5f));
    // The flag starts at x 0.5, the pole's side, and reaches to x 12 between heights 16 and 24,
    // one unit below the pole's top.
    for (const mkdata::Face& f : mkdata::BoxFaces({{12.0f, 24.0f, 0.2f}, {0.5f, 16.0f, -0.2f}}))
        faces.push_back(f);
    return mkdata::BuildOneBoneClump(
        kBanner, "flag", {0.0f, 0.0f, 0.0f}, 1,
        {"banner", 0, 0, 0, {}, "mat_banner", nullptr, nullptr, nullptr, faces, 0xDC143CFF});
}

bool WriteAdverts(const fs::path& dir) {
    const std::vector<Model> billboard = {
        Boxes("obj_city_advert01", "mat_billboard",
              {{Standing(1.0f, 12.0f, 1.0f), 0x646464FF},
               {{{8.0f, 20.0f, 0.5f}, {-8.0f, 10.0f, -0.5f}}, mkdata::city::kBillboardColour}})};
    const std::vector<Model> blimp = {
        Boxes("obj_city_blimp", "mat_blimp",
              {{{{5.0f, 5.0f, 14.0f}, {-5.0f, -5.0f, -14.0f}}, 0xC0C0C8FF},
               {{{0.5f, 9.0f, -9.0f}, {-0.5f, 5.0f, -14.0f}}, 0xB22222FF}})};
    // Sine and cosine of 45 degrees. A quaternion holds half the angle, so (0, half, 0, half) is a
    // turn of 90 degrees about the y axis.
    const float half = 0.70710677f;
    const mkdata::SceneWriter banner = mkdata::BuiltClump(BuildBanner);
    return WriteModels(dir / "obj_city_advert01.rws", billboard) &&
           WriteModels(dir / "obj_city_blimp.rws", blimp) &&
           mkdata::WriteSceneFile(
               OnDisk(dir / "obj_city_banna.rws"),
               {mkdata::GroupStart(kBanner), banner,
                mkdata::OneBoneTurn({0.0f, 0.0f, 0.0f}, {0.0f, half, 0.0f, half}, kBannerSwing),
                mkdata::GroupEnd()});
}

// The ambient life's movers, their noses along +z: the traffic's two cars,
// the airliner and a train of an engine and eight cars.
bool WriteMovers(const fs::path& dir) {
    // Two wide, 3.5 high and four long, with its wheels' level at y 0 so that it rests on a road
    // spline of height 0.
    const RwBounds3 car{{1.0f, 3.5f, 2.0f}, {-1.0f, 0.0f, -2.0f}};
    std::vector<Model> cars;
    for (int i = 0; i < 2; ++i)
        cars.push_back(Boxes("obj_city_car" + std::to_string(i + 1), "mat_car",
                             {{car, mkdata::city::kCarColours[i]}}));
    // The fuselage is 20 long and the wings span 22, crossing it between heights 1 and 2.
    const std::vector<Model> plane = {
        Boxes("airliner", "mat_airliner",
              {{{{1.5f, 3.0f, 10.0f}, {-1.5f, 0.0f, -10.0f}}, 0xDCDCE6FF},
               {{{11.0f, 2.0f, 2.0f}, {-11.0f, 1.0f, -2.0f}}, 0xB4B4C8FF}})};
    std::vector<Model> train;
    for (int i = 0; i < 9; ++i) {
        // Car 0 is the dark engine; after it odd cars are red and even ones light grey, so car 3
        // is red and car 4 grey.
        const uint32_t colour = i == 0 ? 0x303030FFu : i % 2 ? 0xC83232FFu : 0xD2D2D2FFu;
        // The leading zero is part of the fixed text, so the names "train00" to "train08" keep two
        // digits only while there are at most ten cars.
        train.push_back(Boxes("train0" + std::to_string(i), "mat_train",
                              {{{{1.2f, 3.0f, 2.2f}, {-1.2f, 0.0f, -2.2f}}, colour}}));
    }
    return WriteModels(dir / "obj_city_cars.rws", cars) &&
           WriteModels(dir / "obj_city_plane.rws", plane) &&
           WriteModels(dir / "obj_city_train.rws", train);
}

// The settings in which the emitters differ, copied into the standard properties by
// BuildEmitterClump. The colour is red, green, blue and alpha, each from 0 to 255.
struct EmitterLook {
    std::string name;
    RwVec3 position;  // of the clump's own frame
    RwVec3 extent;
    RwVec3 direction;
    float speed, life, period, size;
    int32_t count;
    float colour[4];
};

// One standard emitter (the scene framework's classes) on the clump's frame.
RpClump* BuildEmitterClump(const EmitterLook& look) {
    RpClump* clump = mkdata::BuildClump({look.name, {}, {}, {}});
    // A failure anywhere leaves each later pointer null: no clump means no classes, no class means
    // no drawable, and no drawable means no emitter. The single test of the emitter below
    // therefore covers them all.
    RpEmitterClass* emitterClass = clump ? RpEmitterClass_GetStandard(0x33) : nullptr;
    RpParticleClass* particleClass = clump ? RpParticleClass_GetStandard(0x55) : nullptr;
    RpDrawable* drawable =
        emitterClass && particleClass ? RpEmitter_Create(emitterClass, 0) : nullptr;
    if (emitterClass) RpEmitterClass_Release(emitterClass);
    RpEmitter* emitter = drawable ? RpParticleSys_GetOfDrawable(drawable) : nullptr;
    if (emitter) RpEmitter_SetParticleClass(emitter, particleClass, 256);
    // Released only after the emitter has been given the class; the emitter class above is done
    // with as soon as the drawable exists.
    if (particleClass) RpParticleClass_Release(particleClass);
    if (!emitter) {
        // The drawable has not been added to the clump yet, so destroying the clump would not free
        // it and it needs a call of its own.
        if (drawable) RpDrawable_Destroy(drawable);
        if (clump) RpClump_Destroy(clump);
        return nullptr;
    }
    RwXform_Translate(clump->xform, &look.position, RW_COMBINE_REPLACE);
    RpStdEmitterProps* s = RpEmitter_GetStandard(emitter);
    // The same number as the 256 handed over with the particle class; change the two together.
    s->maxParticles = 256;
    s->emitExtent = look.extent;
    s->period = look.period;
    s->emitCount = look.count;
    s->speed = look.speed;
    s->life = look.life;
    s->direction = look.direction;
    auto* colour = static_cast<RpStdEmitterColour*>(RpEmitter_GetProp(emitter, rpEMITTERCOLOUR));
    auto* size = static_cast<RpStdEmitterSize*>(RpEmitter_GetProp(emitter, rpEMITTERSIZE));
    for (int c = 0; c < 4; ++c) {
        colour->start[c] = look.colour[c];
        // Red, green and blue stay constant over a particle's life while alpha runs to 0, so
        // particles fade out instead of vanishing at once.
        colour->end[c] = c == 3 ? 0.0f : look.colour[c];
    }
    // Width and height, at the start and the end alike: particles are square and do not grow.
    for (int c = 0; c < 2; ++c) size->start[c] = size->end[c] = look.size;
    // Ties the drawable to the clump's own transform, so the emitter sits at the position set
    // above and moves when the clump is moved.
    RpDrawable_SetXform(drawable, clump->xform);
    RpClump_AddDrawable(clump, drawable);
    return clump;
}

// The group carries the same name as the clump, as it does for the box models.
bool WriteEmitter(const fs::path& path, const EmitterLook& look) {
    return mkdata::WriteSceneFile(
        OnDisk(path),
        {mkdata::GroupStart(look.name),
         mkdata::BuiltClump([look] { return BuildEmitterClump(look); }), mkdata::GroupEnd()});
}

}  // namespace

bool Mkdata_WriteCityModels(const std::string& dir) {
    // Declared first so that it outlives every writer below; without a started engine nothing is
    // written.
    const mkdata::SceneEngine engine;
    if (!engine.Started()) return false;
    const fs::path cities = fs::path(dir) / "Cities" / "Models";
    // Green stars rising from a for-sale site; grey rain falling round the
    // camera from 120 above it.
    const EmitterLook stars{"obj_part_stars", {0, 0, 0}, {6, 1, 6}, {0, 1, 0}, 20, 2.0f, 0.1f, 2, 3,
                            {40, 225, 0, 255}};
    // Speed times life gives the reach when nothing else acts on a particle: rain falls 150 x 1.2
    // = 180 units, from 120 above the origin to 60 below it, and stars rise 20 x 2 = 40.
    const EmitterLook rain{
        "obj_part_rain",     {0, 120, 0}, {300, 1, 300}, {0, -1, 0}, 150, 1.2f, 0.02f, 1, 8,
        {170, 180, 200, 160}};
    // The stars go to the Misc folder and all else to the cities' folder. The chain stops at the
    // first failure; files written before it stay on disk.
    return WriteEmitter(fs::path(dir) / "Misc" / "Models" / "obj_part_stars.rws", stars) &&
           WriteEmitter(cities / "obj_part_rain.rws", rain) && WriteGoodIcons(cities) &&
           WriteBadIcons(cities) && WriteSpecialPlaces(cities) && WriteSkybox(cities) &&
           WriteAdverts(cities) && WriteMovers(cities);
}

// Group, entry and name hold no spaces, while the text after them may. For "17 3" the key is 17 x
// 256 + 3 = 4355. The prices are part of the text, so a change of price elsewhere does not reach
// these lines.
std::vector<std::string> Mkdata_CityAdvertTexts() {
    // "group entry name text", the key being group x 256 + entry.
    return {"3 0 LandmarkConfirm Buy this landmark campaign?",
            "3 1 LandmarkRunning A landmark campaign is already running",
            "3 2 BlimpConfirm Fly the blimp over the city for seven days?",
            "3 3 BlimpFlying The blimp is already flying",
            "3 4 LandmarkTitle Landmark advertising",
            "3 5 LandmarkBody Put your name on the city's landmark, or over the whole city.",
            "3 6 LandmarkOneDay One day - $500",
            "3 7 LandmarkThreeDays Three days - $1000",
            "3 8 LandmarkSevenDays Seven days - $1500",
            "3 9 LandmarkClose Close",
            "3 10 LandmarkBlimp Blimp, seven days - $2000",
            "17 0 BillboardConfirm Buy this billboard campaign?",
            "17 1 BillboardRunning This site already has a campaign running",
            "17 2 BillboardTitle Billboard advertising",
            "17 3 BillboardBody Advertise on the billboard of this site.",
            "17 4 BillboardThreeDays Three days - $500",
            "17 5 BillboardSevenDays Seven days - $1000",
            "17 6 BillboardFourteenDays Fourteen days - $1750",
            "17 7 BillboardClose Close",
            "17 8 BillboardLandmark Landmark advertising"};
}
