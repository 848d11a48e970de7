/*
 * Releases a non-null scene model, whose clump is read before deletion.
 */
#include "game/shop/scene_owners.h"

#include "framework/scene/scene_model.h"

void DeleteSceneModel(SceneModel* model) {
    RemoveClumpFromWorld(model->clump);
    delete model;
}
