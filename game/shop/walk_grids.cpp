// The three walk grids of a shop scene: building them from the worlds'
// floor and obstacle triangles, the one rule for entering a cell, the ring
// search for a free cell and the reachability tests on the path-finders.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/world.h"
#include "engine/world/world_membership.h"
#include "framework/scene/atomic_layers.h"
#include "framework/scene/collision_queries.h"
#include "framework/scene/fw_records.h"
#include "framework/scene/geometry_helpers.h"
#include "framework/scene/inches.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_clumps.h"
#include "framework/scene/scene_names.h"
#include "game/shop/actor.h"
#include "game/shop/chair.h"
#include "game/shop/serve_point.h"
#include "game/shop/shop_names.h"
#include "game/shop/shop_scene.h"
#include "game/shop/world_copy.h"

namespace {

// Starts the searches for a minimum or maximum, and as the stairs point's height means that no
// stairs were found.
constexpr float kFar = 1e38f;
constexpr float kColumnBelow = Inches(0.1);
constexpr float kKitchenColumnBelow = Inches(1);
constexpr float kColumnHeight = Inches(60);
constexpr float kFlatFloor = Inches(10);
constexpr float kObstacleFrom = Inches(0.5);
constexpr float kObstacleTo = Inches(15);
constexpr float kQueueGap2 = 103.2256f;  // 10.16 squared
constexpr int32_t kCounterReach = 24;
constexpr int32_t kLastLevelWithRaisedFloor = 4;
// Far from every cell of any grid, so nothing is near a missing counter.
constexpr int32_t kNoCell = -1000000;

std::string MaterialName(RpSurfaceMat* material) {
    const char* name = GetMaterialName(material);
    return LowerCase(name ? name : "");
}

bool IsScenery(const RpDrawable* atomic) {
    return (FwAtomicData_Of(atomic)->flags & FW_ATOMIC_EXCLUDED) != 0;
}

std::vector<RpDrawable*> WorldAtomics(RpWorld* world) {
    std::vector<RpDrawable*> atomics;
    RpWorld_ForAllClumps(
        world,
        [](RpClump* clump, void* list) {
            auto* found = static_cast<std::vector<RpDrawable*>*>(list);
            for (RpDrawable* atomic : CollectClumpAtomics(clump)) found->push_back(atomic);
            return clump;
        },
        &atomics);
    return atomics;
}

// The first materials whose names mark a walkable floor.
std::vector<const RpSurfaceMat*> FloorMaterials(RpWorld* world) {
    std::vector<const RpSurfaceMat*> floors;
    for (RpDrawable* atomic : WorldAtomics(world)) {
        RpSurfaceMat* material = FirstMaterialOf(atomic);
        if (material && MaterialName(material).find("mat_floor") != std::string::npos)
            floors.push_back(material);
    }
    return floors;
}

bool IsFloor(const std::vector<const RpSurfaceMat*>& floors, const RpSurfaceMat* material) {
    return material && std::find(floors.begin(), floors.end(), material) != floors.end();
}

void AddWorldVertices(RpDrawable* atomic, RwBounds3* box) {
    const RpGeomData* geometry = atomic->geometry;
    if (!geometry || geometry->numShapeTargets < 1 || !geometry->shapeTargets[0].positions) return;
    const RwXformMatrix* matrix =
        atomic->object.xform ? RwXform_GetWorldMatrix(atomic->object.xform) : nullptr;
    for (int32_t v = 0; v < geometry->numVertices; ++v) {
        RwVec3 p = geometry->shapeTargets[0].positions[v];
        if (matrix) RwVec3_TransformPoint(&p, &p, matrix);
        box->maximum = RwVec3{std::max(box->maximum.x, p.x), std::max(box->maximum.y, p.y),
                              std::max(box->maximum.z, p.z)};
        box->minimum = RwVec3{std::min(box->minimum.x, p.x), std::min(box->minimum.y, p.y),
                              std::min(box->minimum.z, p.z)};
    }
}

// The box of the floor drawables of the world's scenery.
RwBounds3 FloorBox(RpWorld* world) {
    // The box starts inside out, maximum at -1e38 and minimum at 1e38, so the first vertex sets
    // both. With no floor it stays so: a side then measures about -2e38, CellsAlong answers 0 and
    // CreateGrid fails.
    RwBounds3 box{{-kFar, -kFar, -kFar}, {kFar, kFar, kFar}};
    for (RpDrawable* atomic : WorldAtomics(world)) {
        RpSurfaceMat* material = FirstMaterialOf(atomic);
        if (!IsScenery(atomic) || !material) continue;
        if (IsFloorSurfaceName(MaterialName(material))) AddWorldVertices(atomic, &box);
    }
    return box;
}

// Cells along one side, 0 when the side is empty, not finite or larger
// than any shop.
int32_t CellsAlong(float minimum, float maximum) {
    // Rounds up so a partial cell at the far edge is covered: a side of 100 gives 19.69, so 20
    // cells. The finite test must come before the cast, which has no defined result for NaN or
    // infinity.
    const float cells = std::ceil((maximum - minimum) / WalkGrid::kCell);
    if (!std::isfinite(cells) || cells < 1.0f || cells > float(ShopScene::kMaxGridCells)) return 0;
    return int32_t(cells);
}

// Leaves the grid either built, with its origin at the box's minimum corner, or cleared, so a row
// count of 0 marks a failure.
bool CreateGrid(WalkGrid* grid, const RwBounds3& box) {
    const int32_t rows = CellsAlong(box.minimum.z, box.maximum.z);
    const int32_t columns = CellsAlong(box.minimum.x, box.maximum.x);
    if (!std::isfinite(box.minimum.y) || rows == 0 || columns == 0 ||
        !grid->Create(rows, columns)) {
        grid->Clear();
        return false;
    }
    grid->origin = box.minimum;
    return true;
}

struct WorldTriangle {
    RwVec3 p[3];
};

// Copies the hit triangle out in world space, the space of the query boxes. A triangle or vertex
// index past the geometry's counts gives false, and out may then be partly written.
bool TriangleOf(const CollisionHit& hit, WorldTriangle* out) {
    const RpGeomData* geometry = hit.object->geometry;
    if (!geometry || hit.triangle >= geometry->numTriangles || geometry->numShapeTargets < 1 ||
        !geometry->shapeTargets[0].positions) {
        return false;
    }
    const RpTriFace& face = geometry->triangles[hit.triangle];
    const RwXformMatrix* matrix =
        hit.object->object.xform ? RwXform_GetWorldMatrix(hit.object->object.xform) : nullptr;
    for (int32_t k = 0; k < 3; ++k) {
        if (face.vertex[k] >= geometry->numVertices) return false;
        out->p[k] = geometry->shapeTargets[0].positions[face.vertex[k]];
        if (matrix) RwVec3_TransformPoint(&out->p[k], &out->p[k], matrix);
    }
    return true;
}

// Reads the material of the triangle itself, so an object with mixed surfaces counts as floor just
// where its floor triangles lie.
const RpSurfaceMat* TriangleMaterial(const CollisionHit& hit) {
    const RpGeomData* geometry = hit.object->geometry;
    if (!geometry || hit.triangle >= geometry->numTriangles) return nullptr;
    const uint16_t index = geometry->triangles[hit.triangle].material;
    return RpSurfaceMatList_HasIndex(&geometry->matList, index) ? geometry->matList.materials[index]
                                                                : nullptr;
}

// One column of cells: what its box query reported, and the floor's
// lowest and highest points in it.
struct Column {
    CollisionHitList hits;
    // Crossed limits stand for no floor: the first floor hit brings both to the same height and
    // uncrosses them.
    float lowest = kFar;
    float highest = -kFar;
};

void QueryColumn(RpWorld* world, const std::vector<const RpSurfaceMat*>& floors,
                 const RwBounds3& box, Column* column) {
    WorldBoxQueryTriangles(world, &box, &column->hits, COLLIDE_ONLY_EXCLUDED);
    for (const CollisionHit& hit : column->hits) {
        if (!IsFloor(floors, TriangleMaterial(hit))) continue;
        column->lowest = std::min(column->lowest, hit.point.y);
        column->highest = std::max(column->highest, hit.point.y);
    }
}

// A cell is blocked by anything but floor reaching into the space a
// character's body takes above the given height.
bool HasObstacle(const Column& column, const std::vector<const RpSurfaceMat*>& floors, float x,
                 float z, float height) {
    // The body reaches from 1.27 to 38.1 above the height, so unevenness lower than 1.27 does not
    // block the cell. At height 10 it spans 11.27 to 48.1.
    const RwBounds3 body{{x + WalkGrid::kCell, height + kObstacleTo, z + WalkGrid::kCell},
                         {x, height + kObstacleFrom, z}};
    for (const CollisionHit& hit : column.hits) {
        if (IsFloor(floors, FirstMaterialOf(hit.object))) continue;
        WorldTriangle triangle;
        if (TriangleOf(hit, &triangle) &&
            TriangleBoxOverlap(&body, &triangle.p[0], &triangle.p[1], &triangle.p[2])) {
            return true;
        }
    }
    return false;
}

void SetCell(PathCell* cell, float height, bool blocked) {
    cell->height = height;
    cell->blocked = blocked ? 1 : 0;
}

// The starting state for FillGrid: a column in which it finds no floor is skipped there, so its
// cell stays blocked at this height.
void BlockAll(WalkGrid* grid, float height) {
    for (int32_t r = 0; r < grid->rowCount; ++r) {
        for (int32_t c = 0; c < grid->columnCount; ++c) SetCell(&grid->Cell(c, r), height, true);
    }
}

float Distance2(const RwVec3& a, const RwVec3& b) {
    const RwVec3 d = RwVec3_Sub(a, b);
    return RwVec3_Dot(d, d);
}

// One search's neighbour test: the scene and whose walk it plans.
struct WalkSearch {
    ShopScene* scene;
    PathWalk walk;
};

}  // namespace

