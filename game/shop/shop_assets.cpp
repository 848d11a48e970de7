/*
 * Loads what a shop scene is built from and owns it until the matching release. The scene file
 * comes first: copying the shop's world and loading the props read it without a check, and the
 * props also need the copied world to stand in. The kitchen is loaded from its own file into a
 * second world. Product models, tray, bag, mop and icons are independent of the scene and have
 * their own load and release. Lookups lend pointers that the owners keep, and answer null for what
 * was not loaded.
 */
#include "game/shop/shop_assets.h"

#include <cstring>
#include <new>

#include "engine/core/image/texture.h"
#include "engine/core/image/texture_set.h"
#include "engine/world/clump.h"
#include "engine/world/world.h"
#include "engine/world/world_membership.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_clumps.h"
#include "framework/scene/scene_model.h"
#include "framework/scene/scene_names.h"
#include "game/model/game_tables.h"
#include "game/model/product_def.h"
#include "game/shop/shop_eggs.h"
#include "game/shop/shop_names.h"
#include "game/shop/world_copy.h"

namespace {

constexpr char kProductsFile[] = "Food/Models/obj_food_products.rws";
constexpr char kTrayFile[] = "Misc/Models/obj_misc_foodtray.rws";
constexpr char kBagFile[] = "Misc/Models/obj_misc_takeoutbag.rws";
constexpr char kMopFile[] = "Girls/Models/obj_girl_mop.rws";

RpClump* FirstClumpIn(const RWSfile* file) {
    return file && !file->clumps.empty() ? file->clumps.front() : nullptr;
}

// A clone of the file's first clump; the file's reference is dropped.
RpClump* CloneFirstClump(const char* fileName) {
    const SceneFileOwner file(RWSfile::Load(fileName, 0));
    return FirstClumpIn(file.get()) ? RpClump_Clone(FirstClumpIn(file.get())) : nullptr;
}

// A table entry without a name means no icon, so no read is attempted.
RwTex* ReadIcon(const std::string& name) {
    return name.empty() ? nullptr : RwTex_Read(name.c_str(), nullptr);
}

}  // namespace

bool ShopAssets::LoadSceneFile(const char* folder, const std::string& name) {
    sceneName_ = name;
    sceneFile_.reset(RWSfile::Load((folder + sceneName_ + ".rws").c_str(), 0));
    // A file without a world answers false but stays held until ReleaseSceneFile or the next load.
    return sceneFile_ && !sceneFile_->worlds.empty();
}

bool ShopAssets::CopyShopWorld() {
    // The current texture set is global state. The file's last set is made current so that
    // textures looked up during the copy come from it, and the previous one is restored whether or
    // not the copy succeeded.
    RwTexSet* previous = RwTexSet_GetCurrent();
    if (!sceneFile_->textureSets.empty()) RwTexSet_MakeCurrent(sceneFile_->textureSets.back());
    world_.reset(CopySceneWorld(sceneFile_->worlds.front()));
    RwTexSet_MakeCurrent(previous);
    return world_ != nullptr;
}

// A failure part way keeps what was loaded so far; ReleaseKitchen and ReleaseWorlds drop it.
bool ShopAssets::LoadKitchen(const char* fileName) {
    kitchenFile_.reset(RWSfile::Load(fileName, 0));
    if (!kitchenFile_ || kitchenFile_->worlds.empty()) return false;
    kitchenWorld_.reset(CopySceneWorld(kitchenFile_->worlds.front()));
    if (!kitchenWorld_) return false;
    for (RpClump* clump : kitchenFile_->clumps) {
        ClumpOwner clone(CloneClumpDeep(clump));
        if (!clone) return false;
        RpWorld_AddClump(kitchenWorld_.get(), clone.get());
        kitchenClumps_.push_back(std::move(clone));
    }
    return true;
}

void ShopAssets::LoadProps() {
    for (const auto& named : sceneFile_->clumpMap) {
        // The eggs take their own objects: a found one is not shown.
        if (ShopEggs::IsEggName(named.first)) continue;
        SceneModelOwner prop(new (std::nothrow) SceneModel);
        // A prop that cannot be set up is skipped and the others still load.
        if (!prop || !prop->Init(named.second)) continue;
        // Clump and animation are paired by having the same name in the file's two maps; a prop
        // without a partner just stands still.
        const auto anim = sceneFile_->animationMap.find(named.first);
        if (anim != sceneFile_->animationMap.end()) {
            prop->AddAnim(named.first, anim->second);
            SceneModel::PlayRequest play;
            play.name = LowerCase(named.first);
            play.loop = 1;
            play.fadeInTime = 1.0f;
            play.fadeOutTime = 1.0f;
            prop->PlayAnim(play);
        }
        RpWorld_AddClump(world_.get(), prop->clump);
        props_.push_back(std::move(prop));
    }
}

