#pragma once
// The atomic layers: atomics routed during a frame, drawn with their
// material's states when the layers render. Bucket layers group atomics by
// material key, the sky box draws at the camera, the sort layers draw
// farthest first; the glow layer holds nothing.

#include <cstdint>

#include "framework/scene/layer.h"

class AtomicBucketLayer : public Layer {
public:
    AtomicBucketLayer(int32_t initType, int32_t initFlags, const char* initName)
        : Layer(initType, initFlags, initName) {}
    ~AtomicBucketLayer() override;

    void Reset() override;
    void BeginFrame() override;
    void Render() override;
    RpDrawable* AddAtomic(RpDrawable* atomic) override;

protected:
    // Lives until Reset; each frame only its count goes back to 0.
    struct Bucket {
        uint32_t key;
        int32_t count;
        int32_t capacity;
        RpDrawable** atomics;
        Bucket* next;
    };

    bool GrowTable(uint32_t key);
    Bucket* InsertBucket(uint32_t key);

    Bucket* buckets = nullptr;  // ascending keys
    Bucket** table = nullptr;
    uint32_t tableSize = 0;
};

class SkyBoxLayer final : public AtomicBucketLayer {
public:
    SkyBoxLayer(int32_t initFlags, const char* initName)
        : AtomicBucketLayer(LAYER_TYPE_SKY_BOX, initFlags, initName) {}
    void Render() override;
};

class AtomicSortLayer final : public Layer {
public:
    static constexpr int32_t kBuckets = 1024;

    AtomicSortLayer(int32_t initFlags, const char* initName)
        : Layer(LAYER_TYPE_ATOMIC_SORT, initFlags, initName) {}

    void BeginFrame() override;
    void Render() override;
    RpDrawable* AddAtomic(RpDrawable* atomic) override;

private:
    RpDrawable* heads[kBuckets] = {};
    uint32_t occupied[kBuckets / 32] = {};
    int32_t atomicCount = 0;
    float maxDistance = 0.0f;
    float recipMaxDistance = 0.0f;
};

class GlowLayer final : public Layer {
public:
    GlowLayer(int32_t initFlags, const char* initName)
        : Layer(LAYER_TYPE_GLOW, initFlags, initName) {}
    void BeginFrame() override {}
    void Render() override;
};

// An atomic's first material, null without one.
struct RpSurfaceMat* FirstMaterialOf(const RpDrawable* atomic);
// The atomic's own render callback, kept when the router took its place.
RpDrawable* DrawSaved(RpDrawable* atomic);
