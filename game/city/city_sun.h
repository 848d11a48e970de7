#pragma once
// The city's sun: a directional and an ambient light recoloured with the
// game hour, the screen's clear colour as the sky, the sun moved along the
// city file's sun path, and its lens flare. Without a sun path the file's
// own light framed "sun" is kept as it is and only the flare follows it.

#include <memory>

#include "engine/core/colour.h"
#include "game/city/sun_flare.h"

struct RpCurve;
struct RpLight;
struct RpWorld;
struct RwCamera;

// The colours of an hour of the day (0 <= hour < 24).
struct SunLighting {
    RwColourF sun;  // red, green, blue; alpha unused
    RwColourF ambient;
    RwColourF sky;
    float glare;  // the flare's wash
};
SunLighting SunLighting_AtHour(float hour);

class CitySun {
public:
    CitySun() = default;
    ~CitySun();
    CitySun(const CitySun&) = delete;
    CitySun& operator=(const CitySun&) = delete;

    // With a path: makes both lights in the world. Without: takes the
    // world's first light whose frame is named "sun" (any case).
    void Init(RpWorld* world, RpCurve* path);
    // dt in real seconds; the lighting follows the game clock.
    void Update(float dt);
    void Render(RwCamera* camera);
    void Release();

    // The city's fixed background colour, the sky without a sun path; the
    // city's ambient life sets it before Init.
    void SetBackgroundColour(RwColour32 colour) { backgroundColour_ = colour; }
    const RwColour32& BackgroundColour() const { return backgroundColour_; }
    RpLight* SunLight() const { return sunLight_; }
    RpLight* AmbientLight() const { return ambientLight_; }  // null without a path
    // The share of the day the sun has moved along its path.
    float DayFraction() const { return dayFraction_; }
    // Null before Init and after Release.
    SunFlare* Flare() const { return flare_.get(); }

private:
    void CreateLights(RpWorld* world);
    void DestroyLights();
    void ApplyLighting(const SunLighting& lighting);

    RwColour32 backgroundColour_{0, 0, 0, 255};
    RpLight* sunLight_ = nullptr;
    RpLight* ambientLight_ = nullptr;
    RwColourF sunColour_{};
    RwColourF ambientColour_{};
    RwColourF skyColour_{};
    float dayFraction_ = 0.0f;
    RpCurve* sunPath_ = nullptr;  // the file's (not owned)
    std::unique_ptr<SunFlare> flare_;
};
