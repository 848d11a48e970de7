#include "tests/game/minigames/games/paced_virus_player.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace minigames_test {

namespace {

// What she has learnt of the game by watching it: speeds in px/s, where
// things turn, how near a shot must come, how often the cannon fires.
constexpr float kShipSpeed = 140.0f;
constexpr float kCannonSpeed = 140.0f;
constexpr float kShotSpeed = 280.0f;
constexpr float kFormationSpeed = 70.0f;
constexpr float kDescent = 25.0f;
constexpr float kShipFirePause = 0.4f;
constexpr float kReload = 0.5f;
constexpr float kShortWait = 0.5f;
// Ways the ship's next waits may be drawn that she keeps in mind.
constexpr int kBranches = 16;
// How far ahead she thinks.
constexpr float kLookAhead = 3.0f;
constexpr float kNear = 32.0f;
constexpr float kHitWidth = 48.0f;
constexpr float kHalfSprite = 24.0f;
// Where things stand and turn, from the organiser picture's centre or
// edges: the cannon's and the ship's ends, the formation's bounds, the line
// it lands on, the muzzles.
constexpr float kHalfWidth = 400.0f;
constexpr float kHalfHeight = 300.0f;
constexpr float kLeftEnd = 310.0f;
constexpr float kRightEnd = 270.0f;
constexpr float kFormationLeft = 80.0f;
constexpr float kFormationRight = 670.0f;
constexpr float kLanding = 90.0f;
constexpr float kMuzzle = 25.0f;
// Her judgement's slack on a shot coming at the cannon.
constexpr float kDodgeSlack = 14.0f;
// How surely she wants to meet the ship: the slack she leaves, and on how
// many of the ways its waits may be drawn.
constexpr float kAimSlack = 4.0f;
constexpr int kLikely = 8;
// Her steps in thinking a shot's flight or the cannon's way through.
constexpr float kThinkStep = 1.0f / 60.0f;
constexpr float kLongestFlight = 1.4f;
constexpr float kGoalStep = 8.0f;
// Close enough to where she wants the cannon to stop there.
constexpr float kThere = 8.0f;
// Motion is judged over this much of what she saw.
constexpr float kGlance = 0.1f;
// What a shot is worth to her, in seconds sooner: one at the ship, and
// one at a skull for each second it keeps the formation from landing.
constexpr float kShipBonus = 3.0f;
constexpr float kGainWeight = 2.0f;
constexpr float kNever = std::numeric_limits<float>::max();

using Mask = std::array<bool, VirusBattle::kTargets>;

float Sign(float value) { return value < 0.0f ? -1.0f : 1.0f; }

// The ship's x each think step from `late` seconds after it was seen, its
// last shot fired `lastShot` seconds before (kNever: long ago), its next
// waits drawn by the bits of `branch` (set: a second, clear: half).
std::vector<float> ShipPath(const VirusSight& seen, float late, float direction, float lastShot,
                            int branch) {
    const float centre = seen.left + kHalfWidth;
    float x = seen.shipX;
    float pause = lastShot < kNever ? std::max(0.0f, kShipFirePause - lastShot) : 0.0f;
    float wait = lastShot < kNever ? kShortWait - lastShot : 0.0f;
    // A short wait already past was a long one.
    if (wait < 0.0f)
        wait += kShortWait;
    else if (branch & 1)
        wait += kShortWait;
    int drawn = 1;
    std::vector<float> path;
    const auto steps = int((late + kLookAhead) / kThinkStep);
    for (int step = 0; step < steps; ++step) {
        if (float(step) * kThinkStep >= late) path.push_back(x);
        wait -= kThinkStep;
        if (wait < 0.0f) {
            pause = kShipFirePause;
            wait += (branch >> drawn++ & 1) ? 2.0f * kShortWait : kShortWait;
        }
        if (pause > 0.0f) {
            pause -= kThinkStep;
            continue;
        }
        x += direction * kShipSpeed * kThinkStep;
        if (x < centre - kLeftEnd) direction = 1.0f;
        if (x > centre + kRightEnd) direction = -1.0f;
    }
    return path;
}

}  // namespace

