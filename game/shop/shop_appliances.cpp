// The scene's appliances: installation at the facility's locator (in the
// kitchen from level 3), breakdowns, repair and removal for money, dirt
// reports, cleaning reports and the cook's stations.

#include "game/shop/shop_appliances.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/random.h"
#include "engine/world/world.h"
#include "engine/world/world_membership.h"
#include "framework/scene/collision_queries.h"
#include "framework/scene/inches.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_bounds.h"
#include "framework/scene/scene_xforms.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_services.h"
#include "game/model/game_tables.h"
#include "game/model/shop.h"
#include "game/model/table_records.h"
#include "game/shop/appliance.h"
#include "game/shop/shop_matrices.h"
#include "game/shop/shop_names.h"
#include "game/shop/shop_process.h"
#include "game/shop/shop_scene.h"
#include "game/shop/worker.h"

namespace {

constexpr char kSpannerFile[] = "Misc/Models/obj_misc_spannericon.rws";
constexpr char kPlant[] = "plant";
// Appended when a facility's locator name contains kPlant anywhere, so a locator "plant" is looked
// up as "plant01".
constexpr char kPlantSuffix[] = "01";
// A facility of this type has nothing to stand in the shop; installing it succeeds without doing
// anything.
constexpr int32_t kNoModel = 0;
// The kinds CleaningDone accepts. The kind decides how its key is read: a cell number for the
// floor, a facility type for an appliance.
constexpr int32_t kCleanedFloor = 1;
constexpr int32_t kCleanedAppliance = 2;
constexpr int32_t kPizzaOven = 24;
// The shop caps the damage here; the slot then shows broken.
constexpr int32_t kWornOut = 360;
constexpr int32_t kGrillType = 14;
// The model's lowest point stands this far above its locator.
constexpr float kStandOff = Inches(0.1);
// Effects find the surface under a point from this far above it.
constexpr float kDropHeight = Inches(10);
constexpr float kStepBack = Inches(2);
constexpr float kSmokeAim = Inches(50);
const RwVec3 kSmokeShift{0.0f, Inches(3), -Inches(2)};
constexpr float kSpannerLift = Inches(1);
constexpr float kSpannerTurn = 90.0f;
constexpr float kSpannerTilt = 25.0f;
constexpr float kSpannerSpin = 100.0f;  // degrees a second
constexpr float kSmokeLife = 50.0f;
constexpr char kBrokenFile[] = "Misc/Models/obj_part_broken.rws";
constexpr char kSteamFile[] = "Misc/Models/obj_part_steam.rws";
constexpr char kCookingFile[] = "Food/Models/obj_food_cook.rws";
// Mess cleaned around a cell: every second cell up to four away.
constexpr int32_t kMessReach = 4;
// Offsets run -4, -2, 0, 2, 4 on both axes, 25 cells in all. The reach must stay a multiple of the
// stride, or the loops step over offset 0, where the cleaned cell itself is handled.
constexpr int32_t kMessStride = 2;

// A missing clump or one without a transform gives the origin, so callers need no check of their
// own.
RwVec3 PositionOf(RpClump* clump) {
    return clump && clump->xform ? RwXform_GetWorldMatrix(clump->xform)->pos : RwVec3{};
}

// The surface under the point, searched from kDropHeight above it.
bool SurfaceBelow(RpWorld* world, const RwVec3& point, RwVec3* hitPoint) {
    if (!world) return false;
    // The line ends at the point itself, so a hit lies between the point and kDropHeight above it.
    // On a miss *hitPoint is left unwritten.
    const RwLine line{{point.x, point.y + kDropHeight, point.z}, point};
    CollisionHit hit{};
    if (!WorldLineHitAtomics(world, &line, &hit, 0) || !hit.object) return false;
    *hitPoint = hit.point;
    return true;
}

// The clump placed by the matrix with its position at `at`.
void PlaceAt(RpClump* clump, const RwXformMatrix& orientation, const RwVec3& at) {
    // Axes come from the orientation and position from `at`. Replacing rather than combining lets
    // a shared effect be placed again and again without its old placement adding up.
    RwXformMatrix m = orientation;
    m.pos = at;
    RwXform_Transform(clump->xform, &m, RW_COMBINE_REPLACE);
}

Company* GetCompany() { return GetGame().company.get(); }

// Tilted, turned by the time, where it stands.
void SpinSpanner(RwXform* frame, float now) {
    // Saved first because the replacing rotation below wipes the position; the last call puts it
    // back. The angle comes from the absolute time, not from the previous frame, so it does not
    // drift: at 1.5 seconds the spanner stands at 150 degrees. The tilt goes before the turn, so
    // the tilted icon sweeps round the vertical.
    const RwVec3 position = frame->modelling.pos;
    const RwVec3 across{1.0f, 0.0f, 0.0f};
    const RwVec3 vertical{0.0f, 1.0f, 0.0f};
    RwXform_Rotate(frame, &across, kSpannerTilt, RW_COMBINE_REPLACE);
    RwXform_Rotate(frame, &vertical, kSpannerSpin * now, RW_COMBINE_POST);
    RwXform_Translate(frame, &position, RW_COMBINE_POST);
}

// The file's first clump, while the file is held; null without one.
RpClump* HeldFirstClump(const SceneFileOwner& file) {
    return file && !file->clumps.empty() ? file->clumps.front() : nullptr;
}

}  // namespace

