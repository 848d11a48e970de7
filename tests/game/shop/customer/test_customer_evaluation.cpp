// The verdict of a leaving customer: the comment's text, the mood it costs,
// the class it counts in and the reputation it moves.

#include <climits>
#include <string>

#include "tests/game/shop/customer/customer_fixture.h"
#include "tests/support/model/shop_situations.h"
#include "tests/support/shop/customer_test_seam.h"

namespace shop_test {
namespace {

// Judges one served customer over and over and checks the event that each evaluation adds to the
// shop's log. SetUp prices his product at its base, so the price says nothing until a case changes
// it. A case first calls Reset, then sets its own inputs and last calls Judge; a later Reset would
// wipe the flags and ratings just set. The cases cover the rank of the reasons, the choice among
// ratings, the price bands, and the mood classes with their effect on reputation.
class CustomerEvaluationTest : public CustomerTest {
protected:
    static constexpr int kBasePrice = 200;

    void SetUp() override {
        CustomerTest::SetUp();
        std::vector<int> ids;
        // The cases expect these ids written out as digits, so each loaded text must read as its
        // own number.
        for (int id = 5894; id <= 5913; ++id) ids.push_back(id);
        LoadTexts(ids);
        GetProductDef(kFood)->price = kBasePrice;
        shop->SetProductPrice(kFood, kBasePrice);
        model_kit::ReachReputation(*shop, 50.0f);
        c = Request();
        ASSERT_NE(c, nullptr);
        CustomerTestSeam::HasChosen(*c, kFood);
        CustomerTestSeam::Served(*c, true);
    }

    // The comment text of one evaluation, "" for none, and the mood it left.
    std::string Judge(float* mood = nullptr) {
        const size_t before = shop->GetEventLog().size();
        c->EvaluateVisit();
        // An event is due even when no reason speaks, so an empty text is a verdict too and the
        // last entry belongs to this evaluation.
        EXPECT_EQ(shop->GetEventLog().size(), before + 1);
        if (mood) *mood = c->VisitProfile()->GetMood();
        const std::u16string& text = shop->GetEventLog().back().text;
        return std::string(text.begin(), text.end());
    }
    // The mood at arrival stays 150 whatever mood is passed, so the argument also sets how far the
    // reputation moves. The product, its prices, the preferences and the shop's reputation are not
    // restored here.
    void Reset(float mood = 150.0f) {
        c->VisitProfile()->SetMood(mood);
        c->VisitProfile()->SetMoodAtArrival(150.0f);
        c->ReceiveGiveAways(0);
        CustomerTestSeam::ChargedTooMuch(*c, false);
        CustomerTestSeam::GaveUp(*c, false);
        CustomerTestSeam::Served(*c, true);
        CustomerTestSeam::NotRatedYet(*c);
    }

