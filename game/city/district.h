#pragma once
// The districts of the current city: one per shop site, painted in its own
// palette index on the city's district map. Places the store models on the
// sites (the player's shops, the for-sale markers, the rivals' stores, the
// wholesalers and the Don's building), finds what lies under the pointer,
// keeps the hovered or selected item in the hover code and marks it with a
// bouncing arrow trailing stars, and writes its tooltip line.

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/im3d.h"
#include "engine/core/vector.h"
#include "engine/world/segment.h"

class CriticalSection;
class SceneModel;
class StarEmitter;
class CityDef;
struct RpClump;
struct RpDrawable;
struct RpWorld;
struct RwBitmap;
struct RwCamera;
struct RwColour32;
struct RwSurface;
struct RwTex;
struct RwXform;
class ShopSite;

// The 16-bit code of the one hovered or selected item; exactly one nibble
// is set: district (site + 1), store (view slot + 1, or site + 5 for a
// store without a view), rival (site + 1), special place (1 food
// wholesaler, 2 clothing wholesaler, 3 the Don's building).
using HoverCode = int16_t;

struct DistrictSite {
    std::string name;
    uint8_t colour = 0;
    int32_t labelIndex = 0;
};

struct OwnStoreEntry {
    RpClump* model = nullptr;
    RpClump* logo = nullptr;
    SceneModel* marker = nullptr;
};

struct RivalStoreEntry {
    RpClump* model = nullptr;
    RpClump* logo = nullptr;
};

// --- District overlays ---------------------------------------------------
// A district's influence raster and the reputations it was built for.
struct DistrictInfluence {
    int32_t radius = 0;  // map pixels; 0 until measured
    float shopReputation = 0.0f;
    float rivalReputation = 0.0f;
    RwSurface* raster = nullptr;  // owned; null until first built
};

// The band standing along a district's border, drawn while it is hovered.
struct GlowRibbon {
    std::vector<RwInstantVertex> vertices;
};

class SKDistrict {
    friend class SKDistrictTestSeam;

public:
    static constexpr int kSpecialBuildings = 3;

    SKDistrict();
    ~SKDistrict();
    SKDistrict(const SKDistrict&) = delete;
    SKDistrict& operator=(const SKDistrict&) = delete;

    // Life cycle, one city at a time: false only when a model file is missing.
    bool Init(RpWorld* world, RpClump* cityClump, int city);
    void Unload();

    // Per frame: real seconds; the camera is not used.
    void Update(RwCamera* camera, float dt);
    void DrawHoverText(RwCamera* camera);

    // Pointer, keys and icons.
    bool UpdateHoverFromPointer();
    void SelectFromIcon(int kind, int index);
    void CycleSelection(int kind, int step);
    void ClearSelection(int kind);
    int GetHoveredStoreSite() const;
    ShopSite* GetHoveredOwnShopSite() const;
    int GetHoveredSiteCost() const;
    bool GetHoveredPosition(RwVec3* out) const;
    bool ShowSiteHelp();
    void SetHoverText(const std::u16string& text);
    void SetOverlaysVisible(bool on) { overlaysVisible_ = on; }
    // The point on the ground under the pointer, which the next
    // UpdateHoverFromPointer tests.
    void PointAt(const RwVec3& ground) { pointerPoint_ = ground; }
    const RwPlane& GroundPlane() const { return groundPlane_; }
    HoverCode HoveredCode() const { return hoverCode_; }
    const std::u16string& HoverText() const { return hoverText_; }
    const std::vector<DistrictSite>& Sites() const { return sites_; }
    bool OverlaysVisible() const { return overlaysVisible_; }
    // The stores placed on the sites, by site.
    const std::map<int32_t, OwnStoreEntry>& OwnStores() const { return ownStores_; }
    const std::map<int32_t, RivalStoreEntry>& RivalStores() const { return rivalStores_; }

    // Stores.
    void RebuildStoreModels();
    void RefreshStores() { RebuildStoreModels(); }
    void PlaceCompetitorStore(int site, int logo);
    void ClearStoreModels();
    void ClearRivalStores();
    RpClump* GetOwnStoreModel(int site) const;
    RpClump* GetRivalStoreModel(int site) const;
    RpClump* GetSpecialBuilding(int k) const;
    RwXform* FindStoreLocator(int site) const;
    RwXform* FindRivalLocator(int site) const;

