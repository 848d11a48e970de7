#pragma once
// The city's ambient life (sun, traffic, pedestrians, airliners, trains and
// boats): built from the city file at every load, advanced and drawn every
// frame, torn down at unload. Only what the city view calls is declared;
// the real class comes from the city parts record.

class RWSfile;
class SKCity;
struct RpLight;
struct RwCamera;

class SKCar {
public:
    virtual ~SKCar() = default;

    virtual void InitCar(SKCity* city, RWSfile* cityFile, RwCamera* camera) = 0;
    virtual void Update(float dt) = 0;
    virtual void Render(RwCamera* camera) = 0;
    virtual void Release() = 0;
    // The sun's lens flare fades out while it rains.
    virtual void SetSunFlareEnabled(bool on) = 0;
    // The sun's light, null when the city has none; bump-mapped drawables
    // take its frame.
    virtual RpLight* GetSunLight() = 0;
};
