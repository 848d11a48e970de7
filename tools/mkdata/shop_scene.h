#pragma once
// The generated shop scenes: one description, which tests may edit, makes
// the scene file of a shop level (its world's scenery, the named props, the
// "locators" clump) and its companion XML with the cameras' "frame"
// elements. Distances are scene units; a walk cell is 5.08 a side, the
// floor's cells start at the origin with x along columns and z along rows.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/bounds.h"
#include "engine/core/vector.h"
#include "framework/scene/inches.h"
#include "tools/mkdata/palette.h"
#include "tools/mkdata/scene_writers.h"

namespace mkdata {

inline constexpr float kShopCell = Inches(2);

// The shop's two display boards lie on the counter (with the counter), under
// the locators "locator_shelf1_2" and "locator_shelf2_2" this far above them.
inline constexpr float kShelfBoardWidth = Inches(6);
inline constexpr float kShelfBoardDepth = Inches(3);
inline constexpr float kShelfBoardHeight = 38.6f;
inline constexpr float kShelfLocatorLift = 0.1f;
// Board 1 or 2: a flat box of no height.
RwBounds3 ShopShelfBoard(int32_t shelf);
// The counter's box across columns 8 to 23 in rows 20 and 21, 38.1 high.
RwBounds3 ShopCounterBox();

// A frame "locator_" + name of the "locators" clump, its at axis along `at`.
struct ShopLocator {
    std::string name;
    RwVec3 position;
    RwVec3 at{0.0f, 0.0f, 1.0f};
};

// A camera on a frame of that name in the world's scenery, looking from
// eye at target with a 60 degree view; with frameElement the companion XML
// holds its "frame" element of limits and field-of-view range.
struct ShopCamera {
    std::string name;
    RwVec3 eye;
    RwVec3 target;
    bool frameElement = true;
    float left = 0, right = 0, up = 0, down = 0, minFov = 0, maxFov = 0;
};

// A door leaf: a clump of that name standing in the world, a box in its own
// frame, which stands at `position` with its at axis along `at` (a sliding
// leaf moves along it). The companion XML's "door" element names it with the
// attributes given; without the clump only the element is written, without
// the element only the clump.
struct ShopDoorLeaf {
    std::string name;
    RwVec3 position;
    RwVec3 at{0.0f, 0.0f, 1.0f};
    std::vector<std::pair<std::string, std::string>> attributes{};
    bool clump = true;
    bool element = true;
    RwBounds3 box{{0.5f, Inches(12), Inches(5)}, {-0.5f, 0.0f, 0.0f}};
};

// The generated shop's entrance: two linked sliding leaves across the way
// in, meeting at this point.
inline constexpr RwVec3 kShopEntranceDoor{20.5f * kShopCell, 0.0f, 2.0f * kShopCell};
// The surroundings' materials: no floor, so the walk grids pass them by.
inline constexpr char kShopStreetMaterial[] = "mat_street";
inline constexpr char kShopSkyMaterial[] = "mat_sky";
// The floor's colour ("mat_floor_tiles"), R, G, B, A.
inline constexpr uint32_t kShopFloorColour = palette::Opaque(palette::kShopFloor);
// The leaves' colour ("mat_door").
inline constexpr uint32_t kShopDoorColour = palette::Opaque(palette::kShopDoor);

// A hidden egg: a named box of that half width on its root frame at the
// position (the shop spins it there).
struct ShopEgg {
    std::string name;
    RwVec3 position;
    float halfWidth;
};

// The egg objects of every generated shop level: "egg_cash0" smaller than
// the glass sphere, "egg_dress2" larger.
inline constexpr float kSmallEggHalfWidth = Inches(0.5);
inline constexpr float kLargeEggHalfWidth = Inches(2);

struct ShopDescription {
    std::string file;  // the scene's name, e.g. "Shops/Models/wld_shop_city1.rws"
    // The furniture stands on fixed cells of a 40 x 30 floor; a larger floor
    // only adds room.
    int32_t columns = 40;        // floor cells along x
    int32_t rows = 30;           // floor cells along z
    int32_t floorQuadCells = 4;  // floor quads span this many cells a side
    bool floor = true;           // "mat_floor_tiles", tiles of at most 10 x 10 quads
    bool walls = true;           // back, left and right; the front (z = 0) is open
    bool counter = true;         // 38.1 high, with the "Cash Register" and the "menu_board"
    bool tables = true;          // two tables under the chairs' tray points
    bool platform = true;        // 60.96 up at the back right, on steps closed at the sides
    bool prop = true;            // "prop_fan", turning by its same-named animation
    bool styledProps = true;     // "props": glass, billboard, chrome, water
    bool workBlock = false;      // a kitchen's 38.1 high block over the middle half
    // The street round the floor and the sky, facing in on the world's box:
    // the view clears only depth, so every pixel a camera sees is drawn.
    bool surroundings = true;
    std::vector<ShopLocator> locators;
    std::vector<ShopCamera> cameras;
    // Their "door" elements follow the frames, inside a "doors" element.
    std::vector<ShopDoorLeaf> doors;
    std::vector<ShopEgg> eggs;
};

// The world's box: the floor's with room above, grown to hold each camera
// (the cameras' far clip is its diagonal).
RwBounds3 ShopWorldBox(const ShopDescription& shop);

// A face turned so that its front looks along `front`.
Face Facing(Face face, const RwVec3& front);

// The top and four sides of a box, facing out.
std::vector<Face> BoxFaces(const RwBounds3& box);

// The facilities' locators (each facility named as its locator; a plant's
// frame adds "01"), just above the floor, with their staff's stand locators
// ("zinnet" + the name capitalised) a cell in front, facing them: kitchen
// appliances along the back wall, floor fittings along the left wall.
void AddFacilityLocators(ShopDescription* shop, bool kitchenAppliances, bool floorFittings);

// The shop the data directory holds for that level (1 to 5): the file name
// of the cities' shop type with its last character raised by the level.
// From level 3 the kitchen appliances stand in the kitchen.
ShopDescription ShopDescriptionForLevel(int32_t level);
// The benchmark's shop: 100 x 100 cells of one quad each (about 20 000
// triangles), file "Shops/Models/wld_shop_large1.rws".
ShopDescription LargeShopDescription();

// The scene file below dir (the file name as the scene framework makes it),
// its companion XML and its textures' pictures. Uses the caller's started
// engine or one of its own; false when a file cannot be written.
bool WriteShopScene(const std::string& dir, const ShopDescription& shop);

// The textures every shop scene's list holds (pictures in "Shops/Textures").
const std::vector<TextureSpec>& ShopTextures();

}  // namespace mkdata
