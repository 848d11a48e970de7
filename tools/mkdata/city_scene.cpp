/*
 * Writes each city's world file, its district map and the pictures the city view uses. A world
 * file is a list of writers run in order: the textures, the world built from flat quads and boxes,
 * a clump of named locator frames, then the blimp's path, the ambient splines and the boat. The
 * district map is painted from the same district rectangles and colours as the ground, so the two
 * agree. Mkdata_WriteCityScenes does all cities under one engine and then the pictures;
 * Mkdata_WriteCityScene does one city and can leave parts of its life out.
 */
#include "tools/mkdata/city_scene.h"

#include <cmath>
#include <filesystem>
#include <iterator>
#include <vector>

#include "engine/core/angles.h"
#include "engine/core/image/texture.h"
#include "engine/plugins/curve.h"
#include "engine/world/clump.h"
#include "framework/scene/rws_file.h"
#include "tools/mkdata/caption_picture.h"
#include "tools/mkdata/city_layout.h"
#include "tools/mkdata/cursor_picture.h"
#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/loading_pictures.h"
#include "tools/mkdata/scene_engine.h"
#include "tools/mkdata/scene_writers.h"
#include "tools/mkdata/shop_scene.h"

namespace mkdata::city {

namespace {

namespace fs = std::filesystem;

// This name ties three places together: the texture on the patch's material, the texture stored at
// the head of the world file and the picture in the cities' texture folder. The shade's name below
// does the same.
constexpr char kStreetTexture[] = "tx1_city_street";
constexpr char kShadeTexture[] = "tx8_city_shade";
constexpr const char* kTextureNames[] = {kStreetTexture, kShadeTexture};
constexpr int32_t kShadeSide = 64;
constexpr float kWorldHalf = 500.0f;
// The streets lie this far below the districts, so neither hides the other.
constexpr float kStreetDepth = -1.0f;

// In the order of the site index. The last name serves city 0 alone, as SiteName replaces it for
// the others.
constexpr const char* kSiteNames[kSites] = {"citycentre", "business",    "residential",
                                            "harbor",     "industrial1", "industrial2"};
constexpr const char* kScenes[kCities] = {"wld_city_seattle.rws", "wld_city_losangeles.rws",
                                          "wld_city_newyork.rws"};
constexpr const char* kSkySuffixes[kCities] = {"seattle", "losangeles", "newyork"};

// Facing up.
Face Flat(const Rect& r, float y) {
    return {RwVec3{r.x0, y, r.z0}, RwVec3{r.x1, y, r.z0}, RwVec3{r.x1, y, r.z1},
            RwVec3{r.x0, y, r.z1}};
}

// Grey from dark at the map's near-left corner to light at its far-right one.
std::vector<uint8_t> ShadePixels() {
    std::vector<uint8_t> pixels;
    for (int32_t y = 0; y < kShadeSide; ++y)
        for (int32_t x = 0; x < kShadeSide; ++x) {
            // The brightest pixel is 2 x (63 + 63) = 252, which still fits a byte; a side of 65
            // would reach 256 and wrap round to black.
            const auto g = uint8_t(2 * (x + y));
            pixels.insert(pixels.end(), {g, g, g, 255});
        }
    return pixels;
}

// The middle of the footprint and the roof's height; BuildGround makes each one 16 by 16 units and
// stands it on y 0.
struct Building {
    float x, z, height;
};
constexpr Building kBuildings[] = {
    {-285, -260, 40}, {285, -260, 30}, {-285, -475, 60}, {285, -475, 50}, {0, -480, 45}};

// Advertising: the object that opens the landmark's dialog, the sites'
// billboard places and the blimp's path.
AtomicSpec AdvertObject() {
    return {"landmark_advert",     0,       0,       0,       {},
            "mat_landmark_advert", nullptr, nullptr, nullptr, BoxFaces(kAdvertObject),
            kAdvertObjectColour};
}

void AddAdvertLocators(ClumpSpec& spec, const RwVec3& facing) {
    for (int i = 0; i < kSites; ++i) {
        // Sites count from 0 but the frames from 1, so site 0 has "advert_1" and "bsadvert_1". The
        // two share their z and differ in x.
        const std::string number = std::to_string(i + 1);
        spec.frames.push_back({"advert_" + number, AdvertX(i), 0, AdvertZ(i), "", facing});
        spec.frames.push_back(
            {"bsadvert_" + number, TakenOverAdvertX(i), 0, AdvertZ(i), "", facing});
    }
}

SceneWriter BlimpPath() {
    return [](RwByteStream* s) {
        RwVec3 points[kBlimpRingPoints];
        for (int i = 0; i < kBlimpRingPoints; ++i) {
            // Starts at +x and turns towards +z, unlike the ellipses of the other paths, which
            // start at +z. At a quarter turn the point lies kBlimpRingRadius beyond the ring's
            // middle in z, at the same height.
            const float a = kTwoPi * float(i) / float(kBlimpRingPoints);
            points[i] = {kBlimpRingX + kBlimpRingRadius * std::cos(a), kBlimpHeight,
                         kBlimpRingZ + kBlimpRingRadius * std::sin(a)};
        }
        RpCurve* curve = RpCurve_Create(kBlimpRingPoints, RP_CURVE_CLOSED, points);
        const bool written = curve && RpCurve_StreamWrite(curve, s);
        if (curve) RpCurve_Destroy(curve);
        return written;
    };
}

// The world's clump: a prelit quad per district over the grey street plane,
// lit box buildings, and the patch under the food wholesaler whose second
// texture (multiplied over the street) spreads over the map rectangle.
RpClump* BuildGround() {
    RpClump* clump = BuildClump({"", {}, {}, {}});
    // These two stay referenced until the atomics below have been made, since the specs hold plain
    // pointers to them.
    RwTex* street = BuildTexture(kStreetTexture, 1, 1, 0xFFFFFFFF, false);
    RwTex* shade = BuildTextureOfPixels(kShadeTexture, kShadeSide, kShadeSide, ShadePixels());
    const Rect world{-kWorldHalf, -kWorldHalf, kWorldHalf, kWorldHalf};
    // First only a list of descriptions: nothing is added to the clump until the loop at the end,
    // so one check there serves them all.
    std::vector<AtomicSpec> atomics = {{"streets",
                                        0,
                                        0,
                                        0,
                                        {},
                                        "mat_street",
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        {Flat(world, kStreetDepth)},
                                        kStreetColour}};
    for (int i = 0; i < kSites; ++i)
        atomics.push_back({"district_" + std::to_string(i),
                           0,
                           0,
                           0,
                           {},
                           "mat_district_" + std::to_string(i),
                           nullptr,
                           nullptr,
                           nullptr,
                           {Flat(District(i), 0.0f)},
                           GroundColour(i)});
    // The texture coordinates are laid over the whole map rectangle and not over the patch. The
    // patch therefore shows just the part of the shade that belongs to its place on the map, and
    // moving it would show another part.
    AtomicSpec patch{"shade_patch",
                     0,
                     0,
                     0,
                     {},
                     "mat_shade",
                     street,
                     nullptr,
                     nullptr,
                     {Flat(kShadePatch, 0.0f)},
                     kStreetColour,
                     shade,
                     UVRect{float(kMapX), float(kMapZ), float(kMapWidth), float(kMapDepth)}};
    atomics.push_back(patch);
    // At height 0, one unit above the street plane, which would otherwise lie in the same plane
    // and flicker against it.
    atomics.push_back({"water",
                       0,
                       0,
                       0,
                       {},
                       "mat_water",
                       nullptr,
                       nullptr,
                       nullptr,
                       {Flat(kWater, 0.0f)},
                       kWaterColour});
    for (size_t i = 0; i < std::size(kBuildings); ++i) {
        const Building& b = kBuildings[i];
        // No prelit colour is given here, unlike the quads above, which leaves the buildings to
        // the scene's lights.
        atomics.push_back({"building_" + std::to_string(i),
                           0,
                           0,
                           0,
                           {},
                           "mat_building",
                           nullptr,
                           nullptr,
                           nullptr,
                           BoxFaces({{b.x + 8, b.height, b.z + 8}, {b.x - 8, 0.0f, b.z - 8}})});
    }
    atomics.push_back(AdvertObject());
    // Each step is tried only while all before it have succeeded, so a null clump or texture is
    // never handed to AddQuadAtomic.
    bool built = clump && street && shade;
    for (const AtomicSpec& a : atomics) built = built && AddQuadAtomic(clump, a);
    // Given back on success and on failure alike; a missing texture is skipped.
    if (street) RwTex_Release(street);
    if (shade) RwTex_Release(shade);
    // Frees a partly filled clump, so the caller gets either the complete ground or null.
    if (!built && clump) RpClump_Destroy(clump);
    return built ? clump : nullptr;
}

// Frame names are the contract with whoever looks the places up: each site's two stores are found
// by the name SiteName gives it, so the names differ between cities while the positions do not.
RpClump* BuildLocators(int cityId) {
    // The +z direction, given to most of the frames as their facing.
    const RwVec3 towardsViewer{0.0f, 0.0f, 1.0f};
    ClumpSpec spec{"locators", {}, {}, {}};
    // Its at axis points at the home view's eye.
    spec.frames.push_back({"locator_citycenter", 0, 0, 0, "", towardsViewer});
    for (int i = 0; i < kSites; ++i) {
        const std::string name = SiteName(cityId, i);
        spec.frames.push_back(
            {"locator-goodstore-" + name, GoodStoreX(i), 0, StoreZ(i), "", towardsViewer});
        spec.frames.push_back(
            {"locator-badstore-" + name, BadStoreX(i), 0, StoreZ(i), "", towardsViewer});
    }
    spec.frames.push_back({"locator-ws-food", kFoodX, 0, kSpecialZ, "", towardsViewer});
    spec.frames.push_back({"locator-ws-clothes", kClothesX, 0, kSpecialZ, "", towardsViewer});
    spec.frames.push_back({"locator-ws-dons", kDonX, 0, kSpecialZ, "", towardsViewer});
    spec.frames.push_back({"locator-landmark", 0, 0, kLandmarkZ, "", towardsViewer});
    AddAdvertLocators(spec, towardsViewer);
    spec.frames.push_back({"locator_envmap", 0, 60, -150, "", towardsViewer});
    spec.frames.push_back({"locator_UFOOrigin", kUfoOrigin.x, kUfoOrigin.y, kUfoOrigin.z, ""});
    // The facing is the difference of the two points, so the observer looks at the look-at point
    // wherever the two are moved.
    spec.frames.push_back({"locator_UFOObserver", kUfoObserver.x, kUfoObserver.y, kUfoObserver.z,
                           "", RwVec3_Sub(kUfoLookat, kUfoObserver)});
    spec.frames.push_back({"locator_UFOLookat", kUfoLookat.x, kUfoLookat.y, kUfoLookat.z, ""});
    return BuildClump(spec);
}

// The boat on the water: a hull with a cabin, its bow along +z.
RpClump* BuildBoat() {
    // Checked for null together with the atomics at the end, not here.
    RpClump* clump = BuildClump({"boat1", {}, {}, {}});
    const AtomicSpec hull{"boat1_hull",
                          0,
                          0,
                          0,
                          {},
                          "mat_boat",
                          nullptr,
                          nullptr,
                          nullptr,
                          BoxFaces({{2.5f, 2.0f, 6.0f}, {-2.5f, 0.0f, -6.0f}}),
                          0x8B4513FF};
    // Starts as a copy of the hull, so the cabin shares its material and whatever is not replaced
    // below.
    AtomicSpec cabin = hull;
    cabin.frame = "boat1_cabin";
    // Its floor is at y 2, the hull's top, and it reaches from z -3 to 1, behind the boat's middle
    // since the bow is at +z.
    cabin.faces = BoxFaces({{1.8f, 4.0f, 1.0f}, {-1.8f, 2.0f, -3.0f}});
    cabin.prelit = 0xF0F0F0FF;
    if (clump && AddQuadAtomic(clump, hull) && AddQuadAtomic(clump, cabin)) return clump;
    // Reached when either atomic failed; the hull may already be in the clump and goes with it.
    if (clump) RpClump_Destroy(clump);
    return nullptr;
}

// The ambient life's splines and the boat they steer.
std::vector<SceneWriter> LifeWriters(const CityLife& life) {
    std::vector<SceneWriter> writers;
    // Appends all the writers of one group at once, so a group's start, content and end stay
    // together and in order.
    const auto add = [&writers](std::vector<SceneWriter> more) {
        writers.insert(writers.end(), more.begin(), more.end());
    };
    add(CurveGroup("sunspline", SunPath(), RP_CURVE_CLOSED));
    add(CurveGroup("Airliner Spline", AirlinerPath(), RP_CURVE_CLOSED));
    add(CurveGroup("Train Line Spline", TrainLine(), RP_CURVE_CLOSED));
    add(CurveGroup("boatspline1", BoatPath(), RP_CURVE_CLOSED));
    // The one open curve, with two ends; without it the group is missing from the file altogether
    // and not merely empty.
    if (life.peoplePaths) add(CurveGroup("peoplespline1", PeoplePath(), RP_CURVE_OPEN));
    // The boat has a group of its own, apart from "boatspline1", which holds just its course.
    add({GroupStart("boat1"), BuiltClump(BuildBoat), GroupEnd()});
    return writers;
}

bool WriteWorldFile(const fs::path& dir, int cityId, const CityLife& life) {
    const fs::path scene =
        dir / RWSfile::MakeSceneFileName("Cities/Models/" + std::string(kScenes[cityId]));
    // Has to enclose all of the world's geometry: the street plane lies at -1, above the floor of
    // -10, and the tallest box building is 60 high, below the 200 of the ceiling.
    const RwBounds3 box{{kWorldHalf, 200.0f, kWorldHalf}, {-kWorldHalf, -10.0f, -kWorldHalf}};
    const SceneWriter textures = BuiltTextures([] {
        return std::vector<RwTex*>{
            BuildTexture(kStreetTexture, 1, 1, 0xFFFFFFFF, false),
            BuildTextureOfPixels(kShadeTexture, kShadeSide, kShadeSide, ShadePixels())};
    });
    // The box is captured by reference, so this writer must not be kept beyond this function. The
    // ground is built only when the writer runs, and a failure there makes the writer fail.
    const SceneWriter world = [&box](RwByteStream* s) {
        RpClump* ground = BuildGround();
        return ground && WriteWorld(box, ground, s);
    };
    // The order is the order in the file: the textures precede the world whose materials name
    // them, and each group's start and end enclose its content.
    std::vector<SceneWriter> writers = {textures,
                                        world,
                                        GroupStart("locators"),
                                        BuiltClump([cityId] { return BuildLocators(cityId); }),
                                        GroupEnd(),
                                        GroupStart("blimpspline"),
                                        BlimpPath(),
                                        GroupEnd()};
    for (SceneWriter& writer : LifeWriters(life)) writers.push_back(std::move(writer));
    return WriteSceneFile(scene.string(), writers);
}

// Palette index 0 off the districts, each district's colour byte over its
// quad: a pixel belongs to the district its middle lies in.
bool WriteDistrictMap(const fs::path& path) {
    // Starts with index 0 everywhere, so what no district covers needs no painting.
    std::vector<uint8_t> indices(size_t(kMapSide) * kMapSide, 0);
    // All 256 entries begin as the street's colour and only the districts' entries are replaced,
    // so an unused index still shows a plain street.
    std::vector<uint32_t> palette(256, kStreetColour);
    // World units per pixel, used along both axes, so pixels are square on the ground.
    const float unit = float(kMapWidth) / float(kMapSide);
    for (int i = 0; i < kSites; ++i) {
        palette[ColourByte(i)] = GroundColour(i);
        const Rect r = District(i);
        for (int32_t row = 0; row < kMapSide; ++row)
            for (int32_t col = 0; col < kMapSide; ++col) {
                // The half moves from the pixel's corner to its middle: column 0 is tested half a
                // unit inside the map's left edge.
                const float x = float(kMapX) + (float(col) + 0.5f) * unit;
                const float z = float(kMapZ) + (float(row) + 0.5f) * unit;
                // Strict on all sides, so a middle exactly on a border counts as street. Were two
                // districts to overlap, the one with the higher index would win, being painted
                // later.
                if (x > r.x0 && x < r.x1 && z > r.z0 && z < r.z1)
                    indices[size_t(row) * kMapSide + size_t(col)] = ColourByte(i);
            }
    }
    return Mkdata_WritePalettePng(path.string(), kMapSide, kMapSide, indices, palette);
}

Picture Solid(int32_t side, uint32_t rgba) {
    Picture picture{side, side, 4, {}};
    for (int32_t i = 0; i < side * side; ++i)
        for (int c = 0; c < 4; ++c) picture.pixels.push_back(uint8_t(rgba >> (24 - 8 * c)));
    return picture;
}

// A soft round glow, white, its alpha falling to the rim.
Picture Glow(int32_t side) {
    Picture picture{side, side, 4, {}};
    // Halfway between the first and last pixel, 31.5 for a side of 64, which makes the glow
    // symmetric. A side of 1 would give 0 here and a division by zero below.
    const float middle = float(side - 1) / 2;
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x) {
            const float dx = (float(x) - middle) / middle;
            const float dy = (float(y) - middle) / middle;
            // The squared distance from the middle, 1 at the rim, so no square root is needed and
            // alpha falls slowly at first: halfway out d is 0.25 and alpha 191.
            const float d = dx * dx + dy * dy;
            // The corners have d up to 2; without the test their alpha would be negative and could
            // not be converted to a byte.
            picture.pixels.insert(picture.pixels.end(),
                                  {255, 255, 255, uint8_t(d >= 1.0f ? 0 : (1.0f - d) * 255)});
        }
    return picture;
}

// Four arrow heads pointing out: the pan cursor.
std::vector<uint8_t> DrawCursorPan() {
    // All zero, hence transparent; only the pixels of the shape are written below.
    std::vector<uint8_t> pixels(size_t(kCursorSize) * kCursorSize * 4, 0);
    const int32_t m = kCursorSize / 2;
    for (int32_t y = 0; y < kCursorSize; ++y)
        for (int32_t x = 0; x < kCursorSize; ++x) {
            // Distances without sign, so one test serves left and right, or top and bottom, and
            // the cross comes out the same in all four directions.
            const int32_t dx = x > m ? x - m : m - x;
            const int32_t dy = y > m ? y - m : m - y;
            // Two strips three pixels wide, crossing in the middle. The limit of m - 1 keeps the
            // picture's outermost rows and columns transparent.
            const bool bar = (dx <= 1 && dy < m - 1) || (dy <= 1 && dx < m - 1);
            const bool head = (dy + dx / 2 >= m - 5 && dx <= 4 && dy < m - 1) ||
                              (dx + dy / 2 >= m - 5 && dy <= 4 && dx < m - 1);
            if (!bar && !head) continue;
            // Four bytes a pixel, rows from the top.
            uint8_t* p = &pixels[(size_t(y) * kCursorSize + size_t(x)) * 4];
            p[0] = p[1] = p[2] = p[3] = 255;
        }
    return pixels;
}

// --- District overlays ---
// The name label atlases: four full-width bands of 65, 64, 63, 64 rows
// (65 last in the second, mirrored), each band its own dark colour under its
// district's word in white.
Picture LabelAtlas(int atlas) {
    constexpr int32_t kSide = 256;
    constexpr int kBands = 4;
    // Each row has to add up to kSide: 65 + 64 + 63 + 64 and 63 + 64 + 64 + 65 are both 256.
    // Otherwise the last band would be cut short or run on past its height.
    constexpr int kHeights[2][kBands] = {{65, 64, 63, 64}, {63, 64, 64, 65}};
    constexpr uint32_t kBandColours[2][kBands] = {{0x2060A0FF, 0x207060FF, 0x806020FF, 0x602080FF},
                                                  {0x207020FF, 0xA04020FF, 0x404090FF, 0x804040FF}};
    Picture picture{kSide, kSide, 4, {}};
    int band = 0, bandEnd = kHeights[atlas][0];
    for (int32_t y = 0; y < kSide; ++y) {
        // For the first atlas the ends are 65, 129, 192 and 256, so row 65 is the first of band 1.
        // The test against the last band keeps the index inside the tables.
        if (y == bandEnd && band < kBands - 1) bandEnd += kHeights[atlas][++band];
        const uint32_t rgba = kBandColours[atlas][band];
        for (int32_t x = 0; x < kSide; ++x)
            for (int c = 0; c < 4; ++c) picture.pixels.push_back(uint8_t(rgba >> (24 - 8 * c)));
    }
    // A second pass, because the words are drawn over bands that must already be filled. The top
    // adds up the heights before it: 0, 65, 129 and 192 in the first atlas.
    for (int32_t top = 0; int b : {0, 1, 2, 3}) {
        // The second atlas goes on where the first stops: its band 2 takes word 1 x 4 + 2 = 6.
        const char* word = kDistrictWords[atlas * kBands + b];
        // An empty word leaves its band in plain colour.
        if (*word) Mkdata_DrawCaption(picture, {0, top, kSide, kHeights[atlas][b]}, word);
        top += kHeights[atlas][b];
    }
    return picture;
}

bool WriteDistrictOverlayPictures(const fs::path& cities) {
    return Mkdata_WritePng((cities / "tx8_dist_districts1.png").string(), LabelAtlas(0)) &&
           Mkdata_WritePng((cities / "tx8_dist_districts2.png").string(), LabelAtlas(1)) &&
           Mkdata_WritePng((cities / "tx8_district_glow.png").string(), Solid(16, 0xFFFFFFFF));
}

// The boat's wake, white fading across u; the sun's flare and its second
// ghost, soft glows (the first ghost is the load bar's flare).
bool WriteLifePictures(const fs::path& cities, const fs::path& misc) {
    Picture wake{32, 32, 4, {}};
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 32; ++x)
            wake.pixels.insert(wake.pixels.end(), {255, 255, 255, uint8_t(255 - 8 * x)});
    return Mkdata_WritePng((cities / "tx8_boat_wake.png").string(), wake) &&
           Mkdata_WritePng((misc / "tx8_misc_sunflare.png").string(), Glow(64)) &&
           Mkdata_WritePng((misc / "tx8_misc_flare2.png").string(), Glow(16));
}

