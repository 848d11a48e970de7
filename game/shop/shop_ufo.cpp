#include "game/shop/shop_ufo.h"

#include <algorithm>
#include <cmath>
#include <vector>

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
#include "framework/scene/random_unit.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/shop/general_staff.h"
#include "game/shop/mini_game_host.h"
#include "game/shop/patron.h"
#include "game/shop/shop_matrices.h"
#include "game/shop/shop_process.h"
#include "game/shop/shop_scene.h"
#include "game/shop/zinnet.h"

namespace {

constexpr float kTwoPi = 6.28318531f;
constexpr float kBobHeight = 0.508f;
constexpr float kSpinDegreesPerSecond = 720.0f;
constexpr float kArrivingProgress = 0.000001f;
constexpr float kRestingMove = 1.1f;
// A 16-bit draw times this is 0 to 2 seconds.
constexpr float kWaitScale = 0.000030518044f;
constexpr int32_t kScorchMarks = 7;
constexpr int32_t kOldestScorchKey = -50;
constexpr float kScorchHeight = 25.4f;
constexpr float kScorchReach = 12.7f;
constexpr float kScorchSize = 12.7f;
constexpr float kScorchDepth = 254.0f;
// The scenery's drawables, skinned ones too.
constexpr int32_t kScorchQuery = COLLIDE_ONLY_EXCLUDED;
constexpr RwVec3 kScorchUp{0.0f, 1.0f, 0.0f};
constexpr RwVec3 kSpinAxis{0.0f, 0.0f, 1.0f};
constexpr RwVec3 kTiltAxis{1.0f, 0.0f, 0.0f};
constexpr RwVec3 kDefaultBeamTarget{0.0f, 1.27f, 0.0f};

float ScorchSpread() { return (2.0f * RandomUnit() - 1.0f) * kScorchReach; }

float NextWait() { return static_cast<float>(RpRandGen_Next() & 0xFFFFu) * kWaitScale; }

RwVec3 Hovering(const RwVec3& point) {
    return RwVec3{point.x,
                  point.y + Ufo::kHoverHeight + kBobHeight * std::sin(kTwoPi * ShopRealTime()),
                  point.z};
}

}  // namespace

RwVec3 ShopScene::GetUfoPosition() const {
    RwXform* frame = ufoModel.clump ? ufoModel.clump->xform : nullptr;
    return frame ? RwXform_GetWorldMatrix(frame)->pos : hoverPosition;
}

bool ShopScene::StartUfoVisit() {
    if (visitProgress > 0.0f) return true;
    const RwXformMatrix* locator = FindLocator("robWp0");
    // The saucer's model file is optional: without it there is no visit.
    if (!locator || !ufoModel.clump || !World()) return false;
    hoverPosition = RwVec3_Add(locator->pos, RwVec3{0.0f, Ufo::kHoverHeight, 0.0f});
    RwXformMatrix placed = *locator;
    placed.pos = hoverPosition;
    RwXform_Transform(ufoModel.clump->xform, &placed, RW_COMBINE_REPLACE);
    RwXform_Rotate(ufoModel.clump->xform, &kTiltAxis, 90.0f, RW_COMBINE_PRE);
    RpWorld_AddClump(World(), ufoModel.clump);
    abductionCountdown = Ufo::kFirstAttempt;
    visitProgress = kArrivingProgress;
    PlaySound3D("district ambience/industrial_scrape1", &hoverPosition, 127.0f, 254.0f, 0);
    curWaypoint = 0;
    moveProgress = kRestingMove;
    ufoSound = PlaySound3D("helicopter/UFOLoop", &hoverPosition, 50.8f, 203.2f, 1);
    if (ufoSound) ++ufoSound->referenceCount;
    return true;
}

bool ShopScene::UpdateUfo(float dt) {
    if (visitProgress <= 0.0f) return true;
    if (visitProgress < 1.0f) {
        visitProgress = std::min(1.0f, visitProgress + dt);
        return true;
    }
    UpdateAbduction(dt);
    MoveUfo(dt);
    return true;
}

