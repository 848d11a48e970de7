#pragma once
// The one way the tests reach into a shop scene and its parts, for the
// situations its behaviour cannot reach in a few steps. Each function is
// named after the situation it makes.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/image/texture.h"
#include "framework/scene/helper_camera.h"
#include "framework/scene/scene_names.h"
#include "game/shop/shop_scene.h"
#include "tests/support/shop/shop_door_test_seam.h"

class ShopSceneTestSeam {
public:
    // The murmur plays through the test's sound, which stays the test's:
    // StopListeningToMurmur hands it back before the test's sound goes.
    static void ListenToMurmurThrough(ShopScene& scene, SoundInstance* sound) {
        scene.sounds_.murmur_.reset(sound);
    }
    static void StopListeningToMurmur(ShopScene& scene) {
        static_cast<void>(scene.sounds_.murmur_.release());
    }

    // The shop keeps only its first doors (none with 0); ReadDoors brings
    // them all back.
    static void KeepFirstDoors(ShopScene& scene, size_t count) {
        std::vector<ShopDoor>& doors = scene.doors_.doors_;
        if (doors.size() <= count) return;
        for (ShopDoor& door : doors)
            if (door.Linked() >= doors.data() + count) ShopDoorTestSeam::StandAlone(door);
        doors.erase(doors.begin() + std::ptrdiff_t(count), doors.end());
    }
    // The named leaf alone, its partner dropped.
    static ShopDoor* KeepOnlyDoor(ShopScene& scene, const char* name) {
        std::vector<ShopDoor>& doors = scene.doors_.doors_;
        for (ShopDoor& door : doors) ShopDoorTestSeam::StandAlone(door);
        std::erase_if(doors, [name](const ShopDoor& door) {
            return std::strcmp(GetClumpNameOrEmpty(door.Clump()), name) != 0;
        });
        return doors.empty() ? nullptr : &doors.front();
    }

    // The saucer fading in, at that progress (1 there, 0 gone).
    static void UfoArriving(ShopScene& scene, float progress) {
        scene.ufo_.visitProgress_ = progress;
    }
    // The beam that far on its way (0: no beam).
    static void UfoBeaming(ShopScene& scene, float progress) {
        scene.ufo_.beamProgress_ = progress;
    }
    // The customer captured for that long (null and 0: nobody).
    static void UfoCapturing(ShopScene& scene, Patron* customer, float seconds) {
        scene.ufo_.beamedCustomer_ = customer;
        scene.ufo_.abductionTimer_ = seconds;
    }
    // The next attempt is due at the next update.
    static void UfoTriesNow(ShopScene& scene) { scene.ufo_.abductionCountdown_ = 0.0f; }

    // Where the saucer is between its waypoints.
    struct UfoLeg {
        int32_t from;
        int32_t to;
        float progress;  // past 1 the next update chooses a leg
        float rate;
        float countdown;  // to the next attempt
    };
    static UfoLeg UfoLegOf(const ShopScene& scene) {
        const ShopUfo& ufo = scene.ufo_;
        return {ufo.prevWaypoint_, ufo.curWaypoint_, ufo.moveProgress_, ufo.moveRate_,
                ufo.abductionCountdown_};
    }

    // Mess laid as it is, without the floor's marks.
    static void LayMessDecal(ShopScene& scene, int32_t key, MessDecal decal = {}) {
        scene.mess_.decals_[key] = std::move(decal);
    }
    static void LayMessOfKind(ShopScene& scene, int32_t key, int32_t kind) {
        scene.mess_.decals_[key] = MessDecal(0, 0, kind, MessDecal::kFadingIn, {});
    }
    static void LayTrash(ShopScene& scene, int32_t key, TrashObject trash = {}) {
        scene.mess_.trash_[key] = std::move(trash);
    }
    // The records forgotten, what they hold left to the test.
    static void ForgetMess(ShopScene& scene) {
        scene.mess_.decals_.clear();
        scene.mess_.trash_.clear();
    }
    static void ForgetTrash(ShopScene& scene, int32_t key) { scene.mess_.trash_.erase(key); }

