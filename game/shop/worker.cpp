/*
 * Runs a shop staff member from frame to frame. Messages don't act at once for the most part:
 * OnMessage turns them into listed states, cleaning jobs or errands, and NextState later takes the
 * next listed state and sets up what it needs. Update handles the waiting and cooking states
 * itself and leaves the others to the deriving classes. The greeting and the break share one
 * action timer, so code that zeroes or sets it must know which of them is running. StopAll drops
 * the work in hand, and ResetToIdle builds on it to put the member back at the post.
 */
#include "game/shop/worker.h"

#include <cstdio>
#include <string>

#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/random.h"
#include "engine/world/world_membership.h"
#include "framework/app/game_hooks.h"
#include "framework/scene/scene_names.h"
#include "game/model/company.h"
#include "game/shop/customer.h"
#include "game/shop/shop_process.h"
#include "game/shop/shop_scene.h"

namespace {

constexpr float kWorkerIdleBlend = 0.25f;
// Carried on at raised speeds, so the next state starts within the frame.
constexpr float kNextStateCarry = 0.1f;
constexpr float kAngryMorale = 100.0f;

}  // namespace

// The subclasses release the models; whatever is still held goes with the
// worker.
Worker::~Worker() {
    RemoveBag();
    RemoveMop();
}

// The staff's models share the girls' skeleton ids.
RwXformMatrix* Worker::GetBoneMatrix(int32_t boneId) {
    // No mapped result is itself a case here, so an id is translated at most once: 5 becomes 7 and
    // stays 7. Ids not listed go through unchanged.
    switch (boneId) {
        case 5:
            boneId = 7;
            break;
        case 6:
            boneId = 58;
            break;
        case 25:
            boneId = 27;
            break;
        case 26:
            boneId = 28;
            break;
        case 45:
            boneId = 48;
            break;
        case 46:
            boneId = 49;
            break;
        default:
            break;
    }
    return Actor::GetBoneMatrix(boneId);
}

bool Worker::Reset(int32_t recordId) {
    ResetWalk();
    StartInState(int32_t(WorkerState::IdleAtPost));
    speed = 1.0f;
    actionTimer_ = 0.0f;
    handOver_.Clear();
    customer_ = nullptr;
    product_ = -1;
    errands_.DropAll();
    cleaning_.Finish();
    cleaning_.StartRest();
    taskValue_ = 0;
    id_ = recordId;
    spotWaitTimer_ = 0.0f;
    idles_.Restart();
    RemoveBag();
    countdown_.Restart();
    // The records go with the queue.
    ClearTasks();
    queue_.ClearStates();
    cleaning_.GiveUp();
    return true;
}

void Worker::StopAll() {
    Actor::ResetStates();
    // The customer's bag has to be cleared while customer_ still points at them; after the next
    // line this method has no way to reach them.
    if (customer_ && customer_->Bag()) customer_->SetBag(nullptr);
    customer_ = nullptr;
    queue_.ClearStates();
    handOver_.Stop();
    errands_.DropAll();
    RemoveMop();
    RemoveBag();
    cleaning_.GiveUp();
    ClearTasks();
}

void Worker::ResetToIdle() {
    StopAll();
    SetState(WorkerState::IdleAtPost);
    actionTimer_ = 0.0f;
    // Refill and not Restart: a walk-out notice already shown or closed stays noted, whereas Reset
    // forgets both.
    countdown_.Refill();
    product_ = -1;
    cleaning_.StartRest();
    taskValue_ = 0;
    ChooseIdle();
}

void Worker::NextState() {
    if (SpeedSetting() != 0) AddCarriedTime(kNextStateCarry);
    const WorkerState next = queue_.TakeState();
    SetState(next);
    if (next == WorkerState::Greeting) {
        PlayNamedAnimation("greeting", 0);
        actionTimer_ = GetAnimDuration("greeting");
    } else if (next == WorkerState::IdleAtPost) {
        // The serve point is announced as free only when nobody is being served, so a member who
        // turns idle with a customer still set keeps the point.
        if (!customer_ && Scene() && AssignedServePoint()) {
            const ActorMessage freed =
                ActorMessage::WithServePoint(MsgServePointFree, AssignedServePoint());
            Scene()->OnMessage(&freed);
        }
        ChooseIdle();
    }
}

void Worker::WalkThenEnter(WorkerState next) {
    // The member is walking from now on; the state to follow is merely listed, and takes effect
    // when NextState takes it.
    SetState(WorkerState::WalkTask);
    PushState(next);
}

void Worker::ForgetCustomer(const Actor* gone) {
    // Only addresses are compared, so nothing is read from the departing actor here.
    if (customer_ == gone) customer_ = nullptr;
    if (errands_.CalmTarget() == gone) errands_.ForgetCalmTarget();
}

