#pragma once
// The district ambience sounds of the city: one loop per district, played
// by the camera's place while the city is shown.

class SKDistrict;
struct RpClump;
struct RwCamera;

class DistrictAmbience {
public:
    virtual ~DistrictAmbience() = default;

    virtual void Init(SKDistrict* districts, RpClump* locators) = 0;
    virtual void Update(RwCamera* camera) = 0;
    virtual void SetActive(bool on) = 0;
    virtual void Release() = 0;
};
