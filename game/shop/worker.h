#pragma once
// What every member of a shop's staff shares: the queue of walks and the
// list of states still to run, the answer to a customer's greeting and
// order, the cleaning jobs, the cook duty at the kitchen's stations, the
// player's "go there", the take-out bag handed over and the mop, and the
// choice of idles. The duties of each kind of staff derive from it and run
// Worker::Update first.
//
// Split by concern: worker.cpp (life, messages, states, idles),
// worker_tasks.cpp (walk tasks, posts, spots), worker_orders.cpp (orders
// and fetch points), worker_bag.cpp (the bag and the mop),
// worker_cleaning.cpp (cleaning jobs), worker_cooking.cpp (cook duty),
// worker_serving.cpp (the hand-over, the bag given and the till).

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/matrix.h"
#include "framework/scene/point_chain.h"
#include "game/model/game_tables.h"
#include "game/shop/actor.h"

class Company;
class Customer;
struct FacilityDef;
struct RpClump;
struct RpWorld;
struct RwTex;
struct RwXform;

// One walk of a worker's queue: where to stand (frame.pos) and what to face
// (frame.at), in which world, and the state and value it leads to.
struct WorkerTask {
    RpWorld* world = nullptr;
    RwXformMatrix frame{};
    int32_t state = 31;
    // Facility type or -1 for an order's fetch, cell or type + 1 for a
    // cleaning job.
    int32_t value = 0;
};

class Worker : public Actor {
public:
    // States shared by all staff (customers share the numbers' field).
    static constexpr int32_t kStateGreeting = 3;
    static constexpr int32_t kStateWalkedOut = 16;
    static constexpr int32_t kStateIdleAtPost = 31;
    static constexpr int32_t kStateAtSpot = 32;
    static constexpr int32_t kStateToSpot = 33;
    static constexpr int32_t kStateWalkTask = 34;
    static constexpr int32_t kStateOrder = 35;
    static constexpr int32_t kStateServe = 36;
    static constexpr int32_t kStateRefuse = 40;
    static constexpr int32_t kStateClean = 41;
    static constexpr int32_t kStateCleanRest = 42;
    static constexpr int32_t kStateBreak = 43;
    static constexpr int32_t kStateCalm = 44;
    static constexpr int32_t kStateStormOut = 46;
    static constexpr int32_t kStateCookChoose = 47;
    static constexpr int32_t kStateCook = 48;

    // Duties: 0 and 1 counter service, 2 upkeep, 3 grill.
    static constexpr int32_t kDutyUpkeep = 2;
    static constexpr int32_t kDutyGrill = 3;
    bool ServesAtCounter() const { return duty != kDutyUpkeep && duty != kDutyGrill; }
    // Cleaning job kinds.
    static constexpr int32_t kCleanFloor = 1;
    static constexpr int32_t kCleanAppliance = 2;
    static constexpr int32_t kMostRecentIdles = 7;

    Worker() = default;
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;
    ~Worker() override;

    int32_t State() const { return StateValue(); }
    int32_t PreviousState() const { return PreviousStateValue(); }
    // The tick's moves: to the grill's choice, or standing by at the post.
    void StartCooking() { SetState(kStateCookChoose); }
    void StandByAtPost() { SetState(kStateIdleAtPost); }
    // Set off on a walk made elsewhere; on arrival the state follows.
    void WalkThenEnter(int32_t next) {
        SetState(kStateWalkTask);
        PushState(next);
    }

    // Bone ids of the general staff's skeleton asked of a girl's are mapped.
    RwXformMatrix* GetBoneMatrix(int32_t boneId) override;
    // Actor::Update, the bag on its chain, the mop, states 32, 47 and 48.
    bool Update(float dt) override;
    bool OnMessage(const ActorMessage* message) override;
    // Stops everything: walk, customer, states, jobs, tasks, bag and mop.
    void ResetStates() override { StopAll(); }
    void MoveToWorld(RpWorld* destination) override;
    bool LeavesNoDirt() override { return true; }
    bool IsChef() override { return chef != 0; }

    // The hand bone of the member's skeleton; null without.
    virtual RwXform* GetHandBone() = 0;
    // Everything back to a fresh member at the post, state 31.
    virtual bool Reset(int32_t recordId);
    // False when the name is already playing.
    virtual bool PlayNamedAnimation(const std::string& name, int32_t flags) = 0;
    virtual void SetInWorld(RpWorld* destination, bool add) = 0;
    // Only the subclasses' releases call it, while being destroyed.
    virtual bool Release();

    // What differs between the kinds of staff when they serve an order.
    struct ServingRules {
        float dirtPerHandOver = 0.0f;
        // The skill of the service roll and of counting the change.
        int32_t skill = 0;
        // The hand-over timer's overshoot goes on to the next step.
        bool carryHandOverOvershoot = false;
        // The change may be miscounted; the time left goes to the customer.
        bool countsChange = false;
    };
    virtual ServingRules GetServingRules() const = 0;
    // The animation PlayNamedAnimation last started, as the member keeps it.
    virtual const std::string& PlayingName() const { return PlayingAnimation(); }
    // A miscounted change of the amount when r (0 to 99) exceeds skill + 50:
    // an odd r gives half too little back to the company, an even one takes
    // half too much from the customer, who minds. False when counted right.
    bool MiscountChange(uint32_t r, int32_t amount, int32_t skill, Company* company);

