/*
 * Draws a full-screen city picture with a lit button over it and turns mouse input into a choice
 * of city. Each mouse event is scaled from window pixels to the 800 x 600 design space and sets
 * hoverButton_; a press then acts on that button, and Render scales its highlight back to window
 * pixels. City presses only change chosenCity_, which picks the picture. OK must first pass
 * ConfirmCityChoice; EnterChosenCity then loads the city and switches the game mode. Cleanup has
 * to run before a repeated Init, which overwrites the camera and sound pointers.
 */
#include "game/city/country_map_screen.h"

#include <algorithm>
#include <string>

#include "engine/core/camera.h"
#include "engine/core/image/conversion.h"
#include "engine/core/image/surface.h"
#include "engine/core/render_state.h"
#include "framework/app/camera_frame.h"
#include "framework/app/main_framework.h"
#include "framework/app/mouse_device.h"
#include "framework/app/screen_manager.h"
#include "framework/app/sound_instance.h"
#include "framework/app/sound_interfaces.h"
#include "framework/app/text_table.h"
#include "framework/app/video_subsystem.h"
#include "framework/ui/draw_2d.h"
#include "game/city/city_icons_screen.h"
#include "game/city/city_view.h"
#include "game/model/city_reader.h"
#include "game/model/company.h"
#include "game/model/game.h"

namespace {

constexpr char kMapRollOverSound[] = "Druvo/Button Events/Radial Menu/Roll Over";
constexpr char kPressSound[] = "MenuSounds/SelectedBeep";
constexpr char kSeattleMap[] = "Menus/CountryMap/citymap_seattle.png";
constexpr char kNewYorkMap[] = "Menus/CountryMap/citymap_newyork.png";
constexpr char kLosAngelesMap[] = "Menus/CountryMap/citymap_losangeles.png";
constexpr char kOkButtonOn[] = "Menus/CountryMap/ok-btn_on.png";
constexpr char kCityHighlight[] = "Menus/CountryMap/city_hilight.png";
constexpr int kTickButton = 1;

// The design space the buttons are placed in.
constexpr float kDesignWidth = 800.0f;
constexpr float kDesignHeight = 600.0f;
constexpr float kMapNearClip = 0.1f;
constexpr float kMapFarClip = 10.0f;

// The round city buttons: strictly inside radius 59 of their centre.
constexpr int kCityRadiusSquared = 3481;
struct Centre {
    int x;
    int y;
};
// Entry 0 belongs to button 1 and entry 1 to button 2. The centres lie 134 pixels apart, more than
// two radii of 59, so the circles never overlap.
constexpr Centre kCityCentres[2] = {{722, 187}, {722, 321}};
// OK: the open rectangle between its borders.
constexpr int kOkLeft = 630, kOkRight = 704, kOkTop = 408, kOkBottom = 441;

// The highlight of each button (1..3), in design pixels.
struct DesignRect {
    float x;
    float y;
    float w;
    float h;
};
constexpr DesignRect kHighlights[3] = {
    {664, 133, 114, 116}, {664, 265, 114, 116}, {632, 409, 67, 28}};

// The quads' look: opaque, linear filtering, blended by the source alpha.
constexpr uint8_t kMapOpaque = 255;

constexpr int kShowAfterLoading = 0;

// Takes a button from 1 to 3; kNoButton would index kCityCentres at -1. Every edge counts as
// outside: for OK, x runs from 631 to 703 and y from 409 to 440.
bool Contains(int button, int x, int y) {
    if (button == CountryMapScreen::kOkButton)
        return x > kOkLeft && x < kOkRight && y > kOkTop && y < kOkBottom;
    const Centre& c = kCityCentres[button - 1];
    const int dx = x - c.x;
    const int dy = y - c.y;
    // From the centre (722, 187), the point (780, 187) gives 58 * 58 = 3364 and is inside; (781,
    // 187) gives 3481 and is outside.
    return dx * dx + dy * dy < kCityRadiusSquared;
}

VideoSubsystem* MapVideo() {
    MainFramework* app = GetApplication();
    return app ? app->video : nullptr;
}

void PlaySound(const char* name) {
    if (gSoundInterface) gSoundInterface->PlayOnce(name);
}

// A null picture is skipped and gives false, so one that failed to load does not stop the rest
// from drawing.
bool DrawFullQuad(float x, float y, float w, float h, RwSurface* surface) {
    return surface && DrawBlendedQuad(x, y, w, h, surface, kMapOpaque, RW_FILTER_LINEAR, 0.0f, 0.0f,
                                      1.0f, 1.0f, RW_BLEND_SRC_ALPHA, RW_BLEND_INV_SRC_ALPHA);
}

}  // namespace

