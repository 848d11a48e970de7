#include "game/shop/scene_owners.h"

#include "engine/core/image/texture.h"
#include "engine/world/clump.h"
#include "engine/world/world.h"
#include "engine/world/world_membership.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_clumps.h"
#include "framework/scene/scene_model.h"
#include "game/shop/world_copy.h"

void SceneFileRelease::operator()(RWSfile* file) const { file->Release(); }

void ClumpDestroy::operator()(RpClump* clump) const { DestroyClumpInWorld(clump); }

void SceneWorldDestroy::operator()(RpWorld* world) const { DestroySceneWorld(world); }

void TextureRelease::operator()(RwTex* texture) const { RwTex_Release(texture); }

void SceneModelDelete::operator()(SceneModel* model) const {
    RemoveClumpFromWorld(model->clump);
    delete model;
}