// --- ShopAppliances: the installed appliances and their shared effects.

ShopAppliances::ShopAppliances() = default;

// Defined here, where Appliance is a complete type; the header only declares it, and the
// unique_ptrs in the map need the full type to destroy it.
ShopAppliances::~ShopAppliances() = default;

// The map is keyed by facility record, so a search by type has to walk it.
Appliance* ShopAppliances::Find(int32_t facilityType) const {
    for (const auto& [facility, appliance] : appliances_)
        if (appliance->Type() == facilityType) return appliance.get();
    return nullptr;
}

// An appliance already filed under the facility would be destroyed by the assignment;
// InstallAppliance refuses such a facility beforehand.
void ShopAppliances::Add(const FacilityDef* facility, std::unique_ptr<Appliance> appliance) {
    appliances_[facility] = std::move(appliance);
    envMapsDirty_ = true;
}

// Destroys the appliance, so pointers to it from Find or All are dead afterwards.
void ShopAppliances::Remove(const FacilityDef* facility) { appliances_.erase(facility); }

// The staff spots belong to the grids and are not touched here; DestroyAppliances clears both
// together.
void ShopAppliances::Clear() {
    appliances_.clear();
    kitchenSpots_.clear();
}

bool ShopAppliances::TakeEnvMapsDirty() { return std::exchange(envMapsDirty_, false); }

// The breakdown file is kept whole because effects are created from it for each appliance placed.
// Steam and food are single shared objects that move to the grill. Whatever fails to load stays
// null, and the code that places them checks for that.
void ShopAppliances::LoadEffects() {
    brokenFile_.reset(RWSfile::Load(kBrokenFile, 0));
    SceneFileOwner file(RWSfile::Load(kSteamFile, 0));
    if (RpClump* steam = HeldFirstClump(file)) {
        steam_.reset(new (std::nothrow) SceneModel);
        if (steam_ && !steam_->Init(steam)) steam_.reset();
    }
    file.reset(RWSfile::Load(kCookingFile, 0));
    // Cloned because the local owner drops the file when this method returns.
    if (RpClump* cook = HeldFirstClump(file)) cookingFood_.reset(RpClump_Clone(cook));
}

void ShopAppliances::ReleaseEffects() {
    brokenFile_.reset();
    steam_.reset();
    cookingFood_.reset();
}

// unique_ptr calls this for a non-null model only. The clump leaves its world before the delete,
// so the world is not left holding the clump of a deleted model.
void ShopAppliances::SteamRelease::operator()(SceneModel* steam) const {
    if (RpWorld* in = steam->clump ? RpClump_GetWorld(steam->clump) : nullptr)
        RpWorld_RemoveClump(in, steam->clump);
    delete steam;
}

// --- The scene's appliances.

