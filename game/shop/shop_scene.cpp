#include "game/shop/shop_scene.h"

#include <new>

#include "engine/core/image/texture.h"
#include "engine/world/clump.h"
#include "engine/world/world.h"
#include "engine/world/world_membership.h"
#include "framework/app/sound_instance.h"
#include "framework/app/sound_interfaces.h"
#include "framework/scene/helper_camera.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_clumps.h"
#include "framework/scene/scene_names.h"
#include "game/model/game_services.h"
#include "game/model/game_tables.h"
#include "game/model/product_def.h"
#include "game/model/shop.h"
#include "game/shop/appliance.h"
#include "game/shop/camera_frame.h"
#include "game/shop/customer.h"
#include "game/shop/franchise_girl.h"
#include "game/shop/general_staff.h"
#include "game/shop/mini_game_host.h"
#include "game/shop/patron.h"
#include "game/shop/shop_eggs.h"
#include "game/shop/shop_process.h"
#include "game/shop/world_copy.h"

namespace {

constexpr char kProductsFile[] = "Food/Models/obj_food_products.rws";
constexpr char kTrayFile[] = "Misc/Models/obj_misc_foodtray.rws";
constexpr char kBagFile[] = "Misc/Models/obj_misc_takeoutbag.rws";
constexpr char kMopFile[] = "Girls/Models/obj_girl_mop.rws";

RpClump* FirstClump(const RWSfile* file) {
    return file && !file->clumps.empty() ? file->clumps.front() : nullptr;
}

// A clone of the file's first clump; the file's reference is dropped.
RpClump* CloneFirstClump(const char* fileName) {
    RWSfile* file = RWSfile::Load(fileName, 0);
    RpClump* clone = FirstClump(file) ? RpClump_Clone(FirstClump(file)) : nullptr;
    if (file) file->Release();
    return clone;
}

void ReleaseTextures(RwTex** textures, int count) {
    for (int i = 0; i < count; ++i) {
        if (textures[i]) RwTex_Release(textures[i]);
        textures[i] = nullptr;
    }
}

}  // namespace

void ShopScene::ReleaseFile(RWSfile*& file) {
    if (file) file->Release();
    file = nullptr;
}

ShopScene::ShopScene() = default;

ShopScene::~ShopScene() {
    ReleaseShared();
    Unload(true);
}

bool ShopScene::Init(Shop* owner) {
    participantId = -1;
    shop = owner;
    sounds_.StartMurmur();
    LoadProductModels();
    ufo_.Init();
    trayModel = CloneFirstClump(kTrayFile);
    bagModel = CloneFirstClump(kBagFile);
    mopModel = CloneFirstClump(kMopFile);
    return true;
}

void ShopScene::LoadProductModels() {
    DestroyProductModels();
    RWSfile* file = RWSfile::Load(kProductsFile, 0);
    if (!file) return;
    for (RpClump* clump : file->clumps) {
        const char* frameName = GetClumpNameOrEmpty(clump);
        for (int id = 0; id < kProductIcons; ++id) {
            const ProductDef* product = GetProductDef(id);
            if (!product || product->clump != frameName || productModels.count(id)) continue;
            if (RpClump* clone = RpClump_Clone(clump)) productModels[id] = clone;
        }
    }
    file->Release();
}

void ShopScene::DestroyProductModels() {
    for (auto& entry : productModels) DestroyClumpInWorld(entry.second);
    productModels.clear();
}

SoundInstance* ShopScene::PlaySound3D(const char* eventName, const RwVec3* position,
                                      float nearDistance, float farDistance, int loop) {
    // A shop mini-game has the speakers to itself.
    if (GetShopProcess().runningHost) return nullptr;
    return sounds_.Play(eventName, position, nearDistance, farDistance, loop != 0);
}

void ShopScene::ReleaseShared() {
    sounds_.StopMurmur();
    EndUfoVisit();
    DestroyAppliances();
    DestroyProductModels();
    DestroyClumpInWorld(trayModel);
    DestroyClumpInWorld(bagModel);
    DestroyClumpInWorld(mopModel);
    ufo_.ReleaseModel();
    eggs_.reset();
    ReleaseEffects();
}

void ShopScene::ReleaseEffects() {
    mess_.ReleaseCrumbs();
    appliances_.ReleaseEffects();
}

bool ShopScene::Unload(bool dropStaff) {
    // A menu about this scene would keep reading what goes now.
    if (ContextMenuIsAbout(this)) GetGameServices().contextMenuClose();
    // A game running in this shop ends without its end-of-game steps.
    ShopProcess& process = GetShopProcess();
    if (process.runningHost && process.runningHost->Scene() == this) {
        process.runningHost->CleanupGame();
        process.runningHost = nullptr;
    }
    ReleaseEffects();
    ClearMess();
    ufo_.EndBeam();
    eggs_.reset();
    cameras_.DropFollowCamera();
    selectedActor = nullptr;
    RemoveHenchman();
    RemoveActors(customers);
    servePoints.clear();
    shelves.Clear();
    entrances.clear();
    doors_.Clear();
    testLocators.clear();
    KeepStaff(dropStaff);
    mess_.ReleaseTrashFile();
    if (sceneFile) {
        for (SceneModel* prop : props) {
            if (RpWorld* in = prop->clump ? RpClump_GetWorld(prop->clump) : nullptr)
                RpWorld_RemoveClump(in, prop->clump);
            delete prop;
        }
        props.clear();
        ReleaseFile(sceneFile);
    }
    for (RpClump*& clump : kitchenClumps) DestroyClumpInWorld(clump);
    kitchenClumps.clear();
    ReleaseFile(kitchenFile);
    for (RpClump*& tray : stackedTrays) DestroyClumpInWorld(tray);
    stackedTrays.clear();
    DestroyAppliances();
    EndUfoVisit();
    DestroySceneWorld(world);
    world = nullptr;
    DestroySceneWorld(kitchenWorld);
    kitchenWorld = nullptr;
    tables.clear();
    level = 0;
    ReleaseTextures(thoughtIcons, kThoughtIcons);
    ReleaseTextures(productIcons, kProductIcons);
    mess_.ReleaseDirtTextures();
    cameras_.Clear();
    return true;
}

template <class T>
void ShopScene::RemoveActors(std::vector<T*>& actors) {
    for (T* actor : actors) {
        TakeOutOfWorld(actor);
        delete actor;
    }
    actors.clear();
}

void ShopScene::KeepStaff(bool dropStaff) {
    keptGirlIds.clear();
    keptStaffIds.clear();
    if (!dropStaff) {
        for (const Zinnet* girl : franchiseStaff) keptGirlIds.push_back(girl->RecordId());
        for (const GeneralStaff* member : generalStaff) keptStaffIds.push_back(member->RecordId());
    }
    RemoveActors(franchiseStaff);
    RemoveActors(generalStaff);
    leadGirl = nullptr;
    leadStaff = nullptr;
}

bool ShopScene::PickEgg() {
    const int32_t kind = eggs_ ? eggs_->PickClicked(cameras_.Current()) : 0;
    if (kind == 0) return false;
    shop->AddToCurrentLevelList(kind);
    return true;
}
