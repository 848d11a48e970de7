/*
 * Advances a shooting game frame by frame and keeps its state, which callers read in order to draw
 * it. StartPainting followed by repeated Paint calls fills the screen with columns until Paint
 * returns false. Start lays out the pieces, and from then on Play runs once a frame and Outcome
 * gives the result. Painting and play share the entity list and fireCooldown_, so they cannot run
 * at the same time. Key presses only set the cannon's speed or add a shot; Play does the moving.
 */
#include "game/minigames/pda_virus_battle.h"

#include <algorithm>
#include <cmath>

#include "framework/app/key_codes.h"
#include "framework/app/sound_interfaces.h"

namespace {

constexpr float kCell = 64.0f;
// A shot hits only the inner part of a target's cell.
constexpr int32_t kHitWidth = 48;
constexpr float kHalfSprite = 24.0f;
constexpr float kNear = 32.0f;
constexpr float kShipSpeed = 140.0f;
constexpr float kCannonSpeed = 140.0f;
constexpr float kShotSpeed = 280.0f;
constexpr int32_t kShotCountdown = 10;
constexpr float kColumnInterval = 0.01f;
constexpr float kColumnGrowth = 16.0f;
constexpr float kDescent = 25.0f;
constexpr float kFireCooldown = 0.5f;
constexpr float kShipFirePause = 0.4f;

void PlaySound(const char* sound) {
    if (gSoundInterface) gSoundInterface->PlayOnce(sound);
}

}  // namespace

// The centre is set first because Left() and Top() are computed from it. In an 800 x 600 window
// both are 0, which puts the ship at (400, 80), the cannon at (400, 430) and the first target at
// (80, 135).
void VirusBattle::Start(int windowWidth, int windowHeight) {
    centreX_ = float(windowWidth / 2);
    centreY_ = float(windowHeight / 2);
    const float left = Left();
    const float top = Top();
    ship_ = {centreX_, top + 80.0f, kShipSpeed};
    shipHealth_ = 4;
    shipPause_ = 0.0f;
    cannon_ = {centreX_, top + 430.0f, 0.0f};
    lives_ = 3;
    formationX_ = left + 80.0f;
    formationTop_ = top + 135.0f;
    leftBound_ = left + 80.0f;
    rightBound_ = left + 670.0f;
    formationSpeed_ = 70.0f;
    descentsPending_ = 0;
    landed_ = false;
    for (int i = 0; i < kTargets; ++i)
        targets_[i] = {formationX_ + kCell * float(i % kColumns),
                       formationTop_ + kCell * float(i / kColumns), true};
    entities_.clear();
}

void VirusBattle::StartPainting() {
    fireCooldown_ = kColumnInterval;
    columnOffsets_.clear();
    for (int i = 0; i < kColumnOffsets; ++i) columnOffsets_.push_back(kFirstColumn + 8 * i);
    entities_.clear();
}

// Releases at most one column a frame, at a random offset that is then removed, so no offset is
// painted twice. Growing from 54 to 506 in steps of 16 takes a column 29 frames, the last step cut
// short by the min.
bool VirusBattle::Paint(float dt, Draw draw) {
    fireCooldown_ -= dt;
    if (fireCooldown_ < 0.0f && !columnOffsets_.empty()) {
        const size_t at = draw() % columnOffsets_.size();
        entities_.push_back(
            {kColumn, float(columnOffsets_[at]), float(kColumnTop), kColumnGrowth, 0});
        columnOffsets_.erase(columnOffsets_.begin() + long(at));
        fireCooldown_ = kColumnInterval;
    }
    bool growing = false;
    for (Entity& column : entities_) {
        if (column.kind != kColumn || column.y >= kColumnBottom) continue;
        // Frames, not seconds: the painting's pace follows the frame rate.
        column.y = std::min(column.y + column.speed, float(kColumnBottom));
        growing = true;
    }
    if (growing || !columnOffsets_.empty()) return true;
    entities_.clear();
    return false;
}

void VirusBattle::Play(float dt, Draw draw) {
    fireCooldown_ = std::max(0.0f, fireCooldown_ - dt);
    MoveShip(dt, draw);
    cannon_.x = std::clamp(cannon_.x + cannon_.speed * dt, centreX_ - 310.0f, centreX_ + 270.0f);
    MoveFormation(dt);
    MoveEntities(dt);
}

void VirusBattle::MoveShip(float dt, Draw draw) {
    shipFireTimer_ -= dt;
    if (shipFireTimer_ < 0.0f) {
        entities_.push_back({kShipShot, ship_.x, ship_.y + 25.0f, kShotSpeed, kShotCountdown});
        PlaySound("misc/some random noise");
        shipPause_ = kShipFirePause;
        // An even draw gives 0.5 s until the next shot, an odd one 1.0 s; both outlast the 0.4 s
        // pause.
        shipFireTimer_ = float((draw() & 1) + 1) * 0.5f;
    }
    if (shipPause_ > 0.0f) {
        shipPause_ -= dt;
        return;
    }
    ship_.x += ship_.speed * dt;
    // The side decides the direction. Flipping the sign instead would trap a ship that is still
    // outside the edge on the next frame.
    if (ship_.x < centreX_ - 310.0f) ship_.speed = kShipSpeed;
    if (ship_.x > centreX_ + 270.0f) ship_.speed = -kShipSpeed;
}

