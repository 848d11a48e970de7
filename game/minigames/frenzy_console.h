#pragma once

// The food frenzy's console: three slots, each a product the waiting
// customers wish for and how many of it the shop can make, one of them
// selected. Fewer wishes than slots leave the last slots empty.

#include <cstdint>
#include <span>
#include <vector>

class Shop;

struct FrenzySlot {
    int32_t product = -1;  // -1: an empty slot
    int32_t stock = 0;
};

class FrenzyConsole {
public:
    static constexpr int32_t kSlots = 3;
    // The console picture's corner is (0, window height - kHeight).
    static constexpr int32_t kWidth = 256;
    static constexpr int32_t kHeight = 106;

    // Each slot takes a wish drawn out of the list at random, with the stock
    // the shop can make of it.
    void Deal(std::vector<int32_t> wishes, const Shop* shop);
    // The first four wishes without a random one of them, dealt.
    void Shuffle(const std::vector<int32_t>& wishes, const Shop* shop);
    // The slot whose square holds the pointer, -1 for none.
    static int32_t SlotAt(int x, int y, int windowHeight);
    static bool OnConsole(int x, int y, int windowHeight);
    // To the left and right, wrapping round the three.
    void SelectLeft() { selected_ = (selected_ + kSlots - 1) % kSlots; }
    void SelectRight() { selected_ = (selected_ + 1) % kSlots; }
    // The slot clicked on, 0 to 2.
    void Select(int32_t slot) { selected_ = slot; }
    FrenzySlot& Selected() { return slots_[selected_]; }
    const FrenzySlot& Selected() const { return slots_[selected_]; }
    int32_t SelectedIndex() const { return selected_; }
    std::span<const FrenzySlot, kSlots> Slots() const { return slots_; }

private:
    friend class FrenzyConsoleTestSeam;

    FrenzySlot slots_[kSlots];
    int32_t selected_ = 0;
};
