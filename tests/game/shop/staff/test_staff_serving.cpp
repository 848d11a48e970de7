// Serving a customer end to end on the tick: the hand-over with the bag,
// the appliance used, and the till.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "framework/app/sound_instance.h"
#include "framework/app/sound_interfaces.h"
#include "framework/app/sound_manager.h"
#include "platform/dsound/dsound_test.h"
#include "tests/game/shop/staff/staff_fixture.h"
#include "tests/support/model/shop_situations.h"
#include "tests/support/shop/customer_test_seam.h"

namespace shop_test {
namespace {

// Serves customers by ticking the shop, with a real sound manager for tests that ask for one
// through StartSound. TearDown undoes the sound set-up only if it was made, so tests without sound
// need no special care.
class StaffServingTest : public StaffTest {
protected:
    void TearDown() override {
        if (sound) {
            // The order matters: the scene lets go of its sounds while the manager still exists,
            // the global pointer is put back before the manager is destroyed, and the device
            // set-up is dropped last. The base TearDown follows because the scene is still used
            // here.
            scene->Sounds().ReleaseAll();
            gSoundInterface = savedSound;
            sound.reset();
            dsound::DirectSound_SetTestSetup(nullptr);
        }
        StaffTest::TearDown();
    }
    // The sound manager on a device mixed by hand.
    void StartSound() {
        const dsound::DirectSoundTestSetup manual{false, true};
        dsound::DirectSound_SetTestSetup(&manual);
        sound = std::make_unique<SoundManager>();
        ASSERT_TRUE(sound->Open(nullptr));
        savedSound = gSoundInterface;
        // From here on the game's sound calls reach the test's manager. The earlier pointer was
        // saved first so that TearDown can put it back.
        gSoundInterface = sound.get();
    }

    // Ticks until the customer is served; false when the time runs out.
    bool Serve(Patron* customer) {
        // The limit is in simulated seconds, so a customer who is never served ends the test as a
        // failure and not as an endless loop.
        return TickUntil([&] { return customer->IsServed(); }, 120.0f);
    }
    // Height is left out so that only the approach across the floor counts, whatever the bag does
    // vertically on its way.
    static float Horizontal(const RwVec3& a, const RwVec3& b) {
        return std::hypot(a.x - b.x, a.z - b.z);
    }

