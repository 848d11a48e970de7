/*
 * Fills the console's slots at random from a list of wished products, and tells which slot or
 * whether the panel lies under a window position.
 */
#include "game/minigames/frenzy_console.h"

#include "game/minigames/mini_game_random.h"
#include "game/model/shop.h"

namespace {

constexpr int kSlotLeft = 28;
constexpr int kSlotStep = 70;
constexpr int kSlotSide = 64;
constexpr int kSlotTop = 83;
constexpr int kSlotBottom = 19;
constexpr size_t kShuffledFrom = 4;
// Presses this far right of the console's edge still land on it.
constexpr int kPressWidth = 249;

}  // namespace

void FrenzyConsole::Deal(std::vector<int32_t> wishes, const Shop* shop) {
    for (FrenzySlot& slot : slots_) {
        slot = FrenzySlot{};
        // Slots beyond the number of wishes stay reset, and the remainder below never divides by
        // zero.
        if (wishes.empty()) continue;
        const size_t pick = MiniGames_Random() % wishes.size();
        slot.product = wishes[pick];
        // Each entry is dealt once, from the method's own copy; a product listed twice can still
        // fill two slots.
        wishes.erase(wishes.begin() + long(pick));
        slot.stock = shop && slot.product != -1 ? shop->CountMakeable(slot.product, false) : 0;
    }
}

void FrenzyConsole::Shuffle(const std::vector<int32_t>& wishes, const Shop* shop) {
    // One of the first four wishes sits out: with 1 skipped, A B C D leaves A, C and D. With only
    // three wishes, skipping 3 drops none.
    const size_t skipped = MiniGames_Random() % kShuffledFrom;
    std::vector<int32_t> kept;
    for (size_t i = 0; i < wishes.size() && i < kShuffledFrom; ++i)
        if (i != skipped) kept.push_back(wishes[i]);
    Deal(std::move(kept), shop);
}

int32_t FrenzyConsole::SlotAt(int x, int y, int windowHeight) {
    if (y < windowHeight - kSlotTop || y > windowHeight - kSlotBottom) return -1;
    // Slot 1 spans x 98 to 162, edges included; 95 falls in the gap before it and gives -1.
    for (int32_t i = 0; i < kSlots; ++i) {
        const int left = kSlotLeft + kSlotStep * i;
        if (x >= left && x <= left + kSlotSide) return i;
    }
    return -1;
}

bool FrenzyConsole::OnConsole(int x, int y, int windowHeight) {
    return x < kPressWidth && y > windowHeight - kHeight;
}
