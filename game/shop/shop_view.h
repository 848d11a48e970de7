#pragma once
// The screen of one owned shop (id 0x2000 + its view index) and, through its
// second base, that shop's simulation scene: it ticks the scene on every
// update while active, draws it through the current camera while shown,
// turns, tilts, zooms and blends the cameras, hands clicks to the context
// menu or the UFO popup, plays the district ambience and mutes the scene's
// sounds while hidden.

#include <cstdint>
#include <string>

#include "framework/app/sound_instance.h"
#include "framework/scene/particle_emitter.h"
#include "framework/scene/resource_owners.h"
#include "game/model/shop_view.h"
#include "game/shop/camera_blend.h"
#include "game/shop/shop_scene.h"
#include "game/shop/ufo_popup.h"

class ShopView : public ShopScreen, public ShopScene {
public:
    // viewId: the screen id, kShopViewBit plus the view's index.
    ShopView(Shop* owner, int32_t viewId);
    ~ShopView() override;

    // The screen.
    int GetID() override { return viewId_; }
    bool Init() override;
    bool Cleanup() override;
    // Also the scene's update: one screen update runs the tick.
    bool Update(float dt) override;
    bool Render() override;
    bool OnActivate(bool on) override;
    bool SetShown(bool shown) override;
    bool OnKey(KeyboardDevice* keyboard, int key, bool down) override;
    bool OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released) override;
    ShopSimulation* GetScene() override { return this; }
    const ShopSimulation* GetScene() const override { return this; }

    // The scene.
    bool CreateCaptureTargets() override;
    void ReleaseCaptureTargets() override;
    int GetViewId() override { return viewId_; }
    bool Load(int level, bool keep) override;
    bool Unload(bool dropStaff) override;
    void ShowThoughtIcon(int icon, int kind, Actor* actor) override;

    // Blends to the next view (Tab), or back to the current view's own
    // camera from the follow camera.
    void SwitchCamera() override;
    // Field of view += step x 0.05 degrees, ignored beyond the view's range.
    void Zoom(float step);
    // The capture mask for that time of the 2 s capture: each texel 0 (the
    // customer shows) or 1.0 by a random byte; false without a mask.
    bool FillCaptureMask(float timer);
    // The district ambience of a site number: "" for none.
    static std::string AmbienceName(int siteNumber);
    // The right button turns the camera while held, unless Shift holds it.
    bool IsRotating() const { return rotating_ != 0; }
    bool IsRotationSuspended() const { return rotationSuspended_ != 0; }

    // The glide between camera poses that Tab starts.
    const CameraBlend& Blend() const { return blend_; }
    // What a click on the UFO opens.
    const UfoPopup& Popup() const { return ufoPopup_; }
    // The district ambience while shown; null when the site has none.
    SoundInstance* Ambience() const { return ambience_.get(); }
    // Drawn above the selected customer; made by the first load.
    const RpClump* SelectionMarker() const { return selectionMarker_.get(); }
    // The captured customer's picture and its dissolve mask; null outside
    // CreateCaptureTargets and ReleaseCaptureTargets.
    const RwSurface* CaptureSurface() const { return captureSurface_.get(); }
    const RwTex* CaptureMask() const { return captureMask_.get(); }

private:
    bool LoadSelectionMarker();
    // Update.
    void UpdateCameraBlend(float dt);
    void PlaceListener(const RwVec3& before);
    void ShowAmbience(bool show);
    // Input.
    void HandleClick(int x, int y);
    bool InKitchen(const Actor* actor) const;
    void HandlePickCode(int code, int value1, int value2);
    bool HandleCharacterClick(const RpClump* clump);
    void UpdateRotation(MouseDevice* mouse, bool rightHeld);
    void Turn(float degrees, bool tilt);
    void SetCursor(const char* texture);
    // Render.
    void RenderWorlds(bool inShop);
    // The white frame of a breakdown; false when none is due.
    bool RenderBreakdownFlash();
    // The smoke, then the baked shadows, of the appliances in that world.
    void RenderAppliances(RpWorld* shown);
    void RenderTrashShadows();
    void RenderBeamWash();
    void RenderUfoArrival();
    void RenderCaptureBeam();
    void RenderCapture();
    // The henchman's and every customer's thought over their heads.
    void RenderThoughts();
    // The general staff's status pictures, of those in the camera's world.
    void RenderStaffStatus();

    ClumpOwner selectionMarker_;
    SoundOwner ambience_;
    CameraBlend blend_;
    TextureOwner starsTexture_;
    TextureOwner laserTexture_;
    ParticleEmitter captureSparkles_;
    TextureOwner captureMask_;
    SurfaceOwner captureSurface_;
    UfoPopup ufoPopup_;
    int32_t viewId_ = 0;
    uint8_t rotationSuspended_ = 0;
    uint8_t rotating_ = 0;
};

// The game services' view factory: a real view for the shop.
ShopScreen* ShopView_Make(Shop* shop, int viewIndex);