// Every step costs the same, so the path-finder weighs paths by their number of steps.
int32_t ShopScene::StepCost(const PathNode*, const PathNode*, void*) { return 1; }

// The path-finder's test for entering a node: it unpacks the search that FindPath stored and
// applies IsCellFree, the same rule used for finding free spots. Without a walker, or when the
// walker has no grid, the floor grid decides.
int32_t ShopScene::MayEnter(const PathNode*, const PathNode* candidate, void* data) {
    const WalkSearch& search = *static_cast<const WalkSearch*>(data);
    ShopScene* scene = search.scene;
    Actor* walker = search.walk.walker;
    WalkGrid* grid = walker && walker->Grid() ? walker->Grid() : &scene->Grids().Floor();
    return scene->IsCellFree(candidate->x, candidate->y, walker, search.walk.throughReserved, grid)
               ? 1
               : 0;
}

bool ShopScene::FindPath(PathFinder* finder, const PathWalk& walk, const WalkCell& from,
                         const WalkCell& to) {
    WalkSearch search{this, walk};
    // The search lives on this stack frame, so the pointer is valid during this call and is
    // cleared before returning.
    finder->userData = &search;
    const bool found = finder->FindPath(from.column, from.row, to.column, to.row);
    finder->userData = nullptr;
    return found;
}

