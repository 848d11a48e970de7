#pragma once
// The owners of what the scene loads, each let go through the engine's or
// the scene files' own release function.

#include "engine/core/released_by.h"
#include "framework/scene/resource_owners.h"
#include "game/shop/world_copy.h"

class SceneModel;

// Its clump out of its world, then the model deleted.
void DeleteSceneModel(SceneModel* model);

// The shop's private world copy.
using SceneWorldOwner = ReleasedBy<RpWorld, &DestroySceneWorld>;
using SceneModelOwner = ReleasedBy<SceneModel, &DeleteSceneModel>;