// Pictures shared by the cities, plus one small sky for each; the suffix in a sky's file name
// comes from the same table as the map's.
bool WritePictures(const fs::path& dir) {
    const fs::path cities = dir / "Cities" / "Textures";
    const fs::path misc = dir / "Misc" / "Textures";
    for (int id = 0; id < kCities; ++id) {
        if (!Mkdata_WritePng(
                (cities / ("tex_city_sky_" + std::string(kSkySuffixes[id]) + ".png")).string(),
                Solid(8, SkyColour(id))))
            return false;
    }
    // The street and shade pictures repeat what the world files carry, under the same names and
    // from the same pixels, so either source gives the same look.
    return Mkdata_WritePng((cities / "tx8_city_2dborders.png").string(), Solid(64, 0xFFFFFFFF)) &&
           Mkdata_WritePng((dir / "Menus" / "ContextMenus" / "tex_cxm_hl.png").string(),
                           Glow(64)) &&
           Mkdata_WritePng((misc / "tx8_star_stuff.png").string(), Glow(16)) &&
           Mkdata_WritePng((misc / "tx8_curs_pan.png").string(),
                           {kCursorSize, kCursorSize, 4, DrawCursorPan()}) &&
           WriteTexturePictures(cities.string(), {{kStreetTexture, 0xFFFFFFFF}}, 1) &&
           Mkdata_WritePng((cities / (std::string(kShadeTexture) + ".png")).string(),
                           {kShadeSide, kShadeSide, 4, ShadePixels()}) &&
           WriteDistrictOverlayPictures(cities) && WriteLifePictures(cities, misc);
}

}  // namespace

