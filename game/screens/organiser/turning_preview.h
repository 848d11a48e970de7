#pragma once

// A turning picture of a model for a page: the model spun about the vertical
// axis, rendered through the page's camera into an off-screen target lit by
// the preview's own two lights, and shown as a rectangle of the page. The
// products page turns a product (with a combination's two companions
// circling it), the food wholesaler a stock item; each with its own look.

#include <cstdint>

#include "engine/core/camera.h"
#include "framework/scene/render_target.h"

class Shop;
class ShopScene;
struct RpClump;
struct RpLight;
struct RpWorld;

// Where the camera stands for a main model's bounding sphere: above and
// behind by its radius and twice that, or a fixed distance back when a
// companion model widens the group.
RwVec3 TurningPreview_Eye(const RwSphere& sphere, bool withCompanion);
// The scene a shop's view shows; null without one.
ShopScene* TurningPreview_SceneOf(const Shop& shop);

// The target's rectangle from the page origin, its clip planes as made, the
// far clip while drawing in radii of the model's sphere, and the view window.
struct TurningPreviewLook {
    int32_t x, y, width, height;
    float nearClip, farClip;
    float farRadii;
    float viewWidth, viewHeight;
};

class TurningPreview {
public:
    // Combinations (ids from here) bring up to two companion models.
    static constexpr int32_t kFirstCombination = 37;
    static constexpr TurningPreviewLook kProductLook = {484,    243,   241,  160, 0.1f,
                                                        100.0f, 10.0f, 0.8f, 0.6f};

    explicit TurningPreview(const TurningPreviewLook& look = kProductLook) : look_(look) {}
    ~TurningPreview() { DestroyLights(); }
    TurningPreview(const TurningPreview&) = delete;
    TurningPreview& operator=(const TurningPreview&) = delete;

    // The target at the page's origin; false without a colour raster.
    bool Create(float originX, float originY);
    void Place(float originX, float originY);
    // Made once, into the world.
    void CreateLights(RpWorld* world);
    void DestroyLights();
    // Both lights made.
    bool HasLights() const { return directional_ && ambient_; }
    void ReleaseTarget() { target_.Release(); }

    // Nothing without the product's main model. The models' frames are
    // posed for the turn at that many seconds of running time; the camera's
    // frame is given back as it was.
    bool Draw(RwCamera* camera, RpWorld* world, ShopScene& scene, int32_t productId,
              float totalSeconds);
    // The one model turned alone; nothing without it.
    bool DrawModel(RwCamera* camera, RpWorld* world, RpClump* model, float totalSeconds);

private:
    bool Turn(RwCamera* camera, RpWorld* world, RpClump* const* models, float totalSeconds);
    void Render(RwCamera* camera, RpClump* const* models, float radius);
    RenderTargetRect Rect(float originX, float originY) const;

    TurningPreviewLook look_;
    RenderTarget target_;
    // Made and destroyed in pairs through the framed-light calls.
    RpLight* directional_ = nullptr;
    RpLight* ambient_ = nullptr;
};
