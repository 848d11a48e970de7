// The girls at the two counters of the generated level-2 shop, seen through
// the default view with customers waiting in both lines: a click where a
// girl stands, the middle of what shows of her with no one waiting, still
// picks her and opens her menu, and most of her still shows, as the
// notices that ask the player to "click her" need.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/fakes/fake_log.h"
#include "game/model/girl_def.h"
#include "game/shop/customer.h"
#include "game/shop/franchise_girl.h"
#include "game/shop/patron.h"
#include "game/shop/serve_point.h"
#include "tests/game/shop/view/shop_view_mouse_fixture.h"
#include "tests/support/shop/actor_test_seam.h"

namespace shop_test {
namespace {

constexpr int kLevel = 2;
constexpr int kCounters = 2;
constexpr int kWaiting = 3;
constexpr float kPose = 1.0f / 30.0f;

class ShopViewGirlClickTest : public ShopViewMouseTest {
protected:
    void SetUp() override {
        ShopViewMouseTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(ShowWithMouse(kLevel));
        ASSERT_EQ(view->Grids().Points().size(), size_t(kCounters));
    }

    // Girl `counter` of the tables at that counter.
    Zinnet* Post(int counter) {
        GirlDef* record = GetGirlDef(counter);
        EXPECT_NE(record, nullptr);
        if (!record) return nullptr;
        record->SetShop(view->GetShop());
        record->duty = counter;
        EXPECT_TRUE(view->AddFranchiseStaff(counter));
        return static_cast<Zinnet*>(view->FindWorker(counter));
    }
    // Customers inside standing in the counter's line's first places,
    // facing it.
    void FillTheLine(int counter) {
        ServePoint* point = view->Grids().Points().at(size_t(counter)).get();
        ASSERT_GE(point->QueueSlots().size(), size_t(kWaiting));
        for (int i = 0; i < kWaiting; ++i) {
            Patron* customer = nullptr;
            ASSERT_TRUE(view->RequestCustomer(0, point, &customer, nullptr));
            const RwVec3 at = point->QueueSlots()[size_t(i)];
            const RwVec3 ahead{at.x, at.y, at.z + 1.0f};
            customer->TeleportTo(&at, &ahead);
            customer->RecordDoorPass(1);  // inside, as a waiting customer is
            ActorTestSeam::PutInState(*customer, CustomerState::Idle);
        }
    }

    // The pixels of the box round her, feet to head, where a click meets her
    // first.
    std::vector<Pixel> WhereSheShows(Zinnet& girl) {
        const RwVec3 feet = girl.Position();
        const float top = girl.GetBoneMatrix(0)->pos.y;
        int left = 1 << 20, right = -(1 << 20), high = 1 << 20, low = -(1 << 20);
        for (const float dx : {-Actor::kRadius, Actor::kRadius})
            for (const float dz : {-Actor::kRadius, Actor::kRadius})
                for (const float y : {feet.y, top}) {
                    const Pixel p = At(RwVec3{feet.x + dx, y, feet.z + dz});
                    left = std::min(left, p.x);
                    right = std::max(right, p.x);
                    high = std::min(high, p.y);
                    low = std::max(low, p.y);
                }
        std::vector<Pixel> shows;
        for (int y = high; y <= low; ++y)
            for (int x = left; x <= right; ++x)
                if (ClumpAt({x, y}) == girl.clump) shows.push_back({x, y});
        return shows;
    }
    // Where a person aims: the shown pixel nearest the middle of them.
    static Pixel Middle(const std::vector<Pixel>& shows) {
        float sumX = 0.0f, sumY = 0.0f;
        for (const Pixel& p : shows) {
            sumX += float(p.x);
            sumY += float(p.y);
        }
        const float mx = sumX / float(shows.size()), my = sumY / float(shows.size());
        const auto distance = [&](const Pixel& p) {
            return (float(p.x) - mx) * (float(p.x) - mx) + (float(p.y) - my) * (float(p.y) - my);
        };
        return *std::min_element(shows.begin(), shows.end(), [&](const Pixel& a, const Pixel& b) {
            return distance(a) < distance(b);
        });
    }
};

TEST_F(ShopViewGirlClickTest, WithCustomersWaitingAGirlIsPickedWhereSheStandsInTheDefaultView) {
    Zinnet* girls[kCounters] = {};
    std::vector<Pixel> alone[kCounters];
    for (int counter = 0; counter < kCounters; ++counter) {
        girls[counter] = Post(counter);
        ASSERT_NE(girls[counter], nullptr);
    }
    view->Update(kPose);
    for (int counter = 0; counter < kCounters; ++counter) {
        alone[counter] = WhereSheShows(*girls[counter]);
        ASSERT_FALSE(alone[counter].empty()) << "the default view sees girl " << counter;
    }
    for (int counter = 0; counter < kCounters; ++counter) FillTheLine(counter);
    view->Update(kPose);
    for (int counter = 0; counter < kCounters; ++counter) {
        SCOPED_TRACE("counter " + std::to_string(counter));
        Zinnet* girl = girls[counter];
        const size_t shows = WhereSheShows(*girl).size();
        EXPECT_GE(2 * shows, alone[counter].size())
            << shows << " of her " << alone[counter].size() << " pixels show";
        const Pixel aim = Middle(alone[counter]);
        mouse->SetX(aim.x);
        mouse->SetY(aim.y);
        view->Staff().AppointLeadGirl(nullptr);
        FakeLog_Clear();
        view->OnMouse(mouse, 0, 0, 0, 1, 0);
        EXPECT_EQ(view->Staff().LeadGirl(), girl) << "the click at " << aim.x << "," << aim.y;
        const std::vector<std::string>& lines = FakeLog_Lines();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "ContextMenu Open 2 0 0 0"), 1)
            << testing::PrintToString(lines);
    }
}

}  // namespace
}  // namespace shop_test
