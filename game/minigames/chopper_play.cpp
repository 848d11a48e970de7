// One frame of the chopper's play and the steps it is made of: flight,
// collisions, the wreck, the UFOs, the missiles and the bubbles.

#include <algorithm>

#include "engine/core/camera.h"
#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "engine/world/light.h"
#include "engine/world/world_membership.h"
#include "framework/app/input_manager.h"
#include "framework/app/key_codes.h"
#include "framework/app/keyboard_device.h"
#include "framework/app/main_framework.h"
#include "framework/app/mouse_device.h"
#include "framework/app/sound_instance.h"
#include "framework/app/sound_interfaces.h"
#include "framework/scene/collision_queries.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_clumps.h"
#include "framework/scene/scene_xforms.h"
#include "game/city/city_view.h"
#include "game/minigames/chopper_game.h"

namespace {

constexpr const char* kWreckClump = "obj_mini_helidead";
constexpr const char* kDeadUfoClump = "ufodead";
constexpr const char* kCollectSound = "Druvo/Button Events/Radial Menu/Click";
// The swept collision test uses this share of the model's radius, so a helicopter of radius 10
// collides as a sphere of radius 4.
constexpr float kHeliSphereShare = 0.4f;
constexpr float kSweepDegreesPerSecond = 180.0f;

bool KeyDown(KeyboardDevice* keyboard, int key) { return keyboard && keyboard->IsDown(key); }

}  // namespace

// Runs the frame in a fixed order: input changes the velocity, the sweep along that velocity may
// bounce or wreck the helicopter, and the move then applies what is left. Testing after the move
// would let the helicopter enter a wall before the hit is noticed.
void ChopperGame::PlayUpdate(float dt) {
    if (!loaded_ || !heli_.clump) return;
    heli_.Update(dt);
    missiles_.Explosion().Update(dt);
    missiles_.Glow().Update(dt);
    // The time is tested before it is reduced, so the frame that takes it below zero still plays
    // in full and the result follows on the next one.
    if (timeLeft_ <= 0.0f) {
        playState_ = PlayState::kResult;
        return;
    }
    timeLeft_ -= dt;
    RwXform* frame = heli_.clump->xform;
    // Held by value because the frame's matrix is rewritten below, and a crash can replace the
    // whole clump, while Move still needs the position from before.
    const RwVec3 remembered = RwXform_GetWorldMatrix(frame)->pos;
    PlaceShadowLight(remembered);
    // The sweep starts at the helicopter's own centre, so its clump has to be out of the world
    // until the test is over.
    SetHeliColliding(false);
    if (health_ > 0.0f) UpdateFlightInput(dt);
    CollisionHit hit{};
    TestHeliCollision(&hit);
    SetHeliColliding(true);
    // This also runs in the frame of the fatal crash, so the countdown set there loses its first
    // dt at once.
    if (deathCount_ >= 1) UpdateHeliWreck(dt);
    // A crash may have put the wreck in the helicopter's place.
    frame = heli_.clump->xform;
    if (gSoundInterface) {
        // This frame's move, per frame as the flight's velocity is.
        const RwVec3 moved = flight_.WorldVelocity();
        gSoundInterface->SetListener(RwXform_GetWorldMatrix(frame));
        gSoundInterface->SetListenerVelocity(&moved);
        gSoundInterface->SetDistanceFactor(1.0f);
    }
    UpdateDebrisSmoke(wreck_, dt);
    UpdateUfos(dt);
    // Move works on this copy, which then becomes the modelling matrix. World and modelling
    // matrices agree only while the frame has no parent.
    RwXformMatrix m = *RwXform_GetWorldMatrix(frame);
    flight_.Move(&m, remembered, city_);
    frame->modelling = m;
    RwXform_MarkDirty(frame);
    // Taken before ApplyTilt changes the frame, so the radar here and the chase camera below,
    // which is given the same copy, do not lean with the model.
    radarMatrix_ = m;
    flight_.ApplyTilt(frame);
    // Out once more while the missiles and bubbles step, so that a query against the world made
    // there cannot return the helicopter. It must be back in before the frame ends, since the next
    // draw of the world needs it.
    SetHeliColliding(false);
    UpdateMissiles(dt);
    UpdateBubbles(dt);
    SetHeliColliding(true);
    // Once the health is gone the camera is no longer moved from here and keeps its last place
    // over the wreck.
    if (health_ > 0.0f) HeliFlight::PlaceChaseCamera(city_->Camera(), m);
    sweepAngle_ -= dt * kSweepDegreesPerSecond;
}

