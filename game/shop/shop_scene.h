#pragma once
// The simulation scene of one owned shop: its private copy of the shop's
// world (and the kitchen's from level 3), the walk grids, serve points,
// entrances and chairs read from the scene file's locators, the characters,
// the mess and the shared models. Abstract: the shop's view completes it.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/bounds.h"
#include "engine/core/matrix.h"
#include "framework/scene/collision_hit.h"
#include "framework/scene/inches.h"
#include "framework/scene/path_finder.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_model.h"
#include "game/model/customer_profile.h"
#include "game/model/shop_view.h"
#include "game/shop/message_receiver.h"
#include "game/shop/shop_appliances.h"
#include "game/shop/shop_assets.h"
#include "game/shop/shop_cameras.h"
#include "game/shop/shop_customers.h"
#include "game/shop/shop_doors.h"
#include "game/shop/shop_grids.h"
#include "game/shop/shop_mess.h"
#include "game/shop/shop_sounds.h"
#include "game/shop/shop_ufo.h"
#include "game/shop/staff_roster.h"
#include "game/shop/worker_state.h"

class Actor;
class Appliance;
class Customer;
class GeneralStaff;
class Patron;
class Shop;
class ShopEggs;
class Worker;
class Zinnet;
struct CameraFrame;
struct FacilityDef;
struct RpClump;
struct RpWorld;
struct RwCamera;
struct RwTex;

// Whose walk a path search plans (null: nobody's) and whether cells others
// reserved count as free; the grids' neighbour test reads both.
struct PathWalk {
    Actor* walker = nullptr;
    bool throughReserved = false;
};

class ShopScene : public MessageReceiver, public ShopSimulation {
public:
    static constexpr int32_t kThoughtIcons = ShopAssets::kThoughtIcons;
    static constexpr int32_t kProductIcons = ShopAssets::kProductIcons;
    // Beyond this many cells a side a floor box is not a shop.
    static constexpr int32_t kMaxGridCells = 1024;
    static constexpr float kLevelSplit = Inches(20);

    ShopScene();
    // The scene of that shop (borrowed); Init takes it too.
    explicit ShopScene(Shop* owner);
    ShopScene(const ShopScene&) = delete;
    ShopScene& operator=(const ShopScene&) = delete;
    ~ShopScene() override;

    // Messages 8, 13, 25, 26 and 28 (shop_messages.cpp); others are refused.
    bool OnMessage(const ActorMessage* message) override;
    virtual bool CreateCaptureTargets() = 0;
    virtual void ReleaseCaptureTargets() = 0;
    virtual int GetViewId() = 0;
    virtual bool Unload(bool dropStaff);
    bool Load(int level, bool keep) override;
    virtual void ShowThoughtIcon(int icon, int kind, Actor* actor) = 0;

