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
// and fetch points), worker_hand.cpp (the bag and the mop),
// worker_cleaning.cpp (cleaning jobs), worker_cooking.cpp (cook duty),
// worker_serving.cpp (the hand-over, the bag given and the till). Its state
// lives in owned parts: the queue (WorkerTaskQueue), the bag (WorkerBag),
// the mop (WorkerMop), the cleaning jobs (CleaningJobs), the idle choice
// (WorkerIdles), the errands (WorkerErrands), the hand-over and till
// (OrderHandOver) and a girl's walk-out countdown (WalkOutCountdown).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/matrix.h"
#include "framework/scene/resource_owners.h"
#include "framework/scene/scene_textures.h"
#include "game/model/game_tables.h"
#include "game/shop/actor.h"
#include "game/shop/cleaning_jobs.h"
#include "game/shop/order_hand_over.h"
#include "game/shop/walk_out_countdown.h"
#include "game/shop/worker_bag.h"
#include "game/shop/worker_errands.h"
#include "game/shop/worker_idles.h"
#include "game/shop/worker_mop.h"
#include "game/shop/worker_state.h"
#include "game/shop/worker_task_queue.h"

class Company;
class Customer;
struct FacilityDef;
struct RpWorld;
struct RwTex;
struct RwXform;

class Worker : public Actor {
public:
    // Cleaning job kinds.
    static constexpr int32_t kCleanFloor = 1;
    static constexpr int32_t kCleanAppliance = 2;
    static constexpr int32_t kFirstStaffId = 200;

    Worker() = default;
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;
    ~Worker() override;

    // Bone ids of the general staff's skeleton asked of a girl's are mapped.
    RwXformMatrix* GetBoneMatrix(int32_t boneId) override;
    // Actor::Update, the bag on its chain, the mop, states 32, 47 and 48.
    bool Update(float dt) override;
    bool OnMessage(const ActorMessage* message) override;
    // Stops everything: walk, customer, states, jobs, tasks, bag and mop.
    void ResetStates() override { StopAll(); }
    void MoveToWorld(RpWorld* destination) override;
    bool LeavesNoDirt() override { return true; }
    bool IsChef() override { return chef_; }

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
    void PushState(WorkerState next) { queue_.PushState(next); }
    WorkerState PeekState() const { return queue_.PeekState(); }
    void NextState();
    bool StartNextTask();
    void ClearTasks() { queue_.ClearTasks(); }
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
    void RemoveBag() { bag_.Remove(); }
    void RemoveMop() { mop_.Remove(); }
    void AlignMop() { mop_.Align(GetHandBone()); }

    // How long the member's greeting takes; 0 without that animation.
    float GetGreetingLength() const { return GetAnimDuration("greeting"); }
    // The girl's record, null for general staff.
    GirlDef* GetGirl() const { return id_ < kFirstStaffId ? GetGirlDef(id_) : nullptr; }

    // The scene's placement: the duty the member is posted to, the chef's
    // model, and the state the duty starts in.
    void AssignDuty(WorkerDuty duty) { duty_ = duty; }
    void MarkChef(bool chef) { chef_ = chef; }
    // The grill's cook duty starts by choosing a station.
    void StartCooking() { SetState(WorkerState::CookChoose); }
    // Standing by at the post without any listed state.
    void StandByAtPost() { SetState(WorkerState::IdleAtPost); }
    // Set off on a walk made elsewhere; on arrival the state follows.
    void WalkThenEnter(WorkerState next);
    // The customer (being served, or to be calmed) is gone from the shop.
    void ForgetCustomer(const Actor* gone);
    // Every customer, served or to be calmed, is gone.
    void ForgetCustomers() {
        customer_ = nullptr;
        errands_.ForgetCalmTarget();
    }
    // She plays the running mini-game, or no longer.
    void JoinMiniGame(bool playing) { inMiniGame_ = playing; }

