// The actor's model, idles, actions, turns and its serve point's queue, on
// the customers' generated figure and figures written for a case.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "framework/scene/scene_clumps.h"
#include "game/shop/serve_point.h"
#include "tests/game/shop/actor_fixture.h"
#include "tests/support/shop/actor_test_seam.h"
#include "tests/support/shop/message_receiver_test_seam.h"

namespace shop_test {
namespace {

using mkdata::MannequinAnim;

// Returns the animations whose names are not listed, in their original order. A listed name that
// does not occur is simply ignored, and without a second argument the full generated figure is the
// starting point.
std::vector<MannequinAnim> Without(const std::vector<std::string>& names,
                                   std::vector<MannequinAnim> anims = mkdata::MannequinAnims()) {
    std::vector<MannequinAnim> kept;
    for (const MannequinAnim& anim : anims) {
        bool dropped = false;
        for (const std::string& name : names) dropped = dropped || anim.name == name;
        if (!dropped) kept.push_back(anim);
    }
    return kept;
}

// The figure without the staff's third idle and second idle action, so that
// a customer draws among idle01, idle02 and idleaction01.
std::vector<MannequinAnim> CustomerIdles(std::vector<std::string> names = {}) {
    // The list is the function's own copy, so a caller's extra names are dropped together with
    // these two.
    names.push_back("idle03");
    names.push_back("idleaction02");
    return Without(names);
}

// Gathers the U values of the first texture coordinate set from all of the actor's drawables into
// one list, drawable after drawable in vertex order, so that two actors can be compared directly.
std::vector<float> BodyU(Actor& actor) {
    std::vector<float> u;
    for (RpDrawable* drawable : CollectClumpAtomics(actor.clump)) {
        const RpGeomData* geometry = drawable->geometry;
        for (int32_t v = 0; v < geometry->numVertices; ++v)
            u.push_back(geometry->texCoords[0][v].x);
    }
    return u;
}

using ActorBindTest = ActorTest;

TEST_F(ActorBindTest, TheFigureBindsWithStrippedNamesAndItsExpressions) {
    FakePatron actor;
    // Others may hold the customers' file as well, so the test compares with the count found here:
    // binding adds one reference and unbinding takes it away again.
    const int32_t references = CustomersFile()->referenceCount;
    Bind(&actor);
    EXPECT_EQ(CustomersFile()->referenceCount, references + 1);
    for (const char* name :
         {"idle01", "idle02", "idleaction01", "walk", "walkfood", "wave", "order"})
        EXPECT_TRUE(actor.HasAnim(name)) << name;
    // Animations are looked up by the short name only. The full name with its prefix no longer
    // finds anything after binding.
    EXPECT_FALSE(actor.HasAnim("anm_cu00_idle01"));
    ASSERT_NE(actor.ExpressionsNode(), nullptr);
    EXPECT_EQ(actor.ExpressionsNode()->GetName(), "Expressions");
    // The track player must point at this actor's own expressions, which is how starting an
    // animation on the clump also starts the face's tracks.
    EXPECT_EQ(actor.trackPlayer, &actor.Expressions());

    // Starting an animation starts its tracks; the update moves the face.
    actor.UpdateIdle(kFrame, nullptr);
    EXPECT_TRUE(actor.PlayingAnimation() == "idle01" || actor.PlayingAnimation() == "idle02");
    EXPECT_EQ(actor.Expressions().GetTracks().size(), 1u);
    ActorTestSeam::Settle(actor);
    for (int frame = 0; frame < 10; ++frame) actor.Update(kFrame);
    // The figure has a single morph target, and ten frames are enough for its weight to rise above
    // zero.
    ASSERT_EQ(actor.morphWeights.size(), 1u);
    EXPECT_GT(actor.morphWeights[0], 0.0f);

    actor.UnbindModel();
    EXPECT_EQ(CustomersFile()->referenceCount, references);
    EXPECT_EQ(actor.SceneFile(), nullptr);
    EXPECT_EQ(actor.ExpressionsNode(), nullptr);
    EXPECT_EQ(actor.clump, nullptr);
}

TEST_F(ActorBindTest, AFileWithoutExpressionsFallsBackToTalkAndAMissingFileStaysUnbound) {
    WriteFigure("Customers/Models/chr_fg00_figure.rws", mkdata::MannequinAnims());
    FakePatron actor;
    ASSERT_TRUE(actor.LoadModel("Customers/Models/chr_fg00_figure.rws"));
    // A missing expressions node is no reason for the load to fail: the actor is bound and its
    // body animations can be used.
    EXPECT_EQ(actor.ExpressionsNode(), nullptr);
    EXPECT_TRUE(actor.HasAnim("order"));
    EXPECT_EQ(actor.SceneFile()->referenceCount, 1) << "the load's own reference is dropped";

    FakePatron missing;
    EXPECT_FALSE(missing.LoadModel("Customers/Models/chr_none_figure.rws"));
    // A failed load must leave neither a clump nor a file behind, so the actor looks as if no load
    // had been tried.
    EXPECT_EQ(missing.clump, nullptr);
    EXPECT_EQ(missing.SceneFile(), nullptr);
}

TEST_F(ActorBindTest, UCoordinatesAreKeptInsideTheTextureBorderOnce) {
    WriteFigure("Customers/Models/chr_fg00_figure.rws", mkdata::MannequinAnims(), 256);
    FakePatron first;
    ASSERT_TRUE(first.LoadModel("Customers/Models/chr_fg00_figure.rws"));
    // Round each ring: 0.002, 0.5, 0.999 and -0.002 on a 256-texel texture.
    const std::vector<float> expected = {0.03125f, 0.5f, 0.96875f, -0.03125f};
    // The border is 8 texels wide, and 8 / 256 = 0.03125. So 0.002 is raised to 0.03125, 0.999 is
    // lowered to 1 - 0.03125 = 0.96875, and 0.5 stays. The negative value is pushed away from zero
    // on its own side, to -0.03125.
    const std::vector<float> u = BodyU(first);
    // Twelve vertices are three rings of four, which is why the expected values below repeat with
    // v % 4.
    ASSERT_EQ(u.size(), 12u);
    for (size_t v = 0; v < u.size(); ++v) EXPECT_FLOAT_EQ(u[v], expected[v % 4]) << v;
    const RpGeomData* geometry = CollectClumpAtomics(first.clump).front()->geometry;
    EXPECT_FLOAT_EQ(geometry->texCoords[0][4].y, 0.5f) << "V is untouched";

    // A second actor from the same file must show exactly the same values, so loading again may
    // not shift the coordinates any further.
    FakePatron second;
    ASSERT_TRUE(second.LoadModel("Customers/Models/chr_fg00_figure.rws"));
    EXPECT_EQ(BodyU(second), u);
}

using ActorIdleTest = ActorTest;

TEST_F(ActorIdleTest, IdlesAreDrawnAmongTheNumberedOnesUpToTheFirstGap) {
    struct Case {
        const char* what;
        std::vector<MannequinAnim> anims;
        int32_t state;
        int queue;  // 0 not queued, 1 first, 2 behind the first
        // Draws are random, so each name has a range and not an exact count.
        std::map<std::string, std::pair<int, int>> shares;  // per 300 draws, low and high
    };
    // CustomerIdles has already taken idle03 away, so adding idle04 leaves a gap in the numbering,
    // and the search has to stop at idle02.
    auto idles = [](std::vector<MannequinAnim> anims) {
        anims.push_back({"idle04", 2.0f, MannequinAnim::kPose});
        return anims;
    };
    // The ranges lie around the expected shares of 300 draws. Two equal idles give 150 each.
    // Waving one time in three gives 100 and leaves 100 for each idle. Acting half the time gives
    // 150 and leaves 75 for each idle.
    const Case cases[] = {
        {"01, 02 and 04: 04 is never drawn",
         idles(CustomerIdles({"idleaction01"})),
         0,
         0,
         {{"idle01", {120, 180}}, {"idle02", {120, 180}}}},
        {"no idles: the playing one stays",
         Without({"idle01", "idle02"}),
         0,
         0,
         {{"walk", {300, 300}}}},
        {"state 21 waves about one time in three",
         CustomerIdles({"idleaction01"}),
         21,
         0,
         {{"wave", {70, 130}}, {"idle01", {70, 140}}, {"idle02", {70, 140}}}},
        {"the first of a queue never acts",
         CustomerIdles(),
         0,
         1,
         {{"idle01", {120, 180}}, {"idle02", {120, 180}}}},
        {"those behind act about half the time",
         CustomerIdles(),
         0,
         2,
         {{"idleaction01", {120, 180}}, {"idle01", {50, 100}}, {"idle02", {50, 100}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFigure("Customers/Models/chr_fg00_figure.rws", c.anims);
        // The point outlives the actors: each leaves its queue when destroyed.
        ServePoint point;
        FakePatron actor;
        FakePatron ahead;
        ASSERT_TRUE(actor.LoadModel("Customers/Models/chr_fg00_figure.rws"));
        ActorTestSeam::PutInState(actor, c.state);
        if (c.queue) {
            actor.SetServePoint(&point);
            // The first in line is marked by having itself as the one ahead, so passing the
            // actor's own address makes it first. The other figure only serves as somebody to
            // stand behind.
            ActorTestSeam::LineUpBehind(actor, c.queue == 1 ? &actor : &ahead);
        }
        // Both names start as "walk" so that the case without idles has something to keep, and its
        // 300 draws must all count as "walk".
        actor.SetPlayingAnimationName("walk");
        actor.SetIdleAnimation("walk");
        std::map<std::string, int> drawn;
        for (int draw = 0; draw < 300; ++draw) {
            // With no idle time left, the update has to draw again, so every pass of the loop is
            // one draw.
            ActorTestSeam::IdleFor(actor, 0.0f);
            actor.UpdateIdle(kFrame, nullptr);
            // A new idle lasts between 4 and 9 seconds. The lower bound gives way by one frame
            // because the same update may already have taken its own time off.
            EXPECT_GE(ActorTestSeam::IdleTimeLeft(actor), 4.0f - kFrame);
            EXPECT_LE(ActorTestSeam::IdleTimeLeft(actor), 9.0f);
            ++drawn[actor.IdleAnimation()];
            EXPECT_EQ(actor.PlayingAnimation(), actor.IdleAnimation());
        }
        int total = 0;
        for (const auto& share : c.shares) {
            // A name that was never drawn is added with 0 by the lookup and then fails the lower
            // bound.
            EXPECT_GE(drawn[share.first], share.second.first) << share.first;
            EXPECT_LE(drawn[share.first], share.second.second) << share.first;
            total += drawn[share.first];
        }
        // The total covers only the names listed in the case, so reaching 300 proves that no other
        // animation was chosen.
        EXPECT_EQ(total, 300) << "nothing else is drawn";
    }
}

TEST_F(ActorIdleTest, AForcedIdlePlaysAtOnceAndTheNextCallDrawsAgain) {
    FakePatron actor;
    Bind(&actor);
    const std::string wave = "wave";
    // Five seconds are still left on the current idle, which shows that a forced one does not wait
    // for it to run out.
    ActorTestSeam::IdleFor(actor, 5.0f);
    actor.UpdateIdle(kFrame, &wave);
    EXPECT_EQ(actor.IdleAnimation(), "wave");
    // The forced idle leaves no time on the clock, and that is what makes the next call without a
    // name draw a normal idle.
    EXPECT_EQ(ActorTestSeam::IdleTimeLeft(actor), 0.0f);
    EXPECT_NE(actor.FindActiveAnim("wave"), nullptr);
    actor.UpdateIdle(kFrame, nullptr);
    EXPECT_TRUE(actor.IdleAnimation() == "idle01" || actor.IdleAnimation() == "idle02")
        << actor.IdleAnimation();
    EXPECT_GT(ActorTestSeam::IdleTimeLeft(actor), 3.9f);
}

TEST_F(ActorIdleTest, ACarrierWaitingToWalkIdlesWithTheFoodWalk) {
    FakePatron actor;
    Bind(&actor);
    actor.carryingFood = true;
    ActorTestSeam::MoveAs(actor, Actor::MoveMode::Waiting);
    ActorTestSeam::Unsettle(actor);
    // The delay is far longer than the single update that follows, so the actor is still waiting
    // to walk when its idle is chosen.
    ActorTestSeam::DelayFor(actor, 10.0f);
    actor.Update(kFrame);
    EXPECT_EQ(actor.IdleAnimation(), "walkfood");
    EXPECT_NE(actor.FindActiveAnim("walkfood"), nullptr);
}

// Plays one action from its update until it runs out, as a state machine would.
class Performer : public FakePatron {
public:
    // Each call that gets past the base update is recorded with its time, including a further call
    // made within the same frame for time left over. Once PlayAction has reported the end, the
    // action is not started again.
    bool Update(float dt) override {
        if (!Actor::Update(dt)) return false;
        updates.push_back(dt);
        if (!done) done = PlayAction(action.c_str(), dt, false);
        return true;
    }
    std::string action = "order";
    bool done = false;
    std::vector<float> updates;
};

TEST_F(ActorIdleTest, AnActionRunsItsLengthAndItsLeftoverIsSpentInTheSameRunUpdate) {
    Performer actor;
    Bind(&actor);
    for (int frame = 0; frame < 3; ++frame) {
        float dt = 0.5f;
        actor.RunUpdate(&dt);
        // The action takes 1.2 s, so frames of 0.5 s bring it to 0.5 and then 1.0, and it ends in
        // the third.
        EXPECT_EQ(actor.done, frame == 2) << frame;
    }
    // Three frames give four updates: the third frame needs only 0.2 s to finish the action, and
    // the remaining 0.3 s is passed on in an update of its own.
    ASSERT_EQ(actor.updates.size(), 4u);
    EXPECT_NEAR(actor.updates[3], 0.3f, 1e-5f) << "1.2 s spent as 0.5 + 0.5 + 0.2";
    EXPECT_EQ(ActorTestSeam::ActionTimeLeft(actor), 0.0f);
}

TEST_F(ActorIdleTest, LeaningBackFallsBackAndAMissingActionEndsAtOnce) {
    std::vector<MannequinAnim> anims = mkdata::MannequinAnims();
    anims.push_back({"rightblock", 0.8f, MannequinAnim::kPose});
    WriteFigure("Customers/Models/chr_fg00_figure.rws", anims);
    FakePatron actor;
    ASSERT_TRUE(actor.LoadModel("Customers/Models/chr_fg00_figure.rws"));
    // The figure has "rightblock" but no "leanback", so the first plays in place of the second. It
    // lasts 0.8 s, and after 0.5 s the action is not over and 0.3 s is left.
    EXPECT_FALSE(actor.PlayAction("leanback", 0.5f, false));
    EXPECT_NE(actor.FindActiveAnim("rightblock"), nullptr);
    EXPECT_NEAR(ActorTestSeam::ActionTimeLeft(actor), 0.3f, 1e-5f);

    MessageReceiverTestSeam::Carrying(actor, 0.0f);
    // No animation exists for this name, so the action counts as finished at once and the whole
    // 0.2 s of the call is carried over for the next one.
    EXPECT_TRUE(actor.PlayAction("juggle", 0.2f, false));
    EXPECT_FLOAT_EQ(actor.CarriedTime(), 0.2f);
}

using ActorTurnTest = ActorTest;

TEST_F(ActorTurnTest, AHalfTurnTakesTheTurnTimeAtAnyFrameRate) {
    struct Case {
        float fps;
        RwVec3 point;
        float seconds;
    };
    // A half turn takes 1.25 s and a quarter turn half of that, 0.625 s, to either side, which is
    // a steady 144 degrees a second. The frame rate must not change it.
    const Case cases[] = {{30.0f, {0, 0, -100}, 1.25f},
                          {60.0f, {0, 0, -100}, 1.25f},
                          {30.0f, {100, 0, 0}, 0.625f},
                          {60.0f, {-100, 0, 0}, 0.625f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fps << " fps to " << c.point.x << "," << c.point.z);
        FakePatron actor;
        Bind(&actor);
        const RwVec3 origin{0, 0, 0};
        actor.TeleportTo(&origin, nullptr);
        // Waiting out a delay, so nothing but the turn runs.
        ActorTestSeam::MoveAs(actor, Actor::MoveMode::Waiting);
        ActorTestSeam::DelayFor(actor, 100.0f);
        ASSERT_TRUE(actor.TurnToward(&c.point));
        ASSERT_TRUE(actor.IsTurning());
        const float dt = 1.0f / c.fps;
        int frames = 0;
        // The frame limit keeps a turn that never ends from hanging the test; the time check below
        // then fails.
        while (actor.Turn().InProgress() && frames < 1000) {
            actor.Update(dt);
            ++frames;
        }
        // 1.25 s at 30 frames a second is 37.5 frames, so the turn can only end on the frame
        // before or after, and one frame of slack is needed.
        EXPECT_NEAR(float(frames) * dt, c.seconds, dt);
        const RwXformMatrix m = actor.GetWorldMatrix();
        const float length = std::sqrt(RwVec3_Dot(c.point, c.point));
        // The actor stands at the origin, so the point is also the direction to it. Divided by its
        // length, the dot product is the cosine of the angle left, and 1 means facing the point.
        EXPECT_NEAR(RwVec3_Dot(m.at, c.point) / length, 1.0f, 1e-4f);
        EXPECT_NEAR(m.up.y, 1.0f, 1e-4f);
    }
}

TEST_F(ActorTurnTest, NearlyFacingOrStraightAboveGivesNoTurn) {
    FakePatron actor;
    Bind(&actor);
    const RwVec3 origin{0, 0, 0};
    actor.TeleportTo(&origin, nullptr);
    // The first point is only about 3 degrees off straight ahead, since 5 / 100 = 0.05. The other
    // two lie directly above and below and give no direction to turn to on the floor.
    const RwVec3 points[] = {{5, 0, 100}, {0, 80, 0}, {0, -80, 0}};
    const RwVec3 behind{0, 0, -100};
    for (const RwVec3& point : points) {
        // A turn under way is given up.
        ASSERT_TRUE(actor.TurnToward(&behind));
        ASSERT_TRUE(actor.Turn().InProgress());
        // The call still answers true although no turn comes of it, so its result does not tell
        // whether the actor is turning.
        ASSERT_TRUE(actor.TurnToward(&point));
        EXPECT_FALSE(actor.Turn().InProgress());
        EXPECT_FALSE(actor.IsTurning());
        EXPECT_FALSE(actor.IsSettled());
        const RwXformMatrix m = actor.GetWorldMatrix();
        // No update ran between the two calls, so the half turn that was given up must not have
        // moved the actor off its starting direction.
        EXPECT_NEAR(m.at.z, 1.0f, 1e-5f) << "the orientation stays whole";
    }
}

class ActorQueueTest : public ActorTest {
protected:
    // A chain of n in order of arrival, the first first.
    void Line(int n) {
        // Each actor is given the point, joins its queue and then stands behind the one who was
        // last, so the links follow the order of arrival. The actors live on the heap, and the
        // pointers in the queue stay good while the vector grows.
        for (int i = 0; i < n; ++i) {
            auto actor = std::make_unique<FakePatron>();
            actor->SetServePoint(&point);
            point.Join(actor.get());
            ActorTestSeam::StandLastInLine(*actor);
            members.push_back(std::move(actor));
        }
    }
    // Declared before the members so that it is destroyed after them, because an actor leaves its
    // point's queue when it is destroyed.
    ServePoint point;
    std::vector<std::unique_ptr<FakePatron>> members;
};

TEST_F(ActorQueueTest, LeavingTheQueueMendsTheChain) {
    struct Case {
        const char* what;
        int size;
        int leaving;
        // Per remaining member, by original index: ahead and behind (-1 none).
        std::vector<std::vector<int>> links;
        // The index of whoever is last in line afterwards, or -1 when the queue is empty.
        int last;
    };
    // When the first of three leaves, member 1 becomes the first and so has itself ahead and
    // member 2 behind. When the middle one leaves, members 0 and 2 are linked to each other. When
    // the last one leaves, member 0 stays first and member 1 has nobody behind.
    const Case cases[] = {
        {"first", 3, 0, {{1, 1, 2}, {2, 1, -1}}, 2},
        {"middle", 3, 1, {{0, 0, 2}, {2, 0, -1}}, 2},
        {"last", 3, 2, {{0, 0, 1}, {1, 0, -1}}, 1},
        {"lone", 1, 0, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The old actors are destroyed before the queue is emptied, while the point they refer to
        // still exists, and only then is a new line built.
        members.clear();
        point.EmptyQueue();
        Line(c.size);
        FakePatron* leaving = members[size_t(c.leaving)].get();
        leaving->LeaveServePointQueue();
        EXPECT_EQ(leaving->AssignedServePoint(), nullptr);
        EXPECT_EQ(leaving->QueueAhead(), nullptr);
        EXPECT_EQ(leaving->QueueBehind(), nullptr);
        EXPECT_EQ(point.Queue().size(), size_t(c.size - 1));
        EXPECT_EQ(point.LastInLine(), c.last < 0 ? nullptr : members[size_t(c.last)].get());
        // Turns an index from the table into the actor, with -1 as nobody, so that the links can
        // be compared as pointers.
        auto member = [&](int i) -> Actor* { return i < 0 ? nullptr : members[size_t(i)].get(); };
        for (const std::vector<int>& link : c.links) {
            EXPECT_EQ(members[size_t(link[0])]->QueueAhead(), member(link[1])) << link[0];
            EXPECT_EQ(members[size_t(link[0])]->QueueBehind(), member(link[2])) << link[0];
        }
    }
}

TEST_F(ActorQueueTest, StopUnlinksButLeavesTheQueueVector) {
    Line(2);
    // Stop clears the actor's own links and its point, but the point goes on counting it: the
    // queue still holds 2, where LeaveServePointQueue would bring it down to 1.
    members[1]->Stop();
    EXPECT_EQ(point.Queue().size(), 2u);
    EXPECT_EQ(members[1]->QueueAhead(), nullptr);
    EXPECT_EQ(members[1]->AssignedServePoint(), nullptr);
}

}  // namespace
}  // namespace shop_test