void ShopScene::UpdateAbduction(float dt) {
    abductionCountdown -= dt;
    if (abductionCountdown > 0.0f) return;
    if (!beamedCustomer) {
        ChooseAbductee();
        return;
    }
    // Begun once: a paused update (dt 0) must not take the customer again.
    if (abductionTimer == 0.0f && beamedCustomer->state != Ufo::kStateCaptured)
        BeginCapture(beamedCustomer);
    if (abductionTimer < Ufo::kCaptureSeconds) abductionTimer += dt;
    if (abductionTimer < Ufo::kCaptureSeconds) return;
    ReleaseCaptureTargets();
    StartBeam(beamedCustomer);
    abductionCountdown = Ufo::kNextAttempt;
}

void ShopScene::ChooseAbductee() {
    std::vector<Patron*> candidates;
    for (const auto& point : Grids().Points()) {
        if ((!point->girl && !point->staff) || point->queue.empty()) continue;
        if (Patron* last = dynamic_cast<Patron*>(point->lastInLine)) candidates.push_back(last);
    }
    if (candidates.empty()) return;
    Patron* chosen = candidates[RpRandGen_Next() % candidates.size()];
    beamedCustomer = chosen;
    abductionTimer = 0.0f;
    chosen->previousState = chosen->state;
    chosen->state = Ufo::kStateAngry;
    chosen->PlayBlended("angry", 0.25f, false);
}

void ShopScene::BeginCapture(Patron* customer) {
    const RwVec3 ufo = GetUfoPosition();
    PlaySound3D("district ambience/industrial_buzzing1", &ufo, 127.0f, 381.0f, 0);
    PlaySound3D("spins, bends, lasers/laser5", &ufo, 127.0f, 381.0f, 0);
    beamTarget = kDefaultBeamTarget;
    if (RpWorld* in = customer->clump ? RpClump_GetWorld(customer->clump) : nullptr) {
        // The beam meets the customer where the line from the saucer first
        // touches its own model.
        const RwLine line{ufo, customer->position};
        CollisionHitList hits;
        WorldLineQueryAtomics(in, &line, &hits, 0);
        for (const CollisionHit& hit : hits) {
            if (!hit.object || hit.object->clump != customer->clump) continue;
            beamTarget = RwVec3_Sub(hit.point, customer->position);
            break;
        }
        // From now on the view draws the customer itself.
        RpWorld_RemoveClump(in, customer->clump);
    }
    customer->previousState = customer->state;
    customer->state = Ufo::kStateCaptured;
    CreateCaptureTargets();
}

void ShopScene::StartBeam(Patron* customer) {
    beamProgress = kArrivingProgress;
    beamedCustomer = customer;
    if (!messDecals.empty() && messDecals.begin()->first < kOldestScorchKey)
        GetShopProcess().scorchKey = -1;
    if (IsUpdateTick()) MakeScorchMarks(customer);
}

void ShopScene::MakeScorchMarks(const Patron* customer) {
    int32_t column = 0;
    int32_t row = 0;
    const WalkGrid& grid = customer->grid ? *customer->grid : Grids().Floor();
    grid.WorldToCell(&customer->position, &column, &row);
    int32_t& key = GetShopProcess().scorchKey;
    const RwVec3 from = RwVec3_Add(customer->position, RwVec3{0.0f, kScorchHeight, 0.0f});
    for (int32_t i = 0; i < kScorchMarks; ++i) {
        MessDecal mark;
        RwVec3 toward{ScorchSpread(), ScorchSpread(), ScorchSpread()};
        const float size = RandomUnit() * kScorchSize;
        // A mark is kept even where it found nothing to lie on.
        if (RwVec3_Normalise(&toward, &toward) > 0.0f)
            ProjectMess(from, toward, kScorchUp, kScorchDepth, size, kScorchQuery, &mark);
        mark.alpha = 255.0f;
        mark.fade = 0;
        mark.kind = 0;
        mark.column = column;
        mark.row = row;
        messDecals[key--] = mark;
    }
}

void ShopScene::UpdateBeam(float dt) {
    if (beamProgress <= 0.0f) return;
    beamProgress += Ufo::kBeamRate * dt;
    if (beamProgress > 1.0f && beamedCustomer) FinishBeamedCustomer();
}

