/*
 * Load replaces the current shop level with another: it unloads the old scene, reads the files for
 * the new one, builds its grids and serve points, then places staff, cameras and appliances on
 * them. LoadLevel runs these steps in dependency order, and when it returns false FailLoad unloads
 * what was built. The readers below turn numbered locators in the scene into entrances, chairs and
 * waypoints, each counting up from zero and stopping at the first number that is absent.
 */
#include "game/shop/shop_scene.h"

#include <cstdio>
#include <new>

#include "engine/core/image/texture.h"
#include "engine/core/image/texture_set.h"
#include "engine/world/clump.h"
#include "engine/world/world.h"
#include "engine/world/world_membership.h"
#include "framework/app/main_framework.h"
#include "framework/app/video_subsystem.h"
#include "framework/scene/helper_camera.h"
#include "framework/scene/rws_file.h"
#include "game/model/game.h"
#include "game/model/game_tables.h"
#include "game/model/product_def.h"
#include "game/model/shop.h"
#include "game/shop/franchise_girl.h"
#include "game/shop/general_staff.h"
#include "game/shop/shop_eggs.h"
#include "game/shop/shop_names.h"
#include "game/shop/world_copy.h"

namespace {

constexpr char kShopFolder[] = "Shops/Models/";
constexpr char kKitchenOfLevel3[] = "Shops/Models/wld_ktch_city3.rws";
constexpr char kKitchenAbove3[] = "Shops/Models/wld_ktch_city4.rws";
constexpr int32_t kFirstKitchenLevel = 3;
constexpr int32_t kAlwaysInstalledFacility = 0;
// An entrance point takes its own cell or one of the eight around it.
constexpr int kEntranceRings = 2;

}  // namespace

// Asking for the level already loaded returns true after only the customer models are prepared,
// whatever keep says.
bool ShopScene::Load(int newLevel, bool keep) {
    PrepareCustomerModels();
    if (newLevel == level_) return true;
    mess_.WithdrawCleanUp();
    const Company* company = GetGame().company.get();
    customers_.UseDifficulty(company ? company->GetSettings().difficulty : 1);
    TakeAppliancesOutOfWorlds();
    Unload(!keep);
    // Set before LoadLevel, which reads level_ to choose the scene file and the kitchen.
    level_ = newLevel;
    return LoadLevel(keep) || FailLoad();
}

bool ShopScene::FailLoad() {
    // Copied by value before Unload(true) and put back afterwards, so the kept ids outlast a
    // failed load and a later one can post the same staff.
    const StaffRoster::KeptIds kept = staff_.Kept();
    Unload(true);
    staff_.Keep(kept);
    return false;
}

bool ShopScene::LoadLevel(bool) {
    if (!shop_ || level_ < 1 || !LoadSceneFiles()) return false;
    assets_.LoadProps();
    // Levels 1 and 2 load no kitchen here; level 3 takes the first kitchen file and each higher
    // level the second.
    if (level_ >= kFirstKitchenLevel &&
        !LoadKitchenWorld(level_ == kFirstKitchenLevel ? kKitchenOfLevel3 : kKitchenAbove3))
        return false;
    if (!BuildShopGrids()) return false;
    if (KitchenWorld() && !BuildKitchenGrid()) return false;
    if (!BuildServePoints()) return false;
    SetServeRegions();
    if (!ReadEntrances()) return false;
    ReadDoors();
    ReadChairs();
    StockShelves();
    ReadTestLocators();
    shop_->SetClosed(true);
    LoadEffectsAndIcons();
    shop_->InstallSlot(kAlwaysInstalledFacility);
    // Staff come after the grids and serve points because posting them searches for free cells and
    // untaken points. The results are ignored: a member who finds no post does not fail the load.
    for (const int32_t id : staff_.Kept().girls) AddFranchiseStaff(id);
    for (const int32_t id : staff_.Kept().staff) AddGeneralStaff(id);
    if (KitchenWorld()) cameras_.Collect(KitchenWorld(), World()->box);
    ChooseLeads();
    ComputeCrowdPoints();
    cameras_.MakeFollowCamera(World());
    // The result is held until the end, so the remaining steps run even when the cameras fail;
    // Load then goes to FailLoad.
    const bool cameras = SetUpCameras();
    LoadEggs();
    appliances_.MarkEnvMapsDirty();
    ReadRobberyWaypoints();
    ufo_.RestAtFirstWaypoint();
    cameras_.ShowShop();
    InstallShopAppliances();
    return cameras;
}

