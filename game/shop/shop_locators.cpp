// What a shop reads from its scene files' locators: the counters with their
// queues, the food frenzy's crowd points, and the chairs customers sit on.

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

#include "engine/core/xform.h"
#include "framework/scene/collision_queries.h"
#include "framework/scene/inches.h"
#include "framework/scene/rws_file.h"
#include "game/shop/customer.h"
#include "game/shop/shop_names.h"
#include "game/shop/shop_scene.h"

namespace {

constexpr float kCrowdAhead = Inches(12.5);
// A walker gives its first point on its second cell and then one every fourth, so at 2, 6 and 10
// cells from the start.
constexpr int32_t kCrowdFirstStep = 2;
constexpr int32_t kCrowdNextStep = 4;
constexpr float kRegionHalfWidth = Inches(4);
constexpr float kRegionHeight = Inches(2);
constexpr float kRegionLength = Inches(20);
constexpr size_t kBusyQueue = 5;
constexpr float kTrayAhead = 15.0f;
constexpr float kTrayLineTop = Inches(10);

// The matrix belongs to the file's frame and is borrowed, not copied. A missing file or locator
// gives null.
const RwXformMatrix* LocatorIn(RWSfile* file, const std::string& name) {
    if (!file) return nullptr;
    RwXform* frame = file->FindLocator(("locator_" + name).c_str());
    return frame ? RwXform_GetWorldMatrix(frame) : nullptr;
}

// Either output may be null; without a matrix both are left as they were.
bool ReadLocator(const RwXformMatrix* matrix, RwVec3* pos, RwVec3* dir) {
    if (!matrix) return false;
    if (pos) *pos = matrix->pos;
    if (dir) *dir = matrix->at;
    return true;
}

// A customer with a counter but no neighbour ahead or behind is not in the chain.
bool InQueueChain(const Customer* customer) {
    return customer->AssignedServePoint() && (customer->QueueAhead() || customer->QueueBehind());
}

// One of the crowd walkers leaving the queue's front along one axis.
struct CrowdWalker {
    WalkCell cell;
    int32_t step;
    int32_t countdown = kCrowdFirstStep;
    bool stopped = false;
};

}  // namespace

Chair::Chair(const RwXformMatrix* locator, RpWorld* world) : locator_(locator), frame_(*locator) {
    // The tray point is sought on a vertical line ahead of the chair, from above its height down
    // to y = 0. Without a world or a hit, the point lies at the chair's own height.
    const RwVec3 ahead = RwVec3_Add(frame_.pos, RwVec3_Scale(frame_.at, kTrayAhead));
    const RwLine line{{ahead.x, ahead.y + kTrayLineTop, ahead.z}, {ahead.x, 0.0f, ahead.z}};
    CollisionHit hit{};
    trayPoint_ = world && WorldLineHitAtomics(world, &line, &hit, 0)
                     ? hit.point
                     : RwVec3{ahead.x, frame_.pos.y, ahead.z};
}

const RwXformMatrix* ShopScene::FindLocator(const char* name) {
    return LocatorIn(Assets().SceneFile(), name);
}

bool ShopScene::GetLocator(const char* name, RwVec3* pos, RwVec3* dir) {
    return ReadLocator(FindLocator(name), pos, dir);
}

bool ShopScene::GetMiniGameCentre(RwVec3* out) {
    RwVec3 girl{};
    RwVec3 queue{};
    // Both locators must exist before out is written; the centre is their midpoint, so x values of
    // 0 and 10 give 5.
    if (!GetLocator("robZn", &girl, nullptr) || !GetLocator("queue00", &queue, nullptr))
        return false;
    *out = RwVec3_Scale(RwVec3_Add(girl, queue), 0.5f);
    return true;
}

bool ShopScene::GetKitchenLocator(const char* name, RwVec3* pos, RwVec3* dir) {
    return ReadLocator(LocatorIn(Assets().KitchenFile(), name), pos, dir);
}