bool ShopScene::InstallAppliance(const FacilityDef* facility) {
    // Looks for the locator in the shop first and in the kitchen second, places the appliance
    // there and records it last. A facility already installed, a type outside the shop's slots or
    // a missing locator answers false.
    if (!facility) return false;
    if (facility->type == kNoModel) return true;
    if (appliances_.Has(facility) || !GetShop() || facility->type < 0 ||
        facility->type >= kShopSlots)
        return false;
    std::string name = facility->locator;
    if (name.find(kPlant) != std::string::npos) name += kPlantSuffix;
    RwXformMatrix locator{};
    RwXformMatrix spot{};
    RpWorld* into = World();
    // A locator in the shop wins; the kitchen is tried only when there is none. `spot` is filled
    // in the kitchen branch alone, because the shop floor has no use for it here.
    if (const RwXformMatrix* inShop = FindLocator(name.c_str())) {
        locator = *inShop;
    } else {
        if (!KitchenWorld() || !CopyKitchenLocator(name.c_str(), &locator)) return false;
        // Without its spot the staff stand a cell in front of the appliance.
        if (!CopyKitchenLocator(StaffSpotName(name).c_str(), &spot)) {
            spot = locator;
            spot.pos = Along(locator.pos, locator.at, kStepBack);
        }
        into = KitchenWorld();
    }
    // Height exactly 0 counts as no usable place, so a locator meant to work must not lie at y =
    // 0.
    if (locator.pos.y == 0.0f) return false;
    std::unique_ptr<Appliance> appliance(new (std::nothrow) Appliance);
    if (!appliance || !PlaceAppliance(appliance.get(), *facility, locator, into)) return false;
    // The appliance spot and the staff spot are stored as a pair under the same type.
    // ChooseCookingStation walks both collections in step and depends on this.
    if (into == KitchenWorld()) {
        appliances_.AddKitchenSpot(facility->type, locator);
        grids_.SetKitchenStaffSpot(facility->type, spot);
    }
    // Recorded only after placing succeeded; on the failures above the unique_ptr destroys the
    // appliance and no kitchen spots are left behind.
    appliances_.Add(facility, std::move(appliance));
    return true;
}

// Builds the models from the facility's file, stands them on the locator, restores the saved dirt
// and puts them in the given world. A false answer means there was no file, no clump in it or no
// model made from it.
bool ShopScene::PlaceAppliance(Appliance* appliance, const FacilityDef& facility,
                               const RwXformMatrix& locator, RpWorld* into) {
    RWSfile* file = RWSfile::Load(facility.filename.c_str(), 0);
    if (!file) return false;
    if (file->clumps.empty()) {
        file->Release();
        return false;
    }
    GetShop()->InstallSlot(facility.type);
    appliance->CreateEffects(appliances_.BrokenFile(), ShopRealTime());
    const bool made = appliance->MakeModels(facility.type, *file);
    // Released before the result is tested, so the reference is dropped on success and failure
    // alike.
    file->Release();
    if (!made) return false;
    RwBounds3 box{};
    GetClumpLocalBox(appliance->Model(), &box);
    // Subtracting the box's minimum stands the model on its lowest point whatever its origin. With
    // the locator at y 1.0 and a minimum of -0.25 the origin goes to 1.25 plus kStandOff, and the
    // lowest point ends kStandOff above the locator.
    const RwVec3 at{locator.pos.x, locator.pos.y - box.minimum.y + kStandOff, locator.pos.z};
    PlaceAt(appliance->Model(), locator, at);
    // The overlay takes exactly the model's placement, so the dirt lies on the surfaces it belongs
    // to.
    if (appliance->DirtModel()) PlaceAt(appliance->DirtModel(), locator, at);
    appliance->RestoreDirt(GetShop()->GetSlotDirt(facility.type));
    RpWorld_AddClump(into, appliance->Model());
    if (appliance->DirtModel()) RpWorld_AddClump(into, appliance->DirtModel());
    RwVec3 food{};
    RpClump* cookingFood = appliances_.CookingFood();
    // Searched after the model joined the world, so the line can meet the grill's own top. Without
    // a hit neither food nor steam is placed.
    if (facility.type == kGrillType && cookingFood && SurfaceBelow(into, at, &food)) {
        PlaceAt(cookingFood, locator, food);
        // The food is shared and may already be in a world from an earlier installation; then it
        // is only moved, not added twice.
        if (!RpClump_GetWorld(cookingFood)) RpWorld_AddClump(into, cookingFood);
        const SceneModel* steam = appliances_.Steam();
        if (steam && steam->clump) {
            PlaceAt(steam->clump, locator, food);
            if (!RpClump_GetWorld(steam->clump)) RpWorld_AddClump(into, steam->clump);
        }
    }
    BakeApplianceShadow(appliance);
    return true;
}

Appliance* ShopScene::FindAppliance(int facilityType) { return appliances_.Find(facilityType); }

bool ShopScene::IsApplianceInKitchen(int facilityType) {
    const Appliance* appliance = FindAppliance(facilityType);
    return appliance && KitchenWorld() && RpClump_GetWorld(appliance->Model()) == KitchenWorld();
}

