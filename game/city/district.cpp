// The districts' life over one city: what Init reads and clones, the
// per-frame spins, markers and arrow, and Unload.

#include <cmath>
#include <string>

#include "engine/core/angles.h"
#include "engine/core/image/bitmap.h"
#include "engine/core/image/image_registry.h"
#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "engine/world/world_membership.h"
#include "framework/app/main_framework.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_bounds.h"
#include "framework/scene/scene_clumps.h"
#include "framework/scene/scene_model.h"
#include "framework/services/critical_section.h"
#include "framework/ui/bitmap_font.h"
#include "game/city/district.h"
#include "game/city/star_emitter.h"
#include "game/model/city_def.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/shop/shop_process.h"

namespace {

constexpr char kHoverFont[] = "Misc/Textures/tx8_font_batang12b1";
// In the order they are loaded; the first that fails ends Init.
enum ModelFile { kStars, kGoodIcons, kBadIcons, kWarehouse, kDon, kArrow, kModelFiles };
// Indexed by ModelFile, so the names must stay in the order of the enum.
constexpr const char* kModelFileNames[kModelFiles] = {
    "Misc/Models/obj_part_stars.rws",           "Cities/Models/obj_city_ruralgoodicons.rws",
    "Cities/Models/obj_city_ruralbadicons.rws", "Cities/Models/obj_city_warehouse.rws",
    "Cities/Models/obj_city_don.rws",           "Cities/Models/obj_city_arrowicon.rws"};
constexpr int kLevels = 5;
constexpr const char* kRivalLogoNames[] = {"obj_logo_wak", "obj_logo_pop", "obj_logo_pb",
                                           "obj_logo_std"};
constexpr const char* kWarehouseNames[] = {"ws_food", "ws_clothes"};

constexpr RwVec3 kXAxis{1.0f, 0.0f, 0.0f};
constexpr RwVec3 kYAxis{0.0f, 1.0f, 0.0f};
constexpr RwVec3 kZAxis{0.0f, 0.0f, 1.0f};
constexpr float kLogoSpin = 90.0f;  // degrees a second
constexpr float kArrowSpin = 200.0f;
constexpr float kArrowBob = 20.0f;
constexpr float kBobRate = 6.0f, kTintRate = 4.0f;

// The six files, released together whatever Init does with them.
struct ModelFiles {
    // Entries start null, so after a load that fails halfway the destructor releases just the
    // files that were read.
    RWSfile* file[kModelFiles] = {};
    ~ModelFiles() {
        for (RWSfile* f : file)
            if (f) f->Release();
    }
    bool Load() {
        for (int i = 0; i < kModelFiles; ++i)
            if (!(file[i] = RWSfile::Load(kModelFileNames[i], 0))) return false;
        return true;
    }
};

// A prototype the file lacks gives a null entry.
RpClump* CloneNamed(const RWSfile* file, const std::string& name) {
    RpClump* source = file->FindClump(name.c_str());
    return source ? RpClump_Clone(source) : nullptr;
}

// The arrow, which AnimateArrow tints in place every frame, is copied this way rather than with
// RpClump_Clone.
RpClump* DeepCopyFirst(const RWSfile* file) {
    return file->clumps.empty() ? nullptr : CloneClumpDeep(file->clumps.front());
}

// The lists may hold null entries from CloneNamed, and these are passed on too.
void DestroyAll(std::vector<RpClump*>& clumps) {
    for (RpClump*& clump : clumps) DestroyClumpInWorld(clump);
    clumps.clear();
}

bool DistrictMiniGameRunning() { return GetShopProcess().runningHost != nullptr; }

// The city table may name the map without its extension: then the first
// image format a file of that name exists in.
RwBitmap* ReadDistrictMap(const std::string& name) {
    if (name.empty()) return nullptr;
    // The name is tried as it stands first; only if that fails is an extension looked up and
    // joined on.
    if (RwBitmap* map = RwBitmap_Read(name.c_str())) return map;
    const char* extension = RwBitmap_FindExtension(name.c_str());
    return extension ? RwBitmap_Read((name + extension).c_str()) : nullptr;
}

// Adapts TintDrawable to the clump's callback form; the data pointer must point to an RwColour32.
RpDrawable* TintWith(RpDrawable* drawable, void* tint) {
    return TintDrawable(drawable, static_cast<const RwColour32*>(tint));
}

}  // namespace