    // The kitchen has that one appliance spot.
    static void OnlyKitchenSpot(ShopScene& scene, int32_t facilityType, const RwXformMatrix& at) {
        scene.appliances_.kitchenSpots_ = {{facilityType, at}};
    }

    // The scene's views are copies of these frames (their cameras the
    // test's).
    static void GiveCameraViews(ShopScene& scene, const std::vector<CameraFrame>& shop,
                                const std::vector<CameraFrame>& kitchen) {
        ShopCameras& cameras = scene.cameras_;
        cameras.shopViews_.clear();
        cameras.kitchenViews_.clear();
        for (const CameraFrame& frame : shop)
            cameras.shopViews_.push_back(std::make_unique<CameraFrame>(frame));
        for (const CameraFrame& frame : kitchen)
            cameras.kitchenViews_.push_back(std::make_unique<CameraFrame>(frame));
    }
    // That view of the shop's or the kitchen's list current, the camera
    // shown the given one.
    static void ShowCameraView(ShopScene& scene, bool kitchen, int32_t index, RwCamera* shown) {
        ShopCameras& cameras = scene.cameras_;
        cameras.kitchenView_ = kitchen;
        (kitchen ? cameras.currentKitchenView_ : cameras.currentShopView_) = index;
        cameras.current_ = shown;
    }
    // The kitchen's views are the active ones, or the shop's again.
    static void LookIntoKitchen(ShopScene& scene, bool kitchen) {
        scene.cameras_.kitchenView_ = kitchen;
    }
    // The follow camera runs after a character that is not there.
    static void FollowLostTarget(ShopScene& scene) {
        scene.cameras_.following_ = true;
        if (scene.cameras_.follow_) scene.cameras_.follow_->SetName("nobody");
    }

    // The level the grids and placement read, without loading it.
    static void AtLevel(ShopScene& scene, int32_t level) { scene.level_ = level; }
    // The scene shows that shop (borrowed) without Init's models.
    static void ShowingShop(ShopScene& scene, Shop* shop) { scene.shop_ = shop; }
    // Worlds and files the scene takes over as a load would.
    static void TakeWorld(ShopScene& scene, RpWorld* world) { scene.assets_.world_.reset(world); }
    static void TakeSceneFile(ShopScene& scene, RWSfile* file) {
        scene.assets_.sceneFile_.reset(file);
    }
    // The shop's own world stands in for a kitchen until EndKitchenStandIn.
    static void ShopWorldAsKitchen(ShopScene& scene) {
        scene.assets_.kitchenWorld_.reset(scene.World());
    }
    static void EndKitchenStandIn(ShopScene& scene) {
        static_cast<void>(scene.assets_.kitchenWorld_.release());
    }
    // The tray model gone, as when its file did not load.
    static void WithoutTrayModel(ShopScene& scene) { scene.assets_.trayModel_.reset(); }
    // The icons draw the test's picture (each holds a reference of it).
    static void ShowThoughtIconAs(ShopScene& scene, int icon, RwTex* picture) {
        ++picture->refCount;
        scene.assets_.thoughtIcons_[size_t(icon)].reset(picture);
    }
    static void ShowProductIconAs(ShopScene& scene, int product, RwTex* picture) {
        ++picture->refCount;
        scene.assets_.productIcons_[size_t(product)].reset(picture);
    }
    // Characters the test made and deletes itself: no longer the scene's,
    // nothing selected or leading.
    static void ForgetCharacters(ShopScene& scene) {
        scene.staff_.girls_.clear();
        scene.staff_.general_.clear();
        scene.staff_.leadGirl_ = nullptr;
        scene.staff_.leadStaff_ = nullptr;
        scene.customers_.customers_.clear();
        scene.customers_.characters_.clear();
        scene.customers_.selected_ = nullptr;
    }
    // This update is the one of 256 that marks the shop.
    static void MakeUpdateTick(ShopScene& scene, bool on) { scene.SetUpdateTick(on); }
};
