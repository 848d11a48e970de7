/*
 * Tracks one competing store from its first day through jobs, drift, closing and chain takeovers.
 * The settings shape only a newly made rival; one built from a RivalState takes the stored fields
 * as they stand. AddReputation and Drift keep the reputation between 0 and ReputationCap(), while
 * the aggression setters and SetLastEffect stop at the stored bounds.
 */
#include "game/model/rival_shop.h"

#include "engine/world/random.h"
#include "game/model/company.h"
#include "game/model/stored_bounds.h"

#include <algorithm>

namespace {

constexpr float kRivalPerRecoveryUnit = 0.0016666667f;  // 1/600
// The mercenary job whose victim loses half a point at every drift.
constexpr int32_t kSmearEffect = 4;

}  // namespace

RivalShop::RivalShop(int32_t initId, const std::u16string& initName, const std::string& initIcon,
                     int32_t initLevel, float initReputation, int32_t initStyle,
                     int32_t initDistrict) {
    id = initId;
    name = initName;
    icon = initIcon;
    level = initLevel;
    reputation = initReputation;
    district = initDistrict;
    style = initStyle;
    // Aggression starts from the default 0.5, so difficulty 2 in campaign city 2 gives (0.5 + 0.1)
    // * 1.2 = 0.72: the city factor comes last and scales the difficulty step too.
    const GameSettings& settings = CurrentSettings();
    if (settings.difficulty == 0) {
        aggression -= 0.1f;
        this->reputation *= 0.9f;
    } else if (settings.difficulty == 2) {
        aggression += 0.1f;
        this->reputation *= 1.2f;
    }
    if (settings.gameType != GameType::Campaign) return;
    if (settings.campaignCity == 1) aggression *= 1.1f;
    if (settings.campaignCity == 2) aggression *= 1.2f;
}

RivalShop::RivalShop(const RivalState& stored) : RivalState(stored) {}

void RivalShop::AddReputation(float delta) {
    reputation = std::clamp(reputation + delta, 0.0f, ReputationCap());
}

void RivalShop::Drift(float scale) {
    // City files give levels from 1; a lower one would divide by zero.
    const uint32_t span = static_cast<uint32_t>(std::max(level, 1)) * 5u;
    // Signed 64 bits let a negative setback still compare as below r. A larger setback makes a
    // move likelier: at level 2, r is 0 to 9, and with setback 4 the values 5 to 9 lead to the
    // coin toss, so about a quarter of the calls return unmoved.
    const int64_t r = RpRandGen_Next() % span;
    if (setback < r && RpRandGen_Next() % 2 == 0) return;
    // From -150 to 149, so at scale 1 the step below is -1.5 to 1.49.
    const float d = static_cast<float>(static_cast<int32_t>(RpRandGen_Next() % 300u) - 150);
    if (lastEffect == kSmearEffect) AddReputation(scale * -0.5f);
    reputation = std::clamp(reputation + d * scale * 0.01f, 0.0f, ReputationCap());
    --setback;
}

void RivalShop::AddSetback(int32_t n) {
    setback += n;
    if (n > 0) recovery = 0.0f;
}

void RivalShop::AddRecovery(float amount) { recovery += amount * kRivalPerRecoveryUnit; }

void RivalShop::CloseDown() {
    reputation = 0.0f;
    closedDown = 1;
    style = kClosedDownStyle;
}

void RivalShop::JoinChain(const std::u16string& chainName, const std::string& chainIcon,
                          int32_t chainLevel, int32_t chainId) {
    name = chainName;
    level = chainLevel;
    icon = chainIcon;
    if (chainId >= 0) id = chainId;
}

void RivalShop::Reopen(int32_t chainId, const std::u16string& chainName,
                       const std::string& chainIcon, int32_t siteDistrict, float share) {
    name = chainName;
    // With the default base value of 300, a share of 0.5 reopens it at 150.
    reputation = static_cast<float>(baseValue) * share;
    aggression = 1.0f;
    icon = chainIcon;
    closedDown = 0;
    id = chainId;
    district = siteDistrict;
}

void RivalShop::AddAggression(float delta) {
    aggression = StoredBounds::kAggression.ClampFloat(aggression + delta);
}

void RivalShop::SetAggression(float value) {
    aggression = StoredBounds::kAggression.ClampFloat(value);
}

void RivalShop::SetLastEffect(int32_t kind) {
    lastEffect = StoredBounds::kRivalEffect.ClampInt(kind);
}
