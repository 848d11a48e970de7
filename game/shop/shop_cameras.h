#pragma once
// The scene's cameras: the shop's and the kitchen's views read from the
// scene files (their frames owned here, their cameras by the worlds'
// clumps), which view is shown, the follow camera gliding after a
// character, and the cameras the mini-games take out of the views.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/bounds.h"
#include "engine/core/matrix.h"
#include "game/shop/camera_frame.h"

class Actor;
class HelperCamera;
struct RpWorld;
struct RwCamera;
struct RwSurface;

class ShopCameras {
public:
    using Frames = std::vector<std::unique_ptr<CameraFrame>>;

    ShopCameras();
    ShopCameras(const ShopCameras&) = delete;
    ShopCameras& operator=(const ShopCameras&) = delete;
    ~ShopCameras();

    // --- The views. The cameras of the world's clumps ("Kitch" ones the
    // kitchen's), clipped at the diagonal of the shop world's box.
    void Collect(RpWorld* source, const RwBounds3& shopBox);
    // The mini-games' ("ratCam", "robCam") taken out, the shop's sorted by
    // name, the first shown. False without shop views.
    bool Arrange();
    Frames* EditShopViews() { return &shopViews_; }
    Frames* EditKitchenViews() { return &kitchenViews_; }
    const Frames& ShopViews() const { return shopViews_; }
    const Frames& KitchenViews() const { return kitchenViews_; }
    // No views, nothing shown, the mini-games' cameras gone.
    void Clear();

    // --- The view shown.
    RwCamera* Current() const { return current_; }
    void Show(RwCamera* camera) { current_ = camera; }
    bool KitchenShown() const { return kitchenView_; }
    // The current view's place in the shop's list and in the kitchen's.
    int32_t ShopViewIndex() const { return currentShopView_; }
    int32_t KitchenViewIndex() const { return currentKitchenView_; }
    // The shop's views again, for a level just loaded.
    void ShowShop() { kitchenView_ = false; }
    // The current frame of the active list, null when out of range.
    CameraFrame* CurrentFrame() const;
    // The view after the current one (wrapping), null without views.
    CameraFrame* PeekNext() const;
    // Stops following; another camera gives way to the current shop view
    // without advancing.
    void Next();
    // Between the shop and the kitchen views; nothing without kitchen views.
    void ToggleKitchen();

    // --- The follow camera, in the shop world.
    void MakeFollowCamera(RpWorld* world);
    void DropFollowCamera();
    HelperCamera* FollowCamera() const { return follow_.get(); }
    bool Following() const { return following_; }
    void StopFollowing() { following_ = false; }
    // The glide starts afresh at the next update, from the view that was
    // current; false without a follow camera.
    bool Follow(Actor* actor);

    // --- Taken out of the views for the mini-games.
    const CameraFrame* RobberyCamera() const { return robberyCamera_.get(); }
    const RwXformMatrix& RatCamMatrix() const { return ratCamMatrix_; }

private:
    friend class ShopSceneTestSeam;

    // The follow camera leaves its world with its helper.
    struct FollowRelease {
        void operator()(HelperCamera* follow) const;
    };

    void TakeMiniGameCameras();
    const Frames& Active() const { return kitchenView_ ? kitchenViews_ : shopViews_; }
    int32_t& ActiveIndex() { return kitchenView_ ? currentKitchenView_ : currentShopView_; }
    int32_t ActiveIndex() const { return kitchenView_ ? currentKitchenView_ : currentShopView_; }

    Frames shopViews_;
    Frames kitchenViews_;
    int32_t currentShopView_ = 0;
    int32_t currentKitchenView_ = 0;
    bool kitchenView_ = false;
    RwCamera* current_ = nullptr;  // borrowed
    std::unique_ptr<HelperCamera, FollowRelease> follow_;
    bool following_ = false;
    std::unique_ptr<CameraFrame> robberyCamera_;
    RwXformMatrix ratCamMatrix_{};
};
