#pragma once
// The manager's module state, shared by the frame, the router and the
// material styling.

#include <cstdint>

#include "framework/scene/layer_array.h"

class CriticalSection;
class Layer;
class MaterialRegistry;
struct RpSurfaceMat;
struct RwCamera;

struct LayerManagerState {
    LayerArray<Layer*> layers;
    RwCamera* camera = nullptr;
    bool inFrame = false;
    bool hooksEnabled = true;
    bool materialLock = false;
    bool haveLastMaterial = false;  // none until a style is applied
    RpSurfaceMat* lastMaterial = nullptr;
    int32_t fogEnabled = 0;
    uint32_t fogColour = 0;
    float fogDistance = 0.0f;
    uint32_t fogColourInEffect = 0;
    float frameTime = 0.0f;
    int32_t frameNumber = -1;
    int32_t atomicStamp = -1;
    CriticalSection* lock = nullptr;
    MaterialRegistry* registry = nullptr;
    // Materials whose alpha 255 was lowered to 254 until their release.
    LayerArray<RpSurfaceMat*> patched;
};

LayerManagerState& LayerManager_State();
