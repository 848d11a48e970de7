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

void VirusBattle::Start(int windowWidth, int windowHeight) {
    centreX = float(windowWidth / 2);
    centreY = float(windowHeight / 2);
    const float left = Left();
    const float top = Top();
    ship = {centreX, top + 80.0f, kShipSpeed};
    shipHealth = 4;
    shipPause = 0.0f;
    cannon = {centreX, top + 430.0f, 0.0f};
    lives = 3;
    formationX = left + 80.0f;
    formationTop = top + 135.0f;
    leftBound = left + 80.0f;
    rightBound = left + 670.0f;
    formationSpeed = 70.0f;
    descentsPending = 0;
    landed = false;
    for (int i = 0; i < kTargets; ++i)
        targets[i] = {formationX + kCell * float(i % kColumns),
                      formationTop + kCell * float(i / kColumns), true};
    entities.clear();
}

void VirusBattle::StartPainting() {
    fireCooldown = kColumnInterval;
    columnOffsets.clear();
    for (int i = 0; i < kColumnOffsets; ++i) columnOffsets.push_back(kFirstColumn + 8 * i);
    entities.clear();
}

bool VirusBattle::Paint(float dt, Draw draw) {
    fireCooldown -= dt;
    if (fireCooldown < 0.0f && !columnOffsets.empty()) {
        const size_t at = draw() % columnOffsets.size();
        entities.push_back(
            {kColumn, float(columnOffsets[at]), float(kColumnTop), kColumnGrowth, 0});
        columnOffsets.erase(columnOffsets.begin() + long(at));
        fireCooldown = kColumnInterval;
    }
    bool growing = false;
    for (Entity& column : entities) {
        if (column.kind != kColumn || column.y >= kColumnBottom) continue;
        // Frames, not seconds: the painting's pace follows the frame rate.
        column.y = std::min(column.y + column.speed, float(kColumnBottom));
        growing = true;
    }
    if (growing || !columnOffsets.empty()) return true;
    entities.clear();
    return false;
}

void VirusBattle::Play(float dt, Draw draw) {
    fireCooldown = std::max(0.0f, fireCooldown - dt);
    MoveShip(dt, draw);
    cannon.x = std::clamp(cannon.x + cannon.speed * dt, centreX - 310.0f, centreX + 270.0f);
    MoveFormation(dt);
    MoveEntities(dt);
}

void VirusBattle::MoveShip(float dt, Draw draw) {
    shipFireTimer -= dt;
    if (shipFireTimer < 0.0f) {
        entities.push_back({kShipShot, ship.x, ship.y + 25.0f, kShotSpeed, kShotCountdown});
        PlaySound("misc/some random noise");
        shipPause = kShipFirePause;
        shipFireTimer = float((draw() & 1) + 1) * 0.5f;
    }
    if (shipPause > 0.0f) {
        shipPause -= dt;
        return;
    }
    ship.x += ship.speed * dt;
    if (ship.x < centreX - 310.0f) ship.speed = kShipSpeed;
    if (ship.x > centreX + 270.0f) ship.speed = -kShipSpeed;
}

void VirusBattle::MoveFormation(float dt) {
    bool turn = false;
    for (Target& target : targets) {
        if (descentsPending > 0) {
            target.y += kDescent;
            if (target.alive && target.y > centreY + 90.0f) landed = true;
            continue;
        }
        target.x += formationSpeed * dt;
        if (target.alive && ((formationSpeed < 0.0f && target.x < leftBound) ||
                             (formationSpeed > 0.0f && target.x > rightBound)))
            turn = true;
    }
    formationX += formationSpeed * dt;
    if (descentsPending > 0) {
        --descentsPending;
        formationTop += kDescent;
    }
    if (turn) {
        descentsPending = 1;
        formationSpeed = -formationSpeed;
    }
}

void VirusBattle::MoveEntities(float dt) {
    for (size_t i = 0; i < entities.size();) {
        Entity& e = entities[i];
        if (e.kind == kExplosion) {
            // Frames, not seconds: an explosion shows for ten frames.
            if (e.countdown-- == 1) {
                entities.erase(entities.begin() + long(i));
                continue;
            }
            ++i;
            continue;
        }
        e.y += e.speed * dt;
        const auto explode = [&e](const char* sound) {
            e.kind = kExplosion;
            e.speed = 0.0f;
            PlaySound(sound);
        };
        if (e.speed > 0.0f && std::fabs(e.x - cannon.x) < kNear &&
            std::fabs(e.y - cannon.y) < kNear) {
            --lives;
            explode("Bleeps/hi_delay_fuzzy");
        } else if (e.speed < 0.0f && std::fabs(e.x - ship.x) < kNear &&
                   std::fabs(e.y - ship.y) < kNear) {
            --shipHealth;
            score += 250;
            explode("Bleeps/hi_delay_error");
        } else if (e.speed < 0.0f && HitTarget(e.x, e.y)) {
            score += 50;
            explode("Bleeps/hi_delay_lo1");
        }
        if (e.speed != 0.0f && (e.y < centreY - 250.0f || e.y > centreY + 170.0f)) {
            entities.erase(entities.begin() + long(i));
            continue;
        }
        ++i;
    }
}

bool VirusBattle::HitTarget(float x, float y) {
    const float offsetX = x - formationX + kHalfSprite;
    const float offsetY = y - formationTop + kHalfSprite;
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
    Target& target = targets[row * kColumns + col];
    if (!target.alive) return false;
    target.alive = false;
    return true;
}

int VirusBattle::Outcome() const {
    if (shipHealth <= 0) return 1;
    return lives <= 0 || landed ? 2 : 0;
}

bool VirusBattle::OnKey(int key, bool down) {
    switch (key) {
        case KeyCode::A:
        case KeyCode::Left:
            if (down) {
                cannon.speed = -kCannonSpeed;
            } else if (cannon.speed == -kCannonSpeed) {
                cannon.speed = 0.0f;
            }
            return true;
        case KeyCode::D:
        case KeyCode::Right:
            if (down) {
                cannon.speed = kCannonSpeed;
            } else if (cannon.speed == kCannonSpeed) {
                cannon.speed = 0.0f;
            }
            return true;
        case KeyCode::Space:
            if (down && (fireCooldown == 0.0f || entities.empty())) Fire();
            return true;
        default:
            return false;
    }
}

void VirusBattle::Fire() {
    entities.push_back({kCannonShot, cannon.x, cannon.y - 25.0f, -kShotSpeed, kShotCountdown});
    PlaySound("misc/some random noise");
    fireCooldown = kFireCooldown;
}