bool Worker::OnMessage(const ActorMessage* message) {
    switch (message->type) {
        case MsgGreet:
            // An actor that isn't a Customer gives null, yet the greeting is still listed.
            customer_ = dynamic_cast<Customer*>(message->GetActor());
            PushState(WorkerState::Greeting);
            actionTimer_ = GetAnimDuration("greeting");
            break;
        case MsgTakeOrder:
            if (customer_) TakeOrder(message->GetNumber());
            break;
        case MsgCustomerLeft:
            customer_ = nullptr;
            break;
        case MsgFloorMess:
            StopBreak();
            cleaning_.Add(message->GetNumber(), kCleanFloor);
            break;
        case MsgApplianceMess:
            StopBreak();
            cleaning_.Add(message->GetNumber(), kCleanAppliance);
            break;
        case MsgTakeBreak:
            // A first request is noted. Asking again once the break's timer has started zeroes the
            // timer, which ends the stay; asking again before that changes nothing.
            if (!errands_.BreakRequested() && State() != WorkerState::Break &&
                PeekState() != WorkerState::Break) {
                errands_.RequestBreak();
            } else if (errands_.BreakTimerStarted()) {
                actionTimer_ = 0.0f;
            }
            break;
        case MsgHelpCustomer:
            StopBreak();
            errands_.RequestCalm(message->GetActor());
            break;
        case MsgCancelHelp:
            errands_.CancelCalm();
            break;
        default:
            break;
    }
    return true;
}

void Worker::StopBreak() {
    // The timer also serves other actions, so it is zeroed only when the errands report that a
    // break was really cut short.
    if (errands_.CutBreakShort()) actionTimer_ = 0.0f;
}

void Worker::StartBreakTimer(float seconds) {
    errands_.StartBreakTimer();
    actionTimer_ = seconds;
}

float Worker::RunDownActionTime(float dt) {
    // With 0.05 left and a dt of 0.2 the timer goes to -0.15 and 0.15 is returned. The next call
    // stops here and returns 0, so an overshoot is reported once. A 0 alone doesn't tell whether
    // time is still running.
    if (!(actionTimer_ > 0.0f)) return 0.0f;
    actionTimer_ -= dt;
    return actionTimer_ < 0.0f ? -actionTimer_ : 0.0f;
}

bool Worker::Update(float dt) {
    if (!Actor::Update(dt)) return false;
    bag_.HangOnChain(dt);
    if (mop_.Held()) {
        // The mop stays in hand only while walking to a task, cleaning or resting after it; any
        // other state puts it away on the next update.
        const WorkerState now = State();
        if (now == WorkerState::WalkTask || now == WorkerState::Clean ||
            now == WorkerState::CleanRest)
            AlignMop();
        else
            RemoveMop();
    }
    switch (State()) {
        case WorkerState::AtSpot:
            spotWaitTimer_ -= dt;
            if (spotWaitTimer_ <= 0.0f) ReturnToPost();
            break;
        case WorkerState::CookChoose:
            ChooseCookingStation();
            break;
        case WorkerState::Cook:
            // A finished cooking animation leads back to choosing a station, so the cook duty
            // repeats until something else changes the state.
            if (PlayAction(cookAnimation_.c_str(), dt, false)) SetState(WorkerState::CookChoose);
            break;
        case WorkerState::Greeting:
        case WorkerState::WalkedOut:
        case WorkerState::IdleAtPost:
        case WorkerState::ToSpot:
        case WorkerState::WalkTask:
        case WorkerState::Order:
        case WorkerState::Serve:
        case WorkerState::Refuse:
        case WorkerState::Clean:
        case WorkerState::CleanRest:
        case WorkerState::Break:
        case WorkerState::Calm:
        case WorkerState::StormOut:
            break;
    }
    return true;
}

// Idles played lately and names the model lacks are passed over; when none
// is left the playing animation stays.
void Worker::ChooseIdle() {
    const GirlDef* girl = GetGirl();
    // General staff have no girl record and so never count as angry. For girls the limit is
    // exclusive: a morale of 99 counts, 100 doesn't.
    const char* chosen = idles_.Choose(ShopRealTime(), girl && girl->morale < kAngryMorale, *this);
    if (chosen) PlayBlended(chosen, kWorkerIdleBlend, true);
}

void Worker::PutModelInWorld(RpWorld* destination, bool add) {
    if (!clump) return;
    if (add) {
        if (destination) RpWorld_AddClump(destination, clump);
    } else if (RpWorld* current = RpClump_GetWorld(clump)) {
        RpWorld_RemoveClump(current, clump);
    }
}

void Worker::AddRosterFrame() {
    RwXform* root = clump ? clump->xform : nullptr;
    if (!root) return;
    SetXformName(root, (std::string(GetXformName(root)) + "_c").c_str());
    RwXform* roster = RwXform_Create();
    if (!roster) return;
    RwXform_Transform(roster, RwXform_GetWorldMatrix(root), RW_COMBINE_REPLACE);
    RwXform_AddChild(root, roster);
    char name[16];
    // Sixteen characters hold any 32-bit number, as the longest, -2147483648, needs 12 with its
    // terminator.
    std::snprintf(name, sizeof name, "%d", GetRosterNumber());
    SetXformName(roster, name);
}

bool Worker::Release() {
    RemoveMop();
    RemoveBag();
    Stop();
    ClearTasks();
    bag_.DropChain();
    return true;
}

int32_t Worker::TakeGiveAways(Company* company) {
    constexpr int32_t kMostPerCustomer = 2;
    if (!company) return 0;
    const int32_t each = company->GetGiveAwaysEach();
    // All or nothing: with 2 per customer and 1 left in the pool the answer is 0 and the pool
    // keeps its 1.
    if (each < 0 || each > kMostPerCustomer || company->GetGiveAwaysLeft() < each) return 0;
    company->HandOutGiveAways(each);
    return each;
}
