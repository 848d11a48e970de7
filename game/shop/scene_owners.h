#pragma once
// The owners of what the scene loads, each let go through the engine's or
// the scene files' own release function.

#include "engine/core/image/texture.h"
#include "engine/core/released_by.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_clumps.h"
#include "game/shop/world_copy.h"

class SceneModel;

// Its clump out of its world, then the model deleted.
void DeleteSceneModel(SceneModel* model);

using SceneFileOwner = ReleasedBy<RWSfile, &RWSfile::Release>;
// Out of its world, then destroyed.
using ClumpOwner = ReleasedBy<RpClump, &DestroyClumpInWorld>;
// The shop's private world copy.
using SceneWorldOwner = ReleasedBy<RpWorld, &DestroySceneWorld>;
using TextureOwner = ReleasedBy<RwTex, &RwTex_Release>;
using SceneModelOwner = ReleasedBy<SceneModel, &DeleteSceneModel>;