    // A non-null pointer also tells TearDown that StartSound ran.
    std::unique_ptr<SoundManager> sound;
    SoundInterface* savedSound = nullptr;
};

// Made in the hand on the hand-over's second frame, let go at half time,
// gliding toward the customer and given to the customer at its end.
TEST_F(StaffServingTest, ATakeAwayBagIsMadeLetGoGlidesAndIsGiven) {
    FillChairs();
    Patron* customer = Request(kCounterOnly);
    ASSERT_NE(customer, nullptr);
    // The pointer serves as the bag's identity: the very clump made in the member's hand must be
    // the one the customer holds at the end.
    const RpClump* made = nullptr;
    int madeOnFrame = 0;
    bool madeInHand = false;
    float timerAtRelease = -1.0f;
    std::vector<float> gaps;  // bag to customer while gliding
    for (float t = 0.0f; t < 120.0f && !(made && customer->Bag() == made); t += kStep) {
        Tick();
        // The first tick that shows a bag is recorded once. A parent on its frame means it is
        // attached to something, here the hand.
        if (member->Bag().Clump() && !made) {
            made = member->Bag().Clump();
            madeOnFrame = member->HandOver().Frames();
            madeInHand = made->xform->parent != nullptr;
        }
        // A bag that the member still owns but whose frame has no parent has been let go and is
        // gliding. The timer is read only on the first such tick, with -1 standing for not yet.
        if (made && member->Bag().Clump() == made && !made->xform->parent) {
            if (timerAtRelease < 0.0f) timerAtRelease = member->HandOver().TimeLeft();
            gaps.push_back(
                Horizontal(RwXform_GetWorldMatrix(made->xform)->pos, customer->Position()));
        }
    }
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(madeOnFrame, 2);
    EXPECT_TRUE(madeInHand);
    const float handOver = member->GetAnimDuration("retrieveorder");
    EXPECT_GE(timerAtRelease, 0.0f);
    // TimeLeft counts down, so a value below half the length means that half time has just been
    // passed. For a hand-over of 2 s the release would be seen with a little under 1 s left.
    EXPECT_LT(timerAtRelease, 0.5f * handOver);
    // Two samples are the least that can show the bag coming closer between the first and the
    // last.
    ASSERT_GE(gaps.size(), 2u);
    EXPECT_LT(gaps.back(), gaps.front());
    EXPECT_EQ(customer->Bag(), made);
    EXPECT_EQ(member->Bag().Clump(), nullptr);
}

TEST_F(StaffServingTest, TheTillSellsAtThePriceOrTheFixedOneWithAPopupAndAScore) {
    struct Case {
        bool fixedPrice;
        int32_t price;
    };
    const int32_t listed = shop->GetProductPrice(kCounterOnly);
    const Case cases[] = {{false, listed}, {true, 10000}};
    Company& company = *GetGame().company;
    // A product not sold yet has no entry in the sales map and counts as 0. The search through
    // find also avoids adding an entry by looking.
    const auto sold = [&] {
        const auto it = shop->GetSales().find(kCounterOnly);
        return it == shop->GetSales().end() ? 0 : it->second;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixedPrice);
        Patron* customer = Request(kCounterOnly);
        ASSERT_NE(customer, nullptr);
        customer->VisitProfile()->fixedPrice = c.fixedPrice ? 1 : 0;
        // Cash, takings and sales carry over from one case to the next, so each is read before
        // serving and compared as a difference.
        const int32_t cash = company.GetBookedCash();
        const int32_t takings = shop->GetTakingsToday();
        const int32_t made = sold();
        // Old popups are cleared so that exactly one, with this customer's price, is left to
        // check.
        GameServices_Setup().moneyPopups.clear();
        ASSERT_TRUE(Serve(customer));
        EXPECT_EQ(company.GetBookedCash(), cash + c.price);
        EXPECT_EQ(shop->GetTakingsToday(), takings + c.price);
        EXPECT_EQ(sold(), made + 1);
        ASSERT_EQ(GameServices_Setup().moneyPopups.size(), 1u);
        EXPECT_EQ(GameServices_Setup().moneyPopups[0].amount, c.price);
        ASSERT_NE(point->ServeLocator(), nullptr);
        EXPECT_EQ(GameServices_Setup().moneyPopups[0].position.x, point->ServeLocator()->pos.x);
        EXPECT_EQ(GameServices_Setup().moneyPopups[0].position.z, point->ServeLocator()->pos.z);
        // The score of a clean appliance and a cook of no skill.
        EXPECT_EQ(customer->ServiceScore(), 10);
        // The customer counts as served before the member has finished. Waiting for the idle state
        // with no served customer left keeps the end of this sale out of the next case.
        TickUntil(
            [&] { return member->State() == WorkerState::IdleAtPost && !member->ServedCustomer(); },
            60.0f);
    }
}

// Fetched from its appliance: the appliance sounds, gets dirtier and worn,
// and is free again, or broken once worn out; the counter's own (type 0)
// is only free again.
TEST_F(StaffServingTest, AFetchDirtiesAndWearsTheAppliance) {
    struct Case {
        int product;
        int32_t damageBefore;
        float dirtAfter;
        int32_t damageAfter;
        int32_t slotAfter;
    };
    // One fetch adds 1 to the damage: 0 becomes 1 and the slot is free again, while 359 becomes
    // 360 and the slot ends in state 3. Both rows expect a dirt of 0.05 and not 0.05 and then
    // 0.10, so each must start with a clean slot.
    const Case cases[] = {{kFetched, 0, 0.05f, 1, SlotState::Installed},
                          {kFetched, 359, 0.05f, 360, 3},
                          {kFetchedAtZero, 0, 0.0f, 0, SlotState::Installed}};
    StartSound();
    for (const int product : {kFetched, kFetchedAtZero})
        FirstFacility(product)->audiopath = "MenuSounds/SelectedBeep";
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.product << " " << c.damageBefore);
        const size_t type = size_t(FirstFacility(c.product)->type);
        // Counts the entries with the appliances' sound in the scene's list of playing sounds. The
        // count is taken before and after serving, and only the growth by one matters.
        const auto beeps = [&] {
            return std::count_if(scene->Sounds().Playing().begin(), scene->Sounds().Playing().end(),
                                 [](const SceneSound& s) {
                                     return std::string(s.sound->GetName()) ==
                                            "MenuSounds/SelectedBeep";
                                 });
        };
        // The entrance doors sound too.
        const auto sounds = beeps();
        model_kit::WearSlot(*shop, int32_t(type), c.damageBefore);
        // Installing comes after wearing, so the slot starts out free whatever the case before did
        // to it.
        shop->InstallSlot(int32_t(type));
        Patron* customer = Request(c.product);
        ASSERT_NE(customer, nullptr);
        bool inUse = false;
        ASSERT_TRUE(TickUntil(
            [&] {
                // The slot is in use only for part of the visit and has been given back by the
                // time the customer is served, so the state is watched on every tick and
                // remembered.
                inUse = inUse || shop->GetSlotState(type) == SlotState::InUse;
                return customer->IsServed();
            },
            120.0f));
        EXPECT_TRUE(inUse);
        EXPECT_EQ(beeps(), sounds + 1);
        EXPECT_FLOAT_EQ(shop->GetSlotDirt(type), c.dirtAfter);
        EXPECT_EQ(shop->GetSlotDamage(type), c.damageAfter);
        EXPECT_EQ(shop->GetSlotState(type), c.slotAfter);
        TickUntil(
            [&] { return member->State() == WorkerState::IdleAtPost && !member->ServedCustomer(); },
            60.0f);
    }
}