// A call that asks for the present state does nothing, so a breakdown already showing is not
// started over.
void ShopScene::SetApplianceBroken(int facilityType, bool broken) {
    Appliance* appliance = FindAppliance(facilityType);
    if (!appliance || appliance->Broken() == broken) return;
    if (broken) {
        ShowBreakdown(appliance);
    } else {
        appliance->HideBreakdown();
    }
}

// Shows the breakdown in independent parts: sparks on the surface, smoke and a spanner icon above
// the model. A part whose model or file is missing is left out, and the appliance still counts as
// broken.
void ShopScene::ShowBreakdown(Appliance* appliance) {
    RpWorld* in = RpClump_GetWorld(appliance->Model());
    const RwXformMatrix& placed = *RwXform_GetWorldMatrix(appliance->Model()->xform);
    RwVec3 hit{};
    // SurfaceBelow answers false for a null world, so the sparks are added to a world that exists.
    if (appliance->Sparks() && appliance->Sparks()->clump && SurfaceBelow(in, placed.pos, &hit)) {
        PlaceAt(appliance->Sparks()->clump, placed, hit);
        if (!RpClump_GetWorld(appliance->Sparks()->clump))
            RpWorld_AddClump(in, appliance->Sparks()->clump);
        appliance->ShowSparks();
    }
    appliance->MarkBroken();
    if (appliance->Smoke() && !appliance->Smoke()->IsEnabled()) {
        const RwVec3 above{placed.pos.x, placed.pos.y + kSmokeAim, placed.pos.z};
        // The smoke looks straight up, so the up vector is z; the y axis would be parallel to the
        // view direction and give no usable side axis.
        const RwVec3 up{0.0f, 0.0f, 1.0f};
        RwXformMatrix aim{};
        BuildLookAtMatrix(&aim, &placed.pos, &above, &up);
        // The shift is along the world's axes and does not turn with the appliance.
        aim.pos = RwVec3_Add(aim.pos, kSmokeShift);
        appliance->Smoke()->SetMatrix(&aim);
        appliance->Smoke()->SetEnabled(true);
        // Set only when the smoke is newly switched on, not when it was already running.
        GetShopProcess().breakdownFlash = 1;
    }
    // The previous icon goes first, so an appliance never carries two.
    appliance->DestroySpanner();
    RWSfile* file = RWSfile::Load(kSpannerFile, 0);
    // A clone, because the file is released on the next line.
    if (file && !file->clumps.empty()) appliance->HoldSpanner(RpClump_Clone(file->clumps[0]));
    if (file) file->Release();
    if (!appliance->SpannerIcon()) return;
    RwBounds3 modelBox{};
    RwBounds3 iconBox{};
    GetClumpLocalBox(appliance->Model(), &modelBox);
    GetClumpLocalBox(appliance->SpannerIcon(), &iconBox);
    // The icon floats over the model by the model's full height. With a model box from 0 to 1.5
    // and an icon minimum of -0.2, it goes 1.7 plus kSpannerLift above the model's origin, so its
    // lowest point clears the top by kSpannerLift.
    const RwVec3 at{
        placed.pos.x,
        placed.pos.y + (modelBox.maximum.y - modelBox.minimum.y) - iconBox.minimum.y + kSpannerLift,
        placed.pos.z};
    const RwVec3 vertical{0.0f, 1.0f, 0.0f};
    RwXform* frame = appliance->SpannerIcon()->xform;
    // This first orientation lasts until SpinSpanner replaces it; the position set after it is
    // what SpinSpanner keeps.
    RwXform_Rotate(frame, &vertical, kSpannerTurn, RW_COMBINE_REPLACE);
    RwXform_Translate(frame, &at, RW_COMBINE_POST);
    if (in) RpWorld_AddClump(in, appliance->SpannerIcon());
}

// The sign is the caller's: a repair passes its cost as a negative amount, a removal its refund.
// The popup stands at the model, so the appliance must still exist.
void ShopScene::ShowMoneyPopup(int amount, const Appliance* appliance) {
    const RwVec3 at = PositionOf(appliance->Model());
    GetGameServices().timeMenuAddMoneyPopup(amount, &at);
}

