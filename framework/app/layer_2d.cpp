/*
 * Fetches the LAYER_2D layer, cast down without a runtime type check.
 */
#include "framework/app/layer_2d.h"

#include "framework/scene/immediate_layer.h"
#include "framework/scene/layer_manager.h"

ImmediateLayer2D* GetLayer2D() {
    return static_cast<ImmediateLayer2D*>(LayerManager::GetLayer(LAYER_2D));
}
