/*
 * Turns the game clock into the city's light. With a sun path, Update takes the day fraction and
 * the hour from the session time, moves the directional light along the path, and passes the
 * colours SunLighting_AtHour blends for that hour to the lights, the flare and the clear colour.
 * Render then places the flare in the light's direction, so it shows what the last Update set.
 * Whether sunPath_ is set also decides who owns the lights, which Init and Release both depend on.
 */
#include "game/city/city_sun.h"

#include <strings.h>

#include <cmath>

#include "engine/core/xform.h"
#include "engine/plugins/curve.h"
#include "engine/world/light.h"
#include "engine/world/world.h"
#include "engine/world/world_membership.h"
#include "framework/app/main_framework.h"
#include "framework/scene/framed_light.h"
#include "framework/scene/scene_names.h"
#include "framework/scene/scene_xforms.h"
#include "game/city/ambient_round.h"
#include "game/model/game.h"

namespace {

constexpr RwColourF kStartColour{0.392156f, 0.584313f, 0.929411f, 1.0f};
constexpr RwColourF kSunBlack{0.0f, 0.0f, 0.0f, 1.0f};
constexpr RwColourF kSunWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr RwColourF kDawnSun{0.862745f, 0.439215f, 0.57647f, 1.0f};
constexpr RwColourF kDaySky{0.0f, 0.749019f, 1.0f, 1.0f};
constexpr RwColourF kNightSky{0.048039f, 0.048039f, 0.239215f, 1.0f};
constexpr RwColourF kDawnSky{0.762745f, 0.439215f, 0.57647f, 1.0f};
constexpr RwColourF kNightAmbient{0.0240195f, 0.0240195f, 0.1196075f, 1.0f};
constexpr RwColourF kDayAmbient{0.5f, 0.5f, 0.5f, 1.0f};
// One part in 86400, as the constant below is one in 3600: the session time counts seconds of game
// time.
constexpr float kDaysPerSecond = 0.000011574074f;
constexpr float kHoursPerSecond = 0.00027777778f;
constexpr float kFlareDistance = 10000.0f;
constexpr int32_t kSunGhosts = 6;
constexpr float kSunRadius = 1500.0f;
// The starting glare. Without a sun path it stays in force, because Update then returns before any
// hourly lighting is applied.
constexpr float kSunGlare = 0.5f;

// A weight of 0 gives a and 1 gives b. The weight is not clamped, so callers must keep it between
// 0 and 1; alpha is set to 1.
RwColourF Mix(const RwColourF& a, const RwColourF& b, float w) {
    return {a.red + (b.red - a.red) * w, a.green + (b.green - a.green) * w,
            a.blue + (b.blue - a.blue) * w, 1.0f};
}

RwColourF Scaled(const RwColourF& c, float s) { return {c.red * s, c.green * s, c.blue * s, 1.0f}; }

// Returning null ends the walk over the lights, so the first match wins. A light without a frame
// counts as having an empty name.
RpLight* FirstNamedSun(RpLight* light, void* data) {
    RpLight** found = static_cast<RpLight**>(data);
    const char* name = light->object.xform ? GetXformName(light->object.xform) : "";
    if (strcasecmp(name, "sun") != 0) return light;
    *found = light;
    return nullptr;
}

}  // namespace

// The bands meet without a visible jump: each starts with the colours and glare the one before
// ends with. At 5.4 the weight is about 0.5, which gives half the dawn sun and a glare of 0.125;
// at 6.0 the glare is 0.375, and from 6.5 it is 0.5.
SunLighting SunLighting_AtHour(float h) {
    if (h < 5.3f || h >= 18.7f) return {kSunBlack, kNightAmbient, kNightSky, 0.0f};
    if (h < 5.5f) {
        const float w = (h - 5.3f) * 5.000005f;
        const RwColourF sky = Mix(kNightSky, kDawnSky, w);
        return {Scaled(kDawnSun, w), Scaled(sky, 0.5f), sky, w * 0.25f};
    }
    if (h < 6.5f) {
        const float w = h - 5.5f;
        // The ambient light blends towards white rather than the day sky, so that half of it ends
        // at exactly the grey of kDayAmbient.
        return {Mix(kDawnSun, kSunWhite, w), Scaled(Mix(kDawnSky, kSunWhite, w), 0.5f),
                Mix(kDawnSky, kDaySky, w), (w + 1.0f) * 0.25f};
    }
    if (h < 17.5f) return {kSunWhite, kDayAmbient, kDaySky, 0.5f};
    if (h <= 18.5f) {
        const float w = h - 17.5f;
        return {Mix(kSunWhite, kDawnSun, w), Scaled(Mix(kSunWhite, kDawnSky, w), 0.5f),
                Mix(kDaySky, kDawnSky, w), (2.0f - w) * 0.25f};
    }
    const float w = (h - 18.5f) * 4.999981f;
    const RwColourF sky = Mix(kDawnSky, kNightSky, w);
    return {Scaled(kDawnSun, 1.0f - w), Scaled(sky, 0.5f), sky, (1.0f - w) * 0.25f};
}

