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

constexpr char kCrowdSound[] = "Characters/group_people1";
constexpr char kProductsFile[] = "Food/Models/obj_food_products.rws";
constexpr char kUfoFile[] = "MiniGames/Models/obj_mini_ufo.rws";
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

template <class T>
void DeleteAll(std::vector<T*>& list) {
    for (T* item : list) delete item;
    list.clear();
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
    if (gSoundInterface) crowdSound = gSoundInterface->LoadSound(kCrowdSound, false);
    if (crowdSound) {
        crowdSound->SetVolume(0.0f);
        crowdSound->PlayLooped();
    }
    LoadProductModels();
    if (RWSfile* ufo = RWSfile::Load(kUfoFile, 0)) {
        if (FirstClump(ufo)) ufoModel.Init(FirstClump(ufo));
        ufo->Release();
    }
    beamProgress = 0.0f;
    ufoPopupOpen = 0;
    ufoPopupClose = 1;
    abductionCountdown = 0.0f;
    visitProgress = 0.0f;
    abductionTimer = 0.0f;
    trayModel = CloneFirstClump(kTrayFile);
    bagModel = CloneFirstClump(kBagFile);
    mopModel = CloneFirstClump(kMopFile);
    ufoSound = nullptr;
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

void ShopScene::ReleaseShared() {
    SoundInstance_Release(crowdSound);
    EndUfoVisit();
    DestroyAppliances();
    DestroyProductModels();
    DestroyClumpInWorld(trayModel);
    DestroyClumpInWorld(bagModel);
    DestroyClumpInWorld(mopModel);
    ufoModel.Release();
    eggs.reset();
    ReleaseEffects();
}

void ShopScene::ReleaseEffects() {
    ReleaseFile(crumbFile);
    ReleaseFile(brokenFile);
    if (steamModel) {
        if (steamModel->clump) {
            if (RpWorld* in = RpClump_GetWorld(steamModel->clump))
                RpWorld_RemoveClump(in, steamModel->clump);
        }
        delete steamModel;
        steamModel = nullptr;
    }
    DestroyClumpInWorld(cookingFood);
}

bool ShopScene::Unload(bool dropStaff) {
    // A menu about this scene would keep reading what goes now.
    if (ContextMenuIsAbout(this)) GetGameServices().contextMenuClose();
    // A game running in this shop ends without its end-of-game steps.
    ShopProcess& process = GetShopProcess();
    if (process.runningHost && process.runningHost->scene == this) {
        process.runningHost->CleanupGame();
        process.runningHost = nullptr;
    }
    ReleaseEffects();
    ClearMess();
    beamedCustomer = nullptr;
    eggs.reset();
    if (followCamera) {
        if (RpWorld* in = RwCamera_GetWorld(followCamera->camera))
            RpWorld_RemoveCamera(in, followCamera->camera);
        delete followCamera;
        followCamera = nullptr;
    }
    followActive = 0;
    selectedActor = nullptr;
    RemoveHenchman();
    RemoveActors(customers);
    servePoints.clear();
    shelves.Clear();
    entrances.clear();
    doors.clear();
    testLocators.clear();
    KeepStaff(dropStaff);
    ReleaseFile(trashFile);
    if (sceneFile) {
        delete robberyCamera;
        robberyCamera = nullptr;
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
    ReleaseTextures(dirtTextures, kDirtTextures);
    currentCamera = nullptr;
    DeleteAll(shopCameras);
    DeleteAll(kitchenCameras);
    currentShopView = 0;
    currentKitchenView = 0;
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
    const int32_t kind = eggs ? eggs->PickClicked(currentCamera) : 0;
    if (kind == 0) return false;
    shop->AddToCurrentLevelList(kind);
    return true;
}
