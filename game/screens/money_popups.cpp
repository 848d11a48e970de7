/*
 * Keeps a list of money texts that Add fills and Age moves on: each call raises and fades them by
 * the seconds passed, then removes those with no alpha left.
 */
#include "game/screens/money_popups.h"

#include <cstdio>

#include "framework/app/text_format.h"

namespace {

constexpr float kRisePerSecond = 20.0f;
constexpr float kFadePerSecond = 0.5f;
constexpr float kLossRgb[3] = {1.0f, 0.0f, 0.0f};
constexpr float kGainRgb[3] = {0.0f, 0.8f, 0.0f};

}  // namespace

void MoneyPopups::Add(int32_t cents, bool gainsDoubled) {
    // Doubled in 64 bits: the largest gain still shows its true amount.
    const int64_t shown = cents > 0 && gainsDoubled ? int64_t(cents) * 2 : int64_t(cents);
    const float* rgb = shown < 0 ? kLossRgb : kGainRgb;
    char text[32];
    // 1250 gives "$12.50" and -1250 gives "$-12.50", the sign following the dollar.
    std::snprintf(text, sizeof text, "$%.2f", double(shown) * 0.01);
    MoneyPopup& popup = popups_.emplace_back(MoneyPopup{0.0f, rgb[0], rgb[1], rgb[2], 1.0f, {}});
    Text_Widen(popup.text, text);
}

void MoneyPopups::Age(float dt) {
    for (MoneyPopup& popup : popups_) {
        popup.rise += kRisePerSecond * dt;
        popup.alpha -= kFadePerSecond * dt;
    }
    std::erase_if(popups_, [](const MoneyPopup& popup) { return popup.alpha <= 0.0f; });
}