CitySun::~CitySun() { Release(); }

// Releasing first lets Init be called again without leaving the earlier lights in the world.
void CitySun::Init(RpWorld* world, RpCurve* path) {
    Release();
    if (!path) {
        RpWorld_ForAllLights(world, FirstNamedSun, &sunLight_);
    } else {
        sunColour_ = kStartColour;
        ambientColour_ = kStartColour;
        dayFraction_ = 0.0f;
        sunPath_ = path;
        CreateLights(world);
    }
    flare_ = std::make_unique<SunFlare>(kSunGhosts, kSunRadius);
    flare_->SetGlare(kSunGlare);
}

void CitySun::CreateLights(RpWorld* world) {
    ambientLight_ = MakeFramedLight(world, RP_LIGHT_AMBIENT);
    sunLight_ = MakeFramedLight(world, RP_LIGHT_DIRECTIONAL);
}

void CitySun::Update(float dt) {
    if (flare_) flare_->Update(dt);
    MainFramework* app = GetApplication();
    if (!sunPath_) {
        if (app) app->clearColour = backgroundColour_;
        return;
    }
    const GameSession* session = GetGame().session.get();
    if (!session) return;
    const float t = session->GetTime();
    // At 129600 seconds, a day and a half, the fraction is 0.5 and the hour is 12.
    dayFraction_ = std::fmod(t * kDaysPerSecond, 1.0f);
    const float hour = std::fmod(t * kHoursPerSecond, 24.0f);
    RwVec3 position{};
    RpCurve_Evaluate(sunPath_, RP_CURVE_LINEAR, dayFraction_, &position, nullptr);
    const RwVec3 origin{};
    // The light stands at the point on the path and looks at the world's origin; Render later
    // reads this same position as the sun's direction.
    if (sunLight_ && sunLight_->object.xform)
        XformLookAt(sunLight_->object.xform, &position, &origin, nullptr);
    ApplyLighting(SunLighting_AtHour(hour));
    if (app)
        app->clearColour = {uint8_t(TruncateRounded(skyColour_.red * 255.0f)),
                            uint8_t(TruncateRounded(skyColour_.green * 255.0f)),
                            uint8_t(TruncateRounded(skyColour_.blue * 255.0f)), 0};
}

void CitySun::ApplyLighting(const SunLighting& lighting) {
    sunColour_ = lighting.sun;
    ambientColour_ = lighting.ambient;
    skyColour_ = lighting.sky;
    if (flare_) flare_->SetGlare(lighting.glare);
    if (sunLight_) RpLight_SetColour(sunLight_, &sunColour_);
    if (ambientLight_) RpLight_SetColour(ambientLight_, &ambientColour_);
}

void CitySun::Render(RwCamera* camera) {
    // Without a direction (no path, no light of that name) there is no flare.
    if (!flare_ || !sunLight_ || !sunLight_->object.xform) return;
    RwVec3 direction = RwXform_GetWorldMatrix(sunLight_->object.xform)->pos;
    const float length = std::sqrt(RwVec3_Dot(direction, direction));
    // A sun exactly at the origin has no direction, and the division below would be by zero.
    if (length == 0.0f) return;
    // Only the direction matters, so the distance is made constant: a sun at (3, 4, 0) has length
    // 5 and the flare goes to (6000, 8000, 0).
    direction = RwVec3_Scale(direction, kFlareDistance / length);
    flare_->PlaceAt(direction);
    SunFlare* const flares[1] = {flare_.get()};
    RenderLensFlares(camera, flares, 1, 1.0f);
}

void CitySun::Release() {
    flare_.reset();
    // The lights are destroyed only when a path shows that Init made them. Without one the sun
    // light belongs to the scene and is merely forgotten. The path must therefore be cleared after
    // this test.
    if (sunPath_) {
        DestroyFramedLight(sunLight_);
        DestroyFramedLight(ambientLight_);
    }
    sunLight_ = nullptr;
    ambientLight_ = nullptr;
    sunPath_ = nullptr;
}
