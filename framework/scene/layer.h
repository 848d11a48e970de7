#pragma once
// The base of the twelve render layers: what the layer manager calls on every
// layer each frame, and the render-state entry that layers and material
// styling send through.

#include <cstdint>

#include "engine/core/render_state.h"

struct RpDrawable;

enum : int32_t {
    LAYER_TYPE_ATOMIC_BUCKET = 16,
    LAYER_TYPE_ATOMIC_SORT = 17,
    LAYER_TYPE_SKY_BOX = 48,
    LAYER_TYPE_IMMEDIATE_3D = 4096,
    LAYER_TYPE_IMMEDIATE_2D = 8192,
    LAYER_TYPE_GLOW = 65536,
};

enum : int32_t {
    LAYER_FLAG_ACTIVE = 1,
    LAYER_FLAG_BLENDED = 2,
    LAYER_FLAG_DEPTH_BIAS = 16,
    LAYER_FLAG_SORTED = 32,
};

// The raw word the biased layers give Direct3D's two depth-bias states.
enum : uint32_t { LAYER_DEPTH_BIAS_WORD = 16 };

class Layer {
public:
    Layer(int32_t initType, int32_t initFlags, const char* initName)
        : type(initType), flags(initFlags), name(initName) {}
    virtual ~Layer() = default;
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    virtual void Reset() {}
    virtual void BeginFrame() = 0;
    virtual void Render() = 0;
    virtual void PreRender();
    virtual void PostRender();
    // Only the atomic layers keep what is routed to them.
    virtual RpDrawable* AddAtomic(RpDrawable* atomic) { return atomic; }

    int32_t type;
    int32_t flags;
    const char* name;
};

// One (state, value) pair through the engine's render-state entry; value
// carries a raster pointer for state 1.
void SendRenderState(RwRenderState state, intptr_t value);