CountryMapScreen::CountryMapScreen() {
    active = false;
    visible = false;
}

CountryMapScreen::~CountryMapScreen() { Cleanup(); }

bool CountryMapScreen::Init() {
    // With no last button, the first hover after loading plays the roll-over sound again.
    lastHoverButton_ = kNoButton;
    // Takes a reference that Cleanup gives back; TrackHover plays the sound by name, not through
    // this pointer.
    if (gSoundInterface) rollOverSound_ = gSoundInterface->LoadSound(kMapRollOverSound, false);
    seattleMap_.reset(RwSurface_ReadBitmapFile(kSeattleMap));
    newYorkMap_.reset(RwSurface_ReadBitmapFile(kNewYorkMap));
    losAngelesMap_.reset(RwSurface_ReadBitmapFile(kLosAngelesMap));
    okButtonOn_.reset(RwSurface_ReadBitmapFile(kOkButtonOn));
    cityHighlight_.reset(RwSurface_ReadBitmapFile(kCityHighlight));
    mapCamera_ = CreateCameraOnFrame();
    // Init succeeds even without a camera; Render then draws nothing.
    if (mapCamera_) {
        if (VideoSubsystem* video = MapVideo()) {
            mapCamera_->frameBuffer = video->GetFrameRaster();
            mapCamera_->depthBuffer = video->GetDepthRaster();
        }
        RwCamera_SetNearClip(mapCamera_, kMapNearClip);
        RwCamera_SetFarClip(mapCamera_, kMapFarClip);
    }
    return true;
}

bool CountryMapScreen::Cleanup() {
    if (rollOverSound_) --rollOverSound_->referenceCount;
    rollOverSound_ = nullptr;
    for (SurfaceOwner* surface :
         {&seattleMap_, &newYorkMap_, &losAngelesMap_, &okButtonOn_, &cityHighlight_})
        surface->reset();
    if (mapCamera_) {
        // The rasters are borrowed from the video subsystem, so the camera drops them before it is
        // destroyed.
        mapCamera_->frameBuffer = nullptr;
        mapCamera_->depthBuffer = nullptr;
        DestroyCameraAndFrame(mapCamera_);
    }
    mapCamera_ = nullptr;
    return true;
}

bool CountryMapScreen::OnActivate(bool on) {
    // Deactivation frees nothing: the resources stay until the next activation, Cleanup or the
    // destructor.
    if (!on) return true;
    if (MainFramework* app = GetApplication()) app->ShowLoadingScreen(1.0f, kShowAfterLoading);
    // A city set through ChooseCity before activation is lost here, so that call has to come
    // afterwards.
    chosenCity_ = kSeattle;
    Cleanup();
    Init();
    return true;
}

RwSurface* CountryMapScreen::MapOf(int city) const {
    if (city == kLosAngeles) return losAngelesMap_.get();
    if (city == kNewYork) return newYorkMap_.get();
    return seattleMap_.get();
}

bool CountryMapScreen::Render() {
    VideoSubsystem* video = MapVideo();
    // A failed begin returns before any drawing, so EndUpdate runs only for an update that began.
    if (!mapCamera_ || !video || !RwCamera_BeginUpdate(mapCamera_)) return true;
    DrawFullQuad(0.0f, 0.0f, float(video->GetWidth()), float(video->GetHeight()),
                 MapOf(chosenCity_));
    // Drawn after the map, which would otherwise cover it.
    DrawHighlight();
    RwCamera_EndUpdate(mapCamera_);
    return true;
}

// Runs inside Render's camera update and relies on Render having found the video subsystem.
void CountryMapScreen::DrawHighlight() {
    if (hoverButton_ == kNoButton) return;
    VideoSubsystem* video = MapVideo();
    // In a 1600 x 1200 window both factors are 2, so the Los Angeles highlight lands at (1328,
    // 266) and measures 228 x 232.
    const float sx = float(video->GetWidth()) / kDesignWidth;
    const float sy = float(video->GetHeight()) / kDesignHeight;
    const DesignRect& r = kHighlights[hoverButton_ - 1];
    DrawFullQuad(r.x * sx, r.y * sy, r.w * sx, r.h * sy,
                 hoverButton_ == kOkButton ? okButtonOn_.get() : cityHighlight_.get());
}

int CountryMapScreen::ButtonAt(int x, int y) {
    for (int button : {kLosAngelesButton, kNewYorkButton, kOkButton})
        if (Contains(button, x, y)) return button;
    return kNoButton;
}