VirusSight VirusSight::Of(const VirusBattle& battle) {
    VirusSight sight;
    sight.left = battle.Left();
    sight.top = battle.Top();
    sight.cannonX = battle.Cannon().x;
    sight.cannonY = battle.Cannon().y;
    sight.shipX = battle.Ship().x;
    sight.shipY = battle.Ship().y;
    std::copy(battle.Targets().begin(), battle.Targets().end(), sight.targets.begin());
    for (const VirusBattle::Entity& e : battle.Entities())
        if (e.kind == VirusBattle::kShipShot || e.kind == VirusBattle::kCannonShot)
            sight.shots.push_back({e.kind, e.x, e.y});
    return sight;
}

// Her picture of the battle now, from what she saw a reaction time ago.
struct PacedVirusPlayer::Guess {
    float centre = 0.0f;
    float centreY = 0.0f;
    float left = 0.0f;
    float cannonX = 0.0f;
    float cannonY = 0.0f;
    float shipY = 0.0f;
    // The ship's x each think step from now, for each way its next waits
    // may be drawn.
    std::array<std::vector<float>, kBranches> shipPaths;
    std::array<VirusBattle::Target, VirusBattle::kTargets> targets{};
    float formationDirection = 1.0f;
    // Seconds until the formation turns and steps down.
    float turnIn = kNever;
    std::vector<VirusSight::Sprite> shipShots;

    // Whether a shot at x, `t` seconds on, meets the ship on most ways its
    // waits may be drawn.
    bool LikelyMeetsShip(float x, float t) const {
        const auto step = size_t(t / kThinkStep);
        int meets = 0;
        for (const std::vector<float>& path : shipPaths)
            if (step < path.size() && std::fabs(x - path[step]) < kNear - kAimSlack) ++meets;
        return meets >= kLikely;
    }
    // Seconds until the skulls seen turn and step down.
    float TurnIn() const {
        float lowest = kNever;
        float highest = -kNever;
        for (const VirusBattle::Target& target : targets) {
            if (!target.alive) continue;
            lowest = std::min(lowest, target.x);
            highest = std::max(highest, target.x);
        }
        if (highest < lowest) return kNever;
        return formationDirection > 0.0f ? (left + kFormationRight - highest) / kFormationSpeed
                                         : (lowest - left - kFormationLeft) / kFormationSpeed;
    }
    VirusBattle::Target TargetIn(int index, float t) const {
        VirusBattle::Target target = targets[size_t(index)];
        const float sideways = std::min(t, turnIn);
        target.x += formationDirection * kFormationSpeed * sideways;
        if (t > turnIn) {
            target.x -= formationDirection * kFormationSpeed * (t - turnIn);
            target.y += kDescent;
        }
        return target;
    }
    // What a shot fired from x in `delay` seconds meets first: the ship
    // (-1), a target's index, or kTargets for nothing; and when.
    int Meets(float x, float delay, float* when) const {
        return MeetsFrom(x, cannonY - kMuzzle, delay, when);
    }
    int MeetsFrom(float x, float fromY, float delay, float* when) const {
        for (float t = 0.0f; t < kLongestFlight; t += kThinkStep) {
            const float y = fromY - kShotSpeed * t;
            if (std::fabs(y - shipY) < kNear && LikelyMeetsShip(x, delay + t)) {
                *when = delay + t;
                return -1;
            }
            for (int i = 0; i < VirusBattle::kTargets; ++i) {
                if (!targets[size_t(i)].alive) continue;
                const VirusBattle::Target target = TargetIn(i, delay + t);
                const float dx = x - target.x + kHalfSprite;
                const float dy = y - target.y + kHalfSprite;
                if (dx >= 0.0f && dx < kHitWidth && dy >= 0.0f && dy < kHitWidth) {
                    *when = delay + t;
                    return i;
                }
            }
        }
        *when = kNever;
        return VirusBattle::kTargets;
    }
    // Seconds until the skulls land, going on as they go now, with those
    // of `gone` shot as well.
    float LandingIn(const Mask& gone) const {
        float lowest = kNever;
        float highest = -kNever;
        float bottom = -kNever;
        for (int i = 0; i < VirusBattle::kTargets; ++i) {
            if (!targets[size_t(i)].alive || gone[size_t(i)]) continue;
            lowest = std::min(lowest, targets[size_t(i)].x);
            highest = std::max(highest, targets[size_t(i)].x);
            bottom = std::max(bottom, targets[size_t(i)].y);
        }
        if (highest < lowest) return kNever;
        float direction = formationDirection;
        float t = 0.0f;
        for (float y = bottom; y <= centreY + kLanding; y += kDescent) {
            const float travel = std::max(0.0f, direction > 0.0f ? left + kFormationRight - highest
                                                                 : lowest - left - kFormationLeft);
            t += travel / kFormationSpeed;
            lowest += direction * travel;
            highest += direction * travel;
            direction = -direction;
        }
        return t;
    }
};

