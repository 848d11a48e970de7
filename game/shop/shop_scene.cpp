/*
 * Sets up and tears down what a shop scene owns, and passes sounds and clicked eggs to the parts
 * that handle them. ReleaseShared drops the shared models and effects, Unload empties the loaded
 * scene, and the destructor runs both in that order. Some steps, such as ending the UFO visit and
 * destroying the appliances, occur in both, so they must bear being run twice.
 */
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

// The pointer is taken by reference and nulled, so a second call does nothing.
void ShopScene::ReleaseFile(RWSfile*& file) {
    if (file) file->Release();
    file = nullptr;
}

ShopScene::ShopScene() = default;

ShopScene::ShopScene(Shop* owner) : shop_(owner) {}

ShopScene::~ShopScene() {
    ReleaseShared();
    // The derived view is already destroyed here, so this runs ShopScene's own Unload, not an
    // override.
    Unload(true);
}

bool ShopScene::Init(Shop* owner) {
    customers_.NoteForGame(nullptr, -1);
    shop_ = owner;
    sounds_.StartMurmur();
    assets_.LoadSharedModels();
    ufo_.Init();
    return true;
}

SoundInstance* ShopScene::PlaySound3D(const char* eventName, const RwVec3* position,
                                      float nearDistance, float farDistance, int loop) {
    // A shop mini-game has the speakers to itself.
    if (GetShopProcess().runningHost) return nullptr;
    return sounds_.Play(eventName, position, nearDistance, farDistance, loop != 0);
}

void ShopScene::ReleaseShared() {
    sounds_.StopMurmur();
    // The visit ends while the UFO's model is still held; ReleaseModel comes after it.
    EndUfoVisit();
    DestroyAppliances();
    assets_.ReleaseSharedModels();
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
    // A host playing in another shop's scene is left running.
    if (process.runningHost && process.runningHost->Scene() == this) {
        process.runningHost->CleanupGame();
        process.runningHost = nullptr;
    }
    ReleaseEffects();
    ClearMess();
    ufo_.EndBeam();
    eggs_.reset();
    cameras_.DropFollowCamera();
    // The selection is dropped before the customers are deleted, so it cannot be left pointing at
    // one of them.
    customers_.Select(nullptr);
    RemoveHenchman();
    RemoveCustomers();
    assets_.Shelves().Clear();
    doors_.Clear();
    staff_.DismissAll(!dropStaff);
    mess_.ReleaseTrashFile();
    assets_.ReleaseSceneFile();
    assets_.ReleaseKitchen();
    assets_.ClearTrayStack();
    DestroyAppliances();
    EndUfoVisit();
    // The worlds go only after the mess, characters and appliances that stand in them.
    assets_.ReleaseWorlds();
    grids_.ClearLocated();
    level_ = 0;
    assets_.ReleaseIcons();
    mess_.ReleaseDirtTextures();
    cameras_.Clear();
    return true;
}

void ShopScene::RemoveCustomers() {
    // ReleaseAll hands over the characters and they are deleted here; each leaves its world first,
    // so the world keeps no pointer to it.
    for (Patron* customer : customers_.ReleaseAll()) {
        TakeOutOfWorld(customer);
        delete customer;
    }
}

const std::vector<int32_t>& ShopScene::GetLevelList() const { return shop_->GetCurrentLevelList(); }

bool ShopScene::PickEgg() {
    // Kind 0 means no egg was clicked, and also covers a scene without eggs.
    const int32_t kind = eggs_ ? eggs_->PickClicked(cameras_.Current()) : 0;
    if (kind == 0) return false;
    shop_->AddToCurrentLevelList(kind);
    return true;
}