bool CountryMapScreen::OnMouse(MouseDevice* mouse, int, int, int, int pressed, int) {
    VideoSubsystem* video = MapVideo();
    // The sizes are divisors below, so a window without area is turned away first.
    if (!mouse || !video || video->GetWidth() <= 0 || video->GetHeight() <= 0) return true;
    // The inverse of DrawHighlight's scaling, cut to whole pixels: in a 1600 x 1200 window the
    // mouse at (1444, 374) becomes (722, 187), the centre of the Los Angeles button.
    const int x = int(float(mouse->GetX()) * (kDesignWidth / float(video->GetWidth())));
    const int y = int(float(mouse->GetY()) * (kDesignHeight / float(video->GetHeight())));
    // Hover comes first, because Press looks at hoverButton_ and not at coordinates.
    TrackHover(x, y);
    if (pressed == 0) return true;
    return Press();
}

// The roll-over sound plays once for each entry into a button.
void CountryMapScreen::TrackHover(int x, int y) {
    hoverButton_ = kNoButton;
    for (int button : {kLosAngelesButton, kNewYorkButton, kOkButton}) {
        if (!Contains(button, x, y)) {
            // Leaving a button forgets it, so coming back sounds again. Going straight from Los
            // Angeles to New York clears button 1 here, then button 2 sounds and is remembered in
            // the same pass.
            if (lastHoverButton_ == button) lastHoverButton_ = kNoButton;
            continue;
        }
        hoverButton_ = button;
        if (lastHoverButton_ != button) {
            PlaySound(kMapRollOverSound);
            lastHoverButton_ = button;
        }
    }
}

// A city button shows its city, or Seattle again when it is shown already.
bool CountryMapScreen::Press() {
    if (hoverButton_ == kNoButton) return true;
    PlaySound(kPressSound);
    if (hoverButton_ == kLosAngelesButton) {
        chosenCity_ = chosenCity_ == kLosAngeles ? kSeattle : kLosAngeles;
    } else if (hoverButton_ == kNewYorkButton) {
        chosenCity_ = chosenCity_ == kNewYork ? kSeattle : kNewYork;
    } else {
        // A refusal leaves the map up, and its false travels out through OnMouse.
        if (!ConfirmCityChoice()) return false;
        EnterChosenCity();
    }
    return true;
}

bool CountryMapScreen::ConfirmCityChoice() {
    Company* company = GetGame().company.get();
    // Without a company there is nothing to check; EnterChosenCity then returns without loading.
    if (!company) return true;
    const GameSettings& settings = company->GetSettings();
    const std::vector<int32_t>& played = settings.playedCities;
    if (settings.gameType == GameType::Campaign) {
        // Only campaign lengths 0 and 1 hold to one game per city; with another length the city is
        // neither checked nor recorded.
        if (settings.campaignLength != 0 && settings.campaignLength != 1) return true;
        if (std::find(played.begin(), played.end(), chosenCity_) != played.end()) {
            messageBox_.Show(Unicode::GetText(kPlayedBeforeText).c_str(), kTickButton, true,
                             nullptr, nullptr);
            return false;
        }
        company->NoteCityPlayed(chosenCity_);
    } else if (settings.gameType == GameType::Scenario) {
        const int32_t scenario = settings.scenarioNumber;
        // Scenarios 0, 1 and 3 note the city but never refuse it.
        if (scenario == 0 || scenario == 1 || scenario == 3) company->NoteCityPlayed(chosenCity_);
    }
    return true;
}

void CountryMapScreen::EnterChosenCity() {
    Company* company = GetGame().company.get();
    MainFramework* app = GetApplication();
    if (!company) return;
    // Without the city's record there is nothing to play: the program stops
    // naming the table rather than leave the player on the map.
    if (!company->LoadCity(chosenCity_)) {
        if (app)
            app->StopWithFailure("Cannot read city " + std::to_string(chosenCity_) + " from \"" +
                                 kCitiesFile + "\".");
        return;
    }
    // The icons and the city view follow the company's own load, so a city that cannot be read
    // never reaches them.
    if (CityIconsScreen* icons = FindCityIcons()) icons->Reload(chosenCity_, true);
    SKCity* city = FindCityView();
    if (city && city->Load(chosenCity_)) city->StartNewGameInCity();
    if (!app) return;
    if (app->screens) app->screens->SetMode(GameMode::City);
    app->PlayRandomMusic();
    app->ShowLoadingScreen(1.0f, kShowAfterLoading);
}

CountryMapScreen* FindCountryMap() {
    // The cast gives null both for a missing screen and for one of another type.
    return dynamic_cast<CountryMapScreen*>(GetScreenById(ScreenId::CountryMap));
}
