#pragma once
// The time menu's floating money texts: each rises 20 units and fades by
// half its alpha a second, so it lives 2 seconds and rises 40; red for a
// loss, green for a gain or nothing.

#include <cstdint>
#include <string>
#include <vector>

struct MoneyPopup {
    float rise = 0.0f;
    float red = 0.0f, green = 0.0f, blue = 0.0f, alpha = 1.0f;
    std::u16string text;  // "$%.2f" of the dollars
};

class MoneyPopups {
public:
    // Appends the pop-up of that many hundredths; a gain shows twice while
    // the cash counts gains twice.
    void Add(int32_t cents, bool gainsDoubled);
    // Ages every pop-up; the faded ones go.
    void Age(float dt);
    void Clear() { popups_.clear(); }
    // Oldest first.
    const std::vector<MoneyPopup>& Items() const { return popups_; }

private:
    std::vector<MoneyPopup> popups_;
};
