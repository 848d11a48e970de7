/*
 * Runs a saucer's visit to a shop from arrival to departure. ShopUfo keeps the model and the
 * timers, and ShopScene acts on the customers when those timers run out. After the fade-in,
 * UpdateUfo counts down to an attempt, chooses a customer, holds the capture and starts the beam,
 * while the saucer moves between waypoints. UpdateBeam then ends the beam and takes the customer
 * out of the queue. These stages share one borrowed customer pointer, which EndBeam clears.
 */
#include "game/shop/shop_ufo.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/angles.h"
#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "engine/world/random.h"
#include "engine/world/world_membership.h"
#include "framework/app/main_framework.h"
#include "framework/app/screen_manager.h"
#include "framework/app/sound_instance.h"
#include "framework/scene/collision_hit.h"
#include "framework/scene/collision_queries.h"
#include "framework/scene/inches.h"
#include "framework/scene/random_unit.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/shop/franchise_girl.h"
#include "game/shop/general_staff.h"
#include "game/shop/mini_game_host.h"
#include "game/shop/patron.h"
#include "game/shop/shop_matrices.h"
#include "game/shop/shop_process.h"
#include "game/shop/shop_scene.h"

namespace {

constexpr float kBobHeight = Inches(0.2);
constexpr float kSpinDegreesPerSecond = 720.0f;
// Just above 0, because a progress of 0 means no visit, no beam or a saucer waiting at a waypoint.
constexpr float kArrivingProgress = 0.000001f;
// A 16-bit draw times this is 0 to 2 seconds.
constexpr float kWaitScale = 0.000030518044f;
constexpr int32_t kScorchMarks = 7;
constexpr int32_t kOldestScorchKey = -50;
constexpr float kScorchHeight = Inches(10);
constexpr float kScorchReach = Inches(5);
constexpr float kScorchSize = Inches(5);
constexpr float kScorchDepth = Inches(100);
// The scenery's drawables, skinned ones too.
constexpr int32_t kScorchQuery = COLLIDE_ONLY_EXCLUDED;
constexpr RwVec3 kScorchUp{0.0f, 1.0f, 0.0f};
constexpr RwVec3 kSpinAxis{0.0f, 0.0f, 1.0f};
constexpr RwVec3 kTiltAxis{1.0f, 0.0f, 0.0f};
constexpr RwVec3 kDefaultBeamTarget{0.0f, Inches(0.5), 0.0f};
constexpr char kUfoFile[] = "MiniGames/Models/obj_mini_ufo.rws";
// Past 1: resting, the next update chooses a leg.
constexpr float kRestingMove = 1.1f;

float ScorchSpread() { return (2.0f * RandomUnit() - 1.0f) * kScorchReach; }

float NextWait() { return static_cast<float>(RpRandGen_Next() & 0xFFFFu) * kWaitScale; }

RwVec3 Hovering(const RwVec3& point) {
    return RwVec3{point.x,
                  point.y + Ufo::kHoverHeight + kBobHeight * std::sin(kTwoPi * ShopRealTime()),
                  point.z};
}

}  // namespace

// --- ShopUfo: the saucer and the visit's progress.

void ShopUfo::Init() {
    if (RWSfile* file = RWSfile::Load(kUfoFile, 0)) {
        if (!file->clumps.empty()) model_.Init(file->clumps.front());
        file->Release();
    }
    beamProgress_ = 0.0f;
    popupOpen_ = false;
    popupClose_ = true;
    abductionCountdown_ = 0.0f;
    visitProgress_ = 0.0f;
    abductionTimer_ = 0.0f;
    hum_.reset();
}

bool ShopUfo::Arrive(const RwXformMatrix& locator, RpWorld* world) {
    if (!model_.clump) return false;
    hoverPosition_ = RwVec3_Add(locator.pos, RwVec3{0.0f, Ufo::kHoverHeight, 0.0f});
    RwXformMatrix placed = locator;
    placed.pos = hoverPosition_;
    RwXform_Transform(model_.clump->xform, &placed, RW_COMBINE_REPLACE);
    // This turn is made in the saucer's own space, so its local Z ends up along the locator's
    // vertical axis. That is why Move can spin it about Z.
    RwXform_Rotate(model_.clump->xform, &kTiltAxis, 90.0f, RW_COMBINE_PRE);
    RpWorld_AddClump(world, model_.clump);
    abductionCountdown_ = Ufo::kFirstAttempt;
    visitProgress_ = kArrivingProgress;
    // Move treats 1.1 as a finished move and copies the current waypoint into the previous one, so
    // the first leg starts from waypoint 0.
    curWaypoint_ = 0;
    moveProgress_ = kRestingMove;
    return true;
}

