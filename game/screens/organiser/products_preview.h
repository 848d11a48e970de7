#pragma once

// The products page's turning picture of one product: the shop scene's
// model of the product (with a combination's two companions circling it)
// rendered through the page's camera into an off-screen target, lit by the
// page's own two lights, and shown as a rectangle of the page.

#include <cstdint>

#include "engine/core/camera.h"
#include "framework/scene/render_target.h"

class ShopScene;
struct RpClump;
struct RpLight;
struct RpWorld;

// Where the camera stands for a main model's bounding sphere: above and
// behind by its radius and twice that, or a fixed distance back when a
// companion model widens the group.
RwVec3 ProductsPreview_Eye(const RwSphere& sphere, bool withCompanion);

class ProductsPreview {
public:
    static constexpr int32_t kX = 484, kY = 243, kWidth = 241, kHeight = 160;
    // Combinations (ids from here) bring up to two companion models.
    static constexpr int32_t kFirstCombination = 37;

    ProductsPreview() = default;
    ~ProductsPreview() { DestroyLights(); }
    ProductsPreview(const ProductsPreview&) = delete;
    ProductsPreview& operator=(const ProductsPreview&) = delete;

    // The target at the page's origin; false without a colour raster.
    bool Create(float originX, float originY);
    void Place(float originX, float originY);
    // Made once, into the world.
    void CreateLights(RpWorld* world);
    void DestroyLights();

    // Nothing without the product's main model. The models' frames are
    // posed for the turn at that many seconds of running time; the camera's
    // frame is given back as it was.
    bool Draw(RwCamera* camera, RpWorld* world, ShopScene& scene, int32_t productId,
              float totalSeconds);

    RenderTarget target;
    RpLight* directional = nullptr;
    RpLight* ambient = nullptr;

private:
    void Render(RwCamera* camera, RpClump* const* models, float radius);
};
