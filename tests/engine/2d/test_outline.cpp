/*
 * Builds, closes, flattens and reads outlines, and checks the points, normals and running lengths
 * that result. An outline is a chain of sub-outlines linked through next, and the tests hold its
 * head. Calls that may drop the head return the new one, which has to replace the old pointer.
 * Flattening writes to a scratch outline that is reset before each use, so its segments are copied
 * out before they are examined. How finely a curve is split depends on the view that KitTest sets
 * up.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/2d/outline.h"
#include "engine/core/angles.h"
#include "engine/core/chunk.h"
#include "tests/engine/2d/kit_test.h"
#include "tests/support/toolkit_2d_data.h"

namespace {

using test::KitTest;

class OutlineTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        outline = Rt2dOutline_Create();
    }
    void TearDown() override {
        // The outline goes before the kit it was created under.
        Rt2dOutline_Destroy(outline);
        KitTest::TearDown();
    }

    // Copies the segments of this one sub-outline, not of those after it in the chain. The copy
    // stays valid when the outline is emptied or the scratch is reset.
    static std::vector<Rt2dSegment> Segments(const Rt2dOutline* sub) {
        int32_t n;
        const Rt2dSegment* s = Rt2dOutline_Segments(sub, &n);
        return std::vector<Rt2dSegment>(s, s + n);
    }

    static int32_t SubCount(const Rt2dOutline* chain) {
        int32_t n = 0;
        for (; chain; chain = chain->next) ++n;
        return n;
    }

    Rt2dOutline* outline = nullptr;
};

TEST_F(OutlineTest, EveryMoveAfterTheFirstPointStartsASubOutline) {
    Rt2dOutline_MoveTo(outline, 0, 0);
    // The first move filled the empty head; this one finds a point there and so opens a second
    // sub-outline, leaving the head with one point.
    Rt2dOutline_MoveTo(outline, 5, 5);
    Rt2dOutline_LineTo(outline, 5, 7);
    ASSERT_EQ(SubCount(outline), 2);
    EXPECT_EQ(Segments(outline).size(), 1u);
    const std::vector<Rt2dSegment> second = Segments(outline->next);
    ASSERT_EQ(second.size(), 2u);
    // The line along +y gives the move its normal (y, -x) / len = (1, 0).
    EXPECT_FLOAT_EQ(second[0].normalX, 1.0f);
    EXPECT_FLOAT_EQ(second[0].normalY, 0.0f);
    // Lengths run from the start of the sub-outline: from y = 5 to y = 7 is 2.
    EXPECT_FLOAT_EQ(second[1].length, 2.0f);
    // The head is the single point that goes, so the chain now starts at the former second
    // sub-outline. Keeping the old pointer would leave TearDown with a removed one.
    outline = Rt2dOutline_PruneSinglePoints(outline);
    EXPECT_EQ(SubCount(outline), 1);
}

TEST_F(OutlineTest, CornersGetMitersAndClosingJoinsTheEnds) {
    Rt2dOutline_MoveTo(outline, 0, 0);
    Rt2dOutline_LineTo(outline, 1, 0);
    Rt2dOutline_LineTo(outline, 1, 1);
    Rt2dOutline_LineTo(outline, 0, 1);
    Rt2dOutline_LineTo(outline, 0, 0);
    Rt2dOutline_ClosePath(outline);
    const std::vector<Rt2dSegment> s = Segments(outline);
    ASSERT_EQ(s.size(), 5u) << "the last point is on the first: no closing line";
    EXPECT_EQ(outline->closed, 1);
    // Right angles: miters of length sqrt(2), the start and end joined too.
    for (size_t i : {size_t(0), size_t(1), size_t(4)})
        EXPECT_NEAR(std::hypot(s[i].normalX, s[i].normalY), std::sqrt(2.0f), 1e-5f) << i;
    // The lines along +x and +y have normals (0, -1) and (1, 0). Their miter is the sum (1, -1),
    // whose length is sqrt(2).
    EXPECT_NEAR(s[1].normalX, 1.0f, 1e-5f);
    EXPECT_NEAR(s[1].normalY, -1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(s[0].normalX, s[4].normalX);
    // The running length at the last point is the whole perimeter, four sides of 1.
    EXPECT_FLOAT_EQ(s[4].length, 4.0f);
}

TEST_F(OutlineTest, DegenerateStepsKeepFiniteNormals) {
    Rt2dOutline_MoveTo(outline, 0, 0);
    Rt2dOutline_LineTo(outline, 1, 0);
    Rt2dOutline_LineTo(outline, 1, 0);  // zero length
    // The lines out and back have opposite normals, (0, -1) and (0, 1), whose sum is zero. A miter
    // computed from it would divide by zero, so a unit normal is expected instead.
    Rt2dOutline_LineTo(outline, 0, 0);  // a full turn back
    Rt2dOutline_ClosePath(outline);
    for (const Rt2dSegment& s : Segments(outline)) {
        EXPECT_TRUE(std::isfinite(s.normalX) && std::isfinite(s.normalY));
        EXPECT_NEAR(std::hypot(s.normalX, s.normalY), 1.0f, 1e-5f);
    }
}

TEST_F(OutlineTest, CurvesFlattenToWhatTheirShapeNeeds) {
    Rt2dOutline_MoveTo(outline, 0, 0);
    Rt2dOutline_CurveTo(outline, 1, 0, 2, 0, 3, 0);
    // The flag drops to 0 as soon as the outline holds a curve, which tells that it needs
    // flattening.
    EXPECT_EQ(outline->flat, 0);
    Rt2dOutline* flat = Rt2dOutline_Flatten(Rt2dOutline_ResetScratch(), outline);
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(Segments(flat).size(), 2u) << "a straight cubic is one line";

    Rt2dOutline_Empty(outline);
    Rt2dOutline_MoveTo(outline, 0, 0);
    // With all four points equal, splitting goes on to its limit: 128 lines and the starting point
    // make 129 segments.
    Rt2dOutline_CurveTo(outline, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(Segments(Rt2dOutline_Flatten(Rt2dOutline_ResetScratch(), outline)).size(), 129u)
        << "a zero chord is never flat";

    // A quarter circle of radius 1 on a 64-pixel view (one unit): every
    // line stays within half a pixel of the circle.
    Rt2dOutline_Empty(outline);
    // The usual control distance for a quarter circle of radius 1; the cubic then strays from the
    // circle by slightly under 3e-4.
    const float k = 0.5523f;
    Rt2dOutline_MoveTo(outline, 1, 0);
    Rt2dOutline_CurveTo(outline, 1, k, k, 1, 0, 1);
    const std::vector<Rt2dSegment> lines =
        Segments(Rt2dOutline_Flatten(Rt2dOutline_ResetScratch(), outline));
    ASSERT_GT(lines.size(), 3u);
    ASSERT_LT(lines.size(), 40u);
    for (size_t i = 1; i < lines.size(); ++i) {
        // The middle of a chord is where it lies furthest inside the circle, so checking the
        // midpoints bounds the error of the whole line. The limit is half a pixel, 0.5 / 64, plus
        // the cubic's own error.
        const float mx = (lines[i - 1].x + lines[i].x) / 2, my = (lines[i - 1].y + lines[i].y) / 2;
        EXPECT_LT(std::fabs(std::hypot(mx, my) - 1.0f), 0.5f / 64 + 3e-4f) << i;
    }
    EXPECT_FLOAT_EQ(lines.back().x, 0.0f);
    EXPECT_NEAR(lines.back().length, kPi / 2, 5e-3f);
}

bool ReadOutline(RwByteStream* stream, Rt2dOutline** out) {
    // A stream without an outline chunk counts as a failed read. The head pointer itself is not
    // replaced, as the data goes into the outline already there.
    if (!RwByteStream_FindChunk(stream, test::kOutlineChunk, nullptr, nullptr)) return false;
    return Rt2dOutline_Read(*out, stream) != nullptr;
}

TEST_F(OutlineTest, ChainedChunksReadIntoOneChain) {
    const test::ByteBuilder bytes = test::OutlineChunks({
        {{{0, 0, 0}, {1, 1, 0}, {1, 1, 1}}, true, 0.25f},
        {{{0, 5, 5}, {2, 6, 5}, {2, 7, 5}, {2, 8, 6}}, false, 0.0f},
    });
    // This old point must be gone after the read, or the checks below would find it at the head.
    Rt2dOutline_MoveTo(outline, 9, 9);
    ASSERT_TRUE(test::ReadBytes(bytes.bytes(), bytes.size(),
                                [&](RwByteStream* s) { return ReadOutline(s, &outline); }));
    ASSERT_EQ(SubCount(outline), 2);
    EXPECT_EQ(outline->closed, 1);
    EXPECT_EQ(outline->flat, 1);
    EXPECT_FLOAT_EQ(outline->strokeOffset, 0.25f);
    EXPECT_EQ(outline->next->flat, 0);
    // A later sub-outline's current points back to the head of the chain.
    EXPECT_EQ(outline->next->current, outline);
    EXPECT_EQ(Segments(outline->next).back().x, 8.0f);
}

TEST_F(OutlineTest, ReadRejectsBadDataAndEveryCut) {
    Rt2dOutline_MoveTo(outline, 9, 9);
    test::ByteBuilder other;
    other.chunk(test::kOutlineChunk, test::ByteBuilder().u32(2));
    ASSERT_TRUE(test::ReadBytes(other.bytes(), other.size(),
                                [&](RwByteStream* s) { return ReadOutline(s, &outline); }));
    EXPECT_EQ(Segments(outline)[0].x, 9.0f) << "another header word leaves the outline as it was";

    // Curve points come in threes, two controls and an end, so a run of two followed by a line
    // point is malformed.
    const std::vector<test::SubOutlineData> bad[] = {
        {{{{3, 0, 0}, {1, 1, 0}}}},                        // segment type 3
        {{{{0, 0, 0}, {2, 1, 0}, {2, 2, 0}, {1, 3, 0}}}},  // two curve points
    };
    for (const auto& chain : bad) {
        const test::ByteBuilder bytes = test::OutlineChunks(chain);
        EXPECT_FALSE(test::ReadBytes(bytes.bytes(), bytes.size(),
                                     [&](RwByteStream* s) { return ReadOutline(s, &outline); }));
    }
    // A count whose segments are not there allocates nothing.
    test::ByteBuilder huge;
    // The count claims 268,435,456 segments, while the chunk ends right after its four header
    // values.
    huge.chunk(test::kOutlineChunk, test::ByteBuilder().u32(1).u32(0x10000000).u32(0).f32(0));
    EXPECT_FALSE(test::ReadBytes(huge.bytes(), huge.size(),
                                 [&](RwByteStream* s) { return ReadOutline(s, &outline); }));

    const test::ByteBuilder good = test::OutlineChunks({
        {{{0, 0, 0}, {1, 1, 0}}, true},
        {{{0, 5, 5}, {2, 6, 5}, {2, 7, 5}, {2, 8, 6}}},
    });
    // Tries the data cut short and expects no accepted length. The attempts share one outline, so
    // a failed read must leave it fit for the next.
    EXPECT_TRUE(test::AcceptedCuts(good.bytes(), [&](RwByteStream* s) {
                    return ReadOutline(s, &outline);
                }).empty());
}

}  // namespace
