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
#include "game/model/shop.h"
#include "game/shop/appliance.h"
#include "game/shop/camera_frame.h"
#include "game/shop/customer.h"
#include "game/shop/general_staff.h"
#include "game/shop/mini_game_host.h"
#include "game/shop/patron.h"
#include "game/shop/shop_eggs.h"
#include "game/shop/shop_process.h"
#include "game/shop/zinnet.h"

namespace {

constexpr char kCrowdSound[] = "Characters/group_people1";
constexpr char kUfoFile[] = "MiniGames/Models/obj_mini_ufo.rws";

RpClump* FirstClump(const RWSfile* file) {
    return file && !file->clumps.empty() ? file->clumps.front() : nullptr;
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

ShopScene::ShopScene(Shop* owner) : shop_(owner) {}

ShopScene::~ShopScene() {
    ReleaseShared();
    Unload(true);
}

bool ShopScene::Init(Shop* owner) {
    customers_.NoteForGame(nullptr, -1);
    shop_ = owner;
    if (gSoundInterface) crowdSound = gSoundInterface->LoadSound(kCrowdSound, false);
    if (crowdSound) {
        crowdSound->SetVolume(0.0f);
        crowdSound->PlayLooped();
    }
    assets_.LoadSharedModels();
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
    ufoSound = nullptr;
    return true;
}

void ShopScene::ReleaseShared() {
    SoundInstance_Release(crowdSound);
    EndUfoVisit();
    DestroyAppliances();
    assets_.ReleaseSharedModels();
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
    customers_.Select(nullptr);
    RemoveHenchman();
    RemoveCustomers();
    assets_.Shelves().Clear();
    doors.clear();
    staff_.DismissAll(!dropStaff);
    ReleaseFile(trashFile);
    if (assets_.SceneFile()) {
        delete robberyCamera;
        robberyCamera = nullptr;
        assets_.ReleaseSceneFile();
    }
    assets_.ReleaseKitchen();
    assets_.ClearTrayStack();
    DestroyAppliances();
    EndUfoVisit();
    assets_.ReleaseWorlds();
    grids_.ClearLocated();
    level_ = 0;
    assets_.ReleaseIcons();
    ReleaseTextures(dirtTextures, kDirtTextures);
    currentCamera = nullptr;
    DeleteAll(shopCameras);
    DeleteAll(kitchenCameras);
    currentShopView = 0;
    currentKitchenView = 0;
    return true;
}

void ShopScene::RemoveCustomers() {
    for (Patron* customer : customers_.ReleaseAll()) {
        TakeOutOfWorld(customer);
        delete customer;
    }
}

const std::vector<int32_t>& ShopScene::GetLevelList() const { return shop_->GetCurrentLevelList(); }

bool ShopScene::PickEgg() {
    const int32_t kind = eggs ? eggs->PickClicked(currentCamera) : 0;
    if (kind == 0) return false;
    shop_->AddToCurrentLevelList(kind);
    return true;
}
