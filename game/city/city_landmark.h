#pragma once
// The landmark and blimp advertising of the city: a click on an advertising
// object (with two open shops) or the billboard dialog opens a dialog that
// sells landmark campaigns of 1, 3 or 7 days and, with three open shops, the
// 7-day blimp campaign. While the city's landmark days run, the banner waves
// at the landmark and the blimp, when bought, flies its loop over the city.
// The game model counts the days down; the loader restores a running
// campaign without charging it again.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/core/matrix.h"
#include "framework/ui/popup_box.h"
#include "game/city/advert_dialog.h"

class MouseDevice;
class NinePanel;
class RWSfile;
class SceneModel;
class TextButton;
struct RpClump;
struct RpCurve;
struct RpWorld;
struct RtKeyAnim;
struct RwCamera;

// The blimp in flight: its model, the city's closed path it follows (the
// city file's), where on the path it is (0..1) and its modelling matrix.
struct BlimpRecord {
    RpClump* model = nullptr;
    RpCurve* path = nullptr;
    float position = 0.0f;
    RwXformMatrix matrix{};
};

class CityLandmark {
public:
    static constexpr int kOptions = 3;

    CityLandmark();
    ~CityLandmark();
    CityLandmark(const CityLandmark&) = delete;
    CityLandmark& operator=(const CityLandmark&) = delete;

    // The banner at the city's landmark and the dialog; the city file keeps
    // the blimp's path.
    void Init(RWSfile* cityScene, RpWorld* world, RwCamera* camera);
    // Takes down everything Init and the campaign made; always true.
    bool Unload();
    // Game-clock seconds: real seconds times the session's speed factor.
    void UpdateCampaign(float dt);
    // While the dialog is open and the billboard dialog is not.
    void UpdateDialog(float dt);
    void DrawDialog();
    void DrawHost();
    // The dialog's widgets while it is open, else a left press on an
    // advertising object; whether the event was taken.
    bool OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released);
    void OpenDialog();
    void CloseDialog(int32_t unused = 0);

    // The loader's: the dialog and blimp flags cleared; the banner shown;
    // the blimp launched (its flag set also when one flies already).
    void ResetState();
    void ShowBanner();
    void LaunchBlimp();
    // The blimp campaign paid and started for that many days.
    void BuyBlimpCampaign(int days);

    // The widgets' handlers.
    void HighlightOption(int32_t option);
    void RestoreCaptions(int32_t option);
    void OnOptionClicked(int32_t option);
    void HighlightClose(int32_t unused);
    void RestoreClose(int32_t unused);
    void HighlightBlimp(int32_t unused);
    void RestoreBlimp(int32_t unused);
    void OnBlimpClicked(int32_t unused);

    bool DialogOpen() const { return dialogOpen_; }
    bool BannerShown() const { return bannerShown_; }
    bool BlimpLaunched() const { return blimpLaunched_; }
    // Null while no blimp flies.
    const BlimpRecord* Blimp() const { return blimp_.get(); }
    SceneModel* BannerModel() const { return bannerModel_.get(); }
    const NinePanel* DialogPanel() const { return dialogPanel_.get(); }
    const NinePanel* HostPanel() const { return hostPanel_.get(); }
    const TextButton* BlimpButton() const { return blimpButton_; }
    PopupBox& ConfirmBox() { return confirmBox_; }
    PopupBox& InfoBox() { return infoBox_; }
    PopupBox& BlimpConfirmBox() { return blimpConfirmBox_; }
    // What Init was given.
    RwCamera* Camera() const { return camera_; }
    RpWorld* World() const { return world_; }
    const RWSfile* SceneFile() const { return cityScene_; }

private:
    friend class CityLandmarkTestSeam;

    void LoadBanner();
    void BuildDialog();
    bool HitAdvertObject(MouseDevice* mouse);
    void BuyOption(int option);
    void FlyBlimp(float dt);
    void EndCampaign();
    void DestroyBlimp();

    RwCamera* camera_ = nullptr;
    RpWorld* world_ = nullptr;
    RWSfile* cityScene_ = nullptr;
    bool reopenDialog_ = false;
    std::unique_ptr<NinePanel> dialogPanel_;
    std::array<TextButton*, kOptions> optionButtons_{};
    TextButton* closeButton_ = nullptr;
    TextButton* blimpButton_ = nullptr;
    std::unique_ptr<NinePanel> hostPanel_;
    std::optional<RwXformMatrix> landmarkMatrix_;
    std::unique_ptr<SceneModel> bannerModel_;
    RtKeyAnim* bannerAnim_ = nullptr;
    std::unique_ptr<BlimpRecord> blimp_;
    AdvertDialog advert_;
    int32_t chosenOption_ = 0;
    int32_t hoveredOption_ = -1;
    bool dialogOpen_ = false;
    bool bannerShown_ = false;
    bool blimpLaunched_ = false;
    PopupBox confirmBox_;
    PopupBox infoBox_;
    bool blimpConfirmPending_ = false;
    PopupBox blimpConfirmBox_;
};