// Without an application, input manager or device the deltas are 0 and the keys read as up, but
// the flight still gets its step for the frame.
void ChopperGame::UpdateFlightInput(float dt) {
    MainFramework* app = GetApplication();
    MouseDevice* mouse = app && app->input ? app->input->GetMouse() : nullptr;
    KeyboardDevice* keyboard = app && app->input ? app->input->GetKeyboard() : nullptr;
    const HeliFlight::Keys keys{KeyDown(keyboard, KeyCode::A), KeyDown(keyboard, KeyCode::D),
                                KeyDown(keyboard, KeyCode::W), KeyDown(keyboard, KeyCode::S)};
    flight_.UpdateInput(dt, mouse ? mouse->GetDeltaX() : 0, mouse ? mouse->GetDeltaY() : 0, keys);
}

// Straight down from just above the helicopter.
void ChopperGame::PlaceShadowLight(const RwVec3& heliPosition) {
    if (!shadowLight_) return;
    RwXform* frame = shadowLight_->object.xform;
    const RwVec3 x{1.0f, 0.0f, 0.0f};
    const RwVec3 above = RwVec3_Add(heliPosition, RwVec3{0.0f, 1.0f, 0.0f});
    // The rotation replaces the whole matrix, so it has to come before the translation, which it
    // would otherwise wipe out.
    RwXform_Rotate(frame, &x, 90.0f, RW_COMBINE_REPLACE);
    RwXform_Translate(frame, &above, RW_COMBINE_POST);
}

// Out of the world, the helicopter cannot meet itself (missiles are
// render-only from their launch).
void ChopperGame::SetHeliColliding(bool in) {
    if (in) {
        RpWorld_AddClump(city_->World(), heli_.clump);
    } else {
        RemoveClumpFromWorld(heli_.clump);
    }
}

// Sweeps a sphere from the helicopter's position along one frame's velocity. True means that
// something was met, whether a bubble was collected or damage was taken.
bool ChopperGame::TestHeliCollision(CollisionHit* hit) {
    const RwVec3 from = RwXform_GetWorldMatrix(heli_.clump->xform)->pos;
    const RwLine line{from, RwVec3_Add(from, flight_.WorldVelocity())};
    *hit = CollisionHit{nullptr, 0.0f, {}, {}, 0};
    if (!WorldSweptSphereFirstHit(city_->World(), &line, heli_.sphere.radius * kHeliSphereShare,
                                  hit, 0) ||
        !hit->object)
        return false;
    const RpClump* clump = hit->object->clump;
    // Bubbles are told from obstacles by who owns the clump that was hit. This comes before Crash,
    // so a bubble neither bounces the helicopter nor harms it.
    const auto bubble = std::find_if(bubbles_.begin(), bubbles_.end(),
                                     [clump](const auto& b) { return b->Owns(clump); });
    if (bubble != bubbles_.end()) {
        CollectBubble(size_t(bubble - bubbles_.begin()));
    } else {
        Crash(*hit);
    }
    return true;
}

// Flying through a bubble banks its cash and costs nothing.
void ChopperGame::CollectBubble(size_t index) {
    // Erasing destroys the bubble, so neither its clump nor the hit that named it may be read
    // afterwards.
    bubbles_.erase(bubbles_.begin() + std::ptrdiff_t(index));
    cashCollected_ += kBubbleDollars;
    if (gSoundInterface) gSoundInterface->PlayOnce(kCollectSound);
}

// Damage grows with the speed of impact and is read before Bounce changes the velocity. With a
// factor of 0.1, a speed of 2 takes health from 1.0 to 0.8.
void ChopperGame::Crash(const CollisionHit& hit) {
    const RwVec3 v = flight_.LocalVelocity();
    health_ = std::clamp(health_ - RwVec3_Length(&v) * damageFactor_, 0.0f, 1.0f);
    flight_.Bounce(hit.normal);
    if (health_ > 0.0f) return;
    // The explosion belongs to the first fatal crash. Later hits of the wreck just raise the
    // count, so the countdown is not started again.
    if (deathCount_++ == 0) ExplodeHeli();
}

