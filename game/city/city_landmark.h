#pragma once
// The landmark and blimp advertising of the city: its dialog takes the mouse
// before the city, its campaign runs on the game clock.

class CityDef;
class MouseDevice;
class RWSfile;
struct RpWorld;
struct RwCamera;

class CityLandmark {
public:
    virtual ~CityLandmark() = default;

    virtual void Init(RWSfile* cityFile, RpWorld* world, RwCamera* camera) = 0;
    virtual void Unload() = 0;
    virtual bool OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed,
                         int released) = 0;
    virtual void UpdateDialog(float dt) = 0;
    // Game-clock seconds: real seconds times the session's speed factor.
    virtual void UpdateCampaign(float dt) = 0;
    virtual void DrawDialog() = 0;
    virtual void DrawHost() = 0;

    // The landmark's dialog is open.
    bool dialogOpen = false;
    // The company's current city, set by the city view after Init.
    CityDef* city = nullptr;
};
