#include "game/shop/worker.h"

#include <algorithm>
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

constexpr float kWorkerIdleBase = 20.0f;
constexpr float kWorkerIdleSpread = 0.00007629511f;  // 5 s over a 16-bit draw
constexpr float kWorkerIdleBlend = 0.25f;
// Carried on at raised speeds, so the next state starts within the frame.
constexpr float kNextStateCarry = 0.1f;
constexpr float kMoodTime = 30.0f;
constexpr float kWorkerCleanIdleTime = 10.0f;
constexpr float kAngryMorale = 100.0f;

constexpr const char* kIdles[] = {"idle01",         "idle02",       "idle03",
                                  "idleaction01",   "idleaction02", "idlereaction01",
                                  "idlereaction02", "cleancounter"};
constexpr int kIdleCount = int(sizeof kIdles / sizeof kIdles[0]);

float DrawIdleInterval() {
    return kWorkerIdleBase + float(RpRandGen_Next() & 0xFFFFu) * kWorkerIdleSpread;
}

}  // namespace

// The subclasses release the models; whatever is still held goes with the
// worker.
Worker::~Worker() {
    RemoveBag();
    RemoveMop();
}

// The staff's models share the girls' skeleton ids.
RwXformMatrix* Worker::GetBoneMatrix(int32_t boneId) {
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
    StartInState(kStateIdleAtPost);
    speed = 1.0f;
    actionTimer = 0.0f;
    handOverTimer = 0.0f;
    moodTimer = kMoodTime;
    customer = nullptr;
    product = -1;
    breakRequested = onBreak = calmRequested = calming = breakTimerStarted = 0;
    cleaning = handingOver = 0;
    cleanIdleTimer = kWorkerCleanIdleTime;
    taskValue = 0;
    id = recordId;
    spotWaitTimer = 0.0f;
    lastIdleTime = 0.0f;
    idleInterval = DrawIdleInterval();
    handOverFrames = 0;
    RemoveBag();
    moodNoticeShown = moodNoticeClosed = 0;
    // The records go with the queue.
    ClearTasks();
    stateList.clear();
    cleaningJobs.clear();
    return true;
}

void Worker::StopAll() {
    Actor::ResetStates();
    if (customer && customer->bag) customer->SetBag(nullptr);
    customer = nullptr;
    stateList.clear();
    handingOver = cleaning = 0;
    breakRequested = onBreak = calmRequested = calming = breakTimerStarted = 0;
    RemoveMop();
    RemoveBag();
    cleaningJobs.clear();
    ClearTasks();
}

void Worker::ResetToIdle() {
    StopAll();
    SetState(kStateIdleAtPost);
    actionTimer = 0.0f;
    moodTimer = kMoodTime;
    product = -1;
    cleanIdleTimer = kWorkerCleanIdleTime;
    taskValue = 0;
    ChooseIdle();
}

void Worker::NextState() {
    if (SpeedSetting() != 0) AddCarriedTime(kNextStateCarry);
    int32_t next = kStateIdleAtPost;
    if (!stateList.empty()) {
        next = stateList.front();
        stateList.erase(stateList.begin());
    }
    SetState(next);
    if (next == kStateGreeting) {
        PlayNamedAnimation("greeting", 0);
        actionTimer = GetAnimDuration("greeting");
    } else if (next == kStateIdleAtPost) {
        if (!customer && Scene() && AssignedServePoint()) {
            const ActorMessage freed =
                ActorMessage::WithServePoint(MsgServePointFree, AssignedServePoint());
            Scene()->OnMessage(&freed);
        }
        ChooseIdle();
    }
}

