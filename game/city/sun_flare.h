#pragma once
// A lens flare in screen space: a central glow at the source's projected
// point and ghosts along the line through the screen centre, faded in and
// out as buildings hide the source, and a wash over the whole screen when
// looking straight at it.

#include <cstdint>

#include "engine/core/colour.h"
#include "engine/core/matrix.h"

struct CollisionHit;
struct RpDrawable;
struct RpWorld;
struct RwCamera;
struct RwTex;
struct RwVec3;

class SunFlare {
public:
    static constexpr int32_t kTextures = 3;
    // Per second, for the fade in and out.
    static constexpr float kEaseRate = 4.0f;

    SunFlare();
    ~SunFlare();
    SunFlare(const SunFlare&) = delete;
    SunFlare& operator=(const SunFlare&) = delete;

    // Intensity eased toward its target without overshoot; the rotation.
    void Update(float dt);

    RwXformMatrix matrix{};  // its position is the source's world position
    // The central glow, then the two ghost textures; null when missing.
    RwTex* textures[kTextures] = {};
    RwColourF colour{1.0f, 1.0f, 1.0f, 1.0f};
    float worldRadius = 0.0f;  // 0: the screen size is the distance x 0.1
    float visibility = 1.0f;   // share of occlusion samples not hidden; 0 off screen
    float intensity = 1.0f;
    float intensityScale = 1.0f;
    float flicker = 0.0f;  // random alpha reduction per frame
    float rotation = 0.0f;
    float rotationSpeed = 0.01f;   // turns per second
    int32_t ghostCount = 0;        // elements drawn: ghostCount + 1
    float glare = 0.0f;            // strength of the full-screen wash
    int32_t occlusionSamples = 0;  // extra test points on a ring round the source
    bool enabled = true;           // off: it only fades out
    bool ignoreFarPlane = true;    // off: a source beyond the far plane is skipped
};

// Draws the flares into the 2D layer; answers how many were drawn (one at
// intensity 0 is not, though its visibility is still measured).
int32_t RenderLensFlares(RwCamera* camera, SunFlare* const* flares, int32_t count,
                         float alphaScale);

// Projects the point to the raster into screenOut and answers the nearest
// drawable between the camera's near plane and the point (hit holds it),
// or null.
RpDrawable* IsFlarePointHidden(RpWorld* world, RwCamera* camera, const RwVec3* point,
                               CollisionHit* hit, RwVec3* screenOut);
