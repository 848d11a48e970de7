// Shared materials: a sorted list of entries from a block pool, a map from
// material to entry and the position of every registration.

#include "framework/scene/material_registry.h"

#include <algorithm>

#include "engine/core/kernel.h"
#include "engine/core/memory.h"
#include "engine/plugins/key_player.h"
#include "engine/plugins/uv_anim.h"
#include "engine/plugins/uv_scheme.h"
#include "engine/world/clump.h"
#include "engine/world/geometry.h"
#include "engine/world/material.h"
#include "framework/scene/fw_records.h"
#include "framework/scene/scene_materials.h"
#include "framework/scene/uv_step_scheme.h"

namespace {

constexpr uint32_t kEntriesPerBlock = 64;
constexpr uint32_t kPoolHint = 0x30000;
constexpr uint32_t kStepInterpolation = 2;
constexpr size_t kPositionStep = 16;

// Reads bits 25 and 26 of the style word; the shift is done before the mask. A word of 0x04000000
// gives 2, the step interpolation.
uint32_t UVInterpolationOf(const RpSurfaceMat* material) {
    return FwMaterialStyle_Of(material)->word >> 25 & 0x3;
}

// Carries one slot of a clump's shared material list through the drawable iterator, which passes a
// single pointer.
struct ClumpRegistration {
    int32_t registration;
    int32_t index;
    RpSurfaceMat* shared;
};

RpDrawable* ShareWithGeometry(RpDrawable* atomic, void* data) {
    const auto* r = static_cast<const ClumpRegistration*>(data);
    RpGeomData* geometry = atomic->geometry;
    if (!geometry) return atomic;
    FwGeometryData* record = FwGeometryData_Of(geometry);
    // A geometry is taken once, by the slot it names. Several atomics may use the same geometry,
    // and the index written below makes the later visits skip it.
    if (record->registryIndex != -1 || record->sharedMaterialIndex != r->index) return atomic;
    if (geometry->matList.count > 0 && geometry->matList.materials[0] != r->shared) {
        ShareGeometryMaterial(geometry, r->shared);
    }
    record->registryIndex = r->registration;
    return atomic;
}

}  // namespace

void ShareGeometryMaterial(RpGeomData* geometry, RpSurfaceMat* material) {
    // The new reference is taken before the old one is dropped, so the material survives even if
    // both are the same.
    ++material->refCount;
    RpSurfaceMat_Destroy(geometry->matList.materials[0]);
    geometry->matList.materials[0] = material;
    // The meshes hold plain copies of the pointer with no reference of their own, so they must
    // follow the list or they would still point at the replaced material.
    if (geometry->meshSet) {
        for (uint16_t i = 0; i < geometry->meshSet->numMeshes; ++i)
            geometry->meshSet->meshes[i].material = material;
    }
    SetGeometryInstanceMaterial(geometry, material);
}

MaterialRegistry::MaterialRegistry() { Init(); }

MaterialRegistry::~MaterialRegistry() {
    // Entries still listed keep their materials' references; the pool goes with them.
    if (pool) RwBlockPool_Destroy(pool);
}

// Can be called again, since the pool is made only once. Call it only while the registry is empty:
// linking the sentinel to itself drops every entry from the list, while the map and count would
// still hold them.
void MaterialRegistry::Init() {
    if (!pool)
        pool = RwBlockPool_Create(sizeof(Entry), kEntriesPerBlock, alignof(Entry), kPoolHint);
    sentinel.next = sentinel.previous = &sentinel;
}

// Links the new entry in front of the given one; passing the sentinel appends at the end. The
// entry starts with a use count of 1 and holds its own material reference until Remove. Without
// memory it returns null and changes nothing.
MaterialRegistry::Entry* MaterialRegistry::NewEntry(RpSurfaceMat* material, Entry* before) {
    auto* entry = pool ? static_cast<Entry*>(RwKernel_PoolAlloc(pool, kPoolHint)) : nullptr;
    if (!entry) return nullptr;
    *entry = Entry{before, before->previous, material, 1};
    before->previous->next = entry;
    before->previous = entry;
    ++material->refCount;
    map[material] = entry;
    ++count;
    return entry;
}

// The map and the animated list are cleared first, because dropping the reference may free the
// material they point to.
void MaterialRegistry::Remove(Entry* entry) {
    map.erase(entry->material);
    if (RpMatUVAnim_HasAnims(entry->material)) {
        animated.erase(std::remove(animated.begin(), animated.end(), entry->material),
                       animated.end());
    }
    RpSurfaceMat_Destroy(entry->material);
    entry->previous->next = entry->next;
    entry->next->previous = entry->previous;
    RwKernel_PoolFree(pool, entry);
    --count;
}