    // Map helpers.
    bool WorldToMapPixel(const RwVec3* p, int* column, int* row, int* value) const;
    void PlaceSelectionArrow();
    void BuildHoverText();

    // --- District overlays (district_overlays.cpp) -----------------------
    // After the world; the camera is not used. The first call after Init
    // builds every influence raster.
    void Render(RwCamera* camera);
    // Rebuilds one district's raster when its reputations changed.
    void BuildInfluenceTexture(int site);
    // Every district in order; nothing before the first Render.
    void BuildAllInfluenceTextures();
    // The round-robin refresh of one district.
    void RefreshNextInfluenceTexture();
    void BuildGlowRibbon(const RwBitmap* map, int site);
    void ScrollGlowRibbon(GlowRibbon& ribbon) const;
    void DrawInfluence(int site);
    void DrawGlowRibbon(int site);
    void DrawDistrictLabel(int site);

private:
    // The current city, null without a game or a city; a site of it by
    // index, null outside its list.
    static CityDef* City();
    static ShopSite* Site(int index);
    // "locator-ws-food", "-ws-clothes", "-ws-dons" for k 0, 1, 2.
    RwXform* FindSpecialLocator(int k) const;
    bool LoadModels();
    void MakeArrowStars();
    void PlaceOwnStore(int site, RwXform* locator);
    void PlaceRival(int site, int level, int logo);
    // The store pass of a pick: 0 nothing hit, 1 the item already in the
    // code, 2 a new item.
    int HitTestStores();
    bool PickDistrict();
    // After the shops changed: a hovered site bought since names its shop,
    // a hovered shop sold or gone is dropped with its line.
    void FollowHoveredStore();
    void SelectIcon(int groupId, int index) const;
    RpClump* SelectedModel() const;
    void RemoveArrow();
    void AnimateArrow(float dt);

    // District overlays: what Init, Update and Unload do for them.
    void InitOverlays();
    void UpdateOverlays(float dt);
    void UnloadOverlays();
    // The district nibble's, store's or rival's site whose influence alone
    // is drawn; -1 for all.
    int InfluenceSiteOfCode() const;
    void MeasureRadius(int site);
    // The map pixel of a point, off the map too; false without a map.
    bool MapPixelOf(const RwVec3& p, int32_t* column, int32_t* row) const;

    RpWorld* world_ = nullptr;
    int32_t mapX_ = 0;
    int32_t mapZ_ = 0;
    int32_t mapWidth_ = 0;
    int32_t mapDepth_ = 0;
    RwBitmap* districtMap_ = nullptr;
    RpClump* cityClump_ = nullptr;
    std::vector<RpClump*> storeModels_;
    std::map<int32_t, OwnStoreEntry> ownStores_;
    std::vector<RpClump*> rivalModels_;
    std::map<int32_t, RivalStoreEntry> rivalStores_;
    std::vector<RpClump*> specialBuildings_;
    std::vector<RpClump*> rivalLogos_;
    std::vector<RpClump*> shopLogos_;
    std::list<std::unique_ptr<StarEmitter>> emitters_;
    RpClump* starsModel_ = nullptr;
    RpClump* arrowModel_ = nullptr;
    RwVec3 arrowBase_{};
    std::u16string hoverText_;
    int hoverFont_ = 0;
    HoverCode hoverCode_ = 0;
    RwPlane groundPlane_{};
    RwVec3 pointerPoint_{};
    std::vector<DistrictSite> sites_;
    bool overlaysVisible_ = true;

    RwTex* labelAtlas1_ = nullptr;
    RwTex* labelAtlas2_ = nullptr;
    RwTex* glowTexture_ = nullptr;
    std::vector<DistrictInfluence> influence_;
    float influenceCountdown_ = 0.0f;
    int32_t nextInfluence_ = 0;
    std::vector<GlowRibbon> glowRibbons_;
    float glowTime_ = 0.0f;
    // Guards the influence rasters; made by the first Render.
    std::unique_ptr<CriticalSection> lock_;
};

// Drawable callback: tints (or, with null, untints) a drawable through its
// framework data and first material's style.
RpDrawable* TintDrawable(RpDrawable* drawable, const RwColour32* tint);