void ShopScene::FinishBeamedCustomer() {
    if (Patron* customer = beamedCustomer) {
        ServePoint* point = customer->servePoint;
        if (point && customer->queueAhead == customer) {
            Worker* member = point->girl ? static_cast<Worker*>(point->girl)
                                         : static_cast<Worker*>(point->staff);
            if (member) {
                member->ResetToIdle();
                member->ReturnToPost();
            }
        }
        customer->LeaveServePointQueue();
        customer->previousState = customer->state;
        customer->state = kStateRemoved;
    }
    beamedCustomer = nullptr;
    beamProgress = 0.0f;
    ufoPopupOpen = 0;
    ufoPopupClose = 1;
    abductionTimer = 0.0f;
}

void ShopScene::MoveUfo(float dt) {
    RwXform* frame = ufoModel.clump ? ufoModel.clump->xform : nullptr;
    if (!frame) return;
    RwXformMatrix matrix = *RwXform_GetWorldMatrix(frame);
    const RwVec3 before = matrix.pos;
    const size_t count = Grids().RobberyWaypoints().size();
    if (moveProgress > 0.0f && moveProgress < 1.0f) {
        // Two waypoints at one place: the move is over at once.
        moveProgress = moveRate > 0.0f ? moveProgress + dt * moveRate : 1.0f;
        const float t = std::sin(std::clamp(moveProgress, 0.0f, 1.0f) * kHalfPi);
        RwVec3 along;
        LerpVec3(&along, &Grids().RobberyWaypoints()[prevWaypoint],
                 &Grids().RobberyWaypoints()[curWaypoint], t);
        matrix.pos = Hovering(along);
    } else if (moveProgress >= 1.0f) {
        if (count >= 2) {
            prevWaypoint = curWaypoint;
            do {
                curWaypoint = static_cast<int32_t>(RpRandGen_Next() % count);
            } while (curWaypoint == prevWaypoint);
            moveProgress = 0.0f;
            const RwVec3 leg = RwVec3_Sub(Grids().RobberyWaypoints()[curWaypoint],
                                          Grids().RobberyWaypoints()[prevWaypoint]);
            const float length = RwVec3_Length(&leg);
            moveRate = length > 0.0f ? Ufo::kHoverSpeed / length : 0.0f;
        }
    } else {
        ShopProcess& process = GetShopProcess();
        if (!process.ufoWaitSet) {
            process.ufoWaitTimer = NextWait();
            process.ufoWaitSet = 1;
        }
        process.ufoWaitTimer -= dt;
        if (process.ufoWaitTimer <= 0.0f) {
            moveProgress = kArrivingProgress;
            process.ufoWaitTimer = NextWait();
        }
        if (static_cast<size_t>(prevWaypoint) < count)
            matrix.pos = Hovering(Grids().RobberyWaypoints()[prevWaypoint]);
    }
    RwXform_Transform(frame, &matrix, RW_COMBINE_REPLACE);
    RwXform_Rotate(frame, &kSpinAxis, kSpinDegreesPerSecond * dt, RW_COMBINE_PRE);
    if (ufoSound) {
        const RwVec3 velocity = RwVec3_Sub(matrix.pos, before);
        ufoSound->SetPosition(&matrix.pos);
        ufoSound->SetVelocity(&velocity);
    }
}

void ShopScene::EndUfoVisit() {
    visitProgress = 0.0f;
    abductionCountdown = 0.0f;
    FinishBeamedCustomer();
    if (RpWorld* in = ufoModel.clump ? RpClump_GetWorld(ufoModel.clump) : nullptr)
        RpWorld_RemoveClump(in, ufoModel.clump);
    SoundInstance_Release(ufoSound);
}

bool ShopScene::PayUfoAway() {
    Company* company = GetGame().company.get();
    if (!company || company->GetCash() < Ufo::kPayCost) return false;
    company->AddCash(-Ufo::kPayCost);
    EndUfoVisit();
    return true;
}

bool ShopScene::SendUfoAwayWithChopper() {
    Company* company = GetGame().company.get();
    MainFramework* app = GetApplication();
    if (!company || company->GetCash() < Ufo::kChopperCost || !app || !app->screens) return false;
    const bool cityEntered = app->screens->GetMode() != GameMode::City;
    app->screens->SetMode(GameMode::City);
    company->SetCurrentShop(GetShop());
    // Paid only once the game runs; a refusal leaves the visit and the mode
    // stack as they were.
    if (!LaunchShopMiniGame(MiniGameHost::kChopper, true)) {
        if (cityEntered) app->screens->Back();
        return false;
    }
    company->AddCash(-Ufo::kChopperCost);
    EndUfoVisit();
    return true;
}