// Finds an equal material in the sorted list or inserts this one, and records the position under
// the registration number. With A and C listed and positions {0, 1}, registering B as number 2
// inserts it at 1 and leaves {0, 2, 1}.
uint32_t MaterialRegistry::RegisterMaterial(int32_t registration, RpSurfaceMat* material,
                                            RpSurfaceMat** outShared) {
    if (registration < 0) registration = 0;
    if (positions.size() <= size_t(registration)) {
        // Reserves ahead so that clumps registered one after another do not reallocate each time:
        // number 0 asks for room for 16, number 16 for 32.
        if (positions.capacity() <= size_t(registration))
            positions.reserve(size_t(registration) + kPositionStep);
        positions.resize(size_t(registration) + 1, 0);
    }
    uint32_t i = 0;
    Entry* at = sentinel.next;
    for (; at != &sentinel; at = at->next, ++i) {
        const int32_t c = CompareMaterials(material, at->material, false);
        if (c == 0) {
            *outShared = at->material;
            ++at->useCount;
            positions[size_t(registration)] = i;
            return i;
        }
        // The list is sorted, so the first greater entry is the insertion point; if there is none,
        // the walk ends at the sentinel and the material goes last.
        if (c < 0) break;
    }
    *outShared = material;
    // Positions at or behind the insertion point move up by one. This registration's own slot is
    // written afterwards, or it would be moved as well.
    if (i < count) {
        for (uint32_t& position : positions)
            if (position >= i) ++position;
    }
    NewEntry(material, at);
    positions[size_t(registration)] = i;
    return i;
}

int32_t MaterialRegistry::RegisterClump(RpClump* clump, bool addReferencesOnly) {
    RpSurfaceMatList& list = FwClumpData_Of(clump)->sharedMaterials;
    for (int32_t i = 0; i < list.count; ++i) {
        RpSurfaceMat* material = list.materials[i];
        // This mode only raises the use counts of materials already listed; it hands out no
        // registration numbers and leaves the clump's materials alone.
        if (addReferencesOnly) {
            const auto found = map.find(material);
            if (found != map.end()) ++found->second->useCount;
            continue;
        }
        // Numbers continue from the total, which moves on only after the loop: with a total of 5,
        // a clump of three materials gets 5, 6 and 7 and leaves 8.
        ClumpRegistration r{total + i, i, nullptr};
        const uint32_t before = count;
        RegisterMaterial(r.registration, material, &r.shared);
        RpClump_ForAllDrawables(clump, ShareWithGeometry, &r);
        // Taken before the clump's old reference is dropped, so the count stays balanced when the
        // clump's own material became the shared one.
        ++r.shared->refCount;
        RpSurfaceMat_Destroy(material);
        list.materials[i] = r.shared;
        // A grown count means the material is new to the list. Testing it keeps a material from
        // entering the animated list twice, which would advance it twice per update.
        if (count > before && RpMatUVAnim_HasAnims(r.shared)) {
            PrepareMaterialUV(r.shared);
            animated.push_back(r.shared);
        }
    }
    if (!addReferencesOnly) total += list.count;
    return 0;
}

// A clump never registered finds nothing; a count never goes below 0.
int32_t MaterialRegistry::UnregisterClump(RpClump* clump) {
    const RpSurfaceMatList& list = FwClumpData_Of(clump)->sharedMaterials;
    for (int32_t i = 0; i < list.count; ++i) {
        const auto found = map.find(list.materials[i]);
        // An entry that reaches 0 stays listed until Purge, so a clump registered before then can
        // still share it.
        if (found != map.end() && found->second->useCount > 0) --found->second->useCount;
    }
    return 0;
}

void MaterialRegistry::Purge() {
    for (Entry* entry = sentinel.previous; entry != &sentinel;) {
        // Fetched first, because Remove gives the entry back to the pool.
        Entry* previous = entry->previous;
        if (entry->useCount == 0) Remove(entry);
        entry = previous;
    }
    // Numbering restarts only when the list is empty; while entries remain, live registrations
    // still look up their positions by the old numbers.
    if (count == 0) {
        total = 0;
        positions.clear();
    }
}

void MaterialRegistry::Update(float seconds) {
    for (RpSurfaceMat* material : animated) {
        RpMatUVAnim_AddTime(material, seconds);
        RpMatUVAnim_ApplyUpdate(material);
    }
}

// Only parameter-form animations can step: the matrix form's values are no
// angle, scales and offsets. Players copied the old scheme's callbacks when
// their animation was set, so each is set again where it stood.
void MaterialRegistry::PrepareMaterialUV(RpSurfaceMat* material) {
    // Materials whose style does not ask for stepping keep the scheme their animation came with.
    if (!RpMatUVAnim_HasAnims(material) || UVInterpolationOf(material) != kStepInterpolation)
        return;
    RtKeyScheme* step = RtKeyScheme_Find(FW_ID_UV_STEP_SCHEME);
    if (!step) return;
    for (int32_t slot = 0; slot < RP_UV_SLOTS; ++slot) {
        RtKeyPlayer* player = RpMatUVAnim_GetSlotPlayer(material, slot);
        if (!player || !player->anim) continue;
        RtKeyAnim* anim = player->anim;
        // An animation that already has the step scheme is let through, as another player may have
        // switched it while this one still needs setting again.
        if (anim->scheme->id != RT_UV_PARAM_SCHEME && anim->scheme != step) continue;
        anim->scheme = step;
        const float time = player->time;
        if (RtKeyPlayer_SetAnim(player, anim)) RtKeyPlayer_SetTime(player, time);
    }
}

uint32_t MaterialRegistry::GetSortIndex(int32_t registration) const {
    return registration >= 0 && size_t(registration) < positions.size()
               ? positions[size_t(registration)]
               : 0;
}

// -1 means the material is not listed, while 0 means it is listed but unused and will go at the
// next Purge.
int32_t MaterialRegistry::UseCount(const RpSurfaceMat* material) const {
    const auto found = map.find(material);
    return found == map.end() ? -1 : found->second->useCount;
}