float PacedVirusPlayer::CannonNow(const VirusSight& seen, float seenAt, float now) const {
    float x = seen.cannonX;
    const float centre = seen.left + kHalfWidth;
    for (size_t i = 0; i < held_.size(); ++i) {
        const float from = std::max(held_[i].first, seenAt);
        const float to = i + 1 < held_.size() ? held_[i + 1].first : now;
        if (to > from) x += float(held_[i].second) * kCannonSpeed * (to - from);
    }
    return std::clamp(x, centre - kLeftEnd, centre + kRightEnd);
}

PacedVirusKeys PacedVirusPlayer::Decide(float now) {
    const int32_t holding = held_.back().second;
    const auto* seen = sights_.Seen(now);
    const auto* before = sights_.SeenBefore(now, kGlance);
    if (!seen || !before || seen == before || !hands_.Ready(now)) return {holding, false};
    const Guess guess = Judge(*seen, *before, now);
    const int32_t direction = Dodge(guess).value_or(Steer(guess));
    float when = 0.0f;
    const bool fire = now - lastShot_ >= kReload &&
                      guess.Meets(guess.cannonX, 0.0f, &when) < VirusBattle::kTargets;
    if (direction == holding && !fire) return {holding, false};
    hands_.Changed(now);
    if (direction != holding) held_.push_back({now, direction});
    while (held_.size() > 1 && held_[1].first <= seen->time - kGlance) held_.pop_front();
    if (fire) lastShot_ = now;
    return {direction, fire};
}

PacedVirusPlayer::Guess PacedVirusPlayer::Judge(const Shown& seenFrame, const Shown& beforeFrame,
                                                float now) {
    const VirusSight& seen = seenFrame.sight;
    const VirusSight& before = beforeFrame.sight;
    const float late = now - seenFrame.time;
    Guess guess;
    guess.left = seen.left;
    guess.centre = seen.left + kHalfWidth;
    guess.centreY = seen.top + kHalfHeight;
    guess.cannonX = CannonNow(seen, seenFrame.time, now);
    guess.cannonY = seen.cannonY;
    guess.shipY = seen.shipY;
    // The ship's way, and its last shot.
    if (std::fabs(seen.shipX - before.shipX) > 1.0f)
        shipDirection_ = Sign(seen.shipX - before.shipX);
    float lastShot = kNever;
    for (const VirusSight::Sprite& shot : seen.shots)
        if (shot.kind == VirusBattle::kShipShot)
            lastShot = std::min(lastShot, (shot.y - (seen.shipY + kMuzzle)) / kShotSpeed);
    for (int branch = 0; branch < kBranches; ++branch)
        guess.shipPaths[size_t(branch)] = ShipPath(seen, late, shipDirection_, lastShot, branch);
    // The skulls' way, and when they next turn.
    for (int i = 0; i < VirusBattle::kTargets; ++i) {
        const float moved = seen.targets[size_t(i)].x - before.targets[size_t(i)].x;
        if (std::fabs(moved) > 1.0f) formationDirection_ = Sign(moved);
    }
    guess.formationDirection = formationDirection_;
    guess.targets = seen.targets;
    guess.turnIn = guess.TurnIn();
    for (int i = 0; i < VirusBattle::kTargets; ++i)
        guess.targets[size_t(i)] = guess.TargetIn(i, late);
    guess.turnIn = std::max(0.0f, guess.turnIn - late);
    for (const VirusSight::Sprite& shot : seen.shots)
        if (shot.kind == VirusBattle::kShipShot)
            guess.shipShots.push_back({shot.kind, shot.x, shot.y + kShotSpeed * late});
    // A skull her shots on their way will hit counts as gone.
    for (const VirusSight::Sprite& shot : seen.shots) {
        if (shot.kind != VirusBattle::kCannonShot) continue;
        float when = 0.0f;
        const int meets = guess.MeetsFrom(shot.x, shot.y - kShotSpeed * late, 0.0f, &when);
        if (meets >= 0 && meets < VirusBattle::kTargets) guess.targets[size_t(meets)].alive = false;
    }
    return guess;
}