void ShopUfo::KeepHum(SoundInstance* hum) {
    if (hum) ++hum->referenceCount;
    hum_.reset(hum);
}

// The step that reaches 1 still returns true, so the countdown and the movement begin one update
// later.
bool ShopUfo::FadeIn(float dt) {
    if (visitProgress_ >= 1.0f) return false;
    visitProgress_ = std::min(1.0f, visitProgress_ + dt);
    return true;
}

void ShopUfo::Leave() {
    visitProgress_ = 0.0f;
    abductionCountdown_ = 0.0f;
    if (RpWorld* in = model_.clump ? RpClump_GetWorld(model_.clump) : nullptr)
        RpWorld_RemoveClump(in, model_.clump);
    hum_.reset();
}

RwVec3 ShopUfo::Position() const {
    RwXform* frame = model_.clump ? model_.clump->xform : nullptr;
    return frame ? RwXform_GetWorldMatrix(frame)->pos : hoverPosition_;
}

void ShopUfo::RestAtFirstWaypoint() {
    curWaypoint_ = 0;
    moveProgress_ = kRestingMove;
}

// The countdown goes on below 0, so this stays true through choosing and capture until
// WaitForNextAttempt sets it back to 7 seconds.
bool ShopUfo::CountDown(float dt) {
    abductionCountdown_ -= dt;
    return abductionCountdown_ <= 0.0f;
}

void ShopUfo::Choose(Patron* customer) {
    beamedCustomer_ = customer;
    abductionTimer_ = 0.0f;
}

bool ShopUfo::StepCapture(float dt) {
    if (abductionTimer_ < Ufo::kCaptureSeconds) abductionTimer_ += dt;
    return abductionTimer_ >= Ufo::kCaptureSeconds;
}

void ShopUfo::StartBeam(Patron* customer) {
    beamProgress_ = kArrivingProgress;
    beamedCustomer_ = customer;
}

// At 2.5 per second the beam passes 1 after about 0.4 seconds. Without a customer it never reports
// an end.
bool ShopUfo::StepBeam(float dt) {
    if (beamProgress_ <= 0.0f) return false;
    beamProgress_ += Ufo::kBeamRate * dt;
    return beamProgress_ > 1.0f && beamedCustomer_;
}

void ShopUfo::EndBeam() {
    beamedCustomer_ = nullptr;
    beamProgress_ = 0.0f;
    popupOpen_ = false;
    popupClose_ = true;
    abductionTimer_ = 0.0f;
}

bool ShopUfo::TakePopupClose() { return std::exchange(popupClose_, false); }

// --- The scene's side of the visit.

RwVec3 ShopScene::GetUfoPosition() const { return ufo_.Position(); }

bool ShopScene::StartUfoVisit() {
    // A visit under way counts as success, and the saucer is not placed again nor the sounds
    // restarted.
    if (ufo_.Visiting()) return true;
    const RwXformMatrix* locator = FindLocator("robWp0");
    if (!locator || !World() || !ufo_.Arrive(*locator, World())) return false;
    const RwVec3 hover = ufo_.Position();
    PlaySound3D("district ambience/industrial_scrape1", &hover, Inches(50), Inches(100), 0);
    ufo_.KeepHum(PlaySound3D("helicopter/UFOLoop", &hover, Inches(20), Inches(80), 1));
    return true;
}

bool ShopScene::UpdateUfo(float dt) {
    if (!ufo_.Visiting() || ufo_.FadeIn(dt)) return true;
    UpdateAbduction(dt);
    ufo_.Move(dt, Grids().RobberyWaypoints());
    return true;
}

// When the first 10 seconds have run out, one update only chooses the customer and a later one
// begins the capture. After 2 seconds of capture the beam starts and the next attempt is put 7
// seconds off, which leaves the beam time to finish first.
void ShopScene::UpdateAbduction(float dt) {
    if (!ufo_.CountDown(dt)) return;
    Patron* target = ufo_.BeamedCustomer();
    if (!target) {
        ChooseAbductee();
        return;
    }
    // Begun once: a paused update (dt 0) must not take the customer again.
    if (ufo_.AbductionTimer() == 0.0f && target->State() != CustomerState::Captured)
        BeginCapture(target);
    if (!ufo_.StepCapture(dt)) return;
    ReleaseCaptureTargets();
    StartBeam(target);
    ufo_.WaitForNextAttempt();
}