    // --- Staff placement (shop_staff.cpp). 0 refuses a girl, 1 allows her,
    // -1 when she is in this scene already; the scene's own shop's level
    // sets the limit: one girl at level 1, two at level 2.
    int CanAddFranchiseStaff(int girlId);
    // Makes the member from the record and posts it by its duty (0 and 1 a
    // serve point, 2 "upkeep" and 3 "zinnetGrill" in the kitchen). False,
    // with nobody made, without a record, model, serve point, kitchen post
    // or free cell; true for a girl already here.
    bool AddFranchiseStaff(int girlId) override;
    bool AddGeneralStaff(int staffId) override;
    bool HasWorker(int staffId) override { return FindWorker(staffId) != nullptr; }
    int CountFranchiseStaff() override { return int(staff_.Girls().size()); }
    // Frees the serve point (its queue leaves), releases the record; false
    // for an id not in the scene.
    bool RemoveWorker(int staffId) override;
    void TakeStaffOff() override;
    bool SwapHair(int girlId) override;
    // Ids from 200 among the general staff, lower ones among the girls.
    Worker* FindWorker(int staffId);
    // The general staff first, then the girls.
    Worker* FindWorkerByDuty(WorkerDuty duty);
    // The serve point of the girl's duty when free; null otherwise.
    ServePoint* AssignServePointByDuty(Zinnet* girl);
    ServePoint* AssignFreeServePoint(Worker* member);
    // Queued customers at or waiting at the counter greet again.
    void RestartWaitingCustomers(ServePoint* point);
    // No customer left, chairs and queues empty, every member back at the
    // post and idle, slots in use free, worn-out appliances broken.
    void ResetCharacters() override;
    // Every customer reset and handed to the caller, who owns them; the
    // selection forgets them and the context menu closes.
    void HandOverCustomers(std::vector<Patron*>* out);
    // Characters a mini-game walks through the shop (borrowed): the doors
    // open for them and the tick sees them.
    void AddCharacter(Actor* actor) { customers_.AddCharacter(actor); }
    // Its first occurrence; nothing when it is not there.
    void RemoveCharacter(const Actor* actor) { customers_.RemoveCharacter(actor); }
    // No member serves or calms the customer any more: called before it is
    // deleted.
    void ReleaseFromStaff(const Actor* customer);

    // Arrivals (customer_arrivals.cpp). Customers whose walk does not end
    // in leaving (13) or gone (16).
    int CountActiveCustomers() const override;
    bool RequestCustomer(int siteNumber, ServePoint* servePoint) override {
        return RequestCustomer(siteNumber, servePoint, nullptr, nullptr);
    }
    // The site number is not used. False while a mini-game runs in the shop
    // (the shop is closed to its customers) or while another request runs;
    // *out is the new customer, or null when nobody came.
    bool RequestCustomer(int siteNumber, ServePoint* servePoint, Patron** out, Patron* groupLeader);
    // The request whatever the shop's state, for a game's own customers:
    // false only while another request runs.
    bool MakeCustomer(ServePoint* servePoint, Patron** out, Patron* groupLeader);
    // Takes the visit profile; nobody comes when the model cannot be bound
    // or the shop has no entrance.
    void SpawnCustomer(std::unique_ptr<CustomerProfile> profile, RWSfile* file,
                       const RWSfile::Group* group, ServePoint* servePoint, Patron** out,
                       Patron* groupLeader);
    // Nobody comes while a henchman visits or when his model does not load.
    void SpawnHenchman() override;
    // The one way a henchman of this scene goes: forgotten by the doors, out
    // of the world, deleted, GetHenchman null and the arrival pause back.
    void RemoveHenchman();
    // A product of at most the shop's level, by ascending id; -1 when none.
    int ChooseRandomProduct();
    // The first door's point; false, out untouched, while the scene has no
    // doors.
    bool GetFirstDoorPoint(RwVec3* out);
    // --- The henchman's way in and out: the first door's point, else the
    // first entrance's; false, out untouched, with neither.
    bool GetHenchmanDoorPoint(RwVec3* out);

    // Structure and loading.
    bool Init(Shop* owner);
    void ReleaseShared();
    static bool PrepareCustomerModels();
    bool ReadEntrances();
    bool ReadChairs();
    // The shop file's doors, then the kitchen file's (shop_door_reader.cpp).
    void ReadDoors();
    // What `Pick` found, in `code`.
    enum PickCode : int {
        kPickMess = 1,
        kPickFloor = 2,
        kPickEgg = 3,
        kPickRegister = 6,
        kPickMenu = 7,
        kPickUfoMark = 8,
        kPickUfo = 9
    };
    bool Pick(int x, int y, int* value1, int* value2, int* code, CollisionHit* hit);
    // A pick of the floor block at (column, row) (even numbers) hits its
    // mess decal when one of that kind (-1: any) lies there: remembered as
    // the picked mess.
    bool PickMessDecal(int32_t column, int32_t row, int kind);

