/*
 * Records per frame where customers with a wish appear on screen and what the console holds, then
 * plays from the record of a reaction time ago. Act first notes who has come to a stand, then
 * makes at most one hand change: a tap towards the wanted slot, a pointer move or a throw, so
 * serving one customer is spread over several calls. With someone waiting but no stocked slot for
 * them, it taps space and pauses until the shuffle time is over.
 */
#include "tests/game/minigames/play_gl/paced_frenzy_player.h"

#include <SDL.h>

#include <cstdlib>
#include <memory>

#include "framework/scene/scene_projection.h"
#include "game/minigames/food_frenzy.h"
#include "game/model/customer_profile.h"
#include "game/shop/customer.h"
#include "tests/support/players/player_input.h"

namespace play_gl_test {

namespace {

using minigames_test::kReactionSeconds;

// Standing is judged over this much of what she saw.
constexpr float kStandingGlance = 0.1f;
// Where on a customer she aims: this far up its body, above the cut the
// game judges a low hit by.
constexpr float kAimUp = 0.6f;
// A customer still there this long after her throw was missed.
constexpr float kThrowSeen = FoodFrenzy::kFlightTime + kReactionSeconds + 0.2f;

int32_t Wish(const Customer& customer) {
    const CustomerProfile* profile = customer.VisitProfile();
    return profile && !profile->favourites.empty() ? profile->favourites.front() : -1;
}

}  // namespace

FrenzySight FrenzySight::Of(const FoodFrenzy& frenzy) {
    FrenzySight sight;
    for (int32_t i = 0; i < FrenzyConsole::kSlots; ++i)
        sight.slots[i] = frenzy.Console().Slots()[size_t(i)];
    sight.selected = frenzy.Console().SelectedIndex();
    sight.shuffling = frenzy.ShuffleTimeLeft() > 0.0f;
    RwCamera* camera = frenzy.GameCamera();
    for (const std::unique_ptr<Actor>& actor : frenzy.Actors()) {
        auto* customer = dynamic_cast<Customer*>(actor.get());
        if (!customer || !camera || Wish(*customer) == -1) continue;
        RwBounds3 box{};
        customer->GetBoundingBox(&box);
        const RwVec3 body{customer->Position().x,
                          box.minimum.y + (box.maximum.y - box.minimum.y) * kAimUp,
                          customer->Position().z};
        RwVec3 pixel{};
        ProjectToRaster(&pixel, &body, 1, camera, nullptr);
        // Written as a negated test so that a NaN depth is dropped along with zero and negative
        // ones.
        if (!(pixel.z > 0.0f)) continue;
        sight.wishers.push_back({customer->VisitProfile()->GetSerial(), int32_t(pixel.x),
                                 int32_t(pixel.y), Wish(*customer)});
    }
    return sight;
}

void PacedFrenzyPlayer::Act(float now) {
    sights_.Show(now, FrenzySight::Of(frenzy_));
    const Shown* seen = sights_.Seen(now);
    const Shown* before = sights_.SeenBefore(now, kStandingGlance);
    // Both lookups give the same frame when none was shown in the 0.1 s between them, and one
    // frame cannot tell whether a customer stands still.
    if (!seen || !before || seen == before) return;
    NoteWhoStands(*seen, *before);
    if (!hands_.Ready(now) || now < settledAt_ || seen->sight.shuffling) return;
    FrenzySight sight = seen->sight;
    // Her own taps since that frame have moved the selector on.
    if (seen->time <= lastTap_) sight.selected = selected_;
    int32_t slot = -1;
    if (const FrenzySight::Wisher* target = Choose(sight, now, &slot)) {
        Serve(*target, slot, sight.selected, now);
    } else if (SomeoneWaitsInVain(sight, now)) {
        Tap(SDL_SCANCODE_SPACE, now);
        settledAt_ = now + FoodFrenzy::kShuffleTime;
    }
}

void PacedFrenzyPlayer::Serve(const FrenzySight::Wisher& target, int32_t slot, int32_t selected,
                              float now) {
    if (slot != selected) {
        // The modulo makes the way from the last slot to slot 0 one step right: (0 - (kSlots - 1)
        // + kSlots) % kSlots is 1. Any other distance goes left, one slot a tap, until a later
        // call finds the slot selected.
        const bool right = (slot - selected + FrenzyConsole::kSlots) % FrenzyConsole::kSlots == 1;
        selected_ = (selected + (right ? 1 : FrenzyConsole::kSlots - 1)) % FrenzyConsole::kSlots;
        Tap(right ? SDL_SCANCODE_D : SDL_SCANCODE_A, now);
        return;
    }
    hands_.Changed(now);
    // Pointing and clicking are separate hand changes, so the click comes in a later call, and
    // only if the same customer is still the target; a new target is pointed at first.
    if (aimedAt_ != target.id) {
        input_.PointTo(target.x, target.y);
        aimedAt_ = target.id;
        return;
    }
    input_.Button(SDL_BUTTON_LEFT, true);
    input_.Button(SDL_BUTTON_LEFT, false);
    thrownAt_[target.id] = now;
    aimedAt_ = -1;
    ++throws_;
}

void PacedFrenzyPlayer::NoteWhoStands(const Shown& seen, const Shown& before) {
    for (const FrenzySight::Wisher& w : seen.sight.wishers) {
        // The first time noted is kept, so the order of waiting does not shift while a customer
        // stays. One pixel of drift on either axis still counts as standing.
        if (standingSince_.count(w.id)) continue;
        for (const FrenzySight::Wisher& was : before.sight.wishers)
            if (was.id == w.id && std::abs(was.x - w.x) <= 1 && std::abs(was.y - w.y) <= 1)
                standingSince_[w.id] = seen.time;
    }
}

bool PacedFrenzyPlayer::Waits(const FrenzySight::Wisher& w, float now) const {
    const auto thrown = thrownAt_.find(w.id);
    return standingSince_.count(w.id) &&
           (thrown == thrownAt_.end() || now >= thrown->second + kThrowSeen);
}

const FrenzySight::Wisher* PacedFrenzyPlayer::Choose(const FrenzySight& sight, float now,
                                                     int32_t* slot) const {
    const FrenzySight::Wisher* longest = nullptr;
    float since = 0.0f;
    for (const FrenzySight::Wisher& w : sight.wishers) {
        // Only a strictly earlier start replaces the choice, so on a tie the one listed first
        // stays. The result points into the sight passed in and is valid no longer than that; slot
        // is written only when a customer is found.
        if (!Waits(w, now) || (longest && standingSince_.at(w.id) >= since)) continue;
        for (int32_t i = 0; i < FrenzyConsole::kSlots; ++i) {
            if (sight.slots[i].product != w.wish || sight.slots[i].stock <= 0) continue;
            longest = &w;
            since = standingSince_.at(w.id);
            *slot = i;
        }
    }
    return longest;
}

bool PacedFrenzyPlayer::SomeoneWaitsInVain(const FrenzySight& sight, float now) const {
    for (const FrenzySight::Wisher& w : sight.wishers)
        if (Waits(w, now)) return true;
    return false;
}

void PacedFrenzyPlayer::Tap(SDL_Scancode key, float now) {
    input_.Press(key);
    input_.Release(key);
    hands_.Changed(now);
    lastTap_ = now;
}

}  // namespace play_gl_test
