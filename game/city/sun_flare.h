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

    // A flare of that many ghosts; a world radius of 0 sizes it by the
    // distance instead.
    explicit SunFlare(int32_t ghostCount = 0, float worldRadius = 0.0f);
    ~SunFlare();
    SunFlare(const SunFlare&) = delete;
    SunFlare& operator=(const SunFlare&) = delete;

    // Intensity eased toward its target without overshoot; the rotation.
    void Update(float dt);
    // The source's world position.
    void PlaceAt(const RwVec3& source);
    // The strength of the full-screen wash, which the hour drives.
    void SetGlare(float glare) { glare_ = glare; }
    // Off, the flare only fades out (the rain turns it off).
    void Enable(bool on) { enabled_ = on; }

    float Intensity() const { return intensity_; }
    // The share of occlusion samples not hidden at the last draw; 0 off screen.
    float Visibility() const { return visibility_; }
    float Glare() const { return glare_; }
    bool Enabled() const { return enabled_; }
    // The central glow, then the two ghost textures; null when missing.
    RwTex* Texture(int32_t i) const { return textures_[i]; }
    const RwColourF& Colour() const { return colour_; }
    float WorldRadius() const { return worldRadius_; }
    int32_t GhostCount() const { return ghostCount_; }
    int32_t OcclusionSamples() const { return occlusionSamples_; }
    float Flicker() const { return flicker_; }
    float Rotation() const { return rotation_; }

private:
    // The draw measures the visibility the easing follows.
    friend int32_t RenderLensFlares(RwCamera* camera, SunFlare* const* flares, int32_t count,
                                    float alphaScale);

    RwXformMatrix matrix_{};  // its position is the source's world position
    RwTex* textures_[kTextures] = {};
    RwColourF colour_{1.0f, 1.0f, 1.0f, 1.0f};
    float worldRadius_ = 0.0f;  // 0: the screen size is the distance x 0.1
    float visibility_ = 1.0f;
    float intensity_ = 1.0f;
    float intensityScale_ = 1.0f;
    float flicker_ = 0.0f;  // random alpha reduction per frame
    float rotation_ = 0.0f;
    float rotationSpeed_ = 0.01f;  // turns per second
    int32_t ghostCount_ = 0;       // elements drawn: ghostCount_ + 1
    float glare_ = 0.0f;
    int32_t occlusionSamples_ = 0;  // extra test points on a ring round the source
    bool enabled_ = true;
    bool ignoreFarPlane_ = true;  // off: a source beyond the far plane is skipped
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