// Overrides the leads PostMember appointed as members arrived: the first girl in the roster, and
// the first general member not on grill duty. Either lead is null when nobody fits.
void ShopScene::ChooseLeads() {
    const std::vector<Zinnet*>& girls = staff_.Girls();
    staff_.AppointLeadGirl(girls.empty() ? nullptr : girls.front());
    staff_.AppointLeadStaff(nullptr);
    for (GeneralStaff* member : staff_.General()) {
        if (member->Duty() == WorkerDuty::Grill) continue;
        staff_.AppointLeadStaff(member);
        break;
    }
}

bool ShopScene::LoadSceneFiles() {
    const Company* company = GetGame().company.get();
    const CityDef* city = company ? company->GetCity() : nullptr;
    if (!city || city->GetShoptype().empty()) return false;
    std::string name = city->GetShoptype();
    // Shifts the last character by the level: a name ending in '0' ends in '2' at level 2. The
    // empty check above makes back() valid.
    name.back() = static_cast<char>(name.back() + level_);
    if (!assets_.LoadSceneFile(kShopFolder, name)) return false;
    if (!mess_.LoadTrashFile()) return false;
    return assets_.CopyShopWorld();
}

// The shop goes on without eggs when they cannot be set up.
void ShopScene::LoadEggs() {
    eggs_.reset(new (std::nothrow) ShopEggs);
    if (eggs_ && !eggs_->Init(this)) eggs_.reset();
}

void ShopScene::LoadEffectsAndIcons() {
    mess_.LoadCrumbs();
    appliances_.LoadEffects();
    assets_.LoadIcons();
    mess_.LoadDirtTextures();
}

void ShopScene::ReadTestLocators() {
    std::vector<const RwXformMatrix*> locators;
    for (int n = 0;; ++n) {
        // With test0, test1 and test3 present, only the first two are kept. The list holds
        // pointers to the locators, not copies of them.
        const RwXformMatrix* locator = FindLocator(Numbered("test%d", n).c_str());
        if (!locator) break;
        locators.push_back(locator);
    }
    grids_.SetTestLocators(std::move(locators));
}

void ShopScene::ReadRobberyWaypoints() {
    std::vector<RwVec3> waypoints;
    for (int n = 0;; ++n) {
        const RwXformMatrix* locator = FindLocator(Numbered("robWp%d", n).c_str());
        if (!locator) break;
        waypoints.push_back(locator->pos);
    }
    grids_.SetRobberyWaypoints(std::move(waypoints));
}

bool ShopScene::MovedToFreeCell(RwVec3* point) {
    // Copied because point is also where the search writes its answer.
    const RwVec3 target = *point;
    return FindFreeSpotNear(nullptr, &target, point, false, &grids_.Floor(), kEntranceRings,
                            nullptr, false);
}

// False when there is no entrance0, or when an entrance or path point has no free cell near it;
// either fails the load. Path points of entrance 0 are entrance0_0, entrance0_1 and so on.
bool ShopScene::ReadEntrances() {
    grids_.ClearEntrances();
    for (int n = 0;; ++n) {
        const RwXformMatrix* locator = FindLocator(Numbered("entrance%d", n).c_str());
        if (!locator) break;
        Entrance entrance;
        entrance.position = locator->pos;
        if (!MovedToFreeCell(&entrance.position)) return false;
        for (int k = 0;; ++k) {
            const RwXformMatrix* step = FindLocator(Numbered("entrance%d_%d", n, k).c_str());
            if (!step) break;
            RwVec3 point = step->pos;
            if (!MovedToFreeCell(&point)) return false;
            entrance.path.push_back(point);
        }
        grids_.AddEntrance(std::move(entrance));
    }
    return !grids_.Entrances().empty();
}

// Each letter is one table: chair00a and chair01a form the first, chair00b starts the next. The
// first letter without chairs ends the search, so tables a and c with no b give one table.
bool ShopScene::ReadChairs() {
    grids_.ClearTables();
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        ShopGrids::Table table;
        for (int i = 0;; ++i) {
            char name[24];  // "chair", any int, the letter
            std::snprintf(name, sizeof name, "chair%02d%c", i, letter);
            const RwXformMatrix* locator = FindLocator(name);
            if (!locator) break;
            std::unique_ptr<Chair> chair(new (std::nothrow) Chair(locator, World()));
            if (chair) table.push_back(std::move(chair));
        }
        if (table.empty()) break;
        grids_.AddTable(std::move(table));
    }
    return true;
}
