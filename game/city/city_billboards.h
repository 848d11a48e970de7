#pragma once
// The billboard advertising of the city: its dialog takes the mouse and is
// drawn over the city.

class MouseDevice;
class RWSfile;
class SKDistrict;
struct RwCamera;

class CityBillboards {
public:
    virtual ~CityBillboards() = default;

    virtual void Init(RWSfile* cityFile) = 0;
    virtual bool OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed,
                         int released) = 0;
    virtual void Update(float dt, SKDistrict* districts) = 0;
    virtual void Draw(RwCamera* camera) = 0;
    virtual void DrawHost() = 0;
    // The dialog of buying billboards opens.
    virtual void OpenDialog() = 0;
    // The site's billboard shows the player's sign after a takeover.
    virtual void PlaceTakenOverBillboard(int site) = 0;

    // The billboard dialog is open.
    bool dialogOpen = false;
};
