#pragma once
// The generated cities' layout, shared by the cities file, the city scenes
// and the tests that look at them. Each city is a 1000 x 1000 world at
// y = 0 with six districts in two rows of three, far and near, beyond the
// centre as the home view sees it: from (0, 150, 200) towards the centre.
// The district map covers the rectangle (x, z, width, depth) below.

#include <cstdint>
#include <string>

#include "engine/core/bounds.h"
#include "tools/mkdata/palette.h"

namespace mkdata::city {

inline constexpr int kCities = 3;
inline constexpr int kSites = 6;

inline constexpr int32_t kMapX = -300;
inline constexpr int32_t kMapZ = -500;
inline constexpr int32_t kMapWidth = 600;
inline constexpr int32_t kMapDepth = 600;
inline constexpr int32_t kMapSide = 256;

struct Rect {
    float x0, z0, x1, z1;
};

// District i's ground quad: columns x -270..-100, -80..80, 100..270; the far
// row z -460..-270 (sites 0 to 2), the near row -250..-60 (sites 3 to 5).
constexpr Rect District(int i) {
    const float x0 = i % 3 == 0 ? -270.0f : i % 3 == 1 ? -80.0f : 100.0f;
    const float x1 = i % 3 == 0 ? -100.0f : i % 3 == 1 ? 80.0f : 270.0f;
    return i < 3 ? Rect{x0, -460.0f, x1, -270.0f} : Rect{x0, -250.0f, x1, -60.0f};
}

// The site's colour byte, its palette index in the district map.
constexpr uint8_t ColourByte(int i) { return uint8_t(16 * (i + 1)); }
// Its ground colour (R, G, B, A bytes), also its map palette entry.
constexpr uint32_t GroundColour(int i) { return palette::Opaque(palette::kDistrictGround[i]); }
// The streets between the districts.
inline constexpr uint32_t kStreetColour = palette::Opaque(palette::kStreet);

// Where the site's store models stand in its district: the player's on the
// left half, the rival's on the right.
constexpr float GoodStoreX(int i) { return (District(i).x0 + District(i).x1) / 2 - 40.0f; }
constexpr float BadStoreX(int i) { return (District(i).x0 + District(i).x1) / 2 + 40.0f; }
constexpr float StoreZ(int i) { return (District(i).z0 + District(i).z1) / 2; }

// The special places stand on the street before the near row: the food
// wholesaler on the ground patch that carries the shade texture.
inline constexpr float kSpecialZ = -25.0f;
inline constexpr float kFoodX = -60.0f;
inline constexpr float kClothesX = 0.0f;
inline constexpr float kDonX = 60.0f;
// The Don's building, a block with a narrower top on a kerbed lot as the
// stores have: it is picked as they are (below), and a taller one would lose
// its roof to the district behind it.
inline constexpr float kDonHalfWidth = 9.0f;
inline constexpr float kDonHeight = 10.0f;
inline constexpr float kDonTopHalfWidth = 4.0f;
inline constexpr float kDonTopHeight = 13.0f;
inline constexpr Rect kShadePatch{-80.0f, -45.0f, -40.0f, -5.0f};

// Store models: the player's (good) and the rivals' (bad) sets in solid
// colours, distinct from each other and from every ground colour.
inline constexpr uint32_t kGoodStoreColour = palette::Opaque(palette::kPlayerStore);
inline constexpr uint32_t kBadStoreColour = palette::Opaque(palette::kRivalStore);
// A store of level l (1..5) is a low box on the middle of a square lot
// edged by a kerb. The city picks a store where the ground point under the
// pointer lies within its bounding sphere's radius; the home view looks
// down at 15 degrees on the far row, so a click on a box's roof meets the
// ground nearly four box heights behind it. Kept low and wrapped by the
// kerb's sphere, the free site's box is picked wherever the home view shows
// it (taller shops lose the back of their roofs on the far row), and the
// middle of a district, 40 from either store, stays the district's.
constexpr float StoreHalfWidth(int level) { return 9.0f + float(level); }
constexpr float StoreHeight(int level) { return 3.0f + float(level); }
inline constexpr float kLotHalfSide = 24.0f;
inline constexpr float kKerbWidth = 1.5f;
inline constexpr float kKerbHeight = 0.3f;

// Advertising. Site i's billboard stands at the back of its district
// ("advert_N", N = i + 1), after a takeover beside the rival's store
// ("bsadvert_N"); both face the home view.
constexpr float AdvertX(int i) { return (District(i).x0 + District(i).x1) / 2; }
constexpr float TakenOverAdvertX(int i) { return BadStoreX(i) + 25.0f; }
constexpr float AdvertZ(int i) { return District(i).z0 + 15.0f; }
inline constexpr uint32_t kBillboardColour = palette::Opaque(palette::kBillboard);
// The advertising object the player clicks, beside the landmark
// ("locator-landmark" at (0, 0, -380)): its material's name ends "_advert".
inline constexpr float kLandmarkZ = -380.0f;
inline constexpr RwBounds3 kAdvertObject{{40.0f, 30.0f, -376.0f}, {20.0f, 0.0f, -384.0f}};
inline constexpr uint32_t kAdvertObjectColour = palette::Opaque(palette::kLandmarkAdvert);
// The blimp's closed path ("blimpspline"): a ring of points over the
// districts.
inline constexpr float kBlimpRingX = 0.0f;
inline constexpr float kBlimpRingZ = -260.0f;
inline constexpr float kBlimpRingRadius = 220.0f;
inline constexpr float kBlimpHeight = 120.0f;
inline constexpr int kBlimpRingPoints = 8;

// The chopper game. Its intro's fleet gathers far beyond the districts
// ("locator_UFOOrigin") and flies to points up to 200 round the observer, who
// stands high over the water looking down over the centre
// ("locator_UFOObserver" towards "locator_UFOLookat"), high enough that
// those points lie no more than 10 below the ground (and seldom below it). The helicopter starts at
// kHeliStart in open air: the nearest thing, the clothing wholesaler's warehouse at
// "locator-ws-clothes", stands 15 behind it, and is what a missile fired from there at a low saucer
// over the near road has to fly round.
inline constexpr RwVec3 kUfoOrigin{-600.0f, 300.0f, -1300.0f};
inline constexpr RwVec3 kUfoObserver{0.0f, 190.0f, 150.0f};
inline constexpr RwVec3 kUfoLookat{0.0f, 20.0f, -200.0f};
inline constexpr RwVec3 kHeliStart{0.0f, 10.0f, 0.0f};

// The site names: also each district's locator suffix and help topic.
std::string SiteName(int city, int site);
// The districts' short words, by name label: the icon overlay's district
// icons wear them and the label atlases print them. The six sites' districts
// come first, then the later cities' suburbs; the last label is spare.
inline constexpr int kDistrictLabels = 8;
inline constexpr const char* kDistrictWords[kDistrictLabels] = {"CBD",   "Inner", "Homes", "Port",
                                                                "Ind 1", "Ind 2", "Subs",  ""};
// The site's name label: its index, but the suburbs' own, which Seattle's
// last district does not share.
int LabelIndex(int city, int site);
// The world file of the city, under "Cities/Models/".
std::string SceneFile(int city);
// The district map of the city, as cities.xml names it ("map").
std::string MapFile(int city);
// The sky texture's colour (R, G, B, A bytes) of the city.
uint32_t SkyColour(int city);

}  // namespace mkdata::city