    // Characters: the doors forget one that leaves.
    void ForgetActor(Actor* actor);
    static void TakeOutOfWorld(Actor* actor);
    // The context menu is open on that character.
    static bool ContextMenuIsAbout(const void* who);

    // Walk grids.
    bool BuildShopGrids();
    bool LoadKitchenWorld(const char* fileName);
    bool BuildKitchenGrid();
    bool IsCellFree(int col, int row, Actor* actor, bool passReserved, WalkGrid* grid);
    bool IsPointFree(Actor* actor, const RwVec3* point, bool passReserved, WalkGrid* grid);
    // maxRing 0 searches the whole grid; rings 1 to maxRing - 1 otherwise.
    bool FindFreeSpotNear(Actor* actor, const RwVec3* target, RwVec3* out, bool passReserved,
                          WalkGrid* grid, int maxRing, const ServePoint* region, bool inside);
    void AttachActor(Actor* actor, bool inKitchen);
    bool IsInsideRegion(const RwVec3* point, const ServePoint* region);
    bool IsNearCounter(int col, int row);
    bool FindSpotBeside(Actor* actor, const Chair* chair, RwVec3* out, bool checkReach);
    bool CanReach(Actor* actor, bool viaStairs, const RwVec3* target, const PathWalk& walk);
    // One search of a finder of this scene's grids.
    bool FindPath(PathFinder* finder, const PathWalk& walk, const WalkCell& from,
                  const WalkCell& to);
    // False while the shop has no upper level.
    bool HasStairs() const;

    // Locators, serve points, queues and chairs.
    const RwXformMatrix* FindLocator(const char* name);
    bool GetLocator(const char* name, RwVec3* pos, RwVec3* dir);
    // Between the girl's stand in the robbery and the first queue: the
    // middle of the counter the mini-games circle; false, out untouched,
    // without either locator.
    bool GetMiniGameCentre(RwVec3* out);
    bool GetKitchenLocator(const char* name, RwVec3* pos, RwVec3* dir);
    bool CopyKitchenLocator(const char* name, RwXformMatrix* out);
    bool BuildServePoints();
    bool SetServeRegions();
    void ComputeCrowdPoints();
    ServePoint* FindLeastBusyServePoint() override;
    float GetQueueMood(int index, int* count);
    Chair* ChooseChairs(std::vector<Chair*>* group, int size);

    // Cameras (ShopCameras, shop_cameras.h).
    bool SetUpCameras();
    bool ReadCameraFrames(ShopCameras::Frames* frames, RWSfile* file);
    void SetCameraFov(RwCamera* camera, float fovDegrees);
    CameraFrame* GetCurrentCameraFrame();
    // The view after the current one of the active list (wrapping), null
    // when the list is empty.
    CameraFrame* PeekNextCameraFrame();
    void NextCamera();
    static int _SortCameras(const void* a, const void* b);
    // Between the shop and the kitchen views; nothing without kitchen views.
    void ToggleKitchenCamera();
    // The follow camera glides from the current view to the character.
    void FollowActor(Actor* actor);
    // The characters whose clump is in the camera's world, with the
    // shadow settings of the shop and the defaults put back after.
    void RenderCharacterShadows(RwCamera* camera);
    // The shadow renderer's settings for the shop's characters, also for
    // the characters a mini-game brings in.
    static void UseCharacterShadowSettings();

    // --- The owned parts and what the scene is of.
    ShopGrids& Grids() { return grids_; }
    const ShopGrids& Grids() const { return grids_; }
    StaffRoster& Staff() { return staff_; }
    const StaffRoster& Staff() const { return staff_; }
    ShopCustomers& Customers() { return customers_; }
    const ShopCustomers& Customers() const { return customers_; }
    ShopAssets& Assets() { return assets_; }
    const ShopAssets& Assets() const { return assets_; }
    RpWorld* World() const { return assets_.World(); }
    RpWorld* KitchenWorld() const { return assets_.KitchenWorld(); }
    // The shop this scene shows (borrowed), null before Init; const through a
    // const scene.
    const Shop* GetShop() const { return shop_; }
    Shop* GetShop() { return shop_; }
    // The level loaded, 0 while none is.
    int32_t Level() const { return level_; }
    // The shop's found list of its current level: the hidden eggs taken.
    const std::vector<int32_t>& GetLevelList() const;
    // Set on one update of every 256 of all shop views together.
    bool IsUpdateTick() const { return updateTick_ != 0; }