void ShopScene::ChooseAbductee() {
    std::vector<Patron*> candidates;
    for (const auto& point : Grids().Points()) {
        if (!point->Server() || point->Queue().empty()) continue;
        if (Patron* last = dynamic_cast<Patron*>(point->LastInLine())) candidates.push_back(last);
    }
    // With no candidate the countdown stays run out, so the search is repeated on the next update.
    if (candidates.empty()) return;
    Patron* chosen = candidates[RpRandGen_Next() % candidates.size()];
    ufo_.Choose(chosen);
    chosen->ChosenForAbduction();
    chosen->PlayBlended("angry", 0.25f, false);
}

void ShopScene::BeginCapture(Patron* customer) {
    const RwVec3 ufo = GetUfoPosition();
    PlaySound3D("district ambience/industrial_buzzing1", &ufo, Inches(50), Inches(150), 0);
    PlaySound3D("spins, bends, lasers/laser5", &ufo, Inches(50), Inches(150), 0);
    // The fallback if the line hits nothing of the customer's own: half an inch above its
    // position. The target is an offset from the customer, not a point in the world.
    ufo_.AimAt(kDefaultBeamTarget);
    if (RpWorld* in = customer->clump ? RpClump_GetWorld(customer->clump) : nullptr) {
        // The beam meets the customer where the line from the saucer first
        // touches its own model.
        const RwLine line{ufo, customer->Position()};
        CollisionHitList hits;
        // The query searches the world, so it has to run before the customer's clump is removed
        // from it below.
        WorldLineQueryAtomics(in, &line, &hits, 0);
        for (const CollisionHit& hit : hits) {
            if (!hit.object || hit.object->clump != customer->clump) continue;
            ufo_.AimAt(RwVec3_Sub(hit.point, customer->Position()));
            break;
        }
        // From now on the view draws the customer itself.
        RpWorld_RemoveClump(in, customer->clump);
    }
    customer->CaughtInBeam();
    CreateCaptureTargets();
}

void ShopScene::StartBeam(Patron* customer) {
    ufo_.StartBeam(customer);
    // A set of marks uses seven keys, counting down: from -1 it takes -1 to -7. Once the first key
    // is below -50, say -56, the count starts again at -1; at exactly -50 it still goes on.
    if (!mess_.Decals().empty() && mess_.Decals().begin()->first < kOldestScorchKey)
        GetShopProcess().scorchKey = -1;
    if (IsUpdateTick()) MakeScorchMarks(customer);
}

void ShopScene::MakeScorchMarks(const Patron* customer) {
    int32_t column = 0;
    int32_t row = 0;
    const WalkGrid& grid = customer->Grid() ? *customer->Grid() : Grids().Floor();
    grid.WorldToCell(&customer->Position(), &column, &row);
    int32_t& key = GetShopProcess().scorchKey;
    const RwVec3 from = RwVec3_Add(customer->Position(), RwVec3{0.0f, kScorchHeight, 0.0f});
    for (int32_t i = 0; i < kScorchMarks; ++i) {
        DecalPieces pieces;
        RwVec3 toward{ScorchSpread(), ScorchSpread(), ScorchSpread()};
        const float size = RandomUnit() * kScorchSize;
        // A mark is kept even where it found nothing to lie on.
        if (RwVec3_Normalise(&toward, &toward) > 0.0f)
            mess_.Project(World(), from, toward, kScorchUp, kScorchDepth, size, kScorchQuery,
                          &pieces);
        mess_.PutDecal(key--, MessDecal::Scorch(column, row, std::move(pieces)));
    }
}

void ShopScene::UpdateBeam(float dt) {
    if (ufo_.StepBeam(dt)) FinishBeamedCustomer();
}

// The server is sent back only if QueueAhead gives the customer itself, and this is tested before
// the customer leaves the queue. EndBeam runs even without a customer, so the popup closes in
// either case.
void ShopScene::FinishBeamedCustomer() {
    if (Patron* customer = ufo_.BeamedCustomer()) {
        ServePoint* point = customer->AssignedServePoint();
        if (point && customer->QueueAhead() == customer) {
            if (Worker* member = point->Server()) {
                member->ResetToIdle();
                member->ReturnToPost();
            }
        }
        customer->LeaveServePointQueue();
        customer->TakenByBeam();
    }
    ufo_.EndBeam();
}

