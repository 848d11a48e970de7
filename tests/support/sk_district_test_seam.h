#pragma once
// The one way the tests and benchmarks reach into the districts, for the
// situations their behaviour cannot reach in a few steps, and for reading
// the models and overlays they loaded. Each function that changes something
// is named after the situation it makes.

#include <list>
#include <memory>
#include <vector>

#include "engine/core/image/bitmap.h"
#include "framework/scene/scene_clumps.h"
#include "game/city/district.h"

class SKDistrictTestSeam {
public:
    // --- Situations -------------------------------------------------------
    // The item of that code is hovered or selected, as a pick or a key
    // would leave it; the arrow is not moved.
    static void HoverItem(SKDistrict& districts, HoverCode code) { districts.hoverCode_ = code; }
    // A district laid out without a city file: the locators, the district
    // map (owned from now on) over the ground square and one site.
    static void LayOutWithoutCity(SKDistrict& districts, RpClump* locators, RwBitmap* map,
                                  int32_t x, int32_t z, int32_t side, const DistrictSite& site) {
        districts.cityClump_ = locators;
        districts.districtMap_ = map;
        districts.mapX_ = x;
        districts.mapZ_ = z;
        districts.mapWidth_ = districts.mapDepth_ = side;
        districts.sites_.push_back(site);
    }
    // The city's district map painted over by another (owned from now on).
    static void RepaintDistrictMap(SKDistrict& districts, RwBitmap* map) {
        if (districts.districtMap_) RwBitmap_Destroy(districts.districtMap_);
        districts.districtMap_ = map;
    }
    // One more site on the list, with no shop site of the city behind it.
    static void AddSite(SKDistrict& districts, const DistrictSite& site) {
        districts.sites_.push_back(site);
    }
    // A site whose label lies at another place of the label atlases.
    static void MoveLabel(SKDistrict& districts, int site, int32_t label) {
        districts.sites_.at(size_t(site)).labelIndex = label;
    }
    // A site painted in another palette index of the map.
    static void RecolourSite(SKDistrict& districts, int site, uint8_t colour) {
        districts.sites_.at(size_t(site)).colour = colour;
    }
    // A district whose radius is measured again at its next build.
    static void ForgetRadius(SKDistrict& districts, int site) {
        districts.influence_.at(size_t(site)).radius = 0;
    }
    // The model file lacked the rival store prototype of that index.
    static void LoseRivalPrototype(SKDistrict& districts, int index) {
        DestroyClumpInWorld(districts.rivalModels_.at(size_t(index)));
    }
    // The glow bands' scroll back at its start.
    static void RestartGlow(SKDistrict& districts) { districts.glowTime_ = 0.0f; }

    // --- What the districts loaded and built -----------------------------
    static RpWorld* World(const SKDistrict& d) { return d.world_; }
    static RpClump* Locators(const SKDistrict& d) { return d.cityClump_; }
    static int32_t MapWidth(const SKDistrict& d) { return d.mapWidth_; }
    static const RwBitmap* DistrictMap(const SKDistrict& d) { return d.districtMap_; }
    static const std::vector<RpClump*>& StorePrototypes(const SKDistrict& d) {
        return d.storeModels_;
    }
    static const std::vector<RpClump*>& RivalPrototypes(const SKDistrict& d) {
        return d.rivalModels_;
    }
    static const std::vector<RpClump*>& ShopLogos(const SKDistrict& d) { return d.shopLogos_; }
    static const std::vector<RpClump*>& RivalLogos(const SKDistrict& d) { return d.rivalLogos_; }
    static const std::vector<RpClump*>& SpecialBuildings(const SKDistrict& d) {
        return d.specialBuildings_;
    }
    static const std::list<std::unique_ptr<StarEmitter>>& Emitters(const SKDistrict& d) {
        return d.emitters_;
    }
    static RpClump* Stars(const SKDistrict& d) { return d.starsModel_; }
    static RpClump* Arrow(const SKDistrict& d) { return d.arrowModel_; }
    static const RwVec3& ArrowBase(const SKDistrict& d) { return d.arrowBase_; }
    static int HoverFont(const SKDistrict& d) { return d.hoverFont_; }
    static const std::vector<DistrictInfluence>& Influence(const SKDistrict& d) {
        return d.influence_;
    }
    static int32_t NextInfluence(const SKDistrict& d) { return d.nextInfluence_; }
    static const std::vector<GlowRibbon>& GlowRibbons(const SKDistrict& d) {
        return d.glowRibbons_;
    }
    static const RwTex* GlowTexture(const SKDistrict& d) { return d.glowTexture_; }
    static const RwTex* LabelAtlas(const SKDistrict& d, int which) {
        return which == 1 ? d.labelAtlas1_ : d.labelAtlas2_;
    }
    static bool HasLock(const SKDistrict& d) { return d.lock_ != nullptr; }
};
