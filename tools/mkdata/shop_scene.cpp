/*
 * Turns a shop description into files on disk: a scene file, a companion XML file with the camera
 * frames and doors, and pictures of the shop's textures. ShopDescriptionForLevel fills in the
 * locators, doors, eggs and cameras; WriteShopScene then runs a list of writers in order, each
 * putting one section into the scene's stream. The solid parts pass through as named surfaces,
 * lists of four-cornered faces that BuildScenery hangs on one clump. Facing fixes which side of a
 * face is its front, and the box from ShopWorldBox is shared by the world section and the sky. The
 * engine has to be running before a clump or texture is built.
 */
#include "tools/mkdata/shop_scene.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>

#include "engine/core/bounds.h"
#include "engine/core/camera.h"
#include "engine/core/image/texture.h"
#include "engine/core/xform.h"
#include "engine/plugins/key_anim.h"
#include "engine/plugins/uv_anim.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/light.h"
#include "framework/scene/inches.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/xml_node.h"
#include "tools/mkdata/city_table.h"
#include "tools/mkdata/counter_games_data.h"
#include "tools/mkdata/game_table_files.h"
#include "tools/mkdata/mini_games_data.h"
#include "tools/mkdata/one_bone_model.h"
#include "tools/mkdata/robbery_data.h"
#include "tools/mkdata/scene_engine.h"
#include "tools/mkdata/xml_files.h"