std::string SiteName(int cityId, int site) {
    // The last site is "industrial2" in city 0 and "suburbs" in the others. Neither index is
    // checked, so both must lie within their tables.
    return site == kSites - 1 && cityId != 0 ? "suburbs" : kSiteNames[site];
}

// The suburbs take the index just past the last site, as their own index already stands for
// "industrial2". Asking SiteName keeps the rule about which city has suburbs in one place.
int LabelIndex(int cityId, int site) { return SiteName(cityId, site) == "suburbs" ? kSites : site; }

std::string SceneFile(int cityId) { return kScenes[cityId]; }

uint32_t SkyColour(int cityId) { return palette::Opaque(palette::kCitySky[cityId]); }

// Relative to the data directory, as in "Cities/Textures/tex_map_seattle.png" for city 0;
// Mkdata_WriteCityScene puts the root before it.
std::string MapFile(int cityId) {
    return "Cities/Textures/tex_map_" + std::string(kSkySuffixes[cityId]) + ".png";
}

}  // namespace mkdata::city

std::vector<std::string> Mkdata_CityTextureNames() {
    return {std::begin(mkdata::city::kTextureNames), std::end(mkdata::city::kTextureNames)};
}

// The placeholders are printf's, so callers must pass their values in this order and type:
// HoverOwnShop takes two integers and then two floating-point numbers. A doubled percent sign
// prints one. As an example of the key, "43 5" is 43 x 256 + 5 = 11013.
std::vector<std::string> Mkdata_CityTexts() {
    // "group entry name text", the key being group x 256 + entry.
    return {"2 0 FourShops You already own four shops",
            "2 1 SupplyHalted Your food deliveries are halted",
            "2 2 SellShop Sell this shop?",
            "2 3 ShopNotOpened The shop could not be opened",
            "38 4 SiteCost %d",
            "43 0 HoverOwnShop Shop %d - level %d - reputation %.0f%% - today $%.0f",
            "43 1 HoverUnused -",
            "43 2 HoverForSale %s - for sale",
            "43 3 HoverRival %s - level %d - reputation %.0f%%",
            "43 4 HoverFoodWholesaler Food wholesaler",
            "43 5 HoverClothingWholesaler Clothing wholesaler",
            "43 6 HoverClosedRival %s - level %d - closed"};
}