void ShopScene::RepairAppliance(int facilityType) {
    Appliance* appliance = FindAppliance(facilityType);
    Company* company = GetCompany();
    if (!appliance || !GetShop() || !company) return;
    const std::optional<int32_t> cost = company->RepairAppliance(*GetShop(), facilityType);
    // No cost means the company did not carry out the repair, so the breakdown stays on show.
    if (!cost) return;
    appliance->HideBreakdown();
    appliance->DestroySpanner();
    ShowMoneyPopup(-*cost, appliance);
}

void ShopScene::RemoveAppliance(int facilityType) {
    // The entry is needed rather than Find's result, since the refund and the removal take the
    // facility record that is its key.
    const auto entry =
        std::find_if(appliances_.All().begin(), appliances_.All().end(),
                     [facilityType](const auto& a) { return a.second->Type() == facilityType; });
    Company* company = GetCompany();
    if (entry == appliances_.All().end() || !GetShop() || !company) return;
    Appliance* appliance = entry->second.get();
    if (appliance->Broken()) {
        appliance->HideBreakdown();
        appliance->DestroySpanner();
    }
    const int32_t refund = company->RemoveAppliance(*GetShop(), *entry->first);
    if (KitchenWorld()) {
        // Both spots go together, which keeps the two collections the same size for
        // ChooseCookingStation.
        appliances_.RemoveKitchenSpot(facilityType);
        grids_.ForgetKitchenStaffSpot(facilityType);
    }
    // Shown before the removal, which destroys the appliance whose position it reads.
    ShowMoneyPopup(refund, appliance);
    appliances_.Remove(entry->first);
}

void ShopScene::UpdateApplianceDirt(int facilityType, float amount) {
    Appliance* appliance = FindAppliance(facilityType);
    if (!appliance) return;
    // Exactly 0 is not an amount but the order to clean. The shop's slot is clean at once, while
    // the overlay fades from this moment in UpdateAppliances.
    if (amount == 0.0f) {
        if (GetShop()) GetShop()->CleanSlot(facilityType);
        appliance->StartCleaning(ShopRealTime());
        return;
    }
    appliance->AddDirt(amount);
    // The upkeep worker is told at each addition of dirt, with the facility type as the message's
    // number.
    if (Worker* upkeep = FindWorkerByDuty(WorkerDuty::Upkeep)) {
        const ActorMessage dirty = ActorMessage::Number(MsgApplianceMess, facilityType);
        upkeep->OnMessage(&dirty);
    }
}

void ShopScene::CleaningDone(int key, int kind, Worker* cleaner) {
    if (kind == kCleanedAppliance) {
        if (!GetShop() || key < 0 || key >= kShopSlots) return;
        // UpdateApplianceDirt returns early when no appliance of the type stands in the scene;
        // this call cleans the shop's slot in that case too.
        GetShop()->CleanSlot(key);
        UpdateApplianceDirt(key, 0.0f);
    } else if (kind == kCleanedFloor) {
        CleanMessAround(key, cleaner);
    }
}

// The cleaned record's cell is clean; the messy cells around it are the
// cleaner's next jobs.
void ShopScene::CleanMessAround(int cell, Worker* cleaner) {
    // Copied out of the record, because cleaning the cell below may do away with it while the
    // loops still need its position.
    int32_t column = 0;
    int32_t row = 0;
    if (const auto decal = mess_.Decals().find(cell); decal != mess_.Decals().end()) {
        column = decal->second.Column();
        row = decal->second.Row();
    } else if (const auto trash = mess_.Trash().find(cell); trash != mess_.Trash().end()) {
        column = trash->second.column;
        row = trash->second.row;
    } else {
        return;
    }
    for (int32_t dz = -kMessReach; dz <= kMessReach; dz += kMessStride)
        for (int32_t dx = -kMessReach; dx <= kMessReach; dx += kMessStride) {
            const int32_t c = column + dx;
            const int32_t r = row + dz;
            // Near the floor's edge part of the pattern falls outside and is skipped.
            if (!Grids().Floor().Contains(c, r)) continue;
            PathCell& messy = Grids().Floor().Cell(c, r);
            if (!messy.HasAnyMark()) continue;
            if (dx == 0 && dz == 0) {
                messy.Clean();
                mess_.Clean(cell);
            } else if (cleaner) {
                // The message carries a cell number counted row by row: on a floor 20 columns
                // wide, column 8 of row 5 is 8 + 20 * 5 = 108.
                const ActorMessage next =
                    ActorMessage::Number(MsgFloorMess, c + Grids().Floor().columnCount * r);
                cleaner->OnMessage(&next);
            }
        }
}

