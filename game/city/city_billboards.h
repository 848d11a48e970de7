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
    bool DialogOpen() const { return dialogOpen_; }
    // The dialog's panel and the host's portrait beside it (null before Init).
    const NinePanel* Dialog() const { return dialog_.get(); }
    const NinePanel* Portrait() const { return portrait_.get(); }
    // Button 1..kButtons of the dialog, null outside.
    TextButton* Button(int number) const;
    // The campaign awaiting confirmation (1..3, 0 none).
    int32_t Choice() const { return choice_; }
    bool ConfirmPending() const { return confirmPending_; }
    PopupBox& InfoBox() { return infoBox_; }
    PopupBox& ConfirmBox() { return confirmBox_; }
    // The site's billboard, null without one.
    RpClump* Billboard(int site) const;
    bool HasTakeoverPlacement(int site) const;

private:
    void PlaceBillboards(RWSfile* cityFile, RpClump* source);
    void BuildDialog();
    void Release();

    bool dialogOpen_ = false;
    std::unique_ptr<NinePanel> dialog_;
    std::unique_ptr<NinePanel> portrait_;
    int32_t highlighted_ = -1;
    // Children of the dialog; index 0 is button 1.
    std::array<TextButton*, kButtons> buttons_{};
    AdvertDialog advert_;
    // The site the awaited campaign is for, taken when the confirmation is
    // shown (-1 none).
    int32_t choice_ = 0;
    int32_t choiceSite_ = -1;
    // Where each site's billboard stands after a takeover.
    std::array<RpClump*, kSites> billboardModels_{};
    std::array<std::optional<RwXformMatrix>, kSites> takeoverPlacements_{};
    SKDistrict* districts_ = nullptr;
    PopupBox infoBox_;
    bool confirmPending_ = false;
    PopupBox confirmBox_;
    CityLandmark* landmark_;
};