namespace mkdata {

namespace {

namespace fs = std::filesystem;

// One cell's side in world units. Columns run along x and rows along z, so column 8 covers 8 * C
// to 9 * C, and whole-number multiples of C are cell borders.
constexpr float C = kShopCell;
// Surfaces keep this far off cell borders, so each lies in its own cells.
constexpr float kInset = 0.05f;
constexpr float kWallHeight = Inches(40);
// The counter's top is also the register's foot and the height of the register, serve and tray
// locators, so these move together when it changes.
constexpr float kCounterHeight = Inches(15);
constexpr float kRegisterHeight = Inches(20);
constexpr float kTableHeight = Inches(8);
constexpr float kPlatformHeight = Inches(24);
// Five steps of 4 inches end at 20, which leaves one more rise of the same size up to the platform
// at 24. Changing this, the platform's height or the number of steps alone makes the last rise
// uneven.
constexpr float kStepRise = Inches(4);
constexpr float kRailHeight = Inches(12);
// The panels that close the steps begin this far above the floor, in world units and not in
// inches; a step too low to leave room above it gets no panel.
constexpr float kStepBodyFoot = 1.5f;
// Counted in quads and not in cells: with two cells a quad, a full tile covers 20 x 20 cells.
constexpr int32_t kTileQuads = 10;  // floor quads a side per drawable
constexpr int32_t kWallCells = 10;  // cells per wall drawable
constexpr int32_t kTextureSide = 8;
constexpr float kTan30 = 0.57735027f;
constexpr char kFloor[] = "mat_floor_tiles";
constexpr char kWall[] = "mat_wall";
constexpr char kFan[] = "prop_fan";
constexpr char kShelf[] = "mat_shelf";
constexpr char kDoor[] = "mat_door";
// The dictionary's animation and the one on the water's material are built separately, and this
// name is what they have in common.
constexpr char kWaterAnim[] = "water_scroll";
// Reflects the shop from its "envmap" locator.
constexpr char kReflective[] = "worldenv";
// Facilities stand on locators just above the floor; one at height 0 is refused.
constexpr float kFacilityHeight = 0.1f;
// The world's box reaches this far past the floor, and this far past each
// camera (well beyond its near clip); its top stands above every camera.
constexpr float kWorldMargin = 10.0f;
constexpr float kCameraRoom = 20.0f;
constexpr float kWorldTop = 200.0f;
// The street lies this far below the floor and reaches a cell under its
// border: no crack at the floor's edge, no fight for the same depth.
constexpr float kStreetDrop = 0.1f;

// A surface's material name doubles as its texture's name, so a name used by a surface needs an
// entry here to get its colour. The same list feeds both the scene's texture section and the
// pictures written beside it.
const std::vector<TextureSpec> kShopTextures = {
    {"tx1_shop_floor", palette::Opaque(palette::kShopTiles)},
    {"tx8_shop_glass", palette::WithAlpha(palette::kShopGlass, palette::kShopGlassAlpha)},
    {"shop_wall", palette::Opaque(palette::kShopBoard)},
    {"tx8_shop_water", palette::WithAlpha(palette::kShopWater, palette::kShopWaterAlpha)},
    {"shop_env", palette::Opaque(palette::kShopEnvironment)},
    {kFloor, kShopFloorColour},
    {kWall, palette::Opaque(palette::kShopWall)},
    {"mat_counter", palette::Opaque(palette::kShopCounter)},
    {"Cash Register", palette::Opaque(palette::kCashRegister)},
    {"menu_board", palette::Opaque(palette::kMenuBoard)},
    {kShelf, palette::Opaque(palette::kShopShelf)},
    {"mat_table", palette::Opaque(palette::kShopTable)},
    {kFan, palette::Opaque(palette::kShopFan)},
    {kDoor, kShopDoorColour},
    {kReflective, palette::Opaque(palette::kShopTrim)},
    {kShopStreetMaterial, palette::Opaque(palette::kShopStreet)},
    {kShopSkyMaterial, palette::Opaque(palette::kShopSky)}};

// The centre of a cell at a height.
RwVec3 At(float col, float row, float y = 0.0f) { return {(col + 0.5f) * C, y, (row + 0.5f) * C}; }

RwVec3 Sub(const RwVec3& a, const RwVec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// The order of the corners makes this face up only while x0 < x1 and z0 < z1; swapped bounds would
// turn it over. It doesn't go through Facing, so a face that should look down has to be passed
// through that afterwards, as the sky's top is.
Face Up(float x0, float z0, float x1, float z1, float y) {
    return {RwVec3{x0, y, z0}, RwVec3{x1, y, z0}, RwVec3{x1, y, z1}, RwVec3{x0, y, z1}};
}

// Upright faces: across x at depth z, across z at x.
Face AcrossX(float x0, float x1, float z, float y0, float y1, float frontZ) {
    // Only the sign of frontZ counts: Facing reverses the corners when they look the other way, so
    // callers needn't think about winding.
    return Facing({RwVec3{x0, y0, z}, RwVec3{x1, y0, z}, RwVec3{x1, y1, z}, RwVec3{x0, y1, z}},
                  {0.0f, 0.0f, frontZ});
}
// Takes its depth range first and then the x it stands at, the reverse of the axes in AcrossX;
// frontX is 1 to look towards larger x and -1 towards smaller.
Face AcrossZ(float z0, float z1, float x, float y0, float y1, float frontX) {
    return Facing({RwVec3{x, y0, z0}, RwVec3{x, y0, z1}, RwVec3{x, y1, z1}, RwVec3{x, y1, z0}},
                  {frontX, 0.0f, 0.0f});
}

// A box over whole cells, kept off their borders.
RwBounds3 CellBox(float col0, float row0, float col1, float row1, float y0, float y1) {
    // The bounds list their maximum first, then their minimum. The end column and row are
    // exclusive: columns 8 to 24 cover cells 8 to 23. Heights aren't inset, so boxes can stand
    // flush on one another.
    return {{col1 * C - kInset, y1, row1 * C - kInset}, {col0 * C + kInset, y0, row0 * C + kInset}};
}

// One drawable of the scenery with a single material; its faces are already in world coordinates,
// because BuildScenery adds it with no offset.
struct Surface {
    std::string frame;
    std::string material;  // also the texture's name
    std::vector<Face> faces;
    bool reflective = false;  // with an environment map
};

// The floor in tiles of quads; its far edges stay inside the last cells, so
// the box gives exactly the cell counts.
void AddFloor(const ShopDescription& shop, std::vector<Surface>& out) {
    // A step below 1 would divide by zero or never advance, so it counts as 1.
    const int32_t step = std::max(shop.floorQuadCells, 1);
    const float maxX = float(shop.columns) * C - kInset;
    const float maxZ = float(shop.rows) * C - kInset;
    // Rounded up, so a remainder still gets a quad: 25 columns at two cells a quad make 13 quads,
    // the last starting at column 24 and cut off at maxX instead of running on to column 26.
    const int32_t quadsX = (shop.columns + step - 1) / step;
    const int32_t quadsZ = (shop.rows + step - 1) / step;
    for (int32_t tz = 0; tz < quadsZ; tz += kTileQuads)
        for (int32_t tx = 0; tx < quadsX; tx += kTileQuads) {
            Surface tile{
                "floor_" + std::to_string(tx / kTileQuads) + "_" + std::to_string(tz / kTileQuads),
                kFloor,
                {}};
            // The tile at the far side may be short: of 13 quads, tile 0 takes 0 to 9 and tile 1
            // takes 10 to 12.
            for (int32_t qz = tz; qz < std::min(tz + kTileQuads, quadsZ); ++qz)
                for (int32_t qx = tx; qx < std::min(tx + kTileQuads, quadsX); ++qx)
                    tile.faces.push_back(Up(float(qx * step) * C, float(qz * step) * C,
                                            std::min(float((qx + 1) * step) * C, maxX),
                                            std::min(float((qz + 1) * step) * C, maxZ), 0.0f));
            out.push_back(std::move(tile));
        }
}

// Back, left and right walls in stretches of kWallCells cells.
void AddWalls(const ShopDescription& shop, std::vector<Surface>& out) {
    // The depths at the back are layered one inset apart so they don't fight: the floor ends one
    // inset before the border, the wall stands at two, the trim at three and the menu board at
    // four.
    const float backZ = float(shop.rows) * C - 2 * kInset;
    const float rightX = float(shop.columns) * C - 2 * kInset;
    // The last stretch is cut to the shop: 25 columns give walls over columns 0 to 9, 10 to 19 and
    // 20 to 24, named wall_back_0 to wall_back_2.
    for (int32_t c = 0; c < shop.columns; c += kWallCells)
        out.push_back({"wall_back_" + std::to_string(c / kWallCells),
                       kWall,
                       {AcrossX(float(c) * C, float(std::min(c + kWallCells, shop.columns)) * C,
                                backZ, 0.0f, kWallHeight, -1.0f)}});
    for (int32_t r = 0; r < shop.rows; r += kWallCells) {
        const float z0 = float(r) * C;
        const float z1 = float(std::min(r + kWallCells, shop.rows)) * C;
        out.push_back({"wall_left_" + std::to_string(r / kWallCells),
                       kWall,
                       {AcrossZ(z0, z1, kInset, 0.0f, kWallHeight, 1.0f)}});
        out.push_back({"wall_right_" + std::to_string(r / kWallCells),
                       kWall,
                       {AcrossZ(z0, z1, rightX, 0.0f, kWallHeight, -1.0f)}});
    }
    // A strip over the top 5 units of the back wall, one inset in front of it, and the only
    // surface here that asks for the environment map.
    out.push_back({"wall_trim",
                   kReflective,
                   {AcrossX(0.0f, rightX, backZ - kInset, kWallHeight - 5.0f, kWallHeight, -1.0f)},
                   true});
}

// The counter across columns 8 to 23 in rows 20 and 21, the register on it
// at column 11, the menu board on the back wall above the staff.
void AddCounter(const ShopDescription& shop, std::vector<Surface>& out) {
    out.push_back({"counter", "mat_counter", BoxFaces(ShopCounterBox())});
    out.push_back({"register", "Cash Register",
                   BoxFaces(CellBox(11, 20, 12, 21, kCounterHeight, kRegisterHeight))});
    // One inset in front of the trim, so that the board isn't hidden where their heights meet.
    const float z = float(shop.rows) * C - 4 * kInset;
    out.push_back({"menu", "menu_board", {AcrossX(9 * C, 23 * C, z, 60.0f, 90.0f, -1.0f)}});
}

// The display boards on the counter, each one rectangle of two triangles.
void AddShelfBoards(std::vector<Surface>& out) {
    for (const int32_t shelf : {1, 2}) {
        // The board has no thickness, its minimum and maximum height being equal, so one face is
        // enough. The shelf locators are worked out from the same bounds and stay in its middle.
        const RwBounds3 b = ShopShelfBoard(shelf);
        out.push_back({"shelf_" + std::to_string(shelf),
                       kShelf,
                       {Up(b.minimum.x, b.minimum.z, b.maximum.x, b.maximum.z, b.minimum.y)}});
    }
}

// Two tables of 3 x 3 cells, their tops below the chairs' tray lines.
void AddTables(std::vector<Surface>& out) {
    // The rows are the tables' first ones, so they cover rows 6 to 8 and 13 to 15. Their middles,
    // 7.5 and 14.5 cells deep, are where LocatorsForLevel puts the chairs.
    for (const float row : {6.0f, 13.0f})
        out.push_back({"table_" + std::to_string(int(row)),
                       "mat_table",
                       {Up(4 * C + kInset, row * C + kInset, 7 * C - kInset, (row + 3) * C - kInset,
                           kTableHeight)}});
}

// The platform over columns 28 to 38 and rows 16 to 28, reached by five
// steps of floor material in columns 32 and 33 (rows 11 to 15), railed in
// columns 31 and 34 and closed below each step top.
void AddPlatform(std::vector<Surface>& out) {
    const RwBounds3 top = CellBox(28, 16, 39, 29, 0.0f, kPlatformHeight);
    std::vector<Face> sides = BoxFaces(top);
    // BoxFaces lists the top first. It is dropped here because it goes into its own surface with
    // the floor's material, while the sides get the wall's; a change of that order would mix the
    // two up.
    sides.erase(sides.begin());
    out.push_back({"platform", kFloor, {BoxFaces(top)[0]}});
    out.push_back({"platform_sides", kWall, sides});
    Surface steps{"steps", kFloor, {}};
    Surface rails{"rails", kWall, {}};
    for (int32_t k = 0; k < 5; ++k) {
        const float row = float(11 + k);
        // The top of step k: 4 inches for the first and 20 for the fifth. Each riser starts at the
        // height of the step before, so the stairs have no gaps between treads.
        const float height = kStepRise * float(k + 1);
        steps.faces.push_back(
            Up(32 * C + kInset, row * C + kInset, 34 * C - kInset, (row + 1) * C - kInset, height));
        steps.faces.push_back(AcrossX(32 * C + kInset, 34 * C - kInset, row * C + kInset,
                                      height - kStepRise, height, -1.0f));
        // Half a unit outside the steps, which puts the rails in columns 31 and 34 and leaves the
        // cells of the steps themselves free. Each rail faces away from the steps.
        for (const float x : {32 * C - 0.5f, 34 * C + 0.5f})
            rails.faces.push_back(AcrossZ(row * C + kInset, (row + 1) * C - kInset, x, 0.0f,
                                          height + kRailHeight, x < 33 * C ? -1.0f : 1.0f));
        // Closed below, so nobody walks through the steps on the ground.
        if (height - kStepRise / 4 > kStepBodyFoot)
            rails.faces.push_back(AcrossX(32 * C + kInset, 34 * C - kInset, (row + 0.5f) * C,
                                          kStepBodyFoot, height - kStepRise / 4, -1.0f));
    }
    out.push_back(std::move(steps));
    out.push_back(std::move(rails));
}

// The street round the floor, four strips out to the box's sides, and the
// sky: those sides and the top, all facing in.
void AddSurroundings(const ShopDescription& shop, std::vector<Surface>& out) {
    const RwBounds3 box = ShopWorldBox(shop);
    const RwVec3& lo = box.minimum;
    const RwVec3& hi = box.maximum;
    // The inner edge lies one cell inside the floor's border, so the street runs on beneath the
    // outermost cells. The front and back strips take the full width and the side strips only the
    // depth between them, so the four don't overlap.
    const float x0 = C, z0 = C;
    const float x1 = float(shop.columns - 1) * C, z1 = float(shop.rows - 1) * C;
    const float y = -kStreetDrop;
    out.push_back({"street",
                   kShopStreetMaterial,
                   {Up(lo.x, lo.z, hi.x, z0, y), Up(lo.x, z1, hi.x, hi.z, y),
                    Up(lo.x, z0, x0, z1, y), Up(x1, z0, hi.x, z1, y)}});
    // The walls start at the street's height, not at the box's lower side, so they meet the street
    // without a gap. The top is built facing up and then turned over to be seen from below.
    out.push_back(
        {"sky",
         kShopSkyMaterial,
         {AcrossX(lo.x, hi.x, lo.z, y, hi.y, 1.0f), AcrossX(lo.x, hi.x, hi.z, y, hi.y, -1.0f),
          AcrossZ(lo.z, hi.z, lo.x, y, hi.y, 1.0f), AcrossZ(lo.z, hi.z, hi.x, y, hi.y, -1.0f),
          Facing(Up(lo.x, lo.z, hi.x, hi.z, hi.y), {0.0f, -1.0f, 0.0f})}});
}

// Each flag adds its own part; the shelf boards have none and come with the counter they lie on.
// The street and sky take their size from the description's cells and cameras, not from the parts
// added before them.
std::vector<Surface> Scenery(const ShopDescription& shop) {
    std::vector<Surface> surfaces;
    if (shop.floor) AddFloor(shop, surfaces);
    if (shop.walls) AddWalls(shop, surfaces);
    if (shop.counter) {
        AddCounter(shop, surfaces);
        AddShelfBoards(surfaces);
    }
    if (shop.tables) AddTables(surfaces);
    if (shop.platform) AddPlatform(surfaces);
    // Covers the middle half of the shop each way. The quarters are rounded down: 10 columns give
    // a block from column 2 up to, but not including, column 7.
    if (shop.workBlock)
        surfaces.push_back({"work_block", "mat_counter",
                            BoxFaces(CellBox(float(shop.columns / 4), float(shop.rows / 4),
                                             float(3 * shop.columns / 4), float(3 * shop.rows / 4),
                                             0.0f, kCounterHeight))});
    if (shop.surroundings) AddSurroundings(shop, surfaces);
    return surfaces;
}

// The textures the surfaces name, one reference each, released with it.
class SurfaceTextures {
public:
    // Drops the one reference held for each name. A clump that outlives this object needs
    // references of its own to the textures it uses.
    ~SurfaceTextures() {
        for (auto& [name, texture] : textures_)
            if (texture) RwTex_Release(texture);
    }
    // Returns a borrowed pointer, null if the texture couldn't be built. A failure stays in the
    // map as null, so the next call for that name tries again. The shop's colours aren't applied
    // here: only the name is passed on, and the coloured textures are written from kShopTextures.
    RwTex* Get(const std::string& name) {
        RwTex*& texture = textures_[name];
        if (!texture) texture = BuildTexture(name.c_str(), 1, 1, 0xFFFFFFFF, false);
        return texture;
    }

private:
    std::map<std::string, RwTex*> textures_;
};

// The window is given as tangents of half angles: tan 30 across makes a view 60 degrees wide, and
// three quarters of that, about 0.433, gives a 4:3 picture.
RwCamera* SetViewWindow(RwCamera* camera, void*) {
    const RwVec2 window{kTan30, kTan30 * 0.75f};
    RwCamera_SetViewWindow(camera, &window);
    return camera;
}

// A white ambient light on the clump's root frame: the shop's colours show
// as they are, and whatever loads the scene needs no light of its own.
bool AddAmbientLight(RpClump* clump) {
    // Nothing is attached yet when this fails, so the caller has only the clump to destroy. Once
    // added, the light belongs to the clump.
    RpLight* light = RpLight_Create(RP_LIGHT_AMBIENT);
    if (!light) return false;
    RwAttachable_SetXform(&light->object, clump->xform);
    RpClump_AddLight(clump, light);
    return true;
}

// The world's clump: its light, the cameras on their frames, then every
// surface.
RpClump* BuildScenery(const ShopDescription& shop) {
    ClumpSpec spec{"", {}, {}, {}};
    // Each camera needs a frame and, in cameraFrames, the same name again to put a camera on it.
    // The frame looks along target minus eye, which isn't scaled to unit length here, so the two
    // points must differ.
    for (const ShopCamera& camera : shop.cameras) {
        spec.frames.push_back({camera.name, camera.eye.x, camera.eye.y, camera.eye.z, "",
                               Sub(camera.target, camera.eye)});
        spec.cameraFrames.push_back(camera.name);
    }
    RpClump* clump = BuildClump(spec);
    if (!clump) return nullptr;
    if (!AddAmbientLight(clump)) {
        RpClump_Destroy(clump);
        return nullptr;
    }
    // Applies to the cameras already on the clump, so it has to follow BuildClump.
    RpClump_ForAllCameras(clump, SetViewWindow, nullptr);
    SurfaceTextures textures;
    // All or nothing: one surface that can't be added destroys the whole clump, so a scene with
    // parts missing isn't written.
    for (const Surface& s : Scenery(shop)) {
        RwTex* texture = textures.Get(s.material);
        RwTex* reflection = s.reflective ? textures.Get(kReflective) : nullptr;
        if (!texture ||
            !AddQuadAtomic(
                clump, {s.frame, 0, 0, 0, {}, s.material, texture, reflection, nullptr, s.faces})) {
            RpClump_Destroy(clump);
            return nullptr;
        }
    }
    return clump;
}

// The root frame carries the egg's name and position, and the box is centred on that frame, so
// moving the frame moves the egg. A half width of 2 makes a box 4 wide. It has no texture.
RpClump* BuildEgg(const ShopEgg& egg) {
    RpClump* clump = BuildClump({egg.name, {}, {}, {}});
    if (!clump) return nullptr;
    RwXform_Translate(clump->xform, &egg.position, RW_COMBINE_REPLACE);
    const float h = egg.halfWidth;
    if (!AddQuadAtomic(clump, {egg.name + "_mesh",
                               0,
                               0,
                               0,
                               {},
                               egg.name,
                               nullptr,
                               nullptr,
                               nullptr,
                               BoxFaces({{h, h, h}, {-h, -h, -h}})})) {
        RpClump_Destroy(clump);
        return nullptr;
    }
    return clump;
}

// Locators are frames without geometry. The prefix is added here, so names in the description go
// without it: "queue00" becomes "locator_queue00".
RpClump* BuildLocators(const ShopDescription& shop) {
    ClumpSpec spec{"locators", {}, {}, {}};
    for (const ShopLocator& l : shop.locators)
        spec.frames.push_back(
            {"locator_" + l.name, l.position.x, l.position.y, l.position.z, "", l.at});
    return BuildClump(spec);
}

// The fan: a bone tree of one node on its root frame and blades skinned to
// it (models animate skinned drawables), turning half a turn about the
// vertical over two seconds.
const RwVec3 kFanPosition = At(20, 10, 90.0f);
// The blades are skinned to this node; the clump and its animation are written in the same group,
// fan first.
constexpr int32_t kFanNode = 1;
constexpr float kFanSeconds = 2.0f;

// The blade is one flat strip, 16 by 3 units, centred on the axis. It looks the same after half a
// turn, so the animation's end matches its start.
RpClump* BuildFan() {
    SurfaceTextures textures;
    RwTex* texture = textures.Get(kFan);
    if (!texture) return nullptr;
    return BuildOneBoneClump(kFan, "", kFanPosition, kFanNode,
                             {"fan_blades",
                              0,
                              0,
                              0,
                              {},
                              kFan,
                              texture,
                              nullptr,
                              nullptr,
                              {Up(-8.0f, -1.5f, 8.0f, 1.5f, 0.0f)}});
}

// Half a turn about the vertical over the period.
SceneWriter FanAnimation() {
    // The four numbers are a quaternion: y = 1 and w = 0 is a turn of 180 degrees about the
    // vertical. The position is the one BuildFan uses, and the two have to stay equal or the fan
    // would jump when it starts to turn.
    return OneBoneTurn(kFanPosition, {0.0f, 1.0f, 0.0f, 0.0f}, kFanSeconds);
}

// The animation is built when the writer runs, not when the list is made, and released whether or
// not the writing worked. A failed build reports failure without writing.
SceneWriter UVDictionary() {
    return [](RwByteStream* s) {
        RtKeyAnim* anim = BuildScrollingUVAnim(kWaterAnim);
        const bool written = anim && WriteUVDictionary({anim}, s);
        if (anim) RpUVAnimDictKind.release(anim);
        return written;
    };
}

// What the material style guide styles: glass, a billboard of two quads
// apart, chrome with an environment map showing through its half-transparent
// base, water scrolling by the dictionary's animation (so the dictionary is
// written before this). They stand in the front left corner cell.
RpClump* BuildStyledProps() {
    // The textures and this function's hold on the water animation end here, after the atomics are
    // added; the materials have to hold what they use.
    SurfaceTextures textures;
    RtKeyAnim* water = BuildScrollingUVAnim(kWaterAnim);
    RpClump* clump = BuildClump({"props", {}, {}, {}});
    const std::vector<AtomicSpec> atomics = {{"glass",
                                              0,
                                              1,
                                              2,
                                              {{-1, -1, 1, 1, 0}},
                                              "glass",
                                              textures.Get("tx8_shop_glass"),
                                              nullptr,
                                              nullptr},
                                             {"board",
                                              3,
                                              1,
                                              0,
                                              {{-1, 0, 0, 1, 0}, {1, 0, 2, 1, 0.5f}},
                                              "board",
                                              textures.Get("shop_wall"),
                                              nullptr,
                                              nullptr},
                                             {"chrome",
                                              -3,
                                              1,
                                              0,
                                              {{-1, -1, 1, 1, 0}},
                                              "chrome",
                                              textures.Get("tx8_shop_glass"),
                                              textures.Get("shop_env"),
                                              nullptr},
                                             {"water",
                                              0,
                                              0,
                                              -2,
                                              {{-2, -2, 2, 2, 0}},
                                              "water",
                                              textures.Get("tx8_shop_water"),
                                              nullptr,
                                              water}};
    // Failures add up in one flag instead of returning early, so the animation is released on each
    // path. After the first failure no more atomics are added, and a half-built clump is
    // destroyed.
    bool built = clump && water;
    for (const AtomicSpec& a : atomics) built = built && a.texture && AddQuadAtomic(clump, a);
    if (water) RpUVAnimDictKind.release(water);
    if (!built && clump) RpClump_Destroy(clump);
    return built ? clump : nullptr;
}

// The leaf's box on a frame of its own below the named root frame, which
// stands where the leaf does.
RpClump* BuildDoorLeaf(const ShopDoorLeaf& leaf) {
    SurfaceTextures textures;
    RwTex* texture = textures.Get(kDoor);
    // One null check below covers both a missing texture and a failed clump.
    RpClump* clump = texture ? BuildClump({leaf.name, {}, {}, {}}) : nullptr;
    if (!clump) return nullptr;
    // The box is given in the leaf's own space and placed by the root frame. The box's atomic
    // hangs on a separate frame below, so that the named frame keeps the leaf's placement.
    const RwXformMatrix placement = LookAlong(leaf.position, leaf.at);
    RwXform_Transform(clump->xform, &placement, RW_COMBINE_REPLACE);
    if (!AddQuadAtomic(clump, {leaf.name + "_leaf",
                               0,
                               0,
                               0,
                               {},
                               kDoor,
                               texture,
                               nullptr,
                               nullptr,
                               BoxFaces(leaf.box)})) {
        RpClump_Destroy(clump);
        return nullptr;
    }
    return clump;
}

// "%g" drops trailing zeros and keeps six significant digits: 30 becomes "30" and 0.5 becomes
// "0.5".
std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(value));
    return text;
}

// "frame" elements: the first at the top, the others inside a "views"
// element (frames are read at any depth).
bool WriteCompanion(const fs::path& path, const ShopDescription& shop) {
    auto* root = new XmlNode();
    root->SetName("scene");
    XmlNode* views = nullptr;
    for (const ShopCamera& c : shop.cameras) {
        if (!c.frameElement) continue;
        XmlNode* parent = root;
        // The root has no child only before the first frame, which therefore goes in at the top.
        // The second creates "views" and later ones reuse it: of the level's five cameras, cam10
        // is at the top and the other four are inside. The doors must come after this loop, or the
        // test would see them.
        if (root->GetFirstChildRaw()) parent = views ? views : (views = Element(root, "views", {}));
        Element(parent, "frame",
                {{"name", c.name},
                 {"left", Number(c.left)},
                 {"right", Number(c.right)},
                 {"up", Number(c.up)},
                 {"down", Number(c.down)},
                 {"minfov", Number(c.minFov)},
                 {"maxfov", Number(c.maxFov)}});
    }
    XmlNode* doors = nullptr;
    for (const ShopDoorLeaf& leaf : shop.doors) {
        // Being listed here and having a model in the scene are separate switches on a leaf. The
        // "doors" element is made for the first listed leaf, so a shop without one doesn't get an
        // empty element.
        if (!leaf.element) continue;
        if (!doors) doors = Element(root, "doors", {});
        XmlNode* door = Element(doors, "door", {{"name", leaf.name}});
        for (const auto& [name, value] : leaf.attributes) door->SetAttribute(name, value);
    }
    return SaveXml(path, root);
}

// Builds the locators by hand-placed cells; each level keeps those of the one below and adds its
// own. A counter's line, register and serving place share a column, 11 for the first and 19 for
// the second. Chairs sit 20 units either side of a table's middle and face each other.
std::vector<ShopLocator> LocatorsForLevel(int32_t level) {
    const RwVec3 back{0.0f, 0.0f, -1.0f};
    std::vector<ShopLocator> locators = {
        {"queue00", At(11, 18), back},
        {"register00", At(11, 20, kCounterHeight), back},
        {"serve00", At(11, 24, kCounterHeight), back},
        {"entrance0", At(20, 1)},
        {"entrance0_0", At(20, 5)},
        {"entrance0_1", At(16, 10)},
        {"chair00a", {5.5f * C - 20.0f, 0.0f, 7.5f * C}, {1.0f, 0.0f, 0.0f}},
        {"chair01a", {5.5f * C + 20.0f, 0.0f, 7.5f * C}, {-1.0f, 0.0f, 0.0f}},
        {"chair00b", {5.5f * C - 20.0f, 0.0f, 14.5f * C}, {1.0f, 0.0f, 0.0f}},
        {"chair01b", {5.5f * C + 20.0f, 0.0f, 14.5f * C}, {-1.0f, 0.0f, 0.0f}},
        {"traystack", At(8, 20, kCounterHeight)},
        {"robWp0", At(30, 4)},
        {"robWp1", At(20, 10)},
        {"robWp2", At(6, 4)},
        {"test0", At(22, 6)},
        {"envmap", At(20, 15, 50.0f)},
        // Behind the counter, where a girl on her break stands.
        {"zinnetMicrowave", At(15, 26)}};
    // The shelf numbers are those AddShelfBoards uses, and the locator is lifted a little above
    // the board's middle.
    for (const int32_t shelf : {1, 2}) {
        const RwBounds3 b = ShopShelfBoard(shelf);
        locators.push_back({"shelf" + std::to_string(shelf) + "_2",
                            {(b.minimum.x + b.maximum.x) / 2, b.minimum.y + kShelfLocatorLift,
                             (b.minimum.z + b.maximum.z) / 2}});
    }
    if (level >= 2) {
        locators.push_back({"queue01", At(19, 18), back});
        locators.push_back({"register01", At(19, 20, kCounterHeight), back});
        locators.push_back({"zinnetserve01", At(19, 24, kCounterHeight), back});
    }
    if (level >= 3) locators.push_back({"teleport", At(3, 26)});
    for (const ShopLocator& l : Mkdata_RatSiegeLocators()) locators.push_back(l);
    for (const ShopLocator& l : Mkdata_RobberyLocators()) locators.push_back(l);
    for (const ShopLocator& l : Mkdata_CounterGameLocators()) locators.push_back(l);
    return locators;
}

// A linked sliding pair across the way in, each leaf moving away from the
// middle; a swinging door between the tables and the left wall.
std::vector<ShopDoorLeaf> ShopDoors() {
    const std::vector<std::pair<std::string, std::string>> slide = {{"type", "slide"},
                                                                    {"speed", "2"}};
    // Both leaves stand at the same point and differ in the way they look, which turns their boxes
    // to opposite sides. Each names the other as linked, so renaming one means changing both.
    ShopDoorLeaf left{"door_entrance_a", kShopEntranceDoor, {-1.0f, 0.0f, 0.0f}};
    left.attributes = slide;
    left.attributes.emplace_back("linked", "door_entrance_b");
    ShopDoorLeaf right{"door_entrance_b", kShopEntranceDoor, {1.0f, 0.0f, 0.0f}};
    right.attributes = slide;
    right.attributes.emplace_back("linked", "door_entrance_a");
    ShopDoorLeaf swing{"door_office", At(0, 11), {1.0f, 0.0f, 0.0f}};
    swing.attributes = {
        {"type", "swing"}, {"maxangle", "90"}, {"minangle", "90"}, {"internal", "true"}};
    return {left, right, swing};
}

}  // namespace