// Swaps the flying model for the wreck in the same SceneModel. The matrix is copied first because
// Release gives up the clump that it is read from.
bool ChopperGame::ExplodeHeli() {
    const RwXformMatrix m = *RwXform_GetWorldMatrix(heli_.clump->xform);
    heli_.Release();
    deathCountdown_ = kDeathSeconds;
    flight_.Stop();
    RpClump* wreckSource = heliFile_ ? heliFile_->FindClump(kWreckClump) : nullptr;
    if (!wreckSource || !heli_.Init(wreckSource)) {
        // Nothing is left to fly or to show: the result comes at once.
        playState_ = PlayState::kResult;
        return false;
    }
    // The wreck has to stand in the crash's pose before it is broken up, so that the debris starts
    // from there.
    SetXformWorldMatrix(heli_.clump->xform, &m, RW_COMBINE_REPLACE);
    ShowHeliExplosion(&m);
    BreakIntoDebris(heli_.clump, kWreckClump, city_->World(), &wreck_);
    if (SoundInstance* sound = missiles_.ExplosionSound()) {
        sound->SetPosition(&m.pos);
        sound->Play();
    }
    return true;
}

// When the countdown falls below zero the effects are hidden and the result is set, yet the pieces
// still take their step in that frame.
void ChopperGame::UpdateHeliWreck(float dt) {
    deathCountdown_ -= dt;
    if (deathCountdown_ < 0.0f) {
        ShowHeliExplosion(nullptr);
        playState_ = PlayState::kResult;
    }
    for (auto& [name, piece] : wreck_) UpdateDebrisPiece(*piece, dt);
}

// The game's own explosion and glow mark the helicopter's end.
void ChopperGame::ShowHeliExplosion(const RwXformMatrix* at) {
    // A matrix places and shows both effects, while null hides them where they are. An effect
    // whose model was never loaded is skipped.
    for (SceneModel* effect : {&missiles_.Explosion(), &missiles_.Glow()}) {
        if (!effect->clump) continue;
        if (at) SetXformWorldMatrix(effect->clump->xform, at, RW_COMBINE_REPLACE);
        SetEffectVisible(effect->clump, at != nullptr);
    }
}

void ChopperGame::UpdateUfos(float dt) { ChopperUfos_Update(targets_, dt); }

// Gives null for a clump that is no target's. The pointer is borrowed and ends when
// ChopperUfos_Update erases the finished UFO.
TargetUfo* ChopperGame::UfoOfClump(const RpClump* clump) {
    for (const std::unique_ptr<TargetUfo>& ufo : targets_)
        if (ufo->clump == clump) return ufo.get();
    return nullptr;
}

bool ChopperGame::DestroyUfo(TargetUfo* ufo, Missile* missile) {
    // Copied before Break replaces the clump, since the missile's effects are to appear where the
    // live UFO was. If Break fails, no killer is recorded and no effects are placed.
    const RwXformMatrix m = *RwXform_GetWorldMatrix(ufo->clump->xform);
    if (!ufo->Break(ufoFile_->FindClump(kDeadUfoClump), city_->World())) return false;
    ufo->HitBy(missile);
    missile->PlaceEffects(m);
    return true;
}

void ChopperGame::SpawnCashBubble(const RwXformMatrix& m) {
    std::unique_ptr<CashBubble> bubble = bubblePrototype_.Spawn(
        m, city_->World(), reflectionTexture_, city_->Camera()->object.xform);
    // A failed spawn is not stored, which keeps the vector free of nulls: the collision search and
    // UpdateBubbles dereference its entries untested.
    if (bubble) bubbles_.push_back(std::move(bubble));
}

void ChopperGame::UpdateBubbles(float dt) {
    for (const std::unique_ptr<CashBubble>& bubble : bubbles_) bubble->Animate(dt);
}

Missile* ChopperGame::FireMissile() {
    if (!heli_.clump) return nullptr;
    // The target is chosen at the moment of launch and may be null when FindTarget finds none.
    return missiles_.Fire(*RwXform_GetWorldMatrix(heli_.clump->xform), flight_.WorldVelocity(),
                          FindMissileTarget(), city_->World());
}

TargetUfo* ChopperGame::FindMissileTarget() const {
    if (!heli_.clump) return nullptr;
    return ChopperMissiles::FindTarget(*RwXform_GetWorldMatrix(heli_.clump->xform), targets_);
}

void ChopperGame::UpdateMissiles(float dt) { missiles_.Update(dt, city_->World(), *this); }
