#pragma once
// Owners for what the engine and the scene files hand out with a release
// function of their own: each unique_ptr calls that function when it lets go.

#include <memory>

class RWSfile;
class SceneModel;
struct RpClump;
struct RpWorld;
struct RwTex;

struct SceneFileRelease {
    void operator()(RWSfile* file) const;
};
// Out of its world, then destroyed.
struct ClumpDestroy {
    void operator()(RpClump* clump) const;
};
// The shop's private world copy (world_copy.h).
struct SceneWorldDestroy {
    void operator()(RpWorld* world) const;
};
struct TextureRelease {
    void operator()(RwTex* texture) const;
};
// Its clump out of its world, then the model deleted.
struct SceneModelDelete {
    void operator()(SceneModel* model) const;
};

using SceneFileOwner = std::unique_ptr<RWSfile, SceneFileRelease>;
using ClumpOwner = std::unique_ptr<RpClump, ClumpDestroy>;
using SceneWorldOwner = std::unique_ptr<RpWorld, SceneWorldDestroy>;
using TextureOwner = std::unique_ptr<RwTex, TextureRelease>;
using SceneModelOwner = std::unique_ptr<SceneModel, SceneModelDelete>;