bool ShopScene::CopyKitchenLocator(const char* name, RwXformMatrix* out) {
    const RwXformMatrix* matrix = LocatorIn(Assets().KitchenFile(), name);
    if (!matrix || !out) return false;
    *out = *matrix;
    return true;
}

// Numbers run from 00 and stop at the first that lacks a locator or a free spot, so a gap hides
// all later counters while those already built stay. The old points are destroyed first, so
// pointers to them must not be kept across a rebuild.
bool ShopScene::BuildServePoints() {
    grids_.ClearServePoints();
    for (int32_t n = 0;; ++n) {
        const RwXformMatrix* queueLocator = FindLocator(Numbered("queue%02d", n).c_str());
        if (!queueLocator) break;
        // A copy, so that moving the position to a free spot leaves the scene file's locator
        // alone; the direction stays the locator's.
        RwXformMatrix frame = *queueLocator;
        if (!FindFreeSpotNear(nullptr, &queueLocator->pos, &frame.pos, true, &Grids().Floor(), 0,
                              nullptr, false)) {
            break;
        }
        const RwXformMatrix* registerLocator = FindLocator(Numbered("register%02d", n).c_str());
        if (!registerLocator) break;
        const RwXformMatrix* serveLocator = FindLocator(Numbered("serve%02d", n).c_str());
        // Some counters carry their serving place under this second name; the plain one wins if
        // both exist.
        if (!serveLocator) serveLocator = FindLocator(Numbered("zinnetserve%02d", n).c_str());
        RwVec3 servePos{};
        if (!serveLocator || !FindFreeSpotNear(nullptr, &serveLocator->pos, &servePos, true,
                                               &Grids().Floor(), 0, nullptr, false)) {
            break;
        }
        // A blocked cell is tried again rather than skipped: the line ends there.
        std::vector<RwVec3> slots;
        RwVec3 slot = frame.pos;
        const RwVec3 step = RwVec3_Scale(frame.at, WalkGrid::kCell);
        // The slot moves on only after a free cell, so the slots are evenly spaced without holes:
        // if the third cell is blocked the queue gets two slots and the remaining tries change
        // nothing.
        for (int32_t tries = 0; tries < ServePoint::kQueueSlots; ++tries) {
            if (!IsPointFree(nullptr, &slot, true, &Grids().Floor())) continue;
            slots.push_back(slot);
            slot = RwVec3_Add(slot, step);
        }
        grids_.AddServePoint(std::make_unique<ServePoint>(frame, registerLocator, serveLocator,
                                                          servePos, std::move(slots)));
    }
    return !Grids().Points().empty();
}

bool ShopScene::SetServeRegions() {
    for (const std::unique_ptr<ServePoint>& point : Grids().Points()) {
        // The larger corner comes first. Both heights are equal, so the region is a flat rectangle
        // 8 inches wide and 20 long, starting at the point.
        point->MarkOutRegion(RwBounds3{{kRegionHalfWidth, kRegionHeight, kRegionLength},
                                       {-kRegionHalfWidth, kRegionHeight, 0.0f}});
    }
    return true;
}