void ShopScene::InstallCallbacks(PathFinder* finder, const WalkGrid& grid) {
    finder->keyStride = grid.rowCount;
    finder->costFn = StepCost;
    finder->validFn = MayEnter;
    finder->reserved[0] = nullptr;
    finder->reserved[1] = nullptr;
    finder->userData = nullptr;
}

// Scans the world column by column and sets height and blocking for the kitchen grid, or for the
// floor and upper grids together. BuildShopGrids creates those two from the same box, so one
// column and row fit both.
bool ShopScene::FillGrid(RpWorld* source, const RwBounds3& box, bool twoLevels) {
    WalkGrid& lower = twoLevels ? Grids().Floor() : Grids().Kitchen();
    const std::vector<const RpSurfaceMat*> floors = FloorMaterials(source);
    const float below = twoLevels ? kColumnBelow : kKitchenColumnBelow;
    BlockAll(&lower, box.minimum.y);
    if (twoLevels) BlockAll(&Grids().Upper(), box.minimum.y);
    for (int32_t c = 0; c < lower.columnCount; ++c) {
        const float x = box.minimum.x + float(c) * WalkGrid::kCell;
        for (int32_t r = 0; r < lower.rowCount; ++r) {
            const float z = box.minimum.z + float(r) * WalkGrid::kCell;
            const RwBounds3 query{
                {x + WalkGrid::kCell, box.minimum.y + kColumnHeight, z + WalkGrid::kCell},
                {x, box.minimum.y - below, z}};
            Column column;
            QueryColumn(source, floors, query, &column);
            if (column.lowest > column.highest) continue;
            const float spread = column.highest - column.lowest;
            float height = column.lowest;
            // On these levels a small spread counts as a raised floor: points at 0 and 10 give the
            // height 10, as 10 is under 25.4. Points at 0 and 60 keep 0 here, and the higher one
            // goes to the upper grid.
            if (twoLevels && Level() <= kLastLevelWithRaisedFloor && spread < kFlatFloor)
                height = column.highest;
            SetCell(&lower.Cell(c, r), height, HasObstacle(column, floors, x, z, height));
            if (!twoLevels) continue;
            float upper = column.lowest;
            // More than 5.08 between the lowest and highest floor points counts as a second
            // surface; with less, the upper grid falls back to the lowest point.
            if (spread > WalkGrid::kCell) {
                upper = column.highest;
                // Keeps the lowest of the upper surfaces as the stairs point; on a tie the first
                // cell found stays.
                if (upper < grids_.StairsPoint().y)
                    grids_.SetStairsPoint(
                        RwVec3{x + WalkGrid::kHalfCell, upper, z + WalkGrid::kHalfCell});
            }
            SetCell(&Grids().Upper().Cell(c, r), upper, HasObstacle(column, floors, x, z, upper));
        }
    }
    return true;
}