    WorkerState State() const { return WorkerState(StateValue()); }
    // Idle at the post with no customer: free to serve the next one.
    bool FreeAtPost() const { return !customer_ && State() == WorkerState::IdleAtPost; }
    WorkerState PreviousState() const { return WorkerState(PreviousStateValue()); }
    WorkerDuty Duty() const { return duty_; }
    bool ServesAtCounter() const {
        return duty_ != WorkerDuty::Upkeep && duty_ != WorkerDuty::Grill;
    }
    // The girl's or the staff member's table id.
    int32_t RecordId() const { return id_; }
    // The customer being served, not owned; null when none.
    Customer* ServedCustomer() const { return customer_; }
    // The product ordered, -1 when none.
    int16_t Product() const { return product_; }
    const WorkerTaskQueue& Queue() const { return queue_; }
    const CleaningJobs& Cleaning() const { return cleaning_; }
    const WorkerBag& Bag() const { return bag_; }
    bool HoldsMop() const { return mop_.Held(); }
    const WorkerIdles& Idles() const { return idles_; }
    const std::string& CookAnimation() const { return cookAnimation_; }
    bool InMiniGame() const { return inMiniGame_; }
    bool WalkingOut() const { return walkingOut_; }
    // The hand-over of the order being served and the till after it.
    const OrderHandOver& HandOver() const { return handOver_; }
    float ActionTimeLeft() const { return actionTimer_; }
    // The break and the calming: asked for, walked to, stayed at.
    const WorkerErrands& Errands() const { return errands_; }
    // A girl's walk-out countdown once her morale is gone.
    const WalkOutCountdown& Countdown() const { return countdown_; }

protected:
    friend class WorkerTestSeam;

    void SetState(WorkerState next) { Actor::SetState(int32_t(next)); }
    bool HasListedStates() const { return queue_.HasStates(); }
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
    // Every cleaning job and the listed states are given up.
    void GiveUpCleaning();
    bool CleanWalkPatienceRunsOut(float dt) { return cleaning_.WalkPatienceRunsOut(dt); }
    bool HasCleaningJobs() const { return cleaning_.HasJobs(); }
    // Appends a walk to the queue: to target (moved to a free cell when it
    // starts), facing look, in that world, leading to the state.
    bool QueueWalk(WorkerState state, RpWorld* world, const RwVec3& target, const RwVec3& look,
                   int32_t value = 0);
    // The walks of an errand or an order queued, their starts watched: a
    // start that failed leaves the rest of the queue alone.
    void WatchQueuedWalks() { taskStarted_ = true; }
    bool WalkQueued() const;
    bool StartQueuedWalk();
    // Idle at the spot the player sent the member to, for a while.
    void WaitAtSpot();
    // The root renamed with "_c" and a child frame at its place named with
    // the roster number, by which the member's frames are found.
    void AddRosterFrame();
    // The model texture, owned from here on.
    void AdoptModelTexture(RwTex* texture) { modelTexture_.reset(texture); }
    void ReleaseModelTexture() { modelTexture_.reset(); }
    void TakeCustomer(Customer* customer) { customer_ = customer; }
    void DropCustomer() { customer_ = nullptr; }
    bool HasCustomer() const { return customer_ != nullptr; }
    void SetActionTime(float seconds) { actionTimer_ = seconds; }
    // The action timer runs down; the overshoot below 0 is answered.
    float RunDownActionTime(float dt);
    void RestartHandOverCount() { handOver_.RestartFrames(); }
    // The girls' errands (the break, the calming) and their walk-out.
    WorkerErrands& RunErrands() { return errands_; }
    // The break's stay, timed on the action timer.
    void StartBreakTimer(float seconds);
    void StartWalkingOut() { walkingOut_ = true; }
    WalkOutCountdown& RunCountdown() { return countdown_; }

private:
    // "zinnet" and the facility's name with its first letter raised.
    static std::string StandLocatorName(const FacilityDef& facility);
    bool MayMake(int32_t productId, const FacilityDef** facility) const;
    void QueueFetch(const FacilityDef* facility);
    void QueueReturnToCounter();
    void StopBreak();
    bool FindApplianceStand(int32_t type, RwXformMatrix* stand, RwVec3* look,
                            RpWorld** where) const;
    void HandOverStep(float dt);
    void ApplianceUsed(float dirt);
    void GiveBag();
    void RingTill(float dt);
    void TakeUpMop();

    WorkerTaskQueue queue_;
    WorkerBag bag_;
    WorkerMop mop_;
    CleaningJobs cleaning_;
    WorkerIdles idles_;
    WorkerErrands errands_;
    WalkOutCountdown countdown_;
    OrderHandOver handOver_;
    float actionTimer_ = 0.0f;
    Customer* customer_ = nullptr;  // the one being served, not owned
    int16_t product_ = -1;
    WorkerDuty duty_ = WorkerDuty::Unplaced;
    int32_t taskValue_ = 0;
    bool taskStarted_ = false;
    std::string cookAnimation_;
    bool walkingOut_ = false;
    bool inMiniGame_ = false;
    bool chef_ = false;
    int32_t id_ = -1;
    float spotWaitTimer_ = 0.0f;
    TextureOwner modelTexture_;
};
