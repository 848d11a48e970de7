#pragma once
// The city view (screen 8): the current city in 3D under its sky, with the
// districts and their store models, the ambient life and the advertising
// parts, a free camera (pan, turn, zoom, a home view and a keyboard
// selection the camera flies to), the dark bands at the top and bottom, the
// glows of the icon overlay's open group and New York's rain. One per
// program, made by the screen factory; it owns everything of the loaded
// city.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/matrix.h"
#include "engine/core/vector.h"
#include "framework/app/screen.h"
#include "game/city/city_camera.h"
#include "game/city/city_ground_image.h"
#include "game/city/city_rain.h"
#include "game/city/city_scene.h"
#include "game/city/district.h"
#include "game/city/store_site_prompts.h"

class CityBillboards;
class CityLandmark;
class DistrictAmbience;
class MafiaRoom;
class RWSfile;
class SKBlackBook;
class SKCar;
struct RpClump;
struct RwColour32;
class ShopSite;

class SKCity : public Screen {
public:
    static constexpr int kCities = 3;

    SKCity();
    ~SKCity() override;

    // The screen.
    int GetID() override { return ScreenId::CityView; }
    bool Init() override { return true; }
    bool Cleanup() override { return Unload(); }
    bool Update(float dt) override;
    bool Render() override;
    bool OnResize(int width, int height) override;
    bool OnActivate(bool on) override;
    bool OnKey(KeyboardDevice* keyboard, int key, bool down) override;
    bool OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released) override;

    // Shows city 0 Seattle, 1 Los Angeles or 2 New York; true at once when
    // that city is already loaded. False without the scene file, its world
    // or a district model file: no camera then, and the program stops with
    // a message, as such a city cannot be played.
    bool Load(int city);
    // Releases everything Load built; always true.
    bool Unload();
    // The ground shade image under the city, from the food wholesaler's
    // patch; left null when the patch or its edge does not give one.
    void BuildGroundImage();
    void SetAmbientLifeVisible(bool on);
    // The time menu, radial menu, city icons and in-game menu follow the
    // contacts book and the Don's room.
    void SetCityControlsActive(bool on);

    // A new game's start (city_setup.cpp). StartNewGameInCity runs once for
    // a city entered for a new game or the campaign's next city, after its
    // Load: the settings' set-up, the stores rebuilt, the tutorial's start.
    // Other loads (a saved game, an activation) apply nothing.
    void StartNewGameInCity();
    // Starting cash, prices, morale, clothing, the scenario's rivals, the
    // starting shops and the objectives of the settings' game.
    void ApplyGameSetup();
    // A ready-made shop on the site of that index with its view loaded, its
    // stock, appliances, girls (duties 0..staffGirls-1) and a general staff
    // member (duty 3). False, nothing made, for a missing site, one that
    // already has a shop or no free view; a place nobody unhired can take
    // stays empty.
    bool CreateStartingShop(int site, int level, float reputation, int staffGirls,
                            bool generalStaff, int stockPreset, int facilityPreset);

    // The camera.
    void ResetCameraView();
    void FlyToSelection();
    bool ClampToCityRadius(RwVec3* point, float* radius) const;
    void CycleSelectionGroup(int direction);
    void DismissPopupAndRefocus(int step);
    void ApplyCameraPan();
    void LimitCameraPitch(RwXformMatrix* out, const RwXformMatrix* in) const;
    void SetViewWindow();
    void UpdateZoomKeys();
    void UpdateCameraBlend(float dt);

    // Store sites (city_sites.cpp). Acts on the hover code: a special place
    // opens its context menu, a store opens its shop or the purchase prompt,
    // a rival its help panel; true when a rival's panel was asked for.
    bool ActivateHoveredItem();
    // The player's shop on the site is shown, or a free site's prompt asked.
    void OpenSite(int site);
    // Buys the site once the prompt was confirmed (a takeover was paid by its
    // caller); answers whether the shop was bought and opened.
    bool PurchaseStore(int site, bool takeover);
    // False asks with the sale box (the hovered site is taken then); true
    // sells that site's shop if it is still owned.
    void SellStore(bool confirmed);
    void RemoveCompetitorStore(int site, bool keepPlacement);
    // After a load: taken-over sites lose their rival's store.
    void ReconcileCompetitorStores();
    void RefreshDistrictStores(bool reinitIcons);
    // The context menu's actions at the special places.
    void OpenAdvertDialog();
    void OpenFoodWholesaler();
    void OpenClothingWholesaler();
    void OpenMafiaRoom();

    // Drawing.
    void DrawScreenBands();
    void DrawSelectionHighlights();
    void DrawHighlightQuad(const RwColour32& colour, float x0, float y0, float x1, float y1,
                           float z);
    void UpdateRain();
    void ApplyEnvironmentMap();

    // The parts.
    RwCamera* Camera() const { return camera_.Get(); }
    RpWorld* World() const { return scene_.World(); }
    RWSfile* File() const { return scene_.File(); }
    const CityScene& Scene() const { return scene_; }
    const CityCamera& CameraControl() const { return camera_; }
    const CityRain& Rain() const { return rain_; }
    const CityGroundImage& Ground() const { return ground_; }
    StoreSitePrompts& Prompts() { return prompts_; }
    SKDistrict& Districts() { return districts_; }
    const SKDistrict& Districts() const { return districts_; }
    SKCar& AmbientLife() { return *ambientLife_; }
    const SKCar& AmbientLife() const { return *ambientLife_; }
    DistrictAmbience& Ambience() { return *ambience_; }
    // Null while no city is loaded.
    SKBlackBook* BlackBook() const { return blackBook_.get(); }
    MafiaRoom* Room() const { return mafiaRoom_.get(); }
    CityBillboards* Billboards() const { return billboards_.get(); }
    CityLandmark& Landmark() { return *landmark_; }
    int32_t CityIndex() const { return cityIndex_; }
    // The keyboard selection group: 0 none, 1 districts, 2 the player's
    // stores, 3 rivals, 4 special places.
    uint8_t SelectionGroup() const { return selectionGroup_; }
    // The icon overlay selects the kind of its open group.
    void SelectGroup(uint8_t group) { selectionGroup_ = group; }
    // A free site was opened here; its prompt may be answered.
    void HoldPurchasePromptOpen(bool open) { prompts_.HoldPurchasePromptOpen(open); }