bool ShopScene::ChooseCookingStation(bool chef2, CookingStation* out) {
    const std::map<int32_t, RwXformMatrix>& kitchenApplianceSpots = appliances_.KitchenSpots();
    // The same random offset is used in both collections, so they must be equally long. Only the
    // sizes are compared; code that adds or removes a spot in one must do the same in the other.
    if (!out || kitchenApplianceSpots.empty() ||
        kitchenApplianceSpots.size() != grids_.KitchenStaffSpots().size())
        return false;
    auto appliance = kitchenApplianceSpots.begin();
    auto spot = grids_.KitchenStaffSpots().begin();
    // The check above rules out a zero divisor. With three stations a random 7 picks offset 1.
    const uint32_t pick = RpRandGen_Next() % uint32_t(kitchenApplianceSpots.size());
    std::advance(appliance, pick);
    std::advance(spot, pick);
    RwVec3 stand = spot->second.pos;
    // The second chef stands kStepBack further along the appliance's at axis, so two cooks at one
    // station do not share a point.
    if (chef2) stand = Along(stand, appliance->second.at, kStepBack);
    // At the pizza oven the cook faces against the spot's own at axis; elsewhere the cook looks at
    // the appliance's position.
    const RwVec3 target =
        appliance->first == kPizzaOven ? RwVec3_Sub(stand, spot->second.at) : appliance->second.pos;
    const RwVec3 up{0.0f, 1.0f, 0.0f};
    RwXformMatrix look{};
    BuildLookAtMatrix(&look, &stand, &target, &up);
    out->standPoint = stand;
    out->facing = look.at;
    out->facilityType = appliance->first;
    return true;
}

void ShopScene::InstallShopAppliances() {
    if (!GetShop()) return;
    // A facility that cannot be installed is passed over and the rest still go in. Breaking comes
    // afterwards, because a breakdown can be shown only on an appliance that is present.
    for (int32_t type = 0; type < kShopSlots; ++type)
        if (GetShop()->GetSlotState(type) > 0) InstallAppliance(FindFacilityByType(type));
    BreakWornAppliances();
}

void ShopScene::BreakWornAppliances() {
    if (!GetShop()) return;
    for (int32_t type = 0; type < kShopSlots; ++type) {
        // Damage of 360 breaks the appliance, 359 does not yet.
        if (GetShop()->GetSlotState(type) <= 0 || GetShop()->GetSlotDamage(type) < kWornOut)
            continue;
        SetApplianceBroken(type, true);
        GetShop()->BreakSlot(type);
    }
}

void ShopScene::TakeAppliancesOutOfWorlds() {
    // The appliances stay in the list; DestroyAppliances is what ends them.
    for (const auto& [facility, appliance] : appliances_.All()) appliance->TakeOutOfWorlds();
}

void ShopScene::DestroyAppliances() {
    appliances_.Clear();
    grids_.ClearKitchenStaffSpots();
}

// The spanner spins in place; a cleaned overlay fades in dirt x dirt
// seconds; the smoke is cut after kSmokeLife seconds of the game clock.
void ShopScene::UpdateAppliances(float dt, float step) {
    const float now = ShopRealTime();
    for (const auto& [facility, appliance] : appliances_.All()) {
        if (appliance->SpannerIcon()) SpinSpanner(appliance->SpannerIcon()->xform, now);
        // A cleaning time of 0 means that no cleaning is under way.
        if (appliance->CleanedAt() != 0.0f) {
            // Cleaned at no dirt there is nothing to fade.
            const float dirt = appliance->Dirt();
            // Light dirt fades faster: dirt 0.5 shows 0.3 after 0.1 seconds and reaches 0 after
            // 0.25.
            const float shown = dirt > 0.0f ? dirt - (now - appliance->CleanedAt()) / dirt : 0.0f;
            if (appliance->SetDirt(shown)) appliance->EndCleaning();
        }
        if (appliance->SparksShown() && appliance->Sparks()) appliance->Sparks()->Update(dt);
        // Leaves the loop body for appliances without smoke, so work meant for all of them belongs
        // above this line.
        if (!appliance->Smoke()) continue;
        appliance->Smoke()->Update(step);
        if (appliance->AddSmokeTime(step) <= kSmokeLife) continue;
        appliance->ExpireSmoke();
    }
}
