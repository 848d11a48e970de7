// A general staff member placed at the counter fetches a take-away order
// from its appliance at the back of the shop, where the bag is made in his
// hand and let go to glide toward the customer over the counter. On a frame
// of that glide, before the customer took the bag, the view's render on
// OpenGL shows the bag's own colour between the projected points of his hand
// and the customer's. The frame is kept as "shop_bag_glide_gl.png".

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "game/fakes/fake_game.h"
#include "game/model/customer_profile.h"
#include "game/model/game.h"
#include "game/model/game_session.h"
#include "game/shop/customer.h"
#include "game/shop/general_staff.h"
#include "game/shop/patron.h"
#include "game/shop/serve_point.h"
#include "tests/game/shop/gl/shop_view_gl_fixture.h"
#include "tests/support/shop/actor_test_seam.h"
#include "tests/support/shop/customer_test_seam.h"
#include "tools/mkdata/shop_files.h"

namespace shop_test {
namespace {

constexpr int kCounterHand = 200;    // a staff member's figure, no chef
constexpr int kCustomerHand = 10;    // the bone the bag glides toward
constexpr int kTakeAwayProduct = 0;  // of level 1, fetched from the back
constexpr float kTick = 1.0f / 30.0f;
// Halfway along the glide: under way and not over.
constexpr float kGlideWell = 0.5f;

class BagGlideGlTest : public ShopViewGlTest {
protected:
    void SetUp() override {
        ShopViewGlTest::SetUp();
        CreateGameSession();
        GetGame().session->Resume();
        // At normal speed the hand-over spans many frames.
        GetGame().session->SetSpeed(0);
        FakeGame_Setup().sessionSpeed = 0;
        StockUpToLevel(*view->GetShop(), 1);
        view->GetShop()->SetClosed(false);
        for (auto& table : view->Grids().Tables())
            for (auto& chair : table) chair->SetOccupied(true);
        point = view->Grids().Points().at(0).get();
        member = PlaceStaff(view, kCounterHand, 0);
        ASSERT_NE(member, nullptr);
        ASSERT_EQ(point->Staff(), member);
    }
    void TearDown() override {
        ShopViewGlTest::TearDown();
        DestroyGameSession();
    }

    // A customer for the counter that orders the product and is never clumsy.
    void Request() {
        ASSERT_TRUE(view->RequestCustomer(0, point, &customer, nullptr));
        ASSERT_NE(customer, nullptr);
        CustomerTestSeam::NotClumsy(*customer);
        CustomerTestSeam::WishesFor(*customer, {kTakeAwayProduct});
    }
    // The bag out of the member's hand and on its way for some time.
    bool Gliding() const {
        const RpClump* bag = member->Bag().Clump();
        if (!bag || !bag->xform || bag->xform->parent || member->Bag().GlideTime() <= 0.0f)
            return false;
        return 1.0f - member->HandOver().TimeLeft() / member->Bag().GlideTime() >= kGlideWell;
    }
    Pixel HandOf(RwXform* bone) { return At(RwXform_GetWorldMatrix(bone)->pos); }

    ServePoint* point = nullptr;
    GeneralStaff* member = nullptr;  // the view's
    Patron* customer = nullptr;      // the view's
};

TEST_F(BagGlideGlTest, TheGlidingBagIsDrawnBetweenTheTwoHands) {
    Request();
    int frames = 0;
    while (!Gliding() && customer->State() != CustomerState::Gone && frames++ < 30 * 120)
        view->Update(kTick);
    ASSERT_TRUE(Gliding()) << "the member in state " << int32_t(member->State())
                           << ", the customer in " << customer->State();
    ASSERT_EQ(customer->Bag(), nullptr) << "not handed over yet";

    // From the side: through the first camera the customer stands before
    // the bag.
    view->NextCamera();
    const std::vector<uint32_t> frame = Draw();
    ASSERT_EQ(frame.size(), size_t(kWidth * kHeight));
    Save(frame, (output / "shop_bag_glide_gl.png").string());
    RwXform* givingHand = member->GetHandBone();
    RwXform* takingHand = customer->GetBoneXform(kCustomerHand);
    ASSERT_NE(givingHand, nullptr);
    ASSERT_NE(takingHand, nullptr);
    const Pixel from = HandOf(givingHand);
    const Pixel to = HandOf(takingHand);
    const Pixel bag = At(RwXform_GetWorldMatrix(member->Bag().Clump()->xform)->pos);
    // The screen rectangle the two hands span.
    const int left = std::max(0, std::min(from.x, to.x));
    const int right = std::min(kWidth - 1, std::max(from.x, to.x));
    const int top = std::max(0, std::min(from.y, to.y));
    const int bottom = std::min(kHeight - 1, std::max(from.y, to.y));
    int found = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            found += Near(Colour(frame, {x, y}), kMkdataBagColour, 12) ? 1 : 0;
    EXPECT_GT(found, 0) << "hands at " << from.x << "," << from.y << " and " << to.x << "," << to.y
                        << ", the bag at " << bag.x << "," << bag.y;
}

}  // namespace
}  // namespace shop_test
