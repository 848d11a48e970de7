// Cook duty: a walk to a random station of the kitchen and the cooking
// there, again and again.

#include <cstring>

#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/material.h"
#include "framework/scene/scene_clumps.h"
#include "framework/scene/scene_names.h"
#include "game/shop/shop_scene.h"
#include "game/shop/worker.h"

namespace {

// How far along the station's facing the look point lies, in world units.
constexpr float kFacingReach = 50.0f;

// The station's animation; other types keep the one before.
const char* CookingAnimation(int32_t type, bool chef) {
    switch (type) {
        case 3:
        case 15:
            return chef ? "cookfryer01" : "cookfryer";
        case 13:
            return "cookjuicer";
        case 14:
            return "cookgrill";
        case 20:
            return "cooksaladbar";
        case 22:
        case 23:
            return "cooktoasterpress";
        case 24:
            return "cookpizzaoven";
        default:
            return nullptr;
    }
}

// The second chef's model names its first material "chef2".
bool FirstMaterialNamed(RpClump* clump, const char* part) {
    if (!clump) return false;
    for (RpDrawable* drawable : CollectClumpAtomics(clump)) {
        // The first drawable with at least one material decides alone; those after it are not
        // looked at. The name only has to contain the part, not equal it.
        const RpGeomData* geometry = drawable->geometry;
        if (!geometry || geometry->matList.count < 1) continue;
        const char* name = GetMaterialName(geometry->matList.materials[0]);
        return name && std::strstr(name, part) != nullptr;
    }
    return false;
}

}  // namespace

// Picks a station, finds a place to stand, then sets the walk and the states. Each early return
// comes before the walk is set, so a failed choice leaves the worker's state and animation as they
// were.
void Worker::ChooseCookingStation() {
    if (!Scene()) return;
    ShopScene::CookingStation station;
    if (!Scene()->ChooseCookingStation(chef_ && FirstMaterialNamed(clump, "chef2"), &station))
        return;
    RwVec3 spot{};
    if (!Scene()->FindFreeSpotNear(this, &station.standPoint, &spot, true, nullptr, 0, nullptr,
                                   false))
        return;
    // A free spot in the same cell as the stand point gives way to the exact stand point, so the
    // cook lines up with the station. If the two lie in different cells, the free spot is kept.
    if (Grid()) {
        int32_t spotColumn = 0, spotRow = 0, standColumn = 0, standRow = 0;
        Grid()->WorldToCell(&spot, &spotColumn, &spotRow);
        Grid()->WorldToCell(&station.standPoint, &standColumn, &standRow);
        if (spotColumn == standColumn && spotRow == standRow) spot = station.standPoint;
    }
    // The look point is taken from the station, not from the spot walked to: a stand point at x 3
    // facing (1,0,0) gives a look point at x 53.
    const RwVec3 look = RwVec3_Add(station.standPoint, RwVec3_Scale(station.facing, kFacingReach));
    WalkTo(&spot, &look, nullptr);
    // Chosen in state 47, which stays the one left.
    SetState(WorkerState::WalkTask);
    PushState(WorkerState::Cook);
    if (const char* name = CookingAnimation(station.facilityType, chef_)) cookAnimation_ = name;
}