    // Positional sounds (ShopSounds, shop_sounds.h): played and retired by
    // the view. Null while a shop mini-game runs or when no such sound
    // exists.
    SoundInstance* PlaySound3D(const char* eventName, const RwVec3* position, float nearDistance,
                               float farDistance, int loop);

    // --- Mess and trash (ShopMess, shop_mess.h). Each marks its floor block, which
    // then takes no other, and calls the upkeep member there.
    // A dirt decal under a walker, replacing the block's record.
    void AddMessAtCell(int col, int row, const RwVec3* dir);
    // Vomit ahead of a character; nothing on a marked block.
    void AddMessAhead(const RwXformMatrix* actor, float depth, int kind, int fade);
    // A random trash model; nothing on a blocked, marked or unreachable cell.
    void DropTrash(const RwVec3* position, bool thrown);
    // Thrown trash falls, then settles upright.
    void UpdateTrash(float step);
    // The decals into "Layer_3D", kind by kind under their dirt pictures
    // (shop_view_mess.cpp): the view draws them, and so does a mini-game
    // looking at the shop floor through its own camera.
    void RenderMessDecals();
    // Only with scorch marks: the paid clean-up box (its answer is the
    // part's).
    void OfferCleanUp();
    // Every decal and trash object gone, their blocks free again.
    void ClearMess();
    // Where the cell's decal lies (upright at its block's floor centre).
    bool FindMessMatrix(int cell, RwXformMatrix* out);

    // --- Product models (shop_shelves.cpp): on trays and on the shelves.
    // Null when the product has no model.
    RpClump* FindProductModel(int productId) { return assets_.FindProductModel(productId); }
    // The first model, by product id, whose name begins with the given
    // one; null for an empty name.
    RpClump* FindProductModelByName(const char* name) {
        return assets_.FindProductModelByName(name);
    }
    // Builds the shelves under the shop's locators and stands up to ten of
    // each product the shop can make on them, at random. Answers true.
    bool StockShelves();

    // --- Appliances (ShopAppliances, shop_appliances.h; reflections and
    // shadows in appliance_reflections.cpp). Installed facilities shown at
    // their locators, dirtied, broken down, repaired and removed for money.
    // False for a facility already shown or without a usable locator or
    // model file (its slot then unchanged); type 0 needs no model: true.
    bool InstallAppliance(const FacilityDef* facility);
    Appliance* FindAppliance(int facilityType);
    // Shows or hides the breakdown when it differs.
    void SetApplianceBroken(int facilityType, bool broken);
    // Costs 10 a damage point; nothing happens without the cash.
    void RepairAppliance(int facilityType);
    // Refunds half the price.
    void RemoveAppliance(int facilityType);
    // 0 reports a cleaning; any other amount dirties it and calls the upkeep.
    void UpdateApplianceDirt(int facilityType, float amount);
    // A cleaning job done: the cell's mess (kind 1), whose messy neighbours
    // are handed to the cleaner, or the type's dirt (2).
    virtual void CleaningDone(int key, int kind, Worker* cleaner);
    // The appliance of the facility type stands in the kitchen world.
    bool IsApplianceInKitchen(int facilityType);
    struct CookingStation {
        RwVec3 standPoint{};
        RwVec3 facing{};
        int32_t facilityType = -1;
    };
    // A random kitchen appliance to cook at, false with none; chef2 (a chef
    // of the second model) stands a cell further back.
    bool ChooseCookingStation(bool chef2, CookingStation* out);
    // Cube maps of the worlds and of each appliance, rendered with the
    // characters out of the worlds.
    void RebuildEnvMaps();