SKDistrict::SKDistrict() = default;

// What Init made is the district's own, whether or not Unload came first.
SKDistrict::~SKDistrict() { Unload(); }

CityDef* SKDistrict::City() {
    Company* company = GetGame().company.get();
    return company ? company->GetCity() : nullptr;
}

// Gives null for a missing city as well as for an index outside the city's list.
ShopSite* SKDistrict::Site(int index) {
    CityDef* city = City();
    if (!city || index < 0 || size_t(index) >= city->GetSites().size()) return nullptr;
    return city->GetSites()[size_t(index)];
}

bool SKDistrict::Init(RpWorld* cityWorld, RpClump* locators, int) {
    // Has to precede the assignments below, since Unload clears world_ and cityClump_. It also
    // lets Init be called again for another city.
    Unload();
    world_ = cityWorld;
    cityClump_ = locators;
    groundPlane_ = {{0.0f, 1.0f, 0.0f}, 0.0f};
    if (const CityDef* city = City()) {
        mapX_ = city->GetTexX1();
        mapZ_ = city->GetTexY1();
        mapWidth_ = city->GetTexX2();
        mapDepth_ = city->GetTexY2();
        districtMap_ = ReadDistrictMap(city->GetMap());
        // Each site keeps only the low byte of its colour: 0x1234 would be stored as 0x34. The
        // order follows the city's own list.
        for (const auto& site : city->GetSites())
            sites_.push_back(
                {site->GetName(), uint8_t(site->GetColor() & 0xFF), site->GetLabelIndex()});
    }
    InitOverlays();
    // A model file that fails to load undoes everything set up so far, including the map and the
    // overlays.
    if (!LoadModels()) {
        Unload();
        return false;
    }
    // Needs the arrow model that LoadModels has just copied.
    MakeArrowStars();
    hoverFont_ = Font_Load(kHoverFont);
    return true;
}

bool SKDistrict::LoadModels() {
    // Lives until the end of this method, so the files are released once the clones are made.
    ModelFiles files;
    if (!files.Load()) return false;
    const RWSfile* good = files.file[kGoodIcons];
    const RWSfile* bad = files.file[kBadIcons];
    // Level n is stored at index n - 1 in both lists.
    for (int level = 1; level <= kLevels; ++level) {
        storeModels_.push_back(CloneNamed(good, "icon_country_l" + std::to_string(level)));
        rivalModels_.push_back(CloneNamed(bad, "obj_city_badshop" + std::to_string(level)));
    }
    // The count is not fixed: numbering starts at 1 and the first gap ends it. With obj_logo1,
    // obj_logo2 and obj_logo4 in the file, two logos are kept, and this list never holds a null.
    for (int n = 1;; ++n) {
        RpClump* logo = CloneNamed(good, "obj_logo" + std::to_string(n));
        if (!logo) break;
        shopLogos_.push_back(logo);
    }
    for (const char* name : kRivalLogoNames) rivalLogos_.push_back(CloneNamed(bad, name));
    for (const char* name : kWarehouseNames)
        specialBuildings_.push_back(CloneNamed(files.file[kWarehouse], name));
    const RWSfile* don = files.file[kDon];
    // Ends up at index 2, after the two named warehouses, even when it is null.
    specialBuildings_.push_back(don->clumps.empty() ? nullptr : RpClump_Clone(don->clumps.front()));
    starsModel_ = DeepCopyFirst(files.file[kStars]);
    arrowModel_ = DeepCopyFirst(files.file[kArrow]);
    return true;
}

// Sizes the emitter from the arrow's local box and hangs its drawable on the arrow's clump. The
// emitter itself stays in emitters_, so Unload has to part the two before either goes.
void SKDistrict::MakeArrowStars() {
    if (!arrowModel_) return;
    RwBounds3 box{};
    GetClumpLocalBox(arrowModel_, &box);
    StarEmitter* stars = CreateStarEmitter(arrowModel_->xform, box);
    if (!stars) return;
    RpClump_AddDrawable(arrowModel_, stars->GetAtomic());
    emitters_.emplace_back(stars);
}

