/*
 * Puts one requested customer through set-up, cloning and the on-screen signs over its head: the
 * thought bubble, its icons and the marker. Most tests take a patron from the loaded scene, force
 * its state and history through the test seams, run Update or ChooseThought, and read back the
 * bubble or the recorded icons. Tests that record icons move the patron into a local logging
 * scene, and must move it back before that scene is destroyed at the end of the test body.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/angles.h"
#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "framework/scene/inches.h"
#include "framework/scene/scene_names.h"
#include "tests/game/shop/arrivals/arrival_fixture.h"
#include "tests/support/shop/actor_test_seam.h"
#include "tests/support/shop/customer_test_seam.h"
#include "tools/mkdata/game_table_files.h"
#include "tools/mkdata/shop_files.h"

namespace shop_test {
namespace {

// A scene that keeps the icons shown over its characters.
class ThoughtLog : public TestShopScene {
public:
    // Records the request as an icon and kind pair in call order, so a test can compare the whole
    // sequence; the actor is ignored because only one patron is ever placed in such a scene.
    void ShowThoughtIcon(int icon, int kind, Actor*) override { shown.push_back({icon, kind}); }
    std::vector<std::pair<int, int>> shown;
};

using PatronTest = ArrivalTest;

// The root is renamed with "_c" and a frame named by the visit's serial
// carries the vomit emitter.
TEST_F(PatronTest, SetupRenamesTheRootAndHangsTheEmitterOnTheSerialsFrame) {
    Patron* customer = Request();
    ASSERT_NE(customer, nullptr);
    RwXform* rootFrame = customer->clump->xform;
    const int type = customer->VisitProfile()->GetType();
    EXPECT_EQ(std::string(GetXformName(rootFrame)), Mkdata_CustomerModel(type) + "_c");
    const std::string serial = std::to_string(customer->VisitProfile()->GetSerial());
    RwXform* serialFrame = FindXformByName(rootFrame, serial.c_str());
    ASSERT_NE(serialFrame, nullptr);
    EXPECT_EQ(RwXform_GetRoot(serialFrame), rootFrame);
    ASSERT_NE(CustomerTestSeam::Vomit(*customer).GetAtomic(), nullptr);
    EXPECT_EQ(CustomerTestSeam::Vomit(*customer).GetAtomic()->object.xform, serialFrame);
    // A second set-up of the same patron binds afresh.
    auto profile = std::make_unique<CustomerProfile>(*customer->VisitProfile());
    // The new serial differs from the first, say 105 after 5, so the lookup below can succeed only
    // if set-up named a frame for this profile. It has to be changed here, since the profile is
    // moved away in the next call.
    profile->SetSerial(profile->GetSerial() + 100);
    // The model file and the model groups by type live in the shop process. The at() below needs
    // an entry for this type to be there already, as it throws otherwise.
    CustomerModels& models = process().customerModels;
    ASSERT_TRUE(customer->Setup(models.customersFile, std::move(profile), nullptr,
                                models.modelGroupByType.at(int16_t(type))));
    // The frame is read again from the patron instead of reusing the earlier pointer, which
    // belongs to the first set-up. The name must end in a single "_c", not gain another one with
    // each set-up.
    rootFrame = customer->clump->xform;
    EXPECT_EQ(std::string(GetXformName(rootFrame)), Mkdata_CustomerModel(type) + "_c");
    serialFrame =
        FindXformByName(rootFrame, std::to_string(customer->VisitProfile()->GetSerial()).c_str());
    ASSERT_NE(serialFrame, nullptr);
    EXPECT_EQ(CustomerTestSeam::Vomit(*customer).GetAtomic()->object.xform, serialFrame);
}

// The clone is a patron of its own: its own profile copy, no tray or
// crumbs; deleting both releases nothing twice.
TEST_F(PatronTest, AClonePatronOwnsItsProfileAndSharesNoModels) {
    Patron* customer = Request();
    ASSERT_NE(customer, nullptr);
    // Shown for a second and a half, the bubble has grown to 6.
    CustomerTestSeam::Bubble(*customer).Show();
    CustomerTestSeam::Bubble(*customer).Resize(1.5f);
    // Clone hands back an object the caller must delete, so the unique_ptr owns it; the Patron
    // pointer below only borrows it and dangles after the reset.
    std::unique_ptr<SceneModel> copy(customer->Clone());
    auto* clone = dynamic_cast<Patron*>(copy.get());
    ASSERT_NE(clone, nullptr);
    ASSERT_NE(clone->VisitProfile(), nullptr);
    EXPECT_NE(clone->VisitProfile(), customer->VisitProfile());
    EXPECT_EQ(clone->VisitProfile()->GetName(), customer->VisitProfile()->GetName());
    // The bubble's size is carried over to the clone: 1.5 seconds at 4 a second gives 6.
    EXPECT_EQ(CustomerTestSeam::Bubble(*clone).Scale(), 6.0f);
    EXPECT_EQ(CustomerTestSeam::Tray(*clone), nullptr);
    EXPECT_EQ(CustomerTestSeam::Crumbs(*clone), nullptr);
    EXPECT_NE(clone->clump, customer->clump);
    // The clone goes first while the original lives on in the scene, so anything wrongly shared
    // would be released here and again when the scene is torn down.
    copy.reset();
    EXPECT_NE(customer->VisitProfile(), nullptr);
}

// With neither a model file nor a model group, Setup answers false. The patron stands outside any
// scene and must still be destructible after the failed call; it gets a copy of the record because
// Setup takes ownership of the profile.
TEST_F(PatronTest, SetupFailsWithoutAModel) {
    Patron patron;
    EXPECT_FALSE(patron.Setup(nullptr, std::make_unique<CustomerProfile>(*CustomerTable().at(0)),
                              nullptr, nullptr));
}

// Shown, the bubble grows by 4 a second and stops at exactly 8; hidden it
// shrinks by 3 a second to exactly 0. A forced icon leaves it hidden.
TEST_F(PatronTest, TheBubbleStopsAtExactlyEightAndZeroAndAForcedIconKeepsItHidden) {
    Patron* customer = Request();
    ASSERT_NE(customer, nullptr);
    ActorTestSeam::PutInState(*customer, CustomerState::Idle);
    struct Step {
        bool visible;
        float dt;
        float scale;
    };
    // The steps build on one another: 4, then 4 + 0.7 * 4 = 6.8, then 10.8 cut to 8, which holds.
    // Hidden, it goes to 8 - 3 = 5, then 5 - 1.3 * 3 = 1.1, then -1.9 cut to 0, which holds.
    for (const Step s : {Step{true, 1.0f, 4.0f}, Step{true, 0.7f, 6.8f}, Step{true, 1.0f, 8.0f},
                         Step{true, 1.0f, 8.0f}, Step{false, 1.0f, 5.0f}, Step{false, 1.3f, 1.1f},
                         Step{false, 1.0f, 0.0f}, Step{false, 1.0f, 0.0f}}) {
        if (s.visible)
            CustomerTestSeam::Bubble(*customer).Show();
        else
            CustomerTestSeam::Bubble(*customer).Hide();
        customer->Update(s.dt);
        EXPECT_FLOAT_EQ(CustomerTestSeam::Bubble(*customer).Scale(), s.scale);
        // The float comparison above tolerates a few units of rounding, so the two end stops are
        // compared again for exact equality.
        if (s.scale == 8.0f || s.scale == 0.0f) {
            EXPECT_EQ(CustomerTestSeam::Bubble(*customer).Scale(), s.scale);
        }
    }
    ThoughtLog log;
    ActorTestSeam::InScene(*customer, &log);
    ActorTestSeam::PutInState(*customer, CustomerState::Walking);
    CustomerTestSeam::OnItsWayOut(*customer);
    // The patron is also on its way out, a state that has icons of its own by mood; the single
    // entry expected below shows that the forced icon replaces them.
    customer->ForceThought(7);
    // Shown beforehand, so that finding it hidden afterwards proves ChooseThought hid it.
    CustomerTestSeam::Bubble(*customer).Show();
    customer->ChooseThought();
    ActorTestSeam::InScene(*customer, scene.get());
    EXPECT_EQ(log.shown, (std::vector<std::pair<int, int>>{{7, 0}}));
    EXPECT_FALSE(CustomerTestSeam::Bubble(*customer).Visible());
}

// The bubble timer runs in states 3 and 10 only, and stops once at 5.
TEST_F(PatronTest, TheBubbleTimerRunsAtTheCounterAndTheMealUpToFive) {
    Patron* customer = Request();
    ASSERT_NE(customer, nullptr);
    struct Case {
        CustomerState state;
        float before;
        float after;
    };
    // A meal that goes on.
    CustomerTestSeam::EatingSince(*customer, GetGame().session->GetTime(), 1000.0f);
    // The limit is tested before the step is added: 4.5 is still below 5 and runs on to 5.5, while
    // exactly 5 no longer moves.
    for (const Case c :
         {Case{CustomerState::Idle, 1.0f, 1.0f}, Case{CustomerState::Eating, 4.5f, 5.5f},
          Case{CustomerState::Eating, 5.0f, 5.0f}}) {
        ActorTestSeam::PutInState(*customer, c.state);
        CustomerTestSeam::Bubble(*customer).RestartHold();
        CustomerTestSeam::Bubble(*customer).Hold(c.before);
        customer->Update(1.0f);
        // If the update had moved the patron to another state, the time held would say nothing
        // about the state under test.
        ASSERT_EQ(customer->State(), c.state);
        EXPECT_FLOAT_EQ(CustomerTestSeam::Bubble(*customer).TimeHeld(), c.after)
            << c.state << " " << c.before;
    }
}

TEST_F(PatronTest, ChooseThoughtShowsTheStatesIcon) {
    Patron* customer = Request();
    ASSERT_NE(customer, nullptr);
    using Shown = std::vector<std::pair<int, int>>;
    struct Case {
        const char* what;
        CustomerState state;
        std::function<void(Patron&)> set;
        Shown shown;
    };
    // An empty list means no icon and a hidden bubble, which differs from {0, 0}, where icon 0 is
    // shown. An order shows two icons, 13 as kind 0 and then the chosen product as kind 1, and
    // their sequence matters.
    const Case cases[] = {
        {"greeting a liked girl",
         CustomerState::AtCounter,
         [](Patron& p) {
             CustomerTestSeam::Greeting(p, true);
             CustomerTestSeam::Bubble(p).Hold(1.9f);
         },
         {{9, 0}}},
        {"greeting after two seconds",
         CustomerState::AtCounter,
         [](Patron& p) {
             // Exactly 2.0 already counts as past the greeting, whereas 1.9 above still shows icon
             // 9.
             CustomerTestSeam::Greeting(p, true);
             CustomerTestSeam::Bubble(p).Hold(2.0f);
         },
         {{0, 0}}},
        {"not greeting", CustomerState::AtCounter, [](Patron&) {}, {}},
        {"ordering",
         CustomerState::Order,
         [](Patron& p) { CustomerTestSeam::HasChosen(p, 7); },
         {{13, 0}, {7, 1}}},
        {"nothing ordered",
         CustomerState::Order,
         [](Patron& p) { CustomerTestSeam::HasChosen(p, -1); },
         {}},
        {"eating, first second",
         CustomerState::Eating,
         [](Patron& p) {
             // The lower bound is exclusive: at exactly 1.0 even a good score shows nothing, while
             // 1.01 in the next case is enough.
             CustomerTestSeam::Bubble(p).Hold(1.0f);
             CustomerTestSeam::ServedWithScore(p, 5);
         },
         {}},
        {"eating, a give-away",
         CustomerState::Eating,
         [](Patron& p) {
             CustomerTestSeam::Bubble(p).Hold(1.01f);
             p.ReceiveGiveAways(1);
         },
         {{12, 0}}},
        {"eating, poor service",
         CustomerState::Eating,
         [](Patron& p) {
             CustomerTestSeam::Bubble(p).Hold(3.0f);
             CustomerTestSeam::ServedWithScore(p, 3);
         },
         {{6, 0}}},
        {"eating, good service",
         CustomerState::Eating,
         [](Patron& p) {
             // A score of 4 is the lowest tried that gives icon 4; 3 gives icon 6. The time is
             // just inside the upper bound, which 5.0 in the next case is not.
             CustomerTestSeam::Bubble(p).Hold(4.99f);
             CustomerTestSeam::ServedWithScore(p, 4);
         },
         {{4, 0}}},
        {"eating, after five seconds",
         CustomerState::Eating,
         [](Patron& p) {
             CustomerTestSeam::Bubble(p).Hold(5.0f);
             CustomerTestSeam::ServedWithScore(p, 5);
         },
         {}},
        {"leaving at mood 99",
         CustomerState::Walking,
         [](Patron& p) {
             CustomerTestSeam::OnItsWayOut(p);
             p.VisitProfile()->SetMood(99.0f);
         },
         {{3, 0}}},
        {"leaving at mood 100",
         CustomerState::Walking,
         [](Patron& p) {
             // Mood 100 is the first value to leave icon 3 behind, and 198 below still gives the
             // same icon 10.
             CustomerTestSeam::OnItsWayOut(p);
             p.VisitProfile()->SetMood(100.0f);
         },
         {{10, 0}}},
        {"leaving at mood 198",
         CustomerState::Walking,
         [](Patron& p) {
             CustomerTestSeam::OnItsWayOut(p);
             p.VisitProfile()->SetMood(198.0f);
         },
         {{10, 0}}},
        {"helped at mood 199",
         CustomerState::Walking,
         [](Patron& p) {
             const ActorMessage helpedUp = ActorMessage::Plain(MsgHelpedUp);
             p.OnMessage(&helpedUp);
             p.VisitProfile()->SetMood(199.0f);
         },
         {{4, 0}}},
        {"walking to the queue", CustomerState::Walking, [](Patron&) {}, {}},
        {"idle", CustomerState::Idle, [](Patron& p) { CustomerTestSeam::Greeting(p, false); }, {}},
    };
    ThoughtLog log;
    ActorTestSeam::InScene(*customer, &log);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One patron serves all the cases, so history, bubble time, give-aways, forced icon and
        // choice are reset before the next state is set; otherwise a leftover would decide a later
        // case.
        CustomerTestSeam::NothingHappenedYet(*customer);
        CustomerTestSeam::Bubble(*customer).RestartHold();
        customer->ReceiveGiveAways(0);
        customer->ForceThought(0);
        CustomerTestSeam::HasChosen(*customer, -1);
        CustomerTestSeam::Bubble(*customer).Show();
        ActorTestSeam::PutInState(*customer, c.state);
        c.set(*customer);
        // Cleared after the case's own preparation, which may send the patron a message, so that
        // only icons from ChooseThought are compared.
        log.shown.clear();
        customer->ChooseThought();
        EXPECT_EQ(log.shown, c.shown);
        EXPECT_EQ(CustomerTestSeam::Bubble(*customer).Visible(), !c.shown.empty());
    }
    // The log is a local and dies with this test body, before the fixture tears the scene down, so
    // the patron must not be left pointing at it.
    ActorTestSeam::InScene(*customer, scene.get());
}

// The marker turns and bobs over the head bone, higher with the bubble,
// by the application's running time.
TEST_F(PatronTest, TheMarkerBobsOverTheHeadByTheRunningTime) {
    Patron* customer = Request();
    ASSERT_NE(customer, nullptr);
    customer->Update(0.0f);
    const RwXformMatrix* bone = customer->GetBoneMatrix(0);
    ASSERT_NE(bone, nullptr);
    RpClump* marker = RpClump_Create();
    ASSERT_NE(marker, nullptr);
    marker->xform = RwXform_Create();
    // Shown for three quarters of a second, the bubble has grown to 3.
    CustomerTestSeam::Bubble(*customer).Show();
    // Resize grows the bubble directly, without another Update, so the patron's pose stays the one
    // the bone matrix was taken from.
    CustomerTestSeam::Bubble(*customer).Resize(0.75f);
    for (const float t : {0.0f, 0.25f}) {
        // The running time is set by hand, as the marker's motion follows it and not the time
        // passed to Update.
        app->totalTime = t;
        customer->DrawMarker(marker);
        const RwXformMatrix* at = RwXform_GetWorldMatrix(marker->xform);
        // At time 0 the offsets are 2 in x and z. At 0.25 they are 2 * cos(1.5), about 0.14, in x
        // and 2 * cos(1.75), about -0.36, in z, so the two axes drift apart.
        EXPECT_NEAR(at->pos.x, bone->pos.x + 2.0f * std::cos(6.0f * t), 1e-4f);
        // The height adds the bob, the bubble's size of 3 and a fixed 5 to one inch above the
        // bone; a larger bubble therefore lifts the marker by the same amount.
        EXPECT_NEAR(at->pos.y, bone->pos.y + Inches(1) + std::cos(6.0f * t) + 3.0f + 5.0f, 1e-4f);
        EXPECT_NEAR(at->pos.z, bone->pos.z + 2.0f * std::cos(7.0f * t), 1e-4f);
        // The length of the right axis is the marker's scale, 0.4, so it is divided out below
        // before comparing with the cosine of the turn.
        EXPECT_NEAR(RwVec3_Length(&at->right), 0.4f, 1e-4f);
        // A turn of 180 degrees a second about the vertical.
        EXPECT_NEAR(at->right.x / 0.4f, std::cos(t * kPi), 1e-4f);
        // The right axis stays level, so the marker turns without tilting sideways.
        EXPECT_NEAR(at->right.y, 0.0f, 1e-5f);
    }
    RpClump_Destroy(marker);
}

}  // namespace
}  // namespace shop_test