    // --- Doors (ShopDoors, shop_doors.h): opened by the characters near
    // them, once per tick on the simulation step.
    void UpdateDoors(float dt);
    // A slide or swing step of the door and of its linked leaf; false.
    bool MoveDoor(ShopDoor* door, float dt, bool open);

    // --- Hidden eggs (ShopEggs, shop_eggs.h). The clicked egg collected by
    // staff who reached it: its kind goes on the shop's found list of the
    // level. False when no egg was clicked.
    bool PickEgg();

    // --- Context-menu commands and lookups (shop_messages.cpp).
    enum ApplianceCommand : int { kCommandClean = 15, kCommandRepair = 16, kCommandSell = 17 };
    // What GetCellMessKind answers for a cell with trash and no decal.
    static constexpr int32_t kTrashMessKind = 256;
    // Clean, repair or sell the appliance of the facility type; an appliance
    // in use is not sold.
    void RunApplianceCommand(int command, int facilityType);
    // Message 18 with the value to the lead girl, else the lead staff member.
    void SendLeadStaffMessage(int value);
    // The kind of the floor cell's mess decal, else kTrashMessKind for
    // trash there, else -1.
    int GetCellMessKind(int key) const;

    // --- The tick, the random shop events and the UFO visit.
    // One frame of the shop; answers true.
    bool Tick(float dt);
    // The scene's owned parts.
    ShopSounds& Sounds() { return sounds_; }
    const ShopSounds& Sounds() const { return sounds_; }
    ShopDoors& Doors() { return doors_; }
    const ShopDoors& Doors() const { return doors_; }
    ShopUfo& Ufo() { return ufo_; }
    ShopMess& Mess() { return mess_; }
    ShopAppliances& Appliances() { return appliances_; }
    ShopCameras& Cameras() { return cameras_; }
    const ShopCameras& Cameras() const { return cameras_; }
    const ShopAppliances& Appliances() const { return appliances_; }
    const ShopMess& Mess() const { return mess_; }
    const ShopUfo& Ufo() const { return ufo_; }
    // Null when the eggs could not be set up.
    ShopEggs* Eggs() const { return eggs_.get(); }

    // The view's own camera again, when the follow camera loses its target.
    virtual void SwitchCamera() = 0;
    // Events.
    void UpdateShopEvents(float dt);
    void MarkEventDone(int event);
    // runningHost is the host while it launches; cleared again on refusal.
    // overCity: the game is played over the city, not in this shop.
    bool LaunchShopMiniGame(int type, bool overCity = false);
    // The UFO.
    bool StartUfoVisit();
    bool UpdateUfo(float dt);
    void StartBeam(Patron* customer);
    void EndUfoVisit();
    bool SendUfoAwayWithChopper();
    bool PayUfoAway();
    // The UFO's position (ShopUfo, shop_ufo.h), valid while a visit is under
    // way.
    RwVec3 GetUfoPosition() const;

protected:
    void SetUpdateTick(bool on) { updateTick_ = on ? 1 : 0; }
    // The view lets go of its shop on cleanup.
    void ForgetShop() { shop_ = nullptr; }

private:
    // Messages.
    void WakeWaitingCustomer(ServePoint* point);
    // The participant fields are written only once no game runs; a refused
    // launch puts them back.
    bool LaunchMessageGame(int type, Customer* pounder, int32_t participant);
    // The tick's steps.
    void UpdateBeam(float dt);
    void UpdateEggs(float dt);
    void UpdateFollowCamera(float dt);
    void UpdateCustomers(float step);
    void OfferService(Customer* customer);
    void UpdateFranchiseStaff(float step);
    void RemoveCustomer(size_t index);
    void RemoveWalkedOutGirl(size_t index);
    // Events.
    bool TryShopEvent(int event);
    bool TryFoodFrenzy();
    bool TryRatSiege();
    // The UFO.
    void FinishBeamedCustomer();
    void UpdateAbduction(float dt);
    void BeginCapture(Patron* customer);
    void ChooseAbductee();
    void MakeScorchMarks(const Patron* customer);
    void UpdateHenchman(float step);

