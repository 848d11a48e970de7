// material_registry: one frame's material work of 4096 atomics in 4096
// clumps whose materials have 64 looks, each scrolling by a UV animation:
// the registry merged them, so its Update advances 64 shared materials, and
// each atomic's bucket key is its registration's position. Against every
// atomic advancing a material of its own, as without the registry. Figures:
// atomics brought up to date per second; bucket keys per second beside,
// against reading the same positions from a plain array.

#include <vector>

#include "bench/engine_session.h"
#include "bench/pair.h"
#include "engine/core/xform.h"
#include "engine/plugins/key_anim.h"
#include "engine/plugins/key_player.h"
#include "engine/plugins/mat_effect.h"
#include "engine/plugins/uv_anim.h"
#include "engine/plugins/uv_anim_store.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/material.h"
#include "engine/world/material_list.h"
#include "framework/scene/fw_records.h"
#include "framework/scene/layer_manager.h"
#include "framework/scene/material_registry.h"
#include "framework/scene/scene_clumps.h"
#include "tools/mkdata/scene_writers.h"

namespace bench {
namespace {

constexpr int32_t kLooks = 64;
constexpr float kFrame = 1.0f / 60.0f;

bool AttachFramework() {
    // The registry compares material effects too.
    return RtKeyAnim_PluginAttach() && RpMatUVAnim_Attach() && RpMatEffect_PluginAttach() &&
           RegisterFrameworkPlugins(
               {FW_ID_CLUMP, FW_ID_ATOMIC, FW_ID_GEOMETRY, FW_ID_MATERIAL, 0}) == 1;
}

// A material of the look scrolling by an animation of its own; null when
// one part cannot be made.
RpSurfaceMat* Scrolling(int32_t look) {
    RpSurfaceMat* material = RpSurfaceMat_Create();
    if (!material) return nullptr;
    RtKeyAnim* anim = mkdata::BuildScrollingUVAnim("scroll");
    const bool animated = anim && mkdata::AddUVAnim(material, anim);
    if (anim) RpUVAnimDictKind.release(anim);
    if (!animated) {
        RpSurfaceMat_Destroy(material);
        return nullptr;
    }
    material->colour = {uint8_t(16 * (look % 16)), uint8_t(16 * (look / 16)), 128, 255};
    return material;
}

// A clump of one atomic on the material, its only shared material.
RpClump* ClumpOf(RpSurfaceMat* material) {
    RpClump* clump = RpClump_Create();
    clump->xform = RwXform_Create();
    RpDrawable* atomic = RpDrawable_Create();
    RpDrawable_SetXform(atomic, clump->xform);
    RpGeomData* geometry = RpGeomData_Create(3, 1, 0);
    RpGeomData_SetTriangleMaterial(geometry, 0, material);
    RpGeomData_BuildMeshSet(geometry);
    RpDrawable_SetGeometry(atomic, geometry, 0);
    RpGeomData_Destroy(geometry);
    RpClump_AddDrawable(clump, atomic);
    RpSurfaceMatList_Append(&FwClumpData_Of(clump)->sharedMaterials, material);
    FwGeometryData_Of(atomic->geometry)->sharedMaterialIndex = 0;
    return clump;
}

struct RegistryScene {
    explicit RegistryScene(int32_t atomics) {
        for (int32_t i = 0; i < atomics; ++i) {
            RpSurfaceMat* registered = Scrolling(i % kLooks);
            RpSurfaceMat* own = Scrolling(i % kLooks);
            if (!registered || !own) {
                if (registered) RpSurfaceMat_Destroy(registered);
                if (own) RpSurfaceMat_Destroy(own);
                return;
            }
            RpClump* clump = ClumpOf(registered);
            RpSurfaceMat_Destroy(registered);
            LayerManager::SetupClump(clump);
            clumps.push_back(clump);
            registrations.push_back(FwGeometryData_Of(FirstGeometry(clump))->registryIndex);
            unshared.push_back(own);
        }
        // Later looks move earlier positions: read them once all are in.
        for (int32_t registration : registrations)
            positions.push_back(LayerManager::GetSortIndex(registration));
    }
    ~RegistryScene() {
        for (RpClump* clump : clumps) RpClump_Destroy(clump);
        for (RpSurfaceMat* material : unshared) RpSurfaceMat_Destroy(material);
    }
    static RpGeomData* FirstGeometry(RpClump* clump) {
        return CollectClumpAtomics(clump).front()->geometry;
    }
    std::vector<RpClump*> clumps;
    std::vector<int32_t> registrations;
    std::vector<uint32_t> positions;  // the same keys in a plain array, for the baseline
    std::vector<RpSurfaceMat*> unshared;
};

void MaterialRegistryFrame(benchmark::State& state, int64_t) {
    EngineSession session(Device::recording, 640, 480, AttachFramework);
    if (!session.Started() || !LayerManager::Init())
        return state.SkipWithError("engine did not start");
    const int32_t atomics = Smoke() ? 128 : 4096;
    {
        RegistryScene scene(atomics);
        MaterialRegistry* registry = LayerManager::GetMaterialRegistry();
        if (int32_t(scene.clumps.size()) != atomics || registry->EntryCount() != kLooks ||
            registry->AnimatedCount() != kLooks) {
            LayerManager::Shutdown();
            return state.SkipWithError("the looks were not merged");
        }
        uint64_t keySum = 0, plainSum = 0;
        auto update = [&] { registry->Update(kFrame); };
        auto keys = [&] {
            for (int32_t registration : scene.registrations)
                keySum += LayerManager::GetSortIndex(registration);
        };
        auto advanceEach = [&] {
            for (RpSurfaceMat* material : scene.unshared) {
                RpMatUVAnim_AddTime(material, kFrame);
                RpMatUVAnim_ApplyUpdate(material);
            }
        };
        auto plainKeys = [&] {
            for (uint32_t position : scene.positions) plainSum += position;
        };
        update();
        advanceEach();
        keys();
        plainKeys();
        const float shared =
            RpMatUVAnim_GetSlotPlayer(
                RegistryScene::FirstGeometry(scene.clumps[0])->matList.materials[0], 0)
                ->time;
        if (shared != RpMatUVAnim_GetSlotPlayer(scene.unshared[0], 0)->time || keySum != plainSum) {
            LayerManager::Shutdown();
            return state.SkipWithError("the registry and the baseline disagree");
        }
        PairClock materials, bucketKeys;
        for (auto _ : state) {
            state.SetIterationTime(materials.Engine(update));
            materials.Baseline(advanceEach);
            bucketKeys.Engine(keys);
            bucketKeys.Baseline(plainKeys);
        }
        benchmark::DoNotOptimize(keySum);
        benchmark::DoNotOptimize(plainSum);
        ReportRates(state, materials, atomics, "atomics/s|keys/s");
        const double iterations = double(state.iterations());
        state.counters["aside"] = atomics * iterations / bucketKeys.EngineSeconds();
        state.counters["asideBaseline"] = atomics * iterations / bucketKeys.BaselineSeconds();
    }
    LayerManager::Shutdown();
}

}  // namespace

void RegisterMaterialRegistryBenchmarks() {
    Register("material_registry", MaterialRegistryFrame, 0);
}

}  // namespace bench