// The number per customer comes from the pool only when the pool holds it
// whole; a stored number outside 0 to 2 gives none; the pool stops at 0.
TEST_F(StaffServingTest, GiveAwaysAreAllOrNothingAndNeverOverdrawThePool) {
    // The using declaration opens a member that is not public for this test. It is called without
    // an object, so it has to stay static.
    struct Exposed : GeneralStaff {
        using Worker::TakeGiveAways;
    };
    struct Case {
        int32_t pool;
        int32_t each;
        int32_t given;
        int32_t poolAfter;
    };
    // With 5 in the pool and 2 each, 2 are given and 3 stay. With 1 in the pool and 2 each,
    // nothing is given and the 1 stays. A pool of -4 gives nothing and is brought up to 0, even
    // with 0 each.
    const Case cases[] = {{5, 2, 2, 3},  {1, 2, 0, 1}, {2, 1, 1, 1}, {0, 0, 0, 0},
                          {3, -1, 0, 3}, {3, 3, 0, 3}, {-4, 0, 0, 0}};
    Company& company = *GetGame().company;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pool << " " << c.each);
        company.ResetDon();
        company.BuyGiveAways(c.pool, 0);
        company.ChooseGiveAwaysEach(c.each);
        EXPECT_EQ(Exposed::TakeGiveAways(&company), c.given);
        EXPECT_EQ(company.GetGiveAwaysLeft(), c.poolAfter);
    }
    // Without a company there is no pool to take from, and the answer is 0.
    EXPECT_EQ(Exposed::TakeGiveAways(nullptr), 0);

    company.ResetDon();
    company.BuyGiveAways(4, 0);
    company.ChooseGiveAwaysEach(2);
    // The same rule seen through a whole visit: of 4 in the pool the customer receives 2, and 2
    // are left.
    Patron* customer = Request(kCounterOnly);
    ASSERT_NE(customer, nullptr);
    ASSERT_TRUE(TickUntil([&] { return customer->IsServed(); }, 120.0f));
    EXPECT_EQ(customer->GiveAwaysReceived(), 2);
    EXPECT_EQ(company.GetGiveAwaysLeft(), 2);
}

}  // namespace
}  // namespace shop_test
