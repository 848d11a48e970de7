#include "tests/support/players/virus_player.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/app/key_codes.h"
#include "framework/app/sound_interfaces.h"
#include "tests/support/players/player_input.h"

namespace players {

namespace {

// How far ahead a plan looks, and the latest frame it may fire at.
constexpr int kHorizon = 50;
constexpr int kLatestShot = 24;
constexpr int kShotStep = 3;
constexpr int kNever = std::numeric_limits<int>::max();

// The ship's next pause after its next shot: half a second or a second.
uint32_t ShortWait() { return 0; }
uint32_t LongWait() { return 1; }

// The game's sounds off while a copy of the battle is played ahead.
class MutedSounds {
public:
    MutedSounds() : saved_(gSoundInterface) { gSoundInterface = nullptr; }
    ~MutedSounds() { gSoundInterface = saved_; }
    MutedSounds(const MutedSounds&) = delete;
    MutedSounds& operator=(const MutedSounds&) = delete;

private:
    SoundInterface* saved_;
};

void Steer(VirusBattle& battle, int32_t direction) {
    battle.OnKey(KeyCode::A, direction < 0);
    battle.OnKey(KeyCode::D, direction > 0);
}

// What a plan aims at: the ship, or a target of the formation's outermost
// columns (each one gone widens the formation's sweep, so it comes down
// less often).
enum class Goal { kShip, kOuterTarget };

bool Outer(const VirusBattle& battle, int index) {
    int first = VirusBattle::kColumns;
    int last = -1;
    for (int i = 0; i < VirusBattle::kTargets; ++i) {
        if (!battle.Targets()[size_t(i)].alive) continue;
        first = std::min(first, i % VirusBattle::kColumns);
        last = std::max(last, i % VirusBattle::kColumns);
    }
    const int column = index % VirusBattle::kColumns;
    return column == first || column == last;
}

bool Reached(const VirusBattle& before, const VirusBattle& now, Goal goal) {
    if (goal == Goal::kShip) return now.ShipHealth() < before.ShipHealth();
    for (int i = 0; i < VirusBattle::kTargets; ++i)
        if (before.Targets()[size_t(i)].alive && !now.Targets()[size_t(i)].alive &&
            Outer(before, i))
            return true;
    return false;
}

// The frame the goal is first reached when the cannon moves that way and
// fires after `fireAt` frames (negative: never), or kNever; kNever too
// when a life is lost first.
int FirstHit(const VirusBattle& battle, float dt, int32_t direction, int fireAt, Goal goal,
             VirusBattle::Draw draw) {
    VirusBattle ahead = battle;
    Steer(ahead, direction);
    for (int frame = 0; frame < kHorizon; ++frame) {
        // It stops where it fires from.
        if (frame == fireAt) {
            Steer(ahead, 0);
            ahead.OnKey(KeyCode::Space, true);
        }
        ahead.Play(dt, draw);
        if (ahead.Lives() < battle.Lives()) return kNever;
        if (Reached(battle, ahead, goal)) return frame;
    }
    return kNever;
}

// The move and shot that reach the goal soonest whichever way the ship's
// next wait is drawn; kNever in `soonest` when none does.
VirusMove Plan(const VirusBattle& battle, float dt, Goal goal, int* soonest) {
    *soonest = kNever;
    VirusMove best;
    for (int32_t direction : {0, -1, 1}) {
        // Not firing first: a shot on its way may already hit.
        for (int fireAt = -kShotStep; fireAt <= kLatestShot; fireAt += kShotStep) {
            int hit = 0;
            for (VirusBattle::Draw draw : {ShortWait, LongWait}) {
                const int frame = FirstHit(battle, dt, direction, fireAt, goal, draw);
                hit = frame == kNever ? kNever : std::max(hit, frame);
                if (hit == kNever) break;
            }
            if (hit < *soonest) {
                *soonest = hit;
                best = {direction, fireAt == 0};
            }
        }
    }
    return best;
}

// The way to the nearest target of an outer column.
int32_t Towards(const VirusBattle& battle) {
    float nearest = std::numeric_limits<float>::max();
    float offset = 0.0f;
    for (int i = 0; i < VirusBattle::kTargets; ++i) {
        const VirusBattle::Target& target = battle.Targets()[size_t(i)];
        if (!target.alive || !Outer(battle, i)) continue;
        const float dx = target.x - battle.Cannon().x;
        if (std::fabs(dx) < nearest) {
            nearest = std::fabs(dx);
            offset = dx;
        }
    }
    return offset < 0.0f ? -1 : 1;
}

// True when the cannon moving that way keeps its lives over the horizon.
bool Safe(const VirusBattle& battle, float dt, int32_t direction) {
    for (VirusBattle::Draw draw : {ShortWait, LongWait}) {
        VirusBattle ahead = battle;
        Steer(ahead, direction);
        for (int frame = 0; frame < kHorizon; ++frame) {
            ahead.Play(dt, draw);
            if (ahead.Lives() < battle.Lives()) return false;
        }
    }
    return true;
}

}  // namespace

VirusMove VirusPlayer::Decide(const VirusBattle& battle, float dt) {
    const MutedSounds muted;
    int soonest = kNever;
    for (Goal goal : {Goal::kShip, Goal::kOuterTarget}) {
        const VirusMove move = Plan(battle, dt, goal, &soonest);
        if (soonest != kNever) return move;
    }
    // Nothing in reach yet: towards the nearest outer target, or where it
    // is safe.
    const int32_t towards = Towards(battle);
    for (int32_t direction : {towards, 0, -towards})
        if (Safe(battle, dt, direction)) return {direction, false};
    return {};
}

void VirusPlayer::Act(const VirusBattle& battle, float dt) {
    const VirusMove move = Decide(battle, dt);
    if (move.direction != held_) {
        if (held_) input_.Release(held_ < 0 ? SDL_SCANCODE_A : SDL_SCANCODE_D);
        if (move.direction) input_.Press(move.direction < 0 ? SDL_SCANCODE_A : SDL_SCANCODE_D);
        held_ = move.direction;
    }
    if (!move.fire) return;
    input_.Press(SDL_SCANCODE_SPACE);
    input_.Release(SDL_SCANCODE_SPACE);
}

}  // namespace players
