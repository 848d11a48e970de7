#pragma once
// The billboard advertising of the city: a dialog, opened from a store
// site's context menu, sells campaigns of 3, 7 or 14 days on that site, and
// each site's billboard model stands in the city while its campaign's days
// run. A fourth button leads to the landmark's dialog. The city view makes
// one per city load.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/core/matrix.h"
#include "framework/ui/popup_box.h"
#include "game/city/advert_dialog.h"

class CityLandmark;
class MouseDevice;
class NinePanel;
class RWSfile;
class SKDistrict;
class TextButton;
struct RpClump;
struct RwCamera;

class CityBillboards {
public:
    static constexpr int kSites = 6;
    // Buttons 1..3 buy, 4 opens the landmark's dialog, 5 closes.
    static constexpr int kButtons = 5;
    static constexpr int kCloseButton = 5;

    // The city view's districts tell the hovered site; the landmark's dialog
    // is the one button 4 opens.
    CityBillboards(SKDistrict* districts, CityLandmark* landmark);
    ~CityBillboards();
    CityBillboards(const CityBillboards&) = delete;
    CityBillboards& operator=(const CityBillboards&) = delete;

    // False without the city file or the billboard model file: the dialog
    // is still built, but no site has a billboard.
    bool Init(RWSfile* cityFile);
    void OpenDialog();
    void CloseDialog();
    // While the dialog is open and the landmark's is not.
    void Update(float dt, SKDistrict* districts);
    // The dialog, and each site's billboard into or out of the camera's world.
    void Draw(RwCamera* camera);
    void DrawHost();
    // Whether the dialog's widgets took the event.
    bool OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released);
    // The site's billboard moves where a taken-over site shows it.
    void PlaceTakenOverBillboard(int site);

    // The widgets' handlers.
    void OnChoice(int32_t button);
    void OnCancel(int32_t unused);
    void HighlightButton(int32_t button);
    void ResetButtonColour(int32_t button);
    void HighlightClose(int32_t unused);
    void RestoreClose(int32_t unused);

    // The dialog is open (hidden while its confirmation waits).
    bool dialogOpen = false;
    std::unique_ptr<NinePanel> dialog;
    std::unique_ptr<NinePanel> portrait;
    int32_t highlighted = -1;
    // Children of the dialog; index 0 is button 1.
    std::array<TextButton*, kButtons> buttons{};
    AdvertDialog advert;
    // The campaign awaiting confirmation (1..3, 0 none) and the site it is
    // for, taken when the confirmation is shown (-1 none).
    int32_t choice = 0;
    int32_t choiceSite = -1;
    // Each site's billboard (null without one) and where it stands after a
    // takeover.
    std::array<RpClump*, kSites> billboardModels{};
    std::array<std::optional<RwXformMatrix>, kSites> takeoverPlacements{};
    SKDistrict* districts = nullptr;
    PopupBox infoBox;
    bool confirmPending = false;
    PopupBox confirmBox;

private:
    void PlaceBillboards(RWSfile* cityFile, RpClump* source);
    void BuildDialog();
    void Release();

    CityLandmark* landmark_;
};