bool Worker::OnMessage(const ActorMessage* message) {
    switch (message->type) {
        case MsgGreet:
            customer = dynamic_cast<Customer*>(message->GetActor());
            PushState(kStateGreeting);
            actionTimer = GetAnimDuration("greeting");
            break;
        case MsgTakeOrder:
            if (customer) TakeOrder(message->GetNumber());
            break;
        case MsgCustomerLeft:
            customer = nullptr;
            break;
        case MsgFloorMess:
            StopBreak();
            AddCleaningJob(message->GetNumber(), kCleanFloor);
            break;
        case MsgApplianceMess:
            StopBreak();
            AddCleaningJob(message->GetNumber(), kCleanAppliance);
            break;
        case MsgTakeBreak:
            if (!breakRequested && State() != kStateBreak && PeekState() != kStateBreak) {
                breakRequested = 1;
                onBreak = 0;
            } else if (breakTimerStarted) {
                actionTimer = 0.0f;
            }
            break;
        case MsgHelpCustomer:
            StopBreak();
            if (!calmRequested) {
                calmTarget = message->GetActor();
                calmRequested = 1;
                calming = 0;
            }
            break;
        case MsgCancelHelp:
            calmTarget = nullptr;
            calming = calmRequested = 0;
            break;
        default:
            break;
    }
    return true;
}

void Worker::StopBreak() {
    if (!breakTimerStarted) return;
    actionTimer = 0.0f;
    onBreak = 0;
    breakTimerStarted = 0;
}

void Worker::AddCleaningJob(int32_t key, int32_t kind) { cleaningJobs[key] = kind; }

bool Worker::Update(float dt) {
    if (!Actor::Update(dt)) return false;
    HangBagOnChain(dt);
    if (mop) {
        if (State() == kStateWalkTask || State() == kStateClean || State() == kStateCleanRest)
            AlignMop();
        else
            RemoveMop();
    }
    switch (State()) {
        case kStateAtSpot:
            spotWaitTimer -= dt;
            if (spotWaitTimer <= 0.0f) ReturnToPost();
            break;
        case kStateCookChoose:
            ChooseCookingStation();
            break;
        case kStateCook:
            if (PlayAction(cookAnimation.c_str(), dt, false)) SetState(kStateCookChoose);
            break;
        default:
            break;
    }
    return true;
}

// Idles played lately and names the model lacks are passed over; when none
// is left the playing animation stays and the passed-over list starts again.
void Worker::ChooseIdle() {
    const float now = ShopRealTime();
    if (!(now - lastIdleTime > idleInterval)) return;
    idleInterval = DrawIdleInterval();
    const auto addRecent = [this](const char* name) {
        if (int(recentIdles.size()) >= kMostRecentIdles) recentIdles.clear();
        recentIdles.emplace_back(name);
    };
    const char* chosen = nullptr;
    const GirlDef* girl = GetGirl();
    if (girl && girl->morale < kAngryMorale) {
        chosen = "angry";
    } else {
        const char* candidates[kIdleCount];
        int count = 0;
        for (const char* name : kIdles) {
            if (std::find(recentIdles.begin(), recentIdles.end(), name) != recentIdles.end())
                continue;
            if (!HasAnim(name)) {
                addRecent(name);
                continue;
            }
            candidates[count++] = name;
        }
        if (count == 0) {
            recentIdles.clear();
            lastIdleTime = now;
            return;
        }
        chosen = candidates[RpRandGen_Next() % uint32_t(count)];
        addRecent(chosen);
        lastIdleTime = now;
    }
    PlayBlended(chosen, kWorkerIdleBlend, true);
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
    std::snprintf(name, sizeof name, "%d", GetRosterNumber());
    SetXformName(roster, name);
}

bool Worker::Release() {
    RemoveMop();
    RemoveBag();
    Stop();
    ClearTasks();
    bagChain.reset();
    return true;
}

int32_t Worker::TakeGiveAways(Company* company) {
    constexpr int32_t kMostPerCustomer = 2;
    if (!company) return 0;
    const int32_t each = company->tillAmount;
    if (each < 0 || each > kMostPerCustomer || company->tillPool < each) return 0;
    company->tillPool -= each;
    return each;
}
