#pragma once

// A player of the food frenzy at a person's pace, with the keys and the
// pointer: she sees the customers' bubbles and the console a reaction time
// late, and her hands do one thing at a time, at most every 150 ms. She
// serves first the customer that has stood waiting longest among those
// whose wish the console holds: A or D taps to its slot, the pointer onto
// the customer, a click. When no waiting customer's wish is on the console
// she taps space to shuffle it, and waits for the shuffle to settle.

#include <SDL.h>

#include <cstdint>
#include <map>
#include <vector>

#include "game/minigames/frenzy_console.h"
#include "tests/game/minigames/person_pace.h"

class FoodFrenzy;

namespace players {
class PlayerInput;
}

namespace play_gl_test {

// What a frame of the frenzy shows: each customer with a bubble (where on
// the screen its body is, the wish in its bubble) and the console.
struct FrenzySight {
    struct Wisher {
        int32_t id = 0;
        int32_t x = 0;
        int32_t y = 0;
        int32_t wish = -1;
    };
    std::vector<Wisher> wishers;
    FrenzySlot slots[FrenzyConsole::kSlots];
    int32_t selected = 0;
    // The console re-dealt at every frame.
    bool shuffling = false;

    static FrenzySight Of(const FoodFrenzy& frenzy);
};

class PacedFrenzyPlayer {
public:
    PacedFrenzyPlayer(players::PlayerInput& input, const FoodFrenzy& frenzy)
        : input_(input), frenzy_(frenzy) {}

    // What she does before the next frame at game time `now`, having seen
    // the frame before it.
    void Act(float now);
    int32_t Throws() const { return throws_; }

private:
    using Shown = minigames_test::DelayedSight<FrenzySight>::Shown;

    // Since when she has seen each customer stand where it waits.
    void NoteWhoStands(const Shown& seen, const Shown& before);
    // Seen standing, and not thrown at lately.
    bool Waits(const FrenzySight::Wisher& w, float now) const;
    // The customer to serve next from what she saw, and its slot: the one
    // waiting longest whose wish the console holds; null for none.
    const FrenzySight::Wisher* Choose(const FrenzySight& sight, float now, int32_t* slot) const;
    // Someone waits whose wish the console lacks (when Choose found none).
    bool SomeoneWaitsInVain(const FrenzySight& sight, float now) const;
    // A tap towards the slot, else the pointer onto the customer, else a
    // click that throws.
    void Serve(const FrenzySight::Wisher& target, int32_t slot, int32_t selected, float now);
    void Tap(SDL_Scancode key, float now);

    players::PlayerInput& input_;
    const FoodFrenzy& frenzy_;
    minigames_test::DelayedSight<FrenzySight> sights_;
    minigames_test::HandPace hands_;
    std::map<int32_t, float> standingSince_;
    // Customers she threw at, and when.
    std::map<int32_t, float> thrownAt_;
    // The customer the pointer was moved onto; -1 for none.
    int32_t aimedAt_ = -1;
    // The slot her last tap selected, and when she tapped.
    int32_t selected_ = 0;
    float lastTap_ = -1.0f;
    // No decision before the console settles from her shuffle.
    float settledAt_ = 0.0f;
    int32_t throws_ = 0;
};

}  // namespace play_gl_test
