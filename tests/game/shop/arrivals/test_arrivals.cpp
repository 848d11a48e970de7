#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include "game/fakes/fake_characters.h"
#include "game/model/product_def.h"
#include "game/model/shop.h"
#include "game/model/table_records.h"
#include "tests/game/shop/arrivals/arrival_fixture.h"
#include "tests/support/model/shop_situations.h"
#include "tests/support/shop/actor_test_seam.h"
#include "tools/mkdata/game_table_files.h"

namespace shop_test {
namespace {

using ArrivalsTest = ArrivalTest;

// Every way through a request leaves the flag clear; only a request made
// while one runs is refused, and it leaves the running one's flag alone.
TEST_F(ArrivalsTest, ARequestClearsItsFlagOnEveryPathAndOnlyARunningOneRefuses) {
    struct Case {
        const char* path;
        std::function<void()> prepare;
        bool spawns;
    };
    // Each case's cause also holds in the ones after it.
    const Case cases[] = {
        {"spawned", [] {}, true},
        {"no entrance", [this] { scene->Grids().ClearEntrances(); }, false},
        {"a folder for a model",
         [] {
             for (auto& entry : CustomerTable()) entry.second->modelPath = "Customers/Models/";
         },
         false},
        {"no type in the table", [] { CustomerTable().clear(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        c.prepare();
        const size_t before = scene->Customers().All().size();
        // An earlier answer the request must not leave behind.
        Patron* out = scene->Customers().All().empty() ? nullptr : scene->Customers().All().front();
        EXPECT_TRUE(scene->RequestCustomer(0, point, &out, nullptr));
        EXPECT_EQ(process().requestInProgress, 0);
        EXPECT_EQ(scene->Customers().All().size(), before + (c.spawns ? 1 : 0));
        EXPECT_EQ(out, c.spawns ? scene->Customers().All().back() : nullptr);
    }
    process().requestInProgress = 1;
    Patron* out = nullptr;
    EXPECT_FALSE(scene->RequestCustomer(0, point, &out, nullptr));
    EXPECT_EQ(process().requestInProgress, 1);
    EXPECT_EQ(out, nullptr);
    process().requestInProgress = 0;
    // The model's call is the same request.
    ShopSimulation& simulation = *scene;
    process().requestInProgress = 1;
    EXPECT_FALSE(simulation.RequestCustomer(7, point));
    process().requestInProgress = 0;
}

// A type already inside is not chosen again until all sixteen are in.
TEST_F(ArrivalsTest, ANewCustomerTakesATypeNotInsideUntilAllSixteenAreIn) {
    ASSERT_EQ(CustomerTable().size(), size_t(kMkdataCustomerCount));
    std::set<int> inside;
    for (int n = 0; n < 16; ++n) {
        Patron* customer = Request();
        ASSERT_NE(customer, nullptr);
        const int type = customer->VisitProfile()->GetType();
        EXPECT_EQ(inside.count(type), 0u) << "request " << n;
        inside.insert(type);
    }
    EXPECT_EQ(inside.size(), 16u);
    // With all sixteen in, any type comes again.
    std::set<int> again;
    for (int n = 0; n < 8; ++n) {
        Patron* customer = Request();
        ASSERT_NE(customer, nullptr);
        EXPECT_LT(customer->VisitProfile()->GetType(), 16);
        again.insert(customer->VisitProfile()->GetType());
    }
    EXPECT_GT(again.size(), 1u);
}

TEST_F(ArrivalsTest, TheVisitProfileIsACopyWithTheLevelsMoodAndTheNumberedName) {
    // Free the test from plants.
    model_kit::EmptyEverySlot(*scene->GetShop());
    const int32_t serial = NextCustomerSerial() + 1;
    Patron* customer = Request();
    ASSERT_NE(customer, nullptr);
    const CustomerProfile& visit = *customer->VisitProfile();
    const CustomerProfile& record = *CustomerTable().at(visit.GetType());
    EXPECT_NE(&visit, &record);
    EXPECT_EQ(visit.GetSerial(), serial);
    EXPECT_EQ(record.GetSerial(), -1);
    EXPECT_EQ(visit.GetMood(), record.GetMoralePred() * 60.0f);
    EXPECT_EQ(visit.GetMoodAtArrival(), visit.GetMood());
    const std::string digits = std::to_string(serial);
    EXPECT_EQ(visit.GetName(), record.GetName() + std::u16string(digits.begin(), digits.end()));
    EXPECT_EQ(visit.GetModelPath(), record.GetModelPath());
    ASSERT_FALSE(record.GetFavourites().empty());
    EXPECT_EQ(visit.GetFavourites(), record.GetFavourites());
    EXPECT_NE(visit.GetFavourites().data(), record.GetFavourites().data());
    // Changing the copy leaves the table as it was.
    customer->VisitProfile()->AddFavourite(99);
    customer->VisitProfile()->SetFlag(5);
    customer->VisitProfile()->sounds[0] += "x";
    EXPECT_EQ(record.GetFavourites().size() + 1, visit.GetFavourites().size());
    EXPECT_EQ(record.flags.count(5), 0u);
    EXPECT_NE(record.sounds[0], visit.sounds[0]);
    EXPECT_EQ(visit.fixedPrice, 0);
}

// Facilities whose name holds "plant" raise a new customer's mood by 30
// each, up to 300.
TEST_F(ArrivalsTest, InstalledPlantsRaiseTheMoodUpTo300) {
    const int* plantSlots = kMkdataPlantTypes;
    struct Case {
        int moralePred;
        int plants;
        bool installed;
        float mood;
    };
    for (const Case c : {Case{1, 3, true, 150.0f}, Case{4, 3, true, 300.0f},
                         Case{2, 3, false, 120.0f}, Case{2, 1, true, 150.0f}}) {
        SCOPED_TRACE(testing::Message() << c.moralePred << " " << c.plants << c.installed);
        model_kit::EmptyEverySlot(*scene->GetShop());
        if (c.installed)
            for (int i = 0; i < c.plants; ++i) scene->GetShop()->InstallSlot(plantSlots[i]);
        for (auto& entry : CustomerTable())
            entry.second->moralePred = static_cast<uint8_t>(c.moralePred);
        Patron* customer = Request();
        ASSERT_NE(customer, nullptr);
        EXPECT_EQ(customer->VisitProfile()->GetMood(), c.mood);
        EXPECT_EQ(customer->VisitProfile()->GetMoodAtArrival(), c.moralePred * 60.0f);
    }
}

// Customers whose walk ends in leaving (13) or gone (16) are not counted.
TEST_F(ArrivalsTest, TheActiveCountSkipsCustomersWalkingOut) {
    struct Case {
        int stateAfterWalk;
        int counted;
    };
    int expected = 0;
    for (const Case c : {Case{0, 1}, Case{13, 0}, Case{3, 1}, Case{16, 0}, Case{30, 1}}) {
        auto* customer = new FakePatron();
        ActorTestSeam::BoundFor(*customer, c.stateAfterWalk);
        scene->Customers().Add(customer);
        expected += c.counted;
        EXPECT_EQ(scene->CountActiveCustomers(), expected) << c.stateAfterWalk;
    }
}

// Only products of the shop's level or below are chosen, and each of them
// can be; none at all answers -1.
TEST_F(ArrivalsTest, ARandomProductNeverExceedsTheShopsLevel) {
    const auto& products = GetGameTables().products;
    for (const int level : {1, 2}) {
        SCOPED_TRACE(level);
        scene->GetShop()->SetLevel(level);
        std::set<int> allowed;
        for (const auto& entry : products)
            if (entry.second->GetLevel() <= level) allowed.insert(entry.first);
        ASSERT_FALSE(allowed.empty());
        ASSERT_LT(allowed.size(), products.size());
        std::set<int> chosen;
        for (int n = 0; n < 400; ++n) {
            const int id = scene->ChooseRandomProduct();
            EXPECT_EQ(allowed.count(id), 1u) << id;
            chosen.insert(id);
        }
        EXPECT_EQ(chosen, allowed);
    }
    // The level stops at the first: tables with nothing below the second
    // leave none to pick.
    for (auto& entry : GetGameTables().products) entry.second->level = 2;
    scene->GetShop()->SetLevel(1);
    EXPECT_EQ(scene->ChooseRandomProduct(), -1);
}

}  // namespace
}  // namespace shop_test
