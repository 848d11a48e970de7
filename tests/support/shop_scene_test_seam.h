#pragma once
// The one way tests make a shop scene's situations that its behaviour
// reaches only over many steps: a level without a load, worlds and files of
// the test's own making, the characters it holds forgotten, pictures in
// place of the icons.

#include "engine/core/image/texture.h"
#include "game/shop/shop_scene.h"
#include "game/shop/shop_view.h"

class ShopSceneTestSeam {
public:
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
    // The right button turns the view's camera.
    static void StartRotating(ShopView& view) { view.rotating_ = 1; }
};
