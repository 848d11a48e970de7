// The verdict of a leaving customer: one comment in the shop's list, its mood
// class counted and, for a happy or unhappy customer, the shop's reputation
// moved by how the mood changed during the visit.

#include <cstdint>

#include "framework/app/text_table.h"
#include "game/model/game_tables.h"
#include "game/model/shop.h"
#include "game/shop/customer.h"
#include "game/shop/shop_scene.h"

namespace {

constexpr TextKey kGiveAwayText{5894};
constexpr TextKey kOverchargedText{5895};
constexpr TextKey kGaveUpText{5896};
constexpr TextKey kNotServedText{5897};
constexpr float kGiveAwayMood = 50.0f;
constexpr float kLostMood = -200.0f;
constexpr float kReputationShare = 0.01f;
constexpr int32_t kNeutral = 1;
constexpr int32_t kLovesExposure = 5;

// The texts for a rating above and below the start, by rating.
struct RatingTexts {
    TextKey above;
    TextKey below;
};
constexpr RatingTexts kRatingTexts[kRatingCount] = {
    {TextKey{5908}, TextKey{5909}}, {TextKey{5904}, TextKey{5905}}, {TextKey{5901}, TextKey{5903}},
    {TextKey{5906}, TextKey{5907}}, {TextKey{5898}, TextKey{5899}}, {TextKey{}, TextKey{}}};
constexpr RatingTexts kExposureLoverTexts = {TextKey{5900}, TextKey{5902}};

struct PriceBand {
    float from;  // over the tolerance
    bool fromIncluded;
    TextKey text;
    float mood;
};
// From the steepest down: above t + 250, from t + 200, from t + 150, above
// t + 100.
constexpr PriceBand kPriceBands[] = {{250.0f, false, TextKey{5913}, -250.0f},
                                     {200.0f, true, TextKey{5912}, -200.0f},
                                     {150.0f, true, TextKey{5911}, -100.0f},
                                     {100.0f, false, TextKey{5910}, -50.0f}};

// How much mark-up a customer of that price class forgives a shop of that
// reputation, in percent.
int32_t Tolerance(int32_t priceClass, float reputation) {
    if (reputation <= 100.0f) return 0;
    switch (priceClass) {
        case 0:
        case 2:
            return int32_t(50.0f + reputation * 0.5f);
        case 1:
            return int32_t(30.0f + reputation * 0.25f);
        case 3:
        case 4:
        case 5:
            return int32_t(10.0f + reputation * 0.15f);
        default:
            return 0;
    }
}

}  // namespace

void Customer::EvaluateVisit() {
    Shop* shop = Scene() ? Scene()->GetShop() : nullptr;
    if (!shop || !visitProfile_) return;
    CustomerProfile& profile = Profile();
    shop->CountVisit();
    ShopEvent comment;
    comment.value = shop->GetViewIndex();

    TextKey text{};
    if (giveAways_ > 0) {
        text = kGiveAwayText;
        profile.ChangeMood(kGiveAwayMood * float(giveAways_));
    } else if (overcharged_) {
        text = kOverchargedText;
    } else if (gaveUp_) {
        text = kGaveUpText;
        profile.ChangeMood(kLostMood);
    } else if (!served_) {
        text = kNotServedText;
        profile.ChangeMood(kLostMood);
    } else {
        text = RatingText();
        TextKey priceText{};
        float priceMood = 0.0f;
        if (PriceVerdict(shop, &priceText, &priceMood)) {
            text = priceText;
            profile.ChangeMood(priceMood);
        }
    }

    const float mood = profile.GetMood();
    comment.kind = MoodClass(mood);
    if (text != TextKey{}) comment.text = Unicode::GetText(text);
    shop->IncrementCounter(comment.kind);
    if (comment.kind != kNeutral)
        shop->AddReputation((mood - profile.GetMoodAtArrival()) * kReputationShare);
    shop->AddEvent(std::move(comment));
}

// The rating farthest from its start speaks, the first of equals; none when
// every rating is at its start. Ratings are 32-bit, their squares 64-bit.
TextKey Customer::RatingText() const {
    int32_t loudest = -1;
    int64_t largest = 0;
    for (int32_t i = 0; i < kRatingCount; ++i) {
        const int64_t d = int64_t(ratings_[i]) - kRatingStart;
        if (d * d > largest) {
            largest = d * d;
            loudest = i;
        }
    }
    if (loudest < 0) return TextKey{};
    RatingTexts texts = kRatingTexts[loudest];
    if (loudest == kRatingExposure && visitProfile_->GetExposurePref() == kLovesExposure)
        texts = kExposureLoverTexts;
    return ratings_[loudest] > kRatingStart ? texts.above : texts.below;
}

// False when the price says nothing: no product, no base price, no shop
// price, or a mark-up within the tolerance + 100.
bool Customer::PriceVerdict(const Shop* shop, TextKey* text, float* moodChange) const {
    if (orderedProduct_ < 0) return false;
    const ProductDef* product = GetProductDef(orderedProduct_);
    const int32_t price = shop->GetProductPrice(orderedProduct_);
    if (!product || product->GetBasePrice() <= 0 || price == -1) return false;
    const float base = float(product->GetBasePrice());
    const float markUp = (float(price) - base) * 100.0f / base;
    const float tolerance =
        float(Tolerance(visitProfile_->GetDistrictPref(), shop->GetReputation()));
    for (const PriceBand& band : kPriceBands) {
        const float from = tolerance + band.from;
        if (band.fromIncluded ? markUp < from : markUp <= from) continue;
        *text = band.text;
        *moodChange = band.mood;
        return true;
    }
    return false;
}

void Customer::Overcharge(float moodChange) {
    if (visitProfile_) visitProfile_->ChangeMood(moodChange);
    overcharged_ = 1;
}
