// Walkers on graphs and paths built in the test: sidewalks, bends,
// junction phases and crossing flags, corners, free paths and shading.

#include <cmath>
#include <vector>

#include "engine/core/angles.h"
#include "engine/core/image/bitmap.h"
#include "engine/plugins/curve.h"
#include "game/city/ground_shade.h"
#include "game/city/pedestrians.h"
#include "game/city/road_graph.h"
#include "tests/game/city/traffic/traffic_fixture.h"
#include "tests/support/vector_expect.h"

namespace traffic_test {
namespace {

const RwVec3& Feet(const Pedestrian& walker) { return walker.billboard.placement.pos; }

void StepWalker(Pedestrian* walker, std::vector<RoadNode>* nodes, float dt) {
    UpdateGraphWalker(walker, nodes, dt);
}

// Steps until it reaches the next sidewalk; false when the walker ever
// stood still or jumped on the way.
bool WalksOnWithoutStopping(Pedestrian* walker, std::vector<RoadNode>* nodes) {
    RwVec3 last = Feet(*walker);
    for (int i = 0; i < 2000 && walker->crossing; ++i) {
        StepWalker(walker, nodes, 0.5f);
        const RwVec3 step = RwVec3_Sub(Feet(*walker), last);
        // The distance check includes the step that leaves the corner path, so a gap between its
        // end and the start of the next sidewalk would show up as a jump.
        if (!walker->walking || RwVec3_Length(&step) > 3.0f) return false;
        last = Feet(*walker);
    }
    // Also false when the 2000 steps run out with the walker still on the crossing.
    return !walker->crossing;
}

TEST_F(TrafficTest, FarSideTurnAtAPlainBendCrossesFirstThenRoundsTheCorner) {
    // Against the square's point order every bend turns to the far side.
    std::vector<RoadNode> nodes = GraphOf(Square(40));
    // Walking from node 1 to node 0 means heading along -x. The next road leads to node 3 along
    // +z, which is the far side for this heading, hence the +90 degrees below.
    Pedestrian walker = WalkerOn(1, ExitTo(nodes[1], 0), 0.7f);
    ASSERT_TRUE(
        StepUntil([&] { StepWalker(&walker, &nodes, 1.0f); }, [&] { return walker.crossing; }));
    EXPECT_TRUE(walker.walking);
    EXPECT_EQ(walker.billboard.animIndex, 1);
    EXPECT_EQ(walker.node, 0);
    EXPECT_EQ(walker.previousNode, 1);
    EXPECT_EQ(nodes[0].exits[walker.exit].target, 3);
    // At a bend this field holds the turn angle during the first leg. It drops to zero when the
    // second leg begins, which is how the test tells the two legs apart.
    EXPECT_NEAR(walker.timerOrAngle, 90.0f, 0.1f);
    // Straight on across the street ahead (-x) first.
    const auto& across = walker.ownPath.GetControlPoints();
    ASSERT_EQ(across.size(), 3u);
    // The first leg is tan(45 degrees) * 2.5 + 4 = 6.5 units long, all of it along -x.
    test::ExpectVec(RwVec3_Sub(across[2].position, across[0].position),
                    -(std::tan(kQuarterPi) * 2.5f + 4.0f), 0, 0, 1e-3f);
    ASSERT_TRUE(StepUntil([&] { StepWalker(&walker, &nodes, 1.0f); },
                          [&] { return walker.timerOrAngle == 0.0f; }, 200));
    EXPECT_TRUE(walker.crossing);
    // Then along the new road's direction (+z) to its start.
    const auto& corner = walker.ownPath.GetControlPoints();
    ASSERT_EQ(corner.size(), 3u);
    RwVec3 start;
    // The corner path must end where the new sidewalk begins, at the lane's starting parameter of
    // 0.000001, or the walker would jump on arrival.
    nodes[0].exits[walker.exit].lane.Evaluate(0.000001f, &start);
    test::ExpectNear(corner[2].position, start, 1e-3f);
    EXPECT_NEAR(corner[2].position.x - corner[0].position.x, 0.0f, 1e-3f);
    EXPECT_TRUE(WalksOnWithoutStopping(&walker, &nodes));
}

TEST_F(TrafficTest, NearSideCornerIsWalkedOnACurveWithoutStopping) {
    struct Case {
        const char* name;
        bool junction;
    };
    for (const Case c : {Case{"plain bend", false}, Case{"junction", true}}) {
        std::vector<RoadNode> nodes;
        int32_t from = 0, corner = 0;
        if (c.junction) {
            // Both ways on from A turn to the near side (-90 and -45 degrees).
            corner = AddNode(&nodes, 0, 0);
            // Walkers come from here along +x. A third road at the corner is what makes it a
            // junction and not a plain bend.
            from = AddNode(&nodes, -30, 0);
            Join(&nodes, corner, from);
            Join(&nodes, corner, AddNode(&nodes, 0, 30));
            Join(&nodes, corner, AddNode(&nodes, 20, 20));
        } else {
            nodes = GraphOf(Square(40));
            corner = 1;
        }
        ASSERT_EQ(IsJunction(nodes[size_t(corner)]), c.junction);
        Pedestrian walker = WalkerOn(from, ExitTo(nodes[size_t(from)], corner), 0.6f);
        ASSERT_TRUE(
            StepUntil([&] { StepWalker(&walker, &nodes, 1.0f); }, [&] { return walker.crossing; }));
        EXPECT_TRUE(walker.walking) << c.name;
        // Both possible turns, -90 and -45 degrees, lie below this bound, so the test does not
        // depend on which exit the walker picks.
        EXPECT_LT(walker.timerOrAngle, -30.0f) << c.name;
        EXPECT_EQ(walker.ownPath.GetControlPoints().size(), 10u) << c.name;
        EXPECT_TRUE(WalksOnWithoutStopping(&walker, &nodes)) << c.name;
        // Rounding the corner on the near side crosses no road, so no car should be made to wait.
        for (const RoadExit& exit : nodes[size_t(corner)].exits) EXPECT_FALSE(exit.crossing);
    }
}

TEST_F(TrafficTest, JunctionWalkerWaitsForThePhaseOfTheNodeAheadAndFlagsTheRoad) {
    std::vector<RoadNode> nodes = GraphOf(FigureEight());
    const int32_t centre = NodeNear(nodes, 0, 0), from = NodeNear(nodes, 20, 20);
    const int32_t ahead = NodeNear(nodes, -20, -20);
    RoadNode& junction = nodes[size_t(centre)];
    for (const bool laneBack : {true, false}) {
        // Puts the walker straight into the state of waiting at the junction's edge: on a
        // crossing, standing still, with its path ready. The approach is left out so that the
        // signals can be set exactly.
        Pedestrian walker = WalkerOn(centre, ExitTo(junction, ahead), 0.000001f);
        walker.previousNode = from;
        walker.crossing = true;
        walker.walking = false;
        walker.billboard.animIndex = 0;
        walker.timerOrAngle = 0.0f;
        walker.arrivalExit = laneBack ? ExitTo(junction, from) : -1;
        const RwVec3 ends[3] = {{2, -1.5f, 2}, {0, -1.5f, 0}, {-2, -1.5f, -2}};
        walker.ownPath.BuildSmooth(ends, 3, false);
        if (laneBack) {
            // The junction's own phase does not count.
            junction.signalTimer = 2.0f * float(walker.arrivalExit);
            // The node ahead is one phase past the walker's own, while the junction shows the
            // right one. With arrivalExit 3 the junction gets 6 and the node ahead wraps to 0. A
            // walker reading the junction's timer would set off here.
            nodes[size_t(ahead)].signalTimer = 2.0f * float((walker.arrivalExit + 1) & 3);
            StepWalker(&walker, &nodes, 0.1f);
            EXPECT_FALSE(walker.walking);
            EXPECT_EQ(walker.billboard.animIndex, 0);
            EXPECT_EQ(walker.t, 0.000001f);
            nodes[size_t(ahead)].signalTimer = 2.0f * float(walker.arrivalExit);
        }
        // Without a lane back there is no phase to wait for, so in the second round the walker
        // sets off although no signal was set for it.
        StepWalker(&walker, &nodes, 0.1f);
        EXPECT_TRUE(walker.walking) << laneBack;
        EXPECT_EQ(walker.billboard.animIndex, 1);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(junction.exits[k].crossing, laneBack && k == walker.arrivalExit) << k;
        ASSERT_TRUE(StepUntil([&] { StepWalker(&walker, &nodes, 0.5f); },
                              [&] { return !walker.crossing; }, 1000));
        // The flags must be cleared once the walker is across, or turning cars would keep giving
        // way to nobody.
        for (const RoadExit& exit : junction.exits) EXPECT_FALSE(exit.crossing);
    }
}

TEST_F(TrafficTest, SidewalkWalkerKeepsToTheNearSideFacingAlongTheLane) {
    std::vector<RoadNode> nodes = GraphOf(Square(40));
    Pedestrian walker = WalkerOn(0, ExitTo(nodes[0], 1), 0.25f);
    StepWalker(&walker, &nodes, 2.0f);
    // Two scaled seconds add 0.025, so this walker covers 0.0125 of the lane a second, a twentieth
    // of a car's 0.25.
    EXPECT_NEAR(walker.t, 0.275f, 1e-6f);
    RwVec3 lane;
    nodes[0].exits[walker.exit].lane.Evaluate(walker.t, &lane);
    test::ExpectVec(walker.billboard.placement.at, 1, 0, 0, 1e-3f);
    // Walking along +x the near side is +z, so the walker stands 2.5 units from the lane's line on
    // that side.
    test::ExpectVec(Feet(walker), lane.x, -1.0f, lane.z + 2.5f, 1e-3f);
}

TEST_F(TrafficTest, FreePathWalkerTurnsAtTheEndsAndPausesNowAndThen) {
    const RwVec3 line[] = {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}};
    RpCurve* path = RpCurve_Create(4, RP_CURVE_OPEN, line);
    ASSERT_NE(path, nullptr);
    struct Case {
        float t, pace, timer, dt;
        bool walking;
        float expectT, expectPace;
        bool expectWalking;
    };
    // At the ends the step is refused and only the pace changes sign: 0.999 + 0.002 would pass 1,
    // so t stays at 0.999. The timer is handled before the step, so a walker that pauses does not
    // move in that update, while one that walks on does: 0.5 - 0.001 = 0.499.
    const Case cases[] = {
        {0.999f, 0.001f, 20.0f, 2.0f, true, 0.999f, -0.001f, true},  // turns round
        {0.001f, -0.001f, 20.0f, 2.0f, true, 0.001f, 0.001f, true},
        {0.5f, 0.001f, 20.0f, 2.0f, true, 0.502f, 0.001f, true},
        {0.5f, 0.001f, 0.5f, 1.0f, true, 0.5f, 0.001f, false},      // pauses
        {0.5f, -0.001f, 0.5f, 1.0f, false, 0.499f, -0.001f, true},  // walks on
    };
    for (const Case& c : cases) {
        Pedestrian walker;
        // An exit of -1 marks a walker on a free path. Its timerOrAngle is then the time left
        // until it next pauses or walks on.
        walker.exit = -1;
        walker.t = c.t;
        walker.pace = c.pace;
        walker.timerOrAngle = c.timer;
        walker.walking = c.walking;
        walker.billboard.animIndex = c.walking ? 1 : 0;
        walker.sideOffset = 3.0f;
        UpdateFreePathWalker(&walker, path, c.dt);
        EXPECT_FLOAT_EQ(walker.t, c.expectT) << c.t << " " << c.timer;
        EXPECT_EQ(walker.pace, c.expectPace) << c.t << " " << c.timer;
        EXPECT_EQ(walker.walking, c.expectWalking) << c.t << " " << c.timer;
        EXPECT_EQ(walker.billboard.animIndex, c.expectWalking ? 1 : 0);
        // A new wait of 10 to 30 is drawn only in the cases where the old one ran out during the
        // step.
        if (c.timer < c.dt) {
            EXPECT_GE(walker.timerOrAngle, 10.0f);
            EXPECT_LE(walker.timerOrAngle, 30.0f);
        }
        // Facing its way along the path, offset to its right.
        const float way = walker.pace < 0.0f ? -1.0f : 1.0f;
        test::ExpectVec(walker.billboard.placement.at, way, 0, 0, 1e-3f);
        // The offset turns with the walker. Heading along +x its right is -z, so 3 gives z = -3;
        // on the way back the same offset gives z = 3, the other side of the path.
        EXPECT_NEAR(Feet(walker).z, -3.0f * way, 1e-3f);
        EXPECT_EQ(Feet(walker).y, -1.0f);
    }
    RpCurve_Destroy(path);
}

TEST_F(TrafficTest, WalkersTakeTheGroundsGreyUnderThem) {
    RwBitmap* image = RwBitmap_Create(4, 2, 8);
    ASSERT_NE(image, nullptr);
    ASSERT_NE(RwBitmap_AllocPixels(image), nullptr);
    image->pixels[0] = 255;
    // One stride down and three across is pixel (3, 1), the last one of the 4 by 2 image.
    image->pixels[image->stride + 3] = 128;
    // World (x, z) lands on pixel (x, z).
    const RwXformMatrix toImage = RwXformMatrix_Identity();
    struct Case {
        RwVec3 point;
        bool inside;
        uint32_t colour;
    };
    // Coordinates are cut down to whole pixels, so (3.9, 1.2) reads pixel (3, 1), and the height
    // plays no part. The edges are strict: x = 4 is already outside a width of 4, and z = -0.1
    // must not be cut to row 0.
    const Case cases[] = {
        {{0.5f, 9, 0.5f}, true, 0xFFFEFEFE},  // white
        {{3.9f, 0, 1.2f}, true, 0xFF7F7F7F},
        {{4.0f, 0, 0.5f}, false, 0xFFFEFEFE},  // off the image: white
        {{0.5f, 0, -0.1f}, false, 0xFFFEFEFE},
    };
    for (const Case& c : cases) {
        // Starts at white because a point off the image leaves the grey as it was, and the
        // expected colours of the last two cases rest on that. Shading lowers the values slightly:
        // 255 becomes 0xFE and 128 becomes 0x7F.
        uint8_t grey = 255;
        EXPECT_EQ(GroundShadeAt(image, toImage, c.point, &grey), c.inside);
        Pedestrian walker;
        ShadeWalker(&walker, grey);
        for (const RwInstantVertex& corner : walker.billboard.quad)
            EXPECT_EQ(corner.colour, c.colour);
    }
    uint8_t grey = 0;
    EXPECT_FALSE(GroundShadeAt(nullptr, toImage, RwVec3{0, 0, 0}, &grey));
    RwBitmap_Destroy(image);
}

}  // namespace
}  // namespace traffic_test