void ShopAssets::ReleaseSceneFile() {
    // The props go before the file, since they were set up from its clumps and animations.
    props_.clear();
    sceneFile_.reset();
}

void ShopAssets::ReleaseKitchen() {
    // The same order as for the scene: clones first, then the file they were made from.
    kitchenClumps_.clear();
    kitchenFile_.reset();
}

void ShopAssets::ReleaseWorlds() {
    world_.reset();
    kitchenWorld_.reset();
}

void ShopAssets::LoadSharedModels() {
    LoadProductModels();
    trayModel_.reset(CloneFirstClump(kTrayFile));
    bagModel_.reset(CloneFirstClump(kBagFile));
    mopModel_.reset(CloneFirstClump(kMopFile));
}

void ShopAssets::LoadProductModels() {
    // Emptied first, so a missing file leaves no models from an earlier load.
    productModels_.clear();
    const SceneFileOwner file(RWSfile::Load(kProductsFile, 0));
    if (!file) return;
    for (RpClump* clump : file->clumps) {
        const char* frameName = GetClumpNameOrEmpty(clump);
        // The search goes on after a match, because several products may name the same clump and
        // each gets its own clone. When two clumps carry one name, the first in the file wins.
        for (int id = 0; id < kProductIcons; ++id) {
            const ProductDef* product = GetProductDef(id);
            if (!product || product->clump != frameName || productModels_.count(id)) continue;
            // Stored only when the clone exists, so the map holds no null models and the search by
            // name can read each one.
            if (RpClump* clone = RpClump_Clone(clump)) productModels_[id].reset(clone);
        }
    }
}

void ShopAssets::ReleaseSharedModels() {
    productModels_.clear();
    trayModel_.reset();
    bagModel_.reset();
    mopModel_.reset();
}

RpClump* ShopAssets::FindProductModel(int productId) const {
    const auto found = productModels_.find(productId);
    return found == productModels_.end() ? nullptr : found->second.get();
}

// Matches by prefix: "pie" also finds a clump named "pie_cherry", whichever the map reaches first.
// An empty name would match everything, so it is refused.
RpClump* ShopAssets::FindProductModelByName(const char* name) const {
    const size_t length = name ? std::strlen(name) : 0;
    if (length == 0) return nullptr;
    for (const auto& [id, model] : productModels_)
        if (std::strncmp(GetClumpNameOrEmpty(model.get()), name, length) == 0) return model.get();
    return nullptr;
}

bool ShopAssets::StackTray(RpClump* tray) {
    // A full stack refuses the tray and leaves it with the caller.
    if (stackedTrays_.size() >= kStackHeight) return false;
    stackedTrays_.emplace_back(tray);
    return true;
}

void ShopAssets::LoadIcons() {
    const GameTables& tables = GetGameTables();
    for (int i = 0; i < kThoughtIcons; ++i)
        thoughtIcons_[size_t(i)].reset(ReadIcon(tables.thoughtBubbles[i]));
    for (int i = 0; i < kProductIcons; ++i) {
        const ProductDef* product = GetProductDef(i);
        // Reset even without a product, so loading again leaves no old icon in the slot.
        productIcons_[size_t(i)].reset(product ? ReadIcon(product->texture) : nullptr);
    }
}

void ShopAssets::ReleaseIcons() {
    for (TextureOwner& icon : thoughtIcons_) icon.reset();
    for (TextureOwner& icon : productIcons_) icon.reset();
}

// Out of range numbers such as -1 answer null, so callers may pass them unchecked.
RwTex* ShopAssets::ThoughtIcon(int icon) const {
    return icon >= 0 && icon < kThoughtIcons ? thoughtIcons_[size_t(icon)].get() : nullptr;
}

RwTex* ShopAssets::ProductIcon(int product) const {
    return product >= 0 && product < kProductIcons ? productIcons_[size_t(product)].get() : nullptr;
}
