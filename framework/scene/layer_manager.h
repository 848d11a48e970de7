#pragma once
// The layer manager: the twelve layers in draw order, the frame they collect
// between a hooked camera's begin and end update, the atomic router, fog and
// the per-frame information. Main thread only.

#include <cstdint>

class Layer;
class MaterialRegistry;
struct RpClump;
struct RpDrawable;
struct RwCamera;

// The list positions, which are also the atomics' layer indices.
enum : int32_t {
    LAYER_SKY_BOX = 0,
    LAYER_W0 = 1,
    LAYER_W1 = 2,
    LAYER_D0 = 3,
    LAYER_D1 = 4,
    LAYER_3D = 5,
    LAYER_X0 = 6,
    LAYER_X1 = 7,
    LAYER_3DX = 8,
    LAYER_3D_OVERLAY = 9,
    LAYER_2D = 10,
    LAYER_GLOW = 11,
    LAYER_COUNT = 12,
};

namespace LayerManager {

// False, with nothing left made, when memory runs out.
bool Init();
// Null outside 0 .. count - 1.
Layer* GetLayer(int32_t index);
bool RemoveLayer(Layer* layer);
bool Shutdown();

// The camera hooks the camera record installs on every camera.
RwCamera* OnCameraBeginUpdate(RwCamera* camera);
RwCamera* OnCameraEndUpdate(RwCamera* camera);

bool BeginFrame(RwCamera* camera);
void RenderLayers();
RwCamera* GetCamera();
void SetHooksEnabled(bool enabled);

void SetFogEnabled(int32_t enabled);
int32_t IsFogEnabled();
void SetFogColour(const uint8_t rgba[4], float distance);
uint32_t GetFogColour();
uint32_t GetFogColourInEffect();
void SetFogColourInEffect(uint32_t colour);

RpDrawable* RouteAtomic(RpDrawable* atomic);
bool SetupClump(RpClump* clump);

void SetMaterialStateLock(bool locked);
void SetFrameInfo(float frameTime, int32_t frameNumber);

// Null outside Init .. Shutdown.
MaterialRegistry* GetMaterialRegistry();
// The registry's sorted position of a registration; 0 without a registry.
uint32_t GetSortIndex(int32_t registration);

}  // namespace LayerManager

// A do-nothing callback for the engine's iterators and progress hooks.
bool AlwaysTrueCallback(void* unused);
void EmptyHook(void*, void*, void*, void*, void*);
