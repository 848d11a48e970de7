// How a customer rates the girl who greets it: her clothes' exposure against
// what it and the shop's district like, her outfit's style, her charisma and
// her morale.

#include "tests/game/shop/customer/customer_fixture.h"
#include "tests/support/shop/actor_test_seam.h"
#include "tests/support/shop/customer_test_seam.h"
#include "tests/support/shop/worker_test_seam.h"
#include "tests/support/shop_site_test_seam.h"

namespace shop_test {
namespace {

class StaffRatingTest : public CustomerTest {
protected:
    static constexpr int kClothes = 1;
    static constexpr int kShoes = 2;
    static constexpr int kIgnored = 26;

    void SetUp() override {
        CustomerTest::SetUp();
        ASSERT_GT(GetGameTables().accessories.size(), size_t(kIgnored));
        for (int id : {kClothes, kShoes, kIgnored}) {
            AccessoryDef& item = *GetAccessoryDef(int16_t(id));
            item.exposure = 0;
            item.style = 0;
        }
    }

    // Mood and ratings after the greeting of a fresh customer.
    Patron* Greeted(int exposurePref, int stylePref) {
        WorkerTestSeam::PutInState(*girl, WorkerState::IdleAtPost);
        WorkerTestSeam::FreeOfCustomer(*girl);
        Patron* c = Request();
        if (!c) return nullptr;
        c->VisitProfile()->exposurePref = uint8_t(exposurePref);
        c->VisitProfile()->stylePref = uint8_t(stylePref);
        if (!TickUntil([&] { return CustomerTestSeam::Greeted(*c); }, 20.0f)) return nullptr;
        return c;
    }
    void Done(Patron* c) {
        c->LeaveServePointQueue();
        ActorTestSeam::PutInState(*c, CustomerState::Gone);
        Tick();
    }
    static GirlDef& Record() { return *GetGirlDef(kGirl); }
    void SetSiteKind(int kind) {
        ShopSiteTestSeam::OfType(*GetGame().company->GetCity()->GetSites().at(0), kind);
    }
};

// d = |exposure / 20 - p|, p shifted by the site's kind: d <= 1 pleases,
// d > 2 displeases, 2 says nothing. Item 26 is never looked at.
TEST_F(StaffRatingTest, ClothesExposureAgainstTheLikedExposure) {
    struct Case {
        int item;
        int exposure;
        int kind;
        float mood;
        int rating;
    };
    const Case cases[] = {
        {kClothes, 40, 0, 50.0f, 24},  {kClothes, 60, 0, 50.0f, 24}, {kClothes, 80, 0, 0.0f, 16},
        {kClothes, 100, 0, -50.0f, 8}, {kClothes, 0, 0, 0.0f, 16},   {kClothes, 0, 2, 50.0f, 24},
        {kClothes, 0, 6, 50.0f, 24},   {kClothes, 80, 4, 50.0f, 24}, {kClothes, 100, 3, 0.0f, 16},
        {kIgnored, 100, 0, 0.0f, 16},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message()
                     << k.item << " exposure " << k.exposure << " kind " << k.kind);
        GetAccessoryDef(int16_t(k.item))->exposure = k.exposure;
        Record().outfit = {{kOutfitSlotClothes, k.item}};
        SetSiteKind(k.kind);
        // Style 0 / 20 against a preference of 2: d = -2 says nothing.
        Patron* c = Greeted(2, 2);
        ASSERT_NE(c, nullptr);
        EXPECT_FLOAT_EQ(c->VisitProfile()->GetMood(), 150.0f + k.mood);
        EXPECT_EQ(c->Rating(kRatingExposure), k.rating);
        EXPECT_EQ(c->Rating(kRatingStyle), 16);
        Done(c);
    }
}

// The style is the whole outfit's mean, in whole numbers, less the
// preference: beyond 2 it costs the difference itself.
TEST_F(StaffRatingTest, OutfitStyleAgainstThePreference) {
    struct Case {
        int clothesStyle;
        int shoesStyle;
        int preference;
        float mood;
        int rating;
    };
    const Case cases[] = {
        {20, 20, 0, 50.0f, 20},  {20, 59, 1, 50.0f, 20}, {40, 40, 0, 0.0f, 16},
        {60, 60, 0, -50.0f, 13}, {0, 0, 3, -50.0f, 19},  {100, 100, 1, -50.0f, 12},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message()
                     << k.clothesStyle << "/" << k.shoesStyle << " pref " << k.preference);
        GetAccessoryDef(kClothes)->style = int8_t(k.clothesStyle);
        GetAccessoryDef(kShoes)->style = int8_t(k.shoesStyle);
        // Exposure 40 against a liked 0 (kind 0): d = 2 says nothing.
        GetAccessoryDef(kClothes)->exposure = 40;
        Record().outfit = {{kOutfitSlotClothes, kClothes}, {kOutfitSlotShoes, kShoes}};
        SetSiteKind(0);
        Patron* c = Greeted(0, k.preference);
        ASSERT_NE(c, nullptr);
        EXPECT_FLOAT_EQ(c->VisitProfile()->GetMood(), 150.0f + k.mood);
        EXPECT_EQ(c->Rating(kRatingStyle), k.rating);
        EXPECT_EQ(c->Rating(kRatingExposure), 16);
        Done(c);
    }
}