bool ShopScene::BuildShopGrids() {
    if (!World()) return false;
    grids_.SetShopBox(FloorBox(World()));
    WalkGrid& floor = grids_.Floor();
    // Both grids or neither: one failure clears the two, so no half-built pair is left behind.
    if (!CreateGrid(&floor, grids_.ShopBox()) || !CreateGrid(&grids_.Upper(), grids_.ShopBox())) {
        floor.Clear();
        grids_.Upper().Clear();
        return false;
    }
    InstallCallbacks(&grids_.FloorPaths(), floor);
    // Must stand before FillGrid, which replaces the point whenever it finds a lower one; left at
    // this height it makes HasStairs false.
    grids_.SetStairsPoint(RwVec3{0.0f, kFar, 0.0f});
    FillGrid(World(), grids_.ShopBox(), true);
    RwVec3 counter{};
    WalkCell counterCell{kNoCell, kNoCell};
    // The second locator is looked up when the first is missing. With neither, the cell stays far
    // off and IsNearCounter answers false.
    if (GetLocator("serve00", &counter, nullptr) || GetLocator("zinnetserve00", &counter, nullptr))
        floor.WorldToCell(&counter, &counterCell.column, &counterCell.row);
    grids_.SetCounterCell(counterCell);
    return true;
}

bool ShopScene::LoadKitchenWorld(const char* fileName) {
    if (!assets_.LoadKitchen(fileName)) return false;
    grids_.SetKitchenBox(FloorBox(KitchenWorld()));
    return CreateGrid(&grids_.Kitchen(), grids_.KitchenBox());
}

bool ShopScene::BuildKitchenGrid() {
    // Needs LoadKitchenWorld first, which creates the grid; 0 rows mean that this has not
    // succeeded.
    if (!KitchenWorld() || grids_.Kitchen().rowCount == 0) return false;
    InstallCallbacks(&grids_.KitchenPaths(), grids_.Kitchen());
    return FillGrid(KitchenWorld(), grids_.KitchenBox(), false);
}

bool ShopScene::HasStairs() const { return Grids().StairsPoint().y < kFar; }