bool Mkdata_WriteCityScene(const std::string& dir, int city, const mkdata::city::CityLife& life) {
    namespace c = mkdata::city;
    // Kept alive until the return, so the traffic writer called below works through this engine.
    const mkdata::SceneEngine engine;
    if (!engine.Started()) return false;
    const std::filesystem::path root(dir);
    if (!c::WriteWorldFile(root, city, life) || !c::WriteDistrictMap(root / c::MapFile(city)))
        return false;
    // Its result is the function's, so a traffic file that cannot be written fails the whole city.
    if (life.traffic) return Mkdata_WriteCityTraffic(dir, city);
    std::error_code ignored;
    // A traffic file left by an earlier run would bring the cars back into a city written without
    // them. Often there is none to remove, and the outcome of the removal does not change the
    // result.
    std::filesystem::remove(root / RWSfile::MakeSceneFileName(c::TrafficFile(city)), ignored);
    return true;
}

bool Mkdata_WriteCityScenes(const std::string& dir) {
    namespace c = mkdata::city;
    // Started once out here, so the calls in the loop share it and need not each start and stop an
    // engine of their own.
    const mkdata::SceneEngine engine;
    if (!engine.Started()) return false;
    // The empty braces stand for CityLife's defaults, so each city gets both its traffic file and
    // its promenade.
    for (int id = 0; id < c::kCities; ++id)
        if (!Mkdata_WriteCityScene(dir, id, {})) return false;
    // Written once after the loop, since the pictures are not made city by city; a city that
    // failed above ends the run before them.
    return c::WritePictures(std::filesystem::path(dir));
}
