#pragma once
// The layer manager's registry of shared materials: materials that compare
// equal are merged across clumps, the merged ones are kept sorted and every
// registration answers its material's position, the bucket layers' key. The
// texture-coordinate animations of registered materials advance once per
// frame however many atomics share them. Main thread only.

#include <cstdint>
#include <unordered_map>
#include <vector>

struct RpClump;
struct RpGeomData;
struct RpSurfaceMat;
struct RwBlockPool;

class MaterialRegistry {
public:
    MaterialRegistry();
    ~MaterialRegistry();
    MaterialRegistry(const MaterialRegistry&) = delete;
    MaterialRegistry& operator=(const MaterialRegistry&) = delete;

    void Init();
    // The position of the material's look; *outShared the material to use.
    uint32_t RegisterMaterial(int32_t registration, RpSurfaceMat* material,
                              RpSurfaceMat** outShared);
    int32_t RegisterClump(RpClump* clump, bool addReferencesOnly);
    int32_t UnregisterClump(RpClump* clump);
    void Purge();
    void Update(float seconds);
    // Stepped interpolation for a material whose style asks for it.
    static void PrepareMaterialUV(RpSurfaceMat* material);
    // 0 for a registration never handed out.
    uint32_t GetSortIndex(int32_t registration) const;

    uint32_t EntryCount() const { return count; }
    int32_t RegistrationTotal() const { return total; }
    // -1 when the material is not registered.
    int32_t UseCount(const RpSurfaceMat* material) const;
    int32_t AnimatedCount() const { return static_cast<int32_t>(animated.size()); }

private:
    struct Entry {
        Entry* next;
        Entry* previous;
        RpSurfaceMat* material;
        int32_t useCount;
    };

    Entry* NewEntry(RpSurfaceMat* material, Entry* before);
    void Remove(Entry* entry);

    RwBlockPool* pool = nullptr;
    Entry sentinel{};
    uint32_t count = 0;
    std::unordered_map<const RpSurfaceMat*, Entry*> map;
    std::vector<uint32_t> positions;
    int32_t total = 0;
    std::vector<RpSurfaceMat*> animated;
};

// Puts the material in the geometry's first place, on its meshes and on its
// instanced meshes; the material gains the geometry's reference.
void ShareGeometryMaterial(RpGeomData* geometry, RpSurfaceMat* material);
