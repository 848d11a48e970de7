#pragma once
// What the scene loads and owns: the shop's scene file and its private world
// copy (the kitchen's from level 3) with their props and clumps, the shared
// product, tray, bag and mop models, the trays stacked after meals, the
// shelves and the thought and product icons.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/shop/scene_owners.h"
#include "game/shop/shelf_set.h"

class RWSfile;
class SceneModel;
struct RpClump;
struct RpWorld;
struct RwTex;

class ShopAssets {
public:
    static constexpr int32_t kThoughtIcons = 14;
    static constexpr int32_t kProductIcons = 44;
    // The trays a stack takes before it is full.
    static constexpr size_t kStackHeight = 5;

    // --- The level's files and worlds.
    const std::string& SceneName() const { return sceneName_; }
    RWSfile* SceneFile() const { return sceneFile_.get(); }
    RWSfile* KitchenFile() const { return kitchenFile_.get(); }
    RpWorld* World() const { return world_.get(); }
    RpWorld* KitchenWorld() const { return kitchenWorld_.get(); }
    // The named scene file from the folder; false when it has no world.
    bool LoadSceneFile(const char* folder, const std::string& name);
    // The copy finds its textures by name in the file's set, as the file's
    // own world did. False when the copy fails.
    bool CopyShopWorld();
    // The kitchen's file, its world copy and deep clones of its clumps in it.
    bool LoadKitchen(const char* fileName);
    // The scene file's named clumps (the eggs' aside) shown and animated.
    void LoadProps();
    const std::vector<SceneModelOwner>& Props() const { return props_; }
    void ReleaseSceneFile();
    void ReleaseKitchen();
    void ReleaseWorlds();

    // --- Models shared by every level.
    void LoadSharedModels();
    void ReleaseSharedModels();
    RpClump* TrayModel() const { return trayModel_.get(); }
    RpClump* BagModel() const { return bagModel_.get(); }
    RpClump* MopModel() const { return mopModel_.get(); }
    // Null when the product has no model.
    RpClump* FindProductModel(int productId) const;
    // The first model, by product id, whose name begins with the given
    // one; null for an empty name.
    RpClump* FindProductModelByName(const char* name) const;
    const std::map<int32_t, ClumpOwner>& ProductModels() const { return productModels_; }

    // --- Trays left on the stack; false, the tray still the caller's, when
    // the stack is full.
    bool StackTray(RpClump* tray);
    size_t StackedTrayCount() const { return stackedTrays_.size(); }
    RpClump* StackedTray(size_t index) const { return stackedTrays_[index].get(); }
    void ClearTrayStack() { stackedTrays_.clear(); }

    ShelfSet& Shelves() { return shelves_; }
    const ShelfSet& Shelves() const { return shelves_; }

    // --- Icons; null outside the table or when the picture did not load.
    void LoadIcons();
    void ReleaseIcons();
    RwTex* ThoughtIcon(int icon) const;
    RwTex* ProductIcon(int product) const;

private:
    friend class ShopSceneTestSeam;

    void LoadProductModels();

    std::string sceneName_;
    SceneFileOwner sceneFile_;
    SceneFileOwner kitchenFile_;
    // Declared before what lives in them, so they go after it.
    SceneWorldOwner world_;
    SceneWorldOwner kitchenWorld_;
    std::vector<SceneModelOwner> props_;
    std::vector<ClumpOwner> kitchenClumps_;
    std::vector<ClumpOwner> stackedTrays_;
    std::map<int32_t, ClumpOwner> productModels_;
    ClumpOwner trayModel_;
    ClumpOwner bagModel_;
    ClumpOwner mopModel_;
    ShelfSet shelves_;
    std::array<TextureOwner, kThoughtIcons> thoughtIcons_;
    std::array<TextureOwner, kProductIcons> productIcons_;
};