// Two walkers leave the cell in front of the first queue in opposite directions along one grid
// axis and drop crowd points on the way.
void ShopScene::ComputeCrowdPoints() {
    const RwXformMatrix* queue = FindLocator("queue00");
    if (!queue) return;
    const RwVec3 front = RwVec3_Add(queue->pos, RwVec3_Scale(queue->at, kCrowdAhead));
    WalkCell start;
    Grids().Floor().WorldToCell(&front, &start.column, &start.row);
    // Picks the grid axis nearer the queue's sideways direction: a right vector of (0.9, 0, 0.1)
    // sends the walkers along the columns.
    const bool alongX = std::fabs(queue->right.z) < std::fabs(queue->right.x);
    CrowdWalker walkers[2] = {{start, 1}, {start, -1}};
    // Points are filled from the last index down, the walkers taking turns. If both are stopped
    // early, the lower indices keep what they held.
    int32_t next = ShopSounds::kCrowdPoints - 1;
    while (next >= 0 && !(walkers[0].stopped && walkers[1].stopped)) {
        for (CrowdWalker& walker : walkers) {
            if (walker.stopped || next < 0) continue;
            WalkCell ahead = walker.cell;
            (alongX ? ahead.column : ahead.row) += walker.step;
            // The bounds test has to come first, as Cell is read only for a position inside the
            // grid. A stopped walker does not try again.
            if (!Grids().Floor().Contains(ahead.column, ahead.row) ||
                Grids().Floor().Cell(ahead.column, ahead.row).blocked) {
                walker.stopped = true;
                continue;
            }
            walker.cell = ahead;
            if (--walker.countdown > 0) continue;
            RwVec3 point{};
            Grids().Floor().CellToWorld(ahead.column, ahead.row, &point);
            sounds_.SetCrowdPoint(next--, point);
            walker.countdown = kCrowdNextStep;
        }
    }
}

ServePoint* ShopScene::FindLeastBusyServePoint() {
    ServePoint* best = nullptr;
    for (const std::unique_ptr<ServePoint>& point : Grids().Points()) {
        // Counters nobody has taken and queues of five or more are passed over, so the result can
        // be null.
        if (!point->IsTaken() || point->Queue().size() >= kBusyQueue) continue;
        // The strict comparison leaves ties with the earlier counter: queues of 3, 1 and 1 give
        // the second.
        if (!best || point->Queue().size() < best->Queue().size()) best = point.get();
    }
    return best;
}

// Returns the sum of the moods, not their mean; a caller wanting the mean divides by count. A
// negative index takes in every counter.
float ShopScene::GetQueueMood(int index, int* count) {
    int32_t counted = 0;
    float sum = 0.0f;
    for (size_t i = 0; i < Grids().Points().size(); ++i) {
        const ServePoint& point = *Grids().Points()[i];
        if ((index >= 0 && size_t(index) != i) || !point.IsTaken()) continue;
        for (const Customer* customer : point.Queue()) {
            if (!customer || !InQueueChain(customer)) continue;
            // A customer without a profile still counts but adds nothing to the sum.
            if (customer->VisitProfile()) sum += customer->VisitProfile()->mood;
            ++counted;
        }
    }
    if (count) *count = counted;
    return sum;
}

Chair* ShopScene::ChooseChairs(std::vector<Chair*>* group, int size) {
    // The shuffle makes the choice among equally empty tables random, since the first of them wins
    // below.
    grids_.ShuffleTables();
    const ShopGrids::Table* chosen = nullptr;
    int32_t fewestOccupied = 0;
    for (const ShopGrids::Table& table : grids_.Tables()) {
        int32_t occupied = 0;
        for (const std::unique_ptr<Chair>& chair : table) occupied += chair->IsOccupied() ? 1 : 0;
        const int32_t free = int32_t(table.size()) - occupied;
        // Only a table that seats the whole party counts. For a party of two, a table of four with
        // one taken loses to an empty one, and a table of two with one taken is skipped.
        if (free < size) continue;
        if (!chosen || occupied < fewestOccupied) {
            chosen = &table;
            fewestOccupied = occupied;
        }
    }
    if (!chosen) return nullptr;
    Chair* last = nullptr;
    for (const std::unique_ptr<Chair>& chair : *chosen) {
        if (chair->IsOccupied()) continue;
        // A single customer, or a call without a group, gets the first free chair and the group
        // stays untouched.
        if (size < 2 || !group) return chair.get();
        // Chairs already in the group count towards the size, so it should come in empty.
        if (group->size() >= size_t(size)) break;
        group->push_back(chair.get());
        last = chair.get();
    }
    // The chair returned is the last one added, and is also in the group.
    return group && group->size() >= size_t(size) ? last : nullptr;
}
