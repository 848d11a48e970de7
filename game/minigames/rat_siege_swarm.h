#pragma once

// The thirty rats of the rat siege's camera intro: they stream past the
// girl's spot towards a goal, keeping clear of the rats ahead and close to
// the swarm's middle, on the floor's walk-grid heights.

#include <memory>
#include <vector>

#include "engine/core/vector.h"

class RWSfile;
class SceneModel;
class WalkGrid;
struct RpWorld;

// The walk grid's height at the point; -1000 outside it.
float SwarmFloorHeight(const WalkGrid* grid, const RwVec3& point);

class RatSwarm {
public:
    static constexpr int kRats = 30;
    static constexpr float kOutside = -1000.0f;

    struct Rat {
        float speed = 10.0f;
        std::unique_ptr<SceneModel> model;
        RwVec3 position{};
        RwVec3 heading{};
        float radius = 0.0f;
    };

    RatSwarm() = default;
    ~RatSwarm();
    RatSwarm(const RatSwarm&) = delete;
    RatSwarm& operator=(const RatSwarm&) = delete;

    // The rats round `centre` (random distances up to 48.26 and directions)
    // heading for `goal`, in the world; heights from the grid, the floor's
    // where it has none.
    void Build(RWSfile* ratFile, RpWorld* world, const WalkGrid* grid, float floor,
               const RwVec3& centre, const RwVec3& goal);
    void Update(float dt);
    // Every rat out of the world and deleted.
    void Clear();

    const std::vector<Rat>& Rats() const { return rats_; }

private:
    void Place(Rat& rat, const RwVec3& from);

    std::vector<Rat> rats_;
    RwVec3 goal_{};
    const WalkGrid* grid_ = nullptr;
};
