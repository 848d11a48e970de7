/*
 * Renders one frame of a shop view and checks that the frame alone updates thought bubbles and the
 * selection marker. The fixture builds the view on a running layer manager and game session. The
 * test then forces states and bubble visibility through the seams, calls Render once and compares
 * the result.
 */
#include <gtest/gtest.h>

#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "framework/app/main_framework.h"
#include "framework/scene/layer_manager.h"
#include "game/model/game.h"
#include "game/model/game_session.h"
#include "game/shop/patron.h"
#include "tests/game/shop/shop_view_fixture.h"
#include "tests/support/shop/actor_test_seam.h"
#include "tests/support/shop/customer_test_seam.h"

namespace shop_test {
namespace {

class ViewThoughtsTest : public ShopViewTest {
protected:
    // The layers and the session come up before the view that is made on top of them.
    void SetUp() override {
        ShopViewTest::SetUp();
        ASSERT_TRUE(LayerManager::Init());
        CreateGameSession();
        view = MakeView(0, 1, true);
        ASSERT_NE(view, nullptr);
        view->SetShown(true);
    }
    void TearDown() override {
        // Views go first, while the session and the layers still exist.
        views.clear();
        DestroyGameSession();
        LayerManager::Shutdown();
        ShopViewTest::TearDown();
    }

    ShopView* view = nullptr;
};

// Every rendered frame each customer and the henchman choose their thought
// (the bubble is shown again only by an icon), and the marker rides over the
// selected customer.
TEST_F(ViewThoughtsTest, EachFrameTheCustomersAndTheHenchmanThinkAndTheMarkerFollows) {
    Patron* customers[2] = {};
    for (Patron*& customer : customers) {
        ASSERT_TRUE(
            view->RequestCustomer(0, view->Grids().Points().at(0).get(), &customer, nullptr));
        ASSERT_NE(customer, nullptr);
        customer->Update(0.0f);  // bones posed
        ActorTestSeam::PutInState(*customer, CustomerState::Walking);
        CustomerTestSeam::OnItsWayOut(*customer);
        // Hidden here so that a visible bubble after Render must come from that frame; the
        // henchman's starts shown for the opposite check.
        CustomerTestSeam::Bubble(*customer).Hide();
    }
    view->SpawnHenchman();
    Patron* henchman = GetHenchman();
    ASSERT_NE(henchman, nullptr);
    CustomerTestSeam::Bubble(*henchman).Show();  // nothing to think in state 23
    view->Customers().Select(customers[1]);
    // Copied by value, so the expected position does not move with the bone during Render.
    const RwXformMatrix head = *customers[1]->GetBoneMatrix(0);
    app->totalTime = 0.0f;
    EXPECT_TRUE(view->Render());
    EXPECT_TRUE(CustomerTestSeam::Bubble(*customers[0]).Visible());
    EXPECT_TRUE(CustomerTestSeam::Bubble(*customers[1]).Visible());
    EXPECT_FALSE(CustomerTestSeam::Bubble(*henchman).Visible());
    const RwXformMatrix* marker = RwXform_GetWorldMatrix(view->SelectionMarker()->xform);
    // At total time 0 the marker sits 2 units from bone 0 in both x and z: a head at x = 5 puts it
    // at 7.
    EXPECT_NEAR(marker->pos.x, head.pos.x + 2.0f, 1e-3f);
    EXPECT_NEAR(marker->pos.z, head.pos.z + 2.0f, 1e-3f);
}

}  // namespace
}  // namespace shop_test