    // Staff placement.
    bool PostMember(Worker* member, Zinnet* girl);
    bool FindServeSpot(Worker* member, RwVec3* spot, RwVec3* look, bool* facing);
    bool FindKitchenPost(Worker* member, RwVec3* post, RwVec3* at);
    void StartDuty(Worker* member);
    bool DiscardMember(Worker* member);
    void ResetServePoint(ServePoint* point);
    bool ResetKitchenMember(Worker* member);
    void ResetAppliances();

    // Mess.
    int32_t BlockKey(int32_t column, int32_t row) const {
        return column + grids_.Floor().columnCount * row;
    }
    void TellCleaner(int32_t key);
    bool CanTakeTrash(int32_t column, int32_t row);

    // Appliances.
    bool PlaceAppliance(Appliance* appliance, const FacilityDef& facility,
                        const RwXformMatrix& locator, RpWorld* into);
    void ShowBreakdown(Appliance* appliance);
    void BakeApplianceShadow(Appliance* appliance);
    void ShowMoneyPopup(int amount, const Appliance* appliance);
    void CleanMessAround(int cell, Worker* cleaner);
    void UpdateAppliances(float dt, float step);
    void DestroyAppliances();
    void TakeAppliancesOutOfWorlds();
    // The shop's installed facilities, the worn-out ones broken.
    void InstallShopAppliances();
    void BreakWornAppliances();
    void RenderEnvMapOf(RpWorld* source, const RwXformMatrix* locator, RwTex** out);

    // Arrivals.
    int ChooseCustomerType() const;
    void AddPlantBonus(CustomerProfile* profile) const;
    bool PlaceHenchman(Patron* henchman);
    void SendHenchmanToCounter(Patron* henchman);

    // Loading and unloading.
    static void ReleaseFile(RWSfile*& file);
    void ReleaseEffects();
    void RemoveCustomers();
    bool LoadLevel(bool keep);
    bool LoadSceneFiles();
    void ChooseLeads();
    void LoadEffectsAndIcons();
    void LoadEggs();
    void ReadTestLocators();
    void ReadRobberyWaypoints();
    bool FailLoad();
    bool MovedToFreeCell(RwVec3* point);
    // Picking.
    bool PickFloorCell(const RwVec3& point, int* value1, int* value2, int* code);

    static int32_t StepCost(const PathNode* from, const PathNode* to, void* scene);
    static int32_t MayEnter(const PathNode* from, const PathNode* candidate, void* search);
    void InstallCallbacks(PathFinder* finder, const WalkGrid& grid);
    bool FillGrid(RpWorld* source, const RwBounds3& box, bool twoLevels);
    bool SearchPath(Actor* actor, const WalkCell& from, const RwVec3& goal, const PathWalk& walk);
    WalkGrid* GridToward(const Actor* actor, const RwVec3* target);

    friend class ShopSceneTestSeam;

    Shop* shop_ = nullptr;  // borrowed
    int32_t level_ = 0;
    uint8_t updateTick_ = 0;
    // The scene's owned parts; the worlds and files first, so they go last.
    ShopAssets assets_;
    ShopGrids grids_;
    StaffRoster staff_;
    ShopCustomers customers_;
    ShopSounds sounds_;
    ShopDoors doors_;
    ShopUfo ufo_;
    ShopMess mess_;
    ShopAppliances appliances_;
    ShopCameras cameras_;
    std::unique_ptr<ShopEggs> eggs_;  // null when the eggs could not be set up
};