// Towards where she wants the cannon, unless that runs into a shot.
int32_t PacedVirusPlayer::Steer(const Guess& guess) const {
    const float goal = Goal(guess);
    const int32_t direction =
        std::fabs(goal - guess.cannonX) < kThere ? 0 : int32_t(Sign(goal - guess.cannonX));
    return Safe(guess, direction) ? direction : held_.back().second;
}

// The way to move when a ship's shot would hit the cannon as it moves now.
std::optional<int32_t> PacedVirusPlayer::Dodge(const Guess& guess) const {
    const int32_t holding = held_.back().second;
    if (Safe(guess, holding)) return std::nullopt;
    for (int32_t direction : {0, -1, 1})
        if (Safe(guess, direction)) return direction;
    return holding;
}

bool PacedVirusPlayer::Safe(const Guess& guess, int32_t direction) const {
    for (const VirusSight::Sprite& shot : guess.shipShots) {
        for (float t = 0.0f; t < kLongestFlight; t += kThinkStep) {
            const float y = shot.y + kShotSpeed * t;
            if (y > guess.cannonY + kNear) break;
            const float x = std::clamp(guess.cannonX + float(direction) * kCannonSpeed * t,
                                       guess.centre - kLeftEnd, guess.centre + kRightEnd);
            if (std::fabs(y - guess.cannonY) < kNear + kDodgeSlack &&
                std::fabs(shot.x - x) < kNear + kDodgeSlack)
                return false;
        }
    }
    return true;
}

// Where she wants the cannon: where a shot of hers soonest meets the ship
// or a skull, a skull the sooner the longer it keeps the formation up.
float PacedVirusPlayer::Goal(const Guess& guess) const {
    const std::array<float, VirusBattle::kTargets> gain = Gains(guess);
    float best = kNever;
    float at = guess.cannonX;
    for (float x = guess.centre - kLeftEnd; x <= guess.centre + kRightEnd; x += kGoalStep) {
        const float travel = std::fabs(x - guess.cannonX) / kCannonSpeed;
        float when = 0.0f;
        const int meets = guess.Meets(x, travel, &when);
        if (meets == VirusBattle::kTargets) continue;
        const float score = when - (meets < 0 ? kShipBonus : kGainWeight * gain[size_t(meets)]);
        if (score < best) {
            best = score;
            at = x;
        }
    }
    return at;
}

// A skull is worth its share of the time its column or its row, all shot,
// would keep the formation from landing.
std::array<float, VirusBattle::kTargets> PacedVirusPlayer::Gains(const Guess& guess) {
    const float landing = guess.LandingIn({});
    std::array<float, VirusBattle::kTargets> gain{};
    for (int i = 0; i < VirusBattle::kTargets; ++i) {
        if (!guess.targets[size_t(i)].alive) continue;
        Mask column{};
        Mask row{};
        int inColumn = 0;
        int inRow = 0;
        for (int j = 0; j < VirusBattle::kTargets; ++j) {
            if (!guess.targets[size_t(j)].alive) continue;
            if (j % VirusBattle::kColumns == i % VirusBattle::kColumns) {
                column[size_t(j)] = true;
                ++inColumn;
            }
            if (j / VirusBattle::kColumns == i / VirusBattle::kColumns) {
                row[size_t(j)] = true;
                ++inRow;
            }
        }
        gain[size_t(i)] = std::max((guess.LandingIn(column) - landing) / float(inColumn),
                                   (guess.LandingIn(row) - landing) / float(inRow));
    }
    return gain;
}

}  // namespace minigames_test