// The value of moveProgress_ selects the stage: 0 waits, between 0 and 1 travels, 1 or more picks
// the next leg. Picking sets it to 0, so a wait comes before each leg. The pose is read from the
// frame and written back with a new position, which lets the spin add up.
void ShopUfo::Move(float dt, const std::vector<RwVec3>& waypoints) {
    RwXform* frame = model_.clump ? model_.clump->xform : nullptr;
    if (!frame) return;
    RwXformMatrix matrix = *RwXform_GetWorldMatrix(frame);
    const RwVec3 before = matrix.pos;
    const size_t count = waypoints.size();
    if (moveProgress_ > 0.0f && moveProgress_ < 1.0f) {
        // Two waypoints at one place: the move is over at once.
        moveProgress_ = moveRate_ > 0.0f ? moveProgress_ + dt * moveRate_ : 1.0f;
        // The sine starts fast and slows towards the end: halfway through the time, about 71
        // percent of the leg is covered. The clamp holds a step past 1 on the waypoint.
        const float t = std::sin(std::clamp(moveProgress_, 0.0f, 1.0f) * kHalfPi);
        RwVec3 along;
        LerpVec3(&along, &waypoints[prevWaypoint_], &waypoints[curWaypoint_], t);
        matrix.pos = Hovering(along);
    } else if (moveProgress_ >= 1.0f) {
        // The loop below can end only if there is a second waypoint to draw. With fewer, the
        // saucer stays in place and just spins.
        if (count >= 2) {
            prevWaypoint_ = curWaypoint_;
            do {
                curWaypoint_ = static_cast<int32_t>(RpRandGen_Next() % count);
            } while (curWaypoint_ == prevWaypoint_);
            moveProgress_ = 0.0f;
            const RwVec3 leg = RwVec3_Sub(waypoints[curWaypoint_], waypoints[prevWaypoint_]);
            const float length = RwVec3_Length(&leg);
            // Dividing by the length gives long and short legs the same average speed: 30 inches
            // at 6 per second is a rate of 0.2, so five seconds. Length 0 gives rate 0, which the
            // travel stage takes as finished.
            moveRate_ = length > 0.0f ? Ufo::kHoverSpeed / length : 0.0f;
        }
    } else {
        ShopProcess& process = GetShopProcess();
        // The wait timer lives in the shop process, not in the saucer. Its first value is drawn
        // once here; later ones are drawn as soon as a wait ends, ready for the next stop.
        if (!process.ufoWaitSet) {
            process.ufoWaitTimer = NextWait();
            process.ufoWaitSet = 1;
        }
        process.ufoWaitTimer -= dt;
        if (process.ufoWaitTimer <= 0.0f) {
            moveProgress_ = kArrivingProgress;
            process.ufoWaitTimer = NextWait();
        }
        if (static_cast<size_t>(prevWaypoint_) < count)
            matrix.pos = Hovering(waypoints[prevWaypoint_]);
    }
    RwXform_Transform(frame, &matrix, RW_COMBINE_REPLACE);
    RwXform_Rotate(frame, &kSpinAxis, kSpinDegreesPerSecond * dt, RW_COMBINE_PRE);
    if (hum_) {
        const RwVec3 velocity = RwVec3_Sub(matrix.pos, before);
        hum_->SetPosition(&matrix.pos);
        hum_->SetVelocity(&velocity);
    }
}

// A customer who was only chosen or is still being captured is taken as well, so the saucer leaves
// with no customer pointer set.
void ShopScene::EndUfoVisit() {
    FinishBeamedCustomer();
    ufo_.Leave();
}

bool ShopScene::PayUfoAway() {
    Company* company = GetGame().company.get();
    if (!company || company->GetCash() < PriceOf(EventCharge::UfoPaidAway)) return false;
    company->PayCharge(EventCharge::UfoPaidAway);
    EndUfoVisit();
    return true;
}

bool ShopScene::SendUfoAwayWithChopper() {
    Company* company = GetGame().company.get();
    MainFramework* app = GetApplication();
    if (!company || company->GetCash() < PriceOf(EventCharge::UfoChopper) || !app || !app->screens)
        return false;
    // Read before SetMode, since afterwards the mode would no longer tell. A refused launch goes
    // back only if this call entered the city.
    const bool cityEntered = app->screens->GetMode() != GameMode::City;
    app->screens->SetMode(GameMode::City);
    company->SetCurrentShop(GetShop());
    // Paid only once the game runs; a refusal leaves the visit and the mode
    // stack as they were.
    if (!LaunchShopMiniGame(MiniGameHost::kChopper, true)) {
        if (cityEntered) app->screens->Back();
        return false;
    }
    company->PayCharge(EventCharge::UfoChopper);
    EndUfoVisit();
    return true;
}