// Works out the normal from the diagonal 0-2 and the edge 0-1, and swaps corners 1 and 3 if it
// points against front. For a unit square made by Up the normal is (0, 1, 0); with front (0, -1,
// 0) the product is -1, so the corners are swapped. Front needn't have unit length. If it lies in
// the face's plane the product is 0 and the order stays as given.
Face Facing(Face face, const RwVec3& front) {
    const RwVec3 a = Sub(face[2], face[0]);
    const RwVec3 b = Sub(face[1], face[0]);
    const RwVec3 n{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    if (n.x * front.x + n.y * front.y + n.z * front.z < 0.0f) std::swap(face[1], face[3]);
    return face;
}

// Five faces, top first and then the four sides looking outwards; there is no underside, so a box
// that can be seen from below would look open. AddPlatform depends on the top being first.
std::vector<Face> BoxFaces(const RwBounds3& box) {
    const RwVec3& lo = box.minimum;
    const RwVec3& hi = box.maximum;
    return {Up(lo.x, lo.z, hi.x, hi.z, hi.y), AcrossX(lo.x, hi.x, lo.z, lo.y, hi.y, -1.0f),
            AcrossX(lo.x, hi.x, hi.z, lo.y, hi.y, 1.0f),
            AcrossZ(lo.z, hi.z, lo.x, lo.y, hi.y, -1.0f),
            AcrossZ(lo.z, hi.z, hi.x, lo.y, hi.y, 1.0f)};
}

// Shelf 1 starts at 13.5 cells, and any other number gives the board at 20.5. Both start a quarter
// of a cell into row 20, the counter's first row.
RwBounds3 ShopShelfBoard(int32_t shelf) {
    const float x0 = (shelf == 1 ? 13.5f : 20.5f) * C;
    return {{x0 + kShelfBoardWidth, kShelfBoardHeight, 20.25f * C + kShelfBoardDepth},
            {x0, kShelfBoardHeight, 20.25f * C}};
}

RwBounds3 ShopCounterBox() { return CellBox(8, 20, 24, 22, 0.0f, kCounterHeight); }

// Grows the floor's box until it holds each camera with room to spare. Cam01 at depth -25 moves
// the front from -10 to -45, while its height of 150 needs only 170 and leaves the top at 200.
// AddSurroundings calls this too, so the sky lies exactly on the sides of the world's box.
RwBounds3 ShopWorldBox(const ShopDescription& shop) {
    RwBounds3 box{
        {float(shop.columns) * C + kWorldMargin, kWorldTop, float(shop.rows) * C + kWorldMargin},
        {-kWorldMargin, -kWorldMargin, -kWorldMargin}};
    for (const ShopCamera& camera : shop.cameras) {
        const RwVec3& e = camera.eye;
        box.minimum = {std::min(box.minimum.x, e.x - kCameraRoom),
                       std::min(box.minimum.y, e.y - kCameraRoom),
                       std::min(box.minimum.z, e.z - kCameraRoom)};
        box.maximum = {std::max(box.maximum.x, e.x + kCameraRoom),
                       std::max(box.maximum.y, e.y + kCameraRoom),
                       std::max(box.maximum.z, e.z + kCameraRoom)};
    }
    return box;
}

const std::vector<TextureSpec>& ShopTextures() { return kShopTextures; }

// Adds two locators for each facility: where it stands, and where somebody using it stands,
// looking back at it. It reads the shop's size, so rows and columns must be set first.
void AddFacilityLocators(ShopDescription* shop, bool kitchenAppliances, bool floorFittings) {
    const int32_t backRow = shop->rows - 1;
    for (int32_t type = 0; type < kMkdataFacilityCount; ++type) {
        const bool kitchen = type < kMkdataKitchenFacilities;
        if (kitchen ? !kitchenAppliances : !floorFittings) continue;
        const std::string name = Mkdata_FacilityLocator(int(type));
        const bool plant = name.find("plant") != std::string::npos;
        const std::string locator = plant ? name + "01" : name;
        // Made from the bare name, without the "01" a plant's locator gets: "plant" would give
        // "plant01" and "zinnetPlant". The name mustn't be empty, as substr(1) would throw.
        const std::string stand =
            "zinnet" + std::string(1, char(std::toupper(name[0]))) + name.substr(1);
        if (kitchen) {
            // Spreads appliances along the back row and keeps two columns free at either end. With
            // 10 columns, types 0 to 5 take columns 2 to 7 and type 6 starts again at 2. The shop
            // must have more than 4 columns, since 4 would divide by zero.
            const float col = float(2 + type % (shop->columns - 4));
            shop->locators.push_back(
                {locator, At(col, float(backRow), kFacilityHeight), {0.0f, 0.0f, -1.0f}});
            shop->locators.push_back({stand, At(col, float(backRow - 1)), {0.0f, 0.0f, 1.0f}});
        } else {
            // Floor fittings line the left wall from row 16, one row each. Unlike the columns
            // above, the rows don't wrap, so the shop has to be deep enough for them.
            const float row = float(16 + type - kMkdataKitchenFacilities);
            shop->locators.push_back({locator, At(0, row, kFacilityHeight), {1.0f, 0.0f, 0.0f}});
            shop->locators.push_back({stand, At(1, row), {-1.0f, 0.0f, 0.0f}});
        }
    }
}

ShopDescription ShopDescriptionForLevel(int32_t level) {
    std::string file = std::string("Shops/Models/") + kMkdataShopType + ".rws";
    // The character before ".rws" is the type name's last one, and the level is added to its code:
    // a 0 becomes 2 at level 2. This works for a digit as long as the sum stays within 9.
    file[file.size() - 5] = char(file[file.size() - 5] + level);
    ShopDescription shop;
    shop.file = file;
    shop.locators = LocatorsForLevel(level);
    shop.doors = ShopDoors();
    // Runs after the plain locators are assigned, since that assignment would overwrite what it
    // adds. From level 3 on the kitchen appliances get no locators.
    AddFacilityLocators(&shop, level < 3, true);
    shop.eggs = {{"egg_cash0", At(12, 6, Inches(5)), kSmallEggHalfWidth},
                 {"egg_dress2", At(26, 6, Inches(5)), kLargeEggHalfWidth}};
    // Written out of their sorted order, the mini-games' two among them.
    // "Cam01", the default view, looks down on the counters from high over
    // the way in: a girl at her counter shows over the customers in its line.
    shop.cameras = {{"cam10", At(2, 2, 120.0f), At(24, 18), true, 10, 10, 5, 5, 30, 60},
                    {"ratCam", At(20, 28, 90.0f), At(20, 10), true, 5, 5, 5, 5, 50, 50},
                    {"cam02", At(38, 2, 120.0f), At(16, 18), true, 15, 15, 5, 5, 35, 65},
                    {"robCam", At(30, 4, 100.0f), At(11, 20), true, 5, 5, 5, 5, 45, 45},
                    {"Cam01", {20 * C, 150.0f, -25.0f}, At(20, 18), true, 20, 20, 10, 10, 40, 70}};
    return shop;
}

// Only the floor, walls and other parts measured from the shop's size grow; locators, doors, eggs
// and cameras stay where the level 1 shop has them. One cell a quad makes 10,000 floor quads in
// 100 tiles.
ShopDescription LargeShopDescription() {
    ShopDescription shop = ShopDescriptionForLevel(1);
    shop.file = "Shops/Models/wld_shop_large1.rws";
    shop.columns = 100;
    shop.rows = 100;
    shop.floorQuadCells = 1;
    return shop;
}

bool WriteShopScene(const std::string& dir, const ShopDescription& shop) {
    // Declared first so that it outlives the writers and what they build.
    const SceneEngine engine;
    if (!engine.Started()) return false;
    const fs::path root(dir);
    const RwBounds3 box = ShopWorldBox(shop);
    // Nothing is built yet: these are callbacks that WriteSceneFile runs. Several refer to shop
    // and box by reference, so the list must not be kept beyond this call. Their order is the
    // order of the sections in the file.
    std::vector<SceneWriter> writers = {
        Textures(kShopTextures, kTextureSide),
        [&](RwByteStream* s) {
            RpClump* scenery = BuildScenery(shop);
            return scenery && WriteWorld(box, scenery, s);
        },
        GroupStart("locators"), BuiltClump([&] { return BuildLocators(shop); }), GroupEnd()};
    if (shop.styledProps) {
        for (SceneWriter w :
             {UVDictionary(), GroupStart("props"), BuiltClump(BuildStyledProps), GroupEnd()})
            writers.push_back(w);
    }
    if (shop.prop) {
        for (SceneWriter w : {GroupStart(kFan), BuiltClump(BuildFan), FanAnimation(), GroupEnd()})
            writers.push_back(w);
    }
    for (const ShopDoorLeaf& leaf : shop.doors) {
        // A leaf without a model is skipped here but may still be listed in the companion file.
        if (!leaf.clump) continue;
        for (SceneWriter w : {GroupStart(leaf.name),
                              BuiltClump([&leaf] { return BuildDoorLeaf(leaf); }), GroupEnd()})
            writers.push_back(w);
    }
    for (const ShopEgg& egg : shop.eggs) {
        for (SceneWriter w :
             {GroupStart(egg.name), BuiltClump([egg] { return BuildEgg(egg); }), GroupEnd()})
            writers.push_back(w);
    }
    // Takes the description's own path with another extension, whereas the scene's name goes
    // through MakeSceneFileName first.
    const fs::path companion = fs::path(shop.file).replace_extension(".xml");
    // Stops at the first failure, and files written before it stay on disk: if the companion
    // fails, the scene is already there but the pictures aren't written. False therefore means the
    // set is incomplete, not that nothing changed.
    return WriteSceneFile((root / RWSfile::MakeSceneFileName(shop.file)).string(), writers) &&
           WriteCompanion(root / companion, shop) &&
           WriteTexturePictures((root / "Shops/Textures").string(), kShopTextures, kTextureSide);
}

}  // namespace mkdata