private:
    friend class SKCityTestSeam;

    // Load's steps.
    // Load's work; false when a file the city needs did not load.
    bool LoadScene();
    void LoadModels();
    void CreateCamera();
    void LoadSky();
    void RemoveAllLights();
    void LinkBumpMapsToSun();
    void CreateOwnedScreens();
    void LoadRain();
    // Input.
    bool RouteMouseToParts(MouseDevice* mouse, int dx, int dy, int wheel, int pressed,
                           int released);
    bool PickOnPress(MouseDevice* mouse, bool* picked);
    bool CameraMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released);
    // Render.
    void RenderCityPass();
    void RenderOverlays();
    void DrawModelGlow(RpClump* model, const RwColour32& colour, float scale);
    // Listener of the sound interface at the camera.
    void PlaceListener(const RwVec3& before);
    // Store sites: the context menu of a special place (false for an unknown
    // one), the purchase's steps and the update's sale, pending purchase and
    // closed rivals.
    bool OpenSpecialMenu(int special);
    void EndPurchasePrompt();
    // The lowest shop view index (screen 0x2000 + index) no screen holds, -1
    // when all four are taken; sold shops leave gaps.
    static int FreeShopViewIndex();
    void UpdateSale();
    void UpdatePendingPurchase();
    void CloseDeadRivals();

    CityScene scene_;
    CityCamera camera_;
    CityRain rain_;
    CityGroundImage ground_;
    StoreSitePrompts prompts_;
    std::unique_ptr<SKBlackBook> blackBook_;
    std::unique_ptr<MafiaRoom> mafiaRoom_;
    std::unique_ptr<SKCar> ambientLife_;
    std::unique_ptr<DistrictAmbience> ambience_;
    SKDistrict districts_;
    std::unique_ptr<CityBillboards> billboards_;
    std::unique_ptr<CityLandmark> landmark_;
    int32_t cityIndex_ = 0;
    uint8_t selectionGroup_ = 0;
};

// The program's city view (screen 8); null when there is none.
SKCity* FindCityView();
// The city view's contacts book shows its page (the overlays draw nothing
// over it).
bool ContactsBookPageOpen();