    Patron* c = nullptr;
};

TEST_F(CustomerEvaluationTest, TheFirstMatchingReasonSpeaks) {
    struct Case {
        int giveAways;
        int overcharged;
        int gaveUp;
        int served;
        const char* text;
        float mood;
    };
    // Each row drops the highest reason of the row before, except the fourth, which shows that
    // giving up outranks even a served order. From a mood of 150, two give-aways end at 250, while
    // giving up or going unserved ends at 0.
    const Case cases[] = {
        {2, 1, 1, 0, "5894", 250.0f}, {0, 1, 1, 0, "5895", 150.0f}, {0, 0, 1, 0, "5896", 0.0f},
        {0, 0, 1, 1, "5896", 0.0f},   {0, 0, 0, 0, "5897", 0.0f},   {0, 0, 0, 1, "", 150.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        Reset();
        c->ReceiveGiveAways(k.giveAways);
        CustomerTestSeam::ChargedTooMuch(*c, k.overcharged != 0);
        CustomerTestSeam::GaveUp(*c, k.gaveUp != 0);
        CustomerTestSeam::Served(*c, k.served != 0);
        CustomerTestSeam::RatedAs(*c, kRatingService, 30);  // would speak if reached
        // 16 is the neutral rating, so the last row has nothing left to say.
        if (k.text[0] == '\0') CustomerTestSeam::RatedAs(*c, kRatingService, 16);
        float mood = 0.0f;
        EXPECT_EQ(Judge(&mood), k.text);
        EXPECT_FLOAT_EQ(mood, k.mood);
    }
}

// The rating farthest from 16 speaks, the first of equals; squares are
// compared in 64 bits.
TEST_F(CustomerEvaluationTest, TheLoudestRatingGivesTheText) {
    struct Case {
        int32_t ratings[kRatingCount];
        int exposurePref;
        const char* text;
    };
    // Ratings of 12 and 20 are both 4 away from 16, so the first speaks. For 16 - 50000 the square
    // is 2,500,000,000, past the 32-bit signed limit of 2,147,483,647; wrapped, it would lose to
    // 40000 squared, 1,600,000,000.
    const Case cases[] = {
        {{17, 16, 16, 16, 16, 16}, 0, "5908"},
        {{15, 16, 16, 16, 16, 16}, 0, "5909"},
        {{16, 20, 16, 16, 16, 16}, 0, "5904"},
        {{16, 12, 16, 16, 16, 16}, 0, "5905"},
        {{16, 16, 24, 16, 16, 16}, 0, "5901"},
        {{16, 16, 8, 16, 16, 16}, 0, "5903"},
        {{16, 16, 24, 16, 16, 16}, 5, "5900"},
        {{16, 16, 8, 16, 16, 16}, 5, "5902"},
        {{16, 16, 16, 20, 16, 16}, 0, "5906"},
        {{16, 16, 16, 13, 16, 16}, 0, "5907"},
        {{16, 16, 16, 16, 22, 16}, 0, "5898"},
        {{16, 16, 16, 16, 10, 16}, 0, "5899"},
        {{12, 20, 16, 16, 16, 16}, 0, "5909"},
        {{14, 16, 16, 16, 10, 16}, 0, "5899"},
        {{16 - 50000, 16 + 40000, 16, 16, 16, 16}, 0, "5909"},
        {{INT_MIN + 16, 16, INT_MAX, 16, 16, 16}, 0, "5909"},
        {{16, 16, 16, 16, 16, 16}, 0, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::PrintToString(k.ratings));
        Reset();
        CustomerTestSeam::RatedAs(*c, k.ratings);
        // Reset leaves this preference alone, so every row sets it; it picks between two texts for
        // the third rating.
        c->VisitProfile()->exposurePref = uint8_t(k.exposurePref);
        EXPECT_EQ(Judge(), k.text);
    }
}

// Mark-up bands over the tolerance t, which a reputation above 100 raises
// by price class (whole numbers); without a base price or a shop price the
// price says nothing.
TEST_F(CustomerEvaluationTest, ThePriceCheckReplacesTheRatingText) {
    struct Case {
        int price;
        float reputation;
        int priceClass;
        const char* text;
        float moodChange;
    };
    // With a base of 200 and reputation 50, 400 is a mark-up of 100% and passes, while 401 is
    // over. The bands then change at 500, at 600 and just above 700. At reputation 150 and class
    // 3, 464 (132%) passes and 465 (132.5%) does not.
    const Case cases[] = {
        {400, 50.0f, 0, "5904", 0.0f},     {401, 50.0f, 0, "5910", -50.0f},
        {500, 50.0f, 0, "5911", -100.0f},  {599, 50.0f, 0, "5911", -100.0f},
        {600, 50.0f, 0, "5912", -200.0f},  {700, 50.0f, 0, "5912", -200.0f},
        {701, 50.0f, 0, "5913", -250.0f},  {700, 200.0f, 0, "5904", 0.0f},
        {760, 200.0f, 1, "5912", -200.0f}, {760, 200.0f, 2, "5910", -50.0f},
        {465, 150.0f, 3, "5910", -50.0f},  {464, 150.0f, 3, "5904", 0.0f},
        {465, 100.0f, 5, "5910", -50.0f},  {1000, 200.0f, 6, "5913", -250.0f},
        {-1, 50.0f, 0, "5904", 0.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message()
                     << k.price << " rep " << k.reputation << " class " << k.priceClass);
        // Starting at 280 keeps the largest cut visible: 280 - 250 leaves 30, clear of zero.
        Reset(280.0f);
        CustomerTestSeam::RatedAs(*c, kRatingService, 20);
        c->VisitProfile()->districtPref = uint8_t(k.priceClass);
        // The previous row's verdict may have moved the reputation, which feeds the tolerance, so
        // it is set anew before judging.
        model_kit::ReachReputation(*shop, k.reputation);
        // -1 is also what the shop answers for a product it holds no price of.
        shop->SetProductPrice(kFood, k.price);
        float mood = 0.0f;
        EXPECT_EQ(Judge(&mood), k.text);
        EXPECT_FLOAT_EQ(mood, 280.0f + k.moodChange);
    }
    // Clears the rating of 20 as well, so a silent price check leaves an empty text instead of
    // 5904.
    Reset();
    shop->SetProductPrice(kFood, 2000);
    GetProductDef(kFood)->price = 0;
    EXPECT_EQ(Judge(), "");
}

// Mood x 0.0033333334 against 0.33 and 0.66 in single precision; the
// neutral class leaves the reputation alone.
TEST_F(CustomerEvaluationTest, MoodClassesCountAndMoveTheReputation) {
    struct Case {
        float mood;
        int kind;
        float reputation;
    };
    // 99 and 198 land on the limits 0.33 and 0.66 and still fall in the lower class. The
    // reputation moves by a hundredth of the mood's change since arrival: (99 - 150) x 0.01 takes
    // 50 to 49.49.
    const Case cases[] = {
        {99.0f, 2, 49.49f}, {100.0f, 1, 50.0f}, {198.0f, 1, 50.0f}, {199.0f, 0, 50.49f}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.mood);
        Reset(k.mood);
        model_kit::ReachReputation(*shop, 50.0f);
        // Two rows share the neutral class and the counters add up across rows, so only the
        // increase is checked.
        const int counted = shop->GetCounter(k.kind);
        EXPECT_EQ(Judge(), "");
        EXPECT_EQ(shop->GetEventLog().back().kind, k.kind);
        EXPECT_EQ(shop->GetEventLog().back().value, shop->GetViewIndex());
        EXPECT_EQ(shop->GetCounter(k.kind), counted + 1);
        EXPECT_FLOAT_EQ(shop->GetReputation(), k.reputation);
    }
    // One for each of the four rows, the neutral ones included.
    EXPECT_EQ(shop->GetDayCount(), 4);
}

}  // namespace
}  // namespace shop_test
