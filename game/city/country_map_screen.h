#pragma once
// The country map (screen 6, game mode 6): the full-screen map of the chosen
// city with the two round city buttons and OK, hit-tested in the 800 x 600
// design space. OK enters the chosen city; in a campaign each city is
// played once. One per program, made by the screen factory.

#include <cstdint>

#include "framework/app/screen.h"
#include "framework/app/text_key.h"
#include "framework/scene/resource_owners.h"
#include "framework/ui/popup_box.h"

class SoundInstance;
struct RwCamera;

class CountryMapScreen : public Screen {
public:
    static constexpr int kSeattle = 0;
    static constexpr int kLosAngeles = 1;
    static constexpr int kNewYork = 2;
    // The refusal of a campaign city played before.
    static constexpr TextKey kPlayedBeforeText{1024};
    // HoverButton()'s values.
    static constexpr int kNoButton = 0;
    static constexpr int kLosAngelesButton = 1;
    static constexpr int kNewYorkButton = 2;
    static constexpr int kOkButton = 3;

    CountryMapScreen();
    ~CountryMapScreen() override;

    int GetID() override { return ScreenId::CountryMap; }
    bool Init() override;
    bool Cleanup() override;
    bool Update(float) override { return true; }
    bool Render() override;
    // Activation closes the loading screen, goes back to Seattle and reads
    // the pictures, sound and camera again.
    bool OnActivate(bool on) override;
    bool OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released) override;

    // Whether the chosen city may be played now; a campaign records it as
    // played and refuses a city played before (kPlayedBeforeText).
    bool ConfirmCityChoice();
    // Builds and loads the chosen city, starts the new game there and shows
    // the city.
    void EnterChosenCity();
    // The city a replay enters again without the map's buttons.
    void ChooseCity(int32_t city) { chosenCity_ = city; }

    // The button under a design-space point, kNoButton when none.
    static int ButtonAt(int x, int y);

    int32_t ChosenCity() const { return chosenCity_; }
    int32_t HoverButton() const { return hoverButton_; }
    // The map's own camera on the window's rasters; null outside Init.
    const RwCamera* MapCamera() const { return mapCamera_; }
    // The refusal of a city played before shows here.
    PopupBox& RefusalBox() { return messageBox_; }

    // The map picture of a city (Seattle's for any other index), the lit OK
    // button and the city highlight; null before Init and after Cleanup.
    RwSurface* MapOf(int city) const;
    RwSurface* OkButtonPicture() const { return okButtonOn_.get(); }
    RwSurface* CityHighlightPicture() const { return cityHighlight_.get(); }

private:
    void DrawHighlight();
    void TrackHover(int x, int y);
    bool Press();

    int32_t chosenCity_ = kSeattle;
    int32_t hoverButton_ = kNoButton;
    int32_t lastHoverButton_ = kNoButton;
    SoundInstance* rollOverSound_ = nullptr;
    RwCamera* mapCamera_ = nullptr;
    PopupBox messageBox_;
    SurfaceOwner seattleMap_;
    SurfaceOwner newYorkMap_;
    SurfaceOwner losAngelesMap_;
    SurfaceOwner okButtonOn_;
    SurfaceOwner cityHighlight_;
};

// The program's country map (screen 6); null when there is none.
CountryMapScreen* FindCountryMap();
