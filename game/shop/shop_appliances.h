#pragma once
// The scene's installed appliances by facility, the kitchen spots of those
// standing in the kitchen, whether their reflections need rendering again,
// and the effects they share: the breakdown's sparks, the grill's food and
// its steam. The scene installs, repairs and removes them.

#include <cstdint>
#include <map>
#include <memory>

#include "engine/core/matrix.h"
#include "framework/scene/resource_owners.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_clumps.h"
#include "framework/scene/scene_model.h"

class Appliance;
struct FacilityDef;
struct RpClump;

class ShopAppliances {
public:
    using List = std::map<const FacilityDef*, std::unique_ptr<Appliance>>;

    ShopAppliances();
    ShopAppliances(const ShopAppliances&) = delete;
    ShopAppliances& operator=(const ShopAppliances&) = delete;
    ~ShopAppliances();

    const List& All() const { return appliances_; }
    bool Has(const FacilityDef* facility) const { return appliances_.count(facility) != 0; }
    // The first of the facility type, null when none.
    Appliance* Find(int32_t facilityType) const;
    // Shown from now on; the reflections need rendering again.
    void Add(const FacilityDef* facility, std::unique_ptr<Appliance> appliance);
    void Remove(const FacilityDef* facility);
    // Every appliance and kitchen spot gone.
    void Clear();

    // Where the kitchen's appliances stand, by facility type.
    const std::map<int32_t, RwXformMatrix>& KitchenSpots() const { return kitchenSpots_; }
    void AddKitchenSpot(int32_t facilityType, const RwXformMatrix& at) {
        kitchenSpots_[facilityType] = at;
    }
    void RemoveKitchenSpot(int32_t facilityType) { kitchenSpots_.erase(facilityType); }

    // The worlds or the appliances changed: the reflections are rendered
    // again by the next frame drawn.
    void MarkEnvMapsDirty() { envMapsDirty_ = true; }
    // True once after they were marked.
    bool TakeEnvMapsDirty();
    bool EnvMapsDirty() const { return envMapsDirty_; }

    // The shared effects; each may be missing.
    void LoadEffects();
    void ReleaseEffects();
    RWSfile* BrokenFile() const { return brokenFile_.get(); }
    RpClump* CookingFood() const { return cookingFood_.get(); }
    SceneModel* Steam() const { return steam_.get(); }

private:
    friend class ShopSceneTestSeam;

    // The steam leaves its world with its model.
    struct SteamRelease {
        void operator()(SceneModel* steam) const;
    };

    List appliances_;
    std::map<int32_t, RwXformMatrix> kitchenSpots_;
    bool envMapsDirty_ = false;
    SceneFileOwner brokenFile_;
    ClumpOwner cookingFood_;
    std::unique_ptr<SceneModel, SteamRelease> steam_;
};