// Exactly 150 changes neither the mood nor the morale rating; charisma
// counts 0.3 a point with its bonus; a rise of 60 makes the girl liked.
TEST_F(StaffRatingTest, MoraleAndCharisma) {
    struct Case {
        float morale;
        uint32_t charisma;
        uint32_t bonus;
        float mood;
        int rating;
        bool liked;
    };
    const Case cases[] = {
        {75.0f, 0, 0, -20.0f, 10, false},    {75.5f, 0, 0, -10.0f, 14, false},
        {150.0f, 0, 0, 0.0f, 16, false},     {150.5f, 0, 0, 10.0f, 18, false},
        {225.0f, 0, 0, 10.0f, 18, false},    {225.5f, 0, 0, 20.0f, 22, false},
        {150.0f, 100, 20, 36.0f, 16, false}, {225.5f, 100, 34, 60.2f, 22, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "morale " << k.morale << " charisma " << k.charisma);
        Record().outfit.clear();
        Record().morale = k.morale;
        Record().stats[kStatCharisma] = k.charisma;
        Record().bonuses[kStatCharisma] = k.bonus;
        Patron* c = Greeted(0, 0);
        ASSERT_NE(c, nullptr);
        EXPECT_NEAR(c->VisitProfile()->GetMood(), 150.0f + k.mood, 1e-3f);
        EXPECT_EQ(c->Rating(kRatingMorale), k.rating);
        EXPECT_EQ(c->LikesStaff(), k.liked ? 1 : 0);
        Done(c);
    }
}

// General staff at the counter are not rated.
TEST_F(StaffRatingTest, GeneralStaffAreNotRated) {
    Record().morale = 300.0f;
    point->Release(girl);
    auto* member = new GeneralStaff;
    WorkerTestSeam::PutInState(*member, WorkerState::IdleAtPost);
    scene->Staff().Add(member);
    ASSERT_TRUE(member->BindModel(GetShopProcess().customerModels.customersFile,
                                  GetShopProcess().customerModels.modelGroupByType.at(0)));
    point->Take();
    point->Post(member);
    Patron* c = Request();
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(TickUntil([&] { return CustomerTestSeam::Greeted(*c); }, 20.0f));
    EXPECT_EQ(member->ServedCustomer(), c);
    EXPECT_EQ(c->VisitProfile()->GetMood(), 150.0f);
    EXPECT_EQ(c->Rating(kRatingMorale), 16);
    EXPECT_FALSE(c->LikesStaff());
}

}  // namespace
}  // namespace shop_test
