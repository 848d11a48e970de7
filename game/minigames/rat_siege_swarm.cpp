/*
 * Moves a flock of rat models across the floor towards one goal. Build scatters them round a
 * centre and puts their clumps in the world; Update then steers each by the sum of a pull to the
 * goal, a push from close rats ahead and a pull to the flock's mean position. Place turns every
 * step into a transform that faces the way the rat moved. The walk grid is kept as a plain pointer
 * and read in later updates, so it has to outlive them.
 */
#include "game/minigames/rat_siege_swarm.h"

#include <algorithm>

#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/world_membership.h"
#include "framework/scene/inches.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_model.h"
#include "framework/scene/scene_xforms.h"
#include "game/minigames/mini_game.h"
#include "game/minigames/mini_game_random.h"
#include "game/minigames/rat_siege_rats.h"
#include "game/shop/walk_grid.h"

namespace {

constexpr int kSpreadSteps = 20;
// The largest draw is 19 steps, which makes 19 * Inches(1).
constexpr float kSpreadStep = 0.1f * Inches(10);
constexpr float kMostOffset = 5.0f;
constexpr float kAnimShare = 0.25f;
constexpr float kCohesion = 0.3f;
constexpr float kSlowest = 7.0f;
constexpr float kFastestSwarm = 20.0f;

RwVec3 SwarmUnit(const RwVec3& v) {
    RwVec3 out{};
    RwVec3_Normalise(&out, &v);
    return out;
}

}  // namespace

float SwarmFloorHeight(const WalkGrid* grid, const RwVec3& point) {
    int32_t column = 0;
    int32_t row = 0;
    if (!grid || !grid->WorldToCell(&point, &column, &row)) return RatSwarm::kOutside;
    return grid->GetCellHeight(column, row);
}

RatSwarm::~RatSwarm() { Clear(); }

void RatSwarm::Build(RWSfile* ratFile, RpWorld* world, const WalkGrid* walkGrid, float floor,
                     const RwVec3& centre, const RwVec3& target) {
    grid_ = walkGrid;
    goal_ = target;
    const float height = SwarmFloorHeight(grid_, goal_);
    // A goal off the grid takes the caller's floor height. The starting places copy this y, so
    // they would otherwise begin at -1000.
    goal_.y = height == kOutside ? floor : height;
    if (!ratFile || ratFile->clumps.empty()) return;
    rats_.reserve(kRats);
    for (int i = 0; i < kRats; ++i) {
        Rat rat;
        const float r = float(MiniGames_Random() % kSpreadSteps) * kSpreadStep;
        RwVec3 start = RwVec3_Add(centre, RwVec3_Scale(RandomUnitVector(), r));
        start.y = goal_.y;
        rat.model = std::make_unique<SceneModel>();
        // A rat whose model fails is left out, so the swarm can hold fewer than kRats.
        if (!rat.model->Init(ratFile->clumps.front()) ||
            !rat.model->AddAnims(ratFile->animationMap))
            continue;
        SceneModel::StartRequest walk;
        walk.name = "walk01";
        rat.model->StartAnim(walk);
        // Each walk starts at its own random time, so the rats don't step in unison.
        rat.model->SetAnimTime("walk01", MiniGames_RandomUnit() * kMostOffset);
        rat.radius = RatSphere(rat.model->clump).radius;
        rat.position = start;
        rat.heading = SwarmUnit(RwVec3_Sub(goal_, start));
        // Place needs two different points to find a facing, so it gets one a unit behind the
        // start. With the start itself it would return without writing the transform.
        Place(rat, RwVec3_Sub(start, rat.heading));
        if (world) RpWorld_AddClump(world, rat.model->clump);
        rats_.push_back(std::move(rat));
    }
}

void RatSwarm::Update(float dt) {
    RwVec3 centroid{};
    // The middle is fixed before any rat moves, whereas the neighbour test below sees the new
    // places of rats earlier in the list.
    for (const Rat& rat : rats_) centroid = RwVec3_Add(centroid, rat.position);
    if (!rats_.empty()) centroid = RwVec3_Scale(centroid, 1.0f / float(rats_.size()));
    for (Rat& rat : rats_) {
        rat.model->Update(dt * rat.speed * kAnimShare);
        RwVec3 heading = RwVec3_Sub(goal_, rat.position);
        const RwVec3 look = rat.heading;
        bool crowded = false;
        for (const Rat& other : rats_) {
            if (&other == &rat) continue;
            const RwVec3 away = RwVec3_Sub(rat.position, other.position);
            if (RwVec3_Length(&away) >= 2.0f * rat.radius) continue;
            // Rats behind or level with this one are ignored, so the follower gives way and the
            // leader runs on.
            if (RwVec3_Dot(SwarmUnit(RwVec3_Sub(other.position, rat.position)), look) <= 0.0f)
                continue;
            heading = RwVec3_Add(heading, away);
            crowded = true;
        }
        heading = RwVec3_Add(heading, RwVec3_Scale(RwVec3_Sub(centroid, rat.position), kCohesion));
        // Speed changes by one unit a second: from 10, a free rat needs ten seconds to reach 20
        // and a crowded one three to fall to 7.
        rat.speed = std::clamp(rat.speed + (crowded ? -dt : dt), kSlowest, kFastestSwarm);
        rat.heading = SwarmUnit(heading);
        const RwVec3 from = rat.position;
        rat.position = RwVec3_Add(rat.position, RwVec3_Scale(rat.heading, rat.speed * dt));
        rat.position.y = SwarmFloorHeight(grid_, rat.position);
        Place(rat, from);
    }
}

void RatSwarm::Place(Rat& rat, const RwVec3& from) {
    RwXform* xform = rat.model && rat.model->clump ? rat.model->clump->xform : nullptr;
    if (!xform) return;
    // The old place is lifted to the new height, so a step in the floor doesn't tilt the rat.
    const RwVec3 level{from.x, rat.position.y, from.z};
    if (level.x == rat.position.x && level.z == rat.position.z) return;
    // Facing from its old place to its new one, upright.
    const RwVec3 ahead = RwVec3_Add(rat.position, RwVec3_Sub(rat.position, level));
    const RwVec3 up{0.0f, 1.0f, 0.0f};
    XformLookAt(xform, &rat.position, &ahead, &up);
}

void RatSwarm::Clear() {
    for (Rat& rat : rats_) {
        if (!rat.model) continue;
        // The clump itself is asked for its world, so one that never joined a world is just
        // released.
        if (RpWorld* world = rat.model->clump ? RpClump_GetWorld(rat.model->clump) : nullptr)
            RpWorld_RemoveClump(world, rat.model->clump);
        rat.model->Release();
    }
    rats_.clear();
}