// A turn takes two frames: crossing a bound reverses the speed and books a descent, and the next
// frame drops the targets instead of moving them sideways. Dead targets move too but cannot cause
// a turn or a landing, so losing an outer column lets the rest travel further.
void VirusBattle::MoveFormation(float dt) {
    bool turn = false;
    for (Target& target : targets_) {
        if (descentsPending_ > 0) {
            target.y += kDescent;
            // With centreY_ at 300 the limit is 390: the bottom row starts at 263 and lands on its
            // sixth descent, at 413.
            if (target.alive && target.y > centreY_ + 90.0f) landed_ = true;
            continue;
        }
        target.x += formationSpeed_ * dt;
        if (target.alive && ((formationSpeed_ < 0.0f && target.x < leftBound_) ||
                             (formationSpeed_ > 0.0f && target.x > rightBound_)))
            turn = true;
    }
    formationX_ += formationSpeed_ * dt;
    if (descentsPending_ > 0) {
        --descentsPending_;
        formationTop_ += kDescent;
    }
    if (turn) {
        descentsPending_ = 1;
        formationSpeed_ = -formationSpeed_;
    }
}

void VirusBattle::MoveEntities(float dt) {
    // The index advances only when the entity stays, because erase moves the next one into its
    // place.
    for (size_t i = 0; i < entities_.size();) {
        Entity& e = entities_[i];
        if (e.kind == kExplosion) {
            // Frames, not seconds: an explosion shows for ten frames.
            if (e.countdown-- == 1) {
                entities_.erase(entities_.begin() + long(i));
                continue;
            }
            ++i;
            continue;
        }
        e.y += e.speed * dt;
        const auto explode = [&e](const char* sound) {
            e.kind = kExplosion;
            // Zero speed also exempts the explosion from the edge test below, so it lives until
            // its countdown ends.
            e.speed = 0.0f;
            PlaySound(sound);
        };
        // The sign of the speed separates the sides: shots going down can hit only the cannon,
        // shots going up only the ship or a target.
        if (e.speed > 0.0f && std::fabs(e.x - cannon_.x) < kNear &&
            std::fabs(e.y - cannon_.y) < kNear) {
            --lives_;
            explode("Bleeps/hi_delay_fuzzy");
        } else if (e.speed < 0.0f && std::fabs(e.x - ship_.x) < kNear &&
                   std::fabs(e.y - ship_.y) < kNear) {
            --shipHealth_;
            score_ += 250;
            explode("Bleeps/hi_delay_error");
        } else if (e.speed < 0.0f && HitTarget(e.x, e.y)) {
            score_ += 50;
            explode("Bleeps/hi_delay_lo1");
        }
        if (e.speed != 0.0f && (e.y < centreY_ - 250.0f || e.y > centreY_ + 170.0f)) {
            entities_.erase(entities_.begin() + long(i));
            continue;
        }
        ++i;
    }
}

// With formationX_ at 80, x = 150 gives offset 94, so column 1 with remainder 30, which can hit.
// At x = 110 the remainder is 54, in the gap between columns.
bool VirusBattle::HitTarget(float x, float y) {
    const float offsetX = x - formationX_ + kHalfSprite;
    const float offsetY = y - formationTop_ + kHalfSprite;
    // Left of or above the grid is no cell at all (a truncated quotient
    // would give column or row 0).
    if (offsetX < 0.0f || offsetY < 0.0f) return false;
    const auto dx = int32_t(offsetX);
    const auto dy = int32_t(offsetY);
    const int32_t col = dx / int32_t(kCell);
    const int32_t row = dy / int32_t(kCell);
    if (col >= kColumns || row >= kRows || dx % int32_t(kCell) >= kHitWidth ||
        dy % int32_t(kCell) >= kHitWidth)
        return false;
    Target& target = targets_[row * kColumns + col];
    if (!target.alive) return false;
    target.alive = false;
    return true;
}

// The ship is tested first, so sinking it wins even in the frame that costs the last life.
int VirusBattle::Outcome() const {
    if (shipHealth_ <= 0) return 1;
    return lives_ <= 0 || landed_ ? 2 : 0;
}

bool VirusBattle::OnKey(int key, bool down) {
    switch (key) {
        case KeyCode::A:
        case KeyCode::Left:
            if (down) {
                // A release stops the cannon only if it still moves that key's way, so letting go
                // of Left after pressing Right does not halt it.
                cannon_.speed = -kCannonSpeed;
            } else if (cannon_.speed == -kCannonSpeed) {
                cannon_.speed = 0.0f;
            }
            return true;
        case KeyCode::D:
        case KeyCode::Right:
            if (down) {
                cannon_.speed = kCannonSpeed;
            } else if (cannon_.speed == kCannonSpeed) {
                cannon_.speed = 0.0f;
            }
            return true;
        case KeyCode::Space:
            // The exact comparison works because Play clamps the cooldown at 0. An empty entity
            // list allows a shot before then.
            if (down && (fireCooldown_ == 0.0f || entities_.empty())) Fire();
            return true;
        default:
            return false;
    }
}

void VirusBattle::Fire() {
    entities_.push_back({kCannonShot, cannon_.x, cannon_.y - 25.0f, -kShotSpeed, kShotCountdown});
    PlaySound("misc/some random noise");
    fireCooldown_ = kFireCooldown;
}