bool ShopScene::IsCellFree(int col, int row, Actor* actor, bool passReserved, WalkGrid* grid) {
    // The outermost cells are refused, so the neighbours read below, one step away, stay inside
    // the grid. With 20 columns, 1 to 18 are accepted.
    if (!grid || col < 1 || row < 1 || col > grid->columnCount - 2 || row > grid->rowCount - 2)
        return false;
    const bool queued =
        actor && actor->AssignedServePoint() && (actor->QueueAhead() || actor->QueueBehind());
    // The last of a chain that lost the one ahead keeps only the five-cell rule.
    if (queued && actor->QueueAhead() && actor->QueueAhead() != actor) {
        RwVec3 centre{};
        grid->CellToWorld(col, row, &centre);
        const RwVec3& ahead = actor->QueueAhead()->Position();
        // Two ways to be refused in a queue: the cell lies farther from the actor than the one
        // ahead does, which would lead past that one, or its centre is less than 10.16, two cells,
        // from it. Squared distances are compared, so no root is needed.
        if (Distance2(centre, actor->Position()) > Distance2(ahead, actor->Position()) ||
            Distance2(centre, ahead) < kQueueGap2) {
            return false;
        }
    }
    static constexpr WalkCell kThree[] = {{0, 0}, {0, -1}, {-1, 0}};
    static constexpr WalkCell kFive[] = {{0, 0}, {0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    const WalkCell* begin = queued ? kFive : kThree;
    const WalkCell* end = queued ? kFive + 5 : kThree + 3;
    for (const WalkCell* step = begin; step != end; ++step) {
        const PathCell& cell = grid->Cell(col + step->column, row + step->row);
        if (!cell.blocked) continue;
        // Lets an actor in a blocked wait through a cell held by somebody; a wall has no occupant
        // and still stops it.
        if (cell.occupant && actor && actor->IsInBlockedWait()) continue;
        if (passReserved) {
            if (!cell.occupant) return false;
            continue;
        }
        // An actor's own reservation does not stop it. The second test matters without an actor: a
        // wall's null occupant would equal the null actor and pass as free.
        if (cell.occupant != actor || !actor) return false;
    }
    return true;
}

bool ShopScene::IsPointFree(Actor* actor, const RwVec3* point, bool passReserved, WalkGrid* grid) {
    if (!grid) grid = actor && actor->Grid() ? actor->Grid() : &Grids().Floor();
    int32_t col = 0;
    int32_t row = 0;
    grid->WorldToCell(point, &col, &row);
    return IsCellFree(col, row, actor, passReserved, grid);
}

// A target a level below or above the actor is searched on that level.
WalkGrid* ShopScene::GridToward(const Actor* actor, const RwVec3* target) {
    // Far enough below gives the floor grid, far enough above the upper one, and in between the
    // actor keeps its own. Without an actor it is the floor.
    if (!actor || actor->Position().y - kLevelSplit >= target->y) return &Grids().Floor();
    if (actor->Position().y + kLevelSplit <= target->y) return &Grids().Upper();
    return actor->Grid() ? actor->Grid() : &Grids().Floor();
}

// Tries the target's cell, then square rings of growing size round it. The first ring with a
// usable cell decides, and on it the cell nearest the actor wins, the earliest one on a tie. Given
// a region, ring cells must lie inside or outside it as asked.
bool ShopScene::FindFreeSpotNear(Actor* actor, const RwVec3* target, RwVec3* out, bool passReserved,
                                 WalkGrid* grid, int maxRing, const ServePoint* region,
                                 bool inside) {
    if (!grid) grid = GridToward(actor, target);
    int32_t tc = 0;
    int32_t tr = 0;
    grid->WorldToCell(target, &tc, &tr);
    if (IsCellFree(tc, tr, actor, passReserved, grid)) return grid->CellToWorld(tc, tr, out);
    int32_t ac = 0;
    int32_t ar = 0;
    if (actor) grid->WorldToCell(&actor->Position(), &ac, &ar);
    // Zero stands for no set limit and becomes the grid's longer side. The loop stops before
    // maxRing, so a limit of 5 searches rings 1 to 4.
    if (maxRing == 0) maxRing = std::max(grid->columnCount, grid->rowCount);
    for (int32_t r = 1; r < maxRing; ++r) {
        const int32_t left = tc - r;
        const int32_t right = tc + r;
        const int32_t top = tr - r;
        const int32_t bottom = tr + r;
        // Once the ring lies wholly round the grid, so does every later one.
        if (left < 0 && top < 0 && right >= grid->columnCount && bottom >= grid->rowCount) break;
        bool found = false;
        int64_t best = 0;
        WalkCell chosen;
        for (int32_t c = std::max(left, 0); c <= std::min(right, grid->columnCount - 1); ++c) {
            const bool edge = c == left || c == right;
            // The outer columns visit every row, the inner ones jump from top to bottom. For r = 2
            // that is 5 cells in each of two edge columns and 2 in each of the three between, 16
            // in all.
            const int32_t step = edge ? 1 : bottom - top;
            for (int32_t row = top; row <= bottom; row += step) {
                if (!grid->Contains(c, row)) continue;
                if (region) {
                    RwVec3 centre{};
                    grid->CellToWorld(c, row, &centre);
                    if (IsInsideRegion(&centre, region) != inside) continue;
                }
                if (!IsCellFree(c, row, actor, passReserved, grid)) continue;
                if (!actor) return grid->CellToWorld(c, row, out);
                // Taken in 64 bits: WorldToCell can answer with cells 100,000,000 away, and the
                // square of that does not fit in 32.
                const int64_t dc = int64_t(ac) - c;
                const int64_t dr = int64_t(ar) - row;
                const int64_t score = dc * dc + dr * dr;
                if (!found || score < best) {
                    found = true;
                    best = score;
                    chosen = WalkCell{c, row};
                }
            }
        }
        if (found) return grid->CellToWorld(chosen.column, chosen.row, out);
    }
    return false;
}

void ShopScene::AttachActor(Actor* actor, bool inKitchen) {
    PathFinder* finder = inKitchen ? &Grids().KitchenPaths() : &Grids().FloorPaths();
    WalkGrid* grid = inKitchen ? &Grids().Kitchen() : &Grids().Floor();
    actor->AttachToScene(this, finder, grid);
    InstallCallbacks(finder, *grid);
}

bool ShopScene::IsInsideRegion(const RwVec3* point, const ServePoint* region) {
    return region->RegionHolds(*point);
}

// Column and row distances are added: 12 and 11 make 23 and count as near, 12 and 12 do not.
bool ShopScene::IsNearCounter(int col, int row) {
    return std::llabs(int64_t(col) - Grids().CounterCell().column) +
               std::llabs(int64_t(row) - Grids().CounterCell().row) <
           kCounterReach;
}

// Looks for a free cell up to four rings round the seat and, if asked, for a path to it that may
// cross reserved cells. out changes on success alone.
bool ShopScene::FindSpotBeside(Actor* actor, const Chair* chair, RwVec3* out, bool checkReach) {
    const RwVec3& seat = chair->Frame().pos;
    const bool above = seat.y - actor->Position().y > kLevelSplit;
    if (above) actor->SetWalkGrid(&Grids().Upper());
    RwVec3 spot{};
    const bool found = FindFreeSpotNear(actor, &seat, &spot, false, nullptr, 5, nullptr, false);
    // Put back before the result is looked at, so a failed search does not leave the actor on the
    // upper grid.
    if (above) actor->SetWalkGrid(&Grids().Floor());
    if (!found) return false;
    if (checkReach) {
        if (!CanReach(actor, above, &spot, PathWalk{actor, true})) return false;
    }
    *out = spot;
    return true;
}

// The goal's cell comes from the grid the actor holds now, so that grid has to be switched before
// a search on another level.
bool ShopScene::SearchPath(Actor* actor, const WalkCell& from, const RwVec3& goal,
                           const PathWalk& walk) {
    WalkCell to;
    actor->Grid()->WorldToCell(&goal, &to.column, &to.row);
    return FindPath(actor->Finder(), walk, from, to);
}

// By the stairs the way is searched in two legs: on the current grid to a free spot near the
// stairs point, then on the upper grid from that same cell to the target. Both legs must succeed.
bool ShopScene::CanReach(Actor* actor, bool viaStairs, const RwVec3* target, const PathWalk& walk) {
    if (!actor->Finder() || !actor->Grid()) return false;
    if (!viaStairs) return SearchPath(actor, actor->CurrentCell(), *target, walk);
    if (!HasStairs()) return false;
    RwVec3 foot{};
    if (!FindFreeSpotNear(actor, &Grids().StairsPoint(), &foot, true, nullptr, 0, nullptr, false))
        return false;
    if (!SearchPath(actor, actor->CurrentCell(), foot, walk)) return false;
    WalkCell landing;
    // The floor and upper grids are built from one box, so the cell read here names the same place
    // on the upper grid.
    actor->Grid()->WorldToCell(&foot, &landing.column, &landing.row);
    actor->SetWalkGrid(&Grids().Upper());
    const bool reached = SearchPath(actor, landing, *target, walk);
    actor->SetWalkGrid(&Grids().Floor());
    return reached;
}