void SKDistrict::Update(RwCamera*, float dt) {
    UpdateOverlays(dt);
    const bool miniGame = DistrictMiniGameRunning();
    for (auto& [site, entry] : ownStores_) {
        // Own logos turn one way and rival logos the other, at 90 degrees a second: a frame of
        // 0.02 seconds turns them by 1.8 degrees.
        if (entry.logo) RwXform_Rotate(entry.logo->xform, &kYAxis, -kLogoSpin * dt, RW_COMBINE_PRE);
        if (entry.marker) {
            // A running mini game switches the marker's particles off, but the marker is still
            // updated.
            entry.marker->particlesOn = miniGame ? 0 : 1;
            entry.marker->Update(dt);
        }
    }
    for (auto& [site, entry] : rivalStores_)
        if (entry.logo) RwXform_Rotate(entry.logo->xform, &kYAxis, kLogoSpin * dt, RW_COMBINE_PRE);
    // Once a mini game has taken the arrow out of its world, this block leaves it alone until it
    // is placed in one again.
    if (arrowModel_ && RpClump_GetWorld(arrowModel_)) {
        if (miniGame)
            RemoveArrow();
        else
            AnimateArrow(dt);
    }
    for (auto& emitter : emitters_) emitter->Update(dt);
    if (!hoverText_.empty()) BuildHoverText();
}

// Bobs above its base, turns and pulses from green to yellow-green.
void SKDistrict::AnimateArrow(float dt) {
    const MainFramework* app = GetApplication();
    const float t = app ? app->totalTime : 0.0f;
    // Folding the angle into 0 to pi keeps the sine from going negative, so the arrow bounces
    // rather than swings.
    const float phase = std::fabs(std::fmod(kBobRate * t, kPi));
    RwXformMatrix matrix = *RwXform_GetWorldMatrix(arrowModel_->xform);
    // Height is set from the base each frame, so it cannot drift: it runs from 10 above the base
    // when the sine is 0 to 20 when it is 1. The turn below does build up, because the matrix
    // starts from the current one.
    matrix.pos.y = arrowBase_.y + (std::sin(phase) + 1.0f) * 0.5f * kArrowBob;
    RwXformMatrix_Rotate(&matrix, &kZAxis, kArrowSpin * dt, RW_COMBINE_PRE);
    RwXform_Transform(arrowModel_->xform, &matrix, RW_COMBINE_REPLACE);
    // Swings between 0 and 100, and the first component takes the remainder. At time 0 the sine is
    // 0, g is 50 and the tint is (50, 250, 50, 255).
    const auto g = uint8_t((std::sin(kTintRate * t) + 1.0f) * 0.5f * 100.0f);
    RwColour32 tint{uint8_t(100 - g), 250, g, 255};
    RpClump_ForAllDrawables(arrowModel_, TintWith, &tint);
}

// Takes the arrow out of its world but keeps the model for later use.
void SKDistrict::RemoveArrow() {
    if (!arrowModel_) return;
    if (RpWorld* in = RpClump_GetWorld(arrowModel_)) RpWorld_RemoveClump(in, arrowModel_);
}

// Also runs for a district that was never set up, through the destructor and the first Init, so it
// has to cope with empty lists and null pointers.
void SKDistrict::Unload() {
    world_ = nullptr;
    UnloadOverlays();
    ClearStoreModels();
    for (auto& emitter : emitters_) {
        RpDrawable* atomic = emitter->GetAtomic();
        // The drawable leaves its clump and world while the emitter still exists; otherwise the
        // arrow's clump, destroyed further down, would still list it.
        if (atomic && atomic->clump) RpClump_RemoveDrawable(atomic->clump, atomic);
        if (RpWorld* in = atomic ? RpDrawable_GetWorld(atomic) : nullptr)
            RpWorld_RemoveDrawable(in, atomic);
    }
    emitters_.clear();
    DestroyAll(storeModels_);
    DestroyAll(shopLogos_);
    DestroyAll(rivalModels_);
    DestroyAll(rivalLogos_);
    DestroyAll(specialBuildings_);
    sites_.clear();
    DestroyClumpInWorld(starsModel_);
    DestroyClumpInWorld(arrowModel_);
    if (districtMap_) RwBitmap_Destroy(districtMap_);
    districtMap_ = nullptr;
    Font_Release(hoverFont_);
    cityClump_ = nullptr;
    // What was hovered belonged to this city.
    hoverCode_ = 0;
    hoverText_.clear();
}