    void StopAll();
    virtual void ResetToIdle();
    virtual bool ReturnToPost();
    void PushState(int32_t next) { stateList.push_back(next); }
    int32_t PeekState() const { return stateList.empty() ? kStateIdleAtPost : stateList.front(); }
    void NextState();
    bool StartNextTask();
    void ClearTasks() { tasks.clear(); }
    void ChooseIdle();
    // 1: fetch at standAt facing lookAt; 2: through the kitchen passage; 0:
    // serve from the counter.
    int32_t FindOrderPoints(int32_t facilityType, RwXformMatrix* standAt, RwXformMatrix* lookAt);
    void CleanNextJob();
    bool SendToSpot(const RwVec3* target);
    void LearnMessCells();

    // The take-out bag: made in the hand, let go, gliding to the customer.
    void PrepareBag();
    void ReleaseBag();
    void GlideBag(float dt);
    void RemoveBag();
    void RemoveMop();
    void AlignMop();

    // How long the member's greeting takes; 0 without that animation.
    float GetGreetingLength() const { return GetAnimDuration("greeting"); }
    // The girl's record, null for general staff.
    GirlDef* GetGirl() const { return id < kFirstStaffId ? GetGirlDef(id) : nullptr; }

    static constexpr int32_t kFirstStaffId = 200;

    int32_t handOverFrames = 0;
    RpClump* bag = nullptr;  // owned while held
    std::unique_ptr<PointChain> bagChain;
    uint8_t tillDone = 0;
    RwVec3 bagGlideOffset{};
    RwVec3 bagGlideStart{};
    float bagGlideTime = 0.0f;
    float actionTimer = 0.0f;
    float moodTimer = 30.0f;
    uint8_t moodNoticeShown = 0;
    uint8_t moodNoticeClosed = 0;
    Customer* customer = nullptr;  // the one being served, not owned
    int16_t product = -1;
    int32_t duty = -1;  // -1 until placed
    std::vector<std::unique_ptr<WorkerTask>> tasks;
    std::vector<int32_t> stateList;  // states still to run, in order
    uint8_t handingOver = 0;
    float handOverTimer = 0.0f;
    uint8_t cleaning = 0;
    float cleanIdleTimer = 10.0f;
    std::map<int32_t, int32_t> cleaningJobs;  // cell or facility type -> kind
    int32_t cleanKind = 0;
    int32_t taskValue = 0;
    uint8_t taskStarted = 0;
    uint8_t breakRequested = 0;
    uint8_t onBreak = 0;
    uint8_t calmRequested = 0;
    uint8_t calming = 0;
    float calmTimer = 0.0f;
    uint8_t breakTimerStarted = 0;
    std::string cookAnimation;
    std::string cleanAnimation;
    uint8_t walkingOut = 0;
    uint8_t inMiniGame = 0;  // she plays the running mini-game
    uint8_t chef = 0;
    RpClump* mop = nullptr;     // owned
    float lastIdleTime = 0.0f;  // real time
    float idleInterval = 0.0f;
    int32_t id = -1;  // the girl's or the staff member's table id
    // The customer the member is on her way to calm or help, not owned.
    Actor* calmTarget = nullptr;
    float spotWaitTimer = 0.0f;
    float cleanWalkTimeout = 10.0f;
    RwTex* modelTexture = nullptr;  // owned
    std::vector<std::string> recentIdles;

protected:
    // The model into the world, or out of the one it is in.
    void PutModelInWorld(RpWorld* destination, bool add);
    void TakeOrder(int32_t productId);
    // The give-aways one customer takes from the company's pool: the
    // number chosen per customer (0 to 2) when the pool holds them all, else
    // none; a number outside 0 to 2 gives none.
    static int32_t TakeGiveAways(Company* company);
    // The cook duty's steps (worker_cooking.cpp).
    void ChooseCookingStation();
    // Serving an order, state 36 (worker_serving.cpp).
    void ServeStep(float dt);
    // Cleaning, state 41: true on the update that finishes a job. Resting
    // after a floor job, state 42.
    bool CleanStep(float dt);
    void CleanRestStep(float dt);
    // Appends a walk to the queue: to target (moved to a free cell when it
    // starts), facing look, in that world, leading to the state.
    bool QueueWalk(int32_t state, RpWorld* world, const RwVec3& target, const RwVec3& look,
                   int32_t value = 0);
    // The root renamed with "_c" and a child frame at its place named with
    // the roster number, by which the member's frames are found.
    void AddRosterFrame();

private:
    // "zinnet" and the facility's name with its first letter raised.
    static std::string StandLocatorName(const FacilityDef& facility);
    bool MayMake(int32_t productId, const FacilityDef** facility) const;
    void QueueFetch(const FacilityDef* facility);
    void QueueReturnToCounter();
    void StopBreak();
    void AddCleaningJob(int32_t key, int32_t kind);
    bool FindApplianceStand(int32_t type, RwXformMatrix* stand, RwVec3* look,
                            RpWorld** where) const;
    void HangBagOnChain(float dt);
    void HandOverStep(float dt);
    void ApplianceUsed(float dirt);
    void GiveBag();
    void RingTill(float dt);
};
