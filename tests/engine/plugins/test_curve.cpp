/*
 * Tests curves that are solved to pass through given points: their evaluation by parameter, their
 * tangents and path matrices, the inputs they refuse and their chunk in a stream. CurveTest builds
 * curves from generated points through Make, samples them with At and compares with a tolerance.
 * CurveStreamTest adds a writer and a reader over memory streams, so that chunks can be altered or
 * cut before they are read back. Curves from Make and Read are gathered in one list, which
 * TearDown destroys.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/angles.h"
#include "engine/core/chunk.h"
#include "engine/core/stream.h"
#include "engine/plugins/curve.h"
#include "tests/engine/plugins/plugin_test.h"
#include "tests/support/byte_builder.h"

namespace {

constexpr float kNear = 1e-4f;
// Beyond ten points each control point is solved from a window of ten, which
// only approximates the exact solution.
constexpr float kWindowed = 0.05f;

class CurveTest : public test::PluginTest {
protected:
    // Curves are destroyed here, before the base class tears down, so a test must not destroy one
    // it got from Make.
    void TearDown() override {
        for (RpCurve* curve : curves) RpCurve_Destroy(curve);
        test::PluginTest::TearDown();
    }

    RpCurve* Make(const std::vector<RwVec3>& points, int32_t type) {
        RpCurve* curve = RpCurve_Create(int32_t(points.size()), type, points.data());
        // A refused creation is passed on as null and not recorded, so the caller has to check the
        // result.
        if (curve) curves.push_back(curve);
        return curve;
    }

    // Samples without asking for a tangent. On success RpCurve_Evaluate returns the very pointer
    // it was given, which is what the check relies on.
    static RwVec3 At(const RpCurve* curve, float t, int32_t mode = RP_CURVE_LINEAR) {
        RwVec3 point{};
        EXPECT_EQ(RpCurve_Evaluate(curve, mode, t, &point, nullptr), &point) << "t = " << t;
        return point;
    }

    static void ExpectNear(const RwVec3& a, const RwVec3& b, float tolerance = kNear) {
        EXPECT_NEAR(a.x, b.x, tolerance);
        EXPECT_NEAR(a.y, b.y, tolerance);
        EXPECT_NEAR(a.z, b.z, tolerance);
    }

    // n points on a wavy path, so that no solve is trivially linear.
    static std::vector<RwVec3> Wavy(int n) {
        std::vector<RwVec3> points;
        // Point i is (i, 3 sin i, i mod 3): x climbs evenly while y and z keep changing direction.
        for (int i = 0; i < n; ++i)
            points.push_back(RwVec3{float(i), std::sin(float(i)) * 3.0f, float(i % 3)});
        return points;
    }

    // n points round a circle with a wobble, for loops.
    static std::vector<RwVec3> Ring(int n) {
        std::vector<RwVec3> points;
        for (int i = 0; i < n; ++i) {
            // Dividing by n and not by n - 1 keeps the last point one step short of the first, so
            // no point is doubled where the loop closes.
            const float a = kTwoPi * float(i) / float(n);
            points.push_back(RwVec3{10 * std::cos(a), 10 * std::sin(a), float(i % 2)});
        }
        return points;
    }

    std::vector<RpCurve*> curves;
};

TEST_F(CurveTest, OpenCurvePassesThroughItsPointsAtEvenParameters) {
    const std::vector<RwVec3> line{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    const RpCurve* straight = Make(line, RP_CURVE_OPEN);
    ASSERT_NE(straight, nullptr);
    EXPECT_EQ(straight->objectType, RP_OBJECT_CURVE);
    // An open curve keeps two control points more than it has points, a closed one three more.
    // With internalCount - 3 segments, four points give 3 segments open and 4 closed.
    EXPECT_EQ(straight->internalCount, 6);
    EXPECT_EQ(RpCurve_CountPoints(straight), 4);
    for (int k = 0; k < 4; ++k) ExpectNear(At(straight, float(k) / 3.0f), line[k]);

    // Exact solves up to ten points, windows of ten beyond.
    for (int n : {5, 10, 13}) {
        // Ten is the last count that is solved exactly, so it must still meet the tight tolerance;
        // 13 takes the windowed path.
        const std::vector<RwVec3> points = Wavy(n);
        const RpCurve* curve = Make(points, RP_CURVE_OPEN);
        ASSERT_NE(curve, nullptr);
        const float tolerance = n <= 10 ? kNear : kWindowed;
        // The points of an open curve lie 1 / (n - 1) apart, so the last one is reached at t = 1.
        for (int k = 0; k < n; ++k)
            ExpectNear(At(curve, float(k) / float(n - 1)), points[k], tolerance);
    }
}

TEST_F(CurveTest, ClosedCurveLoopsBackToItsStart) {
    const std::vector<RwVec3> square{{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
    const RpCurve* loop = Make(square, RP_CURVE_CLOSED);
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->internalCount - 3, 4);  // four segments
    EXPECT_EQ(RpCurve_CountPoints(loop), 4);
    // A closed curve has one more segment, from the last point back to the first, so its points
    // lie 1 / n apart: the fourth corner is at 0.75 and t = 1 is the start again.
    for (int k = 0; k < 4; ++k) ExpectNear(At(loop, float(k) / 4.0f), square[k]);
    ExpectNear(At(loop, 1.0f), square[0]);
    // Past 1 the parameter wraps, so 1.25 equals 0.25. A negative one loses its sign and does not
    // wrap backwards: -0.25 gives 0.25, not 0.75.
    ExpectNear(At(loop, 1.25f), At(loop, 0.25f));
    ExpectNear(At(loop, -0.25f), At(loop, 0.25f));

    // Three is the smallest count a closed curve accepts, and 12 goes beyond the window of ten.
    for (int n : {3, 7, 12}) {
        const std::vector<RwVec3> points = Ring(n);
        const RpCurve* curve = Make(points, RP_CURVE_CLOSED);
        ASSERT_NE(curve, nullptr);
        const float tolerance = n <= 10 ? kNear : kWindowed;
        for (int k = 0; k < n; ++k)
            ExpectNear(At(curve, float(k) / float(n)), points[k], tolerance);
    }
}

TEST_F(CurveTest, EasedModeSlowsBothEnds) {
    const RpCurve* curve = Make(Wavy(6), RP_CURVE_OPEN);
    ASSERT_NE(curve, nullptr);
    // Both samples fit a quadratic ease: 2 * 0.25 * 0.25 = 0.125 in the first half, and 1 - 2 *
    // 0.25 * 0.25 = 0.875 in the second.
    ExpectNear(At(curve, 0.25f, RP_CURVE_EASED), At(curve, 0.125f));
    ExpectNear(At(curve, 0.75f, RP_CURVE_EASED), At(curve, 0.875f));
}

// Beyond 1 an open curve has no segment: it stays at its last point, and no
// parameter reads past the control points (the sanitizers watch this).
TEST_F(CurveTest, OpenCurveStaysAtItsEndsForAnyParameter) {
    const std::vector<RwVec3> points = Wavy(5);
    const RpCurve* curve = Make(points, RP_CURVE_OPEN);
    ASSERT_NE(curve, nullptr);
    // 1e30 and infinity do not fit an integer segment index, and NaN fails every ordered
    // comparison, so the limit has to hold before the parameter is turned into an index.
    for (float t : {1.5f, 7.0f, 1e30f, std::numeric_limits<float>::infinity(),
                    std::numeric_limits<float>::quiet_NaN()}) {
        ExpectNear(At(curve, t), points.back());
        ExpectNear(At(curve, t, RP_CURVE_EASED), points.back());
    }
    ExpectNear(At(curve, -0.5f), At(curve, 0.5f));  // the magnitude counts

    const RpCurve* loop = Make(points, RP_CURVE_CLOSED);
    ASSERT_NE(loop, nullptr);
    // Infinity has no fraction to wrap to, so the test asks for an answer but not for a certain
    // point.
    for (float t : {3.0f, std::numeric_limits<float>::infinity()}) {
        RwVec3 point{};
        EXPECT_NE(RpCurve_Evaluate(loop, RP_CURVE_LINEAR, t, &point, nullptr), nullptr);
    }
}

TEST_F(CurveTest, TangentAndPathMatrixFollowTheCurve) {
    const RpCurve* line = Make({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, RP_CURVE_OPEN);
    ASSERT_NE(line, nullptr);
    RwVec3 point{}, tangent{};
    // Halfway through three unit segments is x = 1.5. The tangent comes back with length 1, not
    // scaled by the length of the curve.
    ASSERT_NE(RpCurve_Evaluate(line, RP_CURVE_LINEAR, 0.5f, &point, &tangent), nullptr);
    ExpectNear(point, {1.5f, 0, 0});
    ExpectNear(tangent, {1, 0, 0});

    // The hint has length 2 on purpose: the frame's up must come out with length 1. Right is then
    // up cross at, (0, 1, 0) x (1, 0, 0) = (0, 0, -1).
    const RwVec3 up{0, 2, 0};
    RwXformMatrix frame{};
    // The result tells how much the curve bends: zero on the straight line, above zero on the loop
    // below.
    EXPECT_NEAR(RpCurve_GetPathMatrix(line, RP_CURVE_LINEAR, 0.5f, &up, &frame), 0.0f, kNear);
    ExpectNear(frame.pos, {1.5f, 0, 0});
    ExpectNear(frame.at, {1, 0, 0});
    ExpectNear(frame.up, {0, 1, 0});
    ExpectNear(frame.right, {0, 0, -1});

    // Without a hint, up follows the bend of a loop, and the frame stays orthonormal.
    const RpCurve* loop = Make({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}, RP_CURVE_CLOSED);
    ASSERT_NE(loop, nullptr);
    EXPECT_GT(RpCurve_GetPathMatrix(loop, RP_CURVE_LINEAR, 0.1f, nullptr, &frame), 0.0f);
    EXPECT_NEAR(RwVec3_Dot(frame.up, frame.at), 0.0f, kNear);
    EXPECT_NEAR(RwVec3_Dot(frame.right, frame.at), 0.0f, kNear);
    // The sign of up depends on which way the loop turns, so just its size is checked.
    EXPECT_NEAR(std::fabs(frame.up.z), 1.0f, kNear);  // the loop bends in the xy plane
}

TEST_F(CurveTest, RefusalsRaiseTheirFaults) {
    const std::vector<RwVec3> points = Wavy(4);
    RwVec3 out{};
    const RpCurve* curve = Make(points, RP_CURVE_OPEN);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(RpCurve_GetPoint(curve, 3, &out), &out);
    ExpectNear(out, points[3]);
    // Four points have indices 0 to 3, so these two are the nearest values outside on either side.
    for (int32_t index : {4, -1}) {
        EXPECT_EQ(RpCurve_GetPoint(curve, index, &out), nullptr);
        EXPECT_EQ(TakeFault().code, 0x80000003u);
    }

    struct Case {
        int32_t count;
        int32_t type;
        uint32_t owner;
        uint32_t code;
    };
    // An open curve needs four points and a closed one three, so each of the first two cases is
    // one short. Those faults carry owner 0, while the bad type is reported under the curve's own
    // owner id.
    for (const Case& c :
         {Case{3, RP_CURVE_OPEN, 0, 0x80000016u}, Case{2, RP_CURVE_CLOSED, 0, 0x80000016u},
          Case{4, 3, RP_OWNER_CURVE, RP_CURVE_ERR_BAD_TYPE}}) {
        EXPECT_EQ(RpCurve_Create(c.count, c.type, points.data()), nullptr);
        // Taken once and kept, so that owner and code belong to the same fault.
        const RwFault fault = TakeFault();
        EXPECT_EQ(fault.owner, c.owner);
        EXPECT_EQ(fault.code, c.code);
    }

    EXPECT_EQ(RpCurve_Evaluate(curve, 12, 0.5f, &out, nullptr), nullptr);
    EXPECT_EQ(TakeFault().code, RP_CURVE_ERR_BAD_TYPE);
    RwXformMatrix frame{};
    // The function returns a number and not a pointer, so a refusal is told by -1.
    EXPECT_EQ(RpCurve_GetPathMatrix(curve, 9, 0.5f, nullptr, &frame), -1.0f);
    EXPECT_EQ(TakeFault().code, RP_CURVE_ERR_BAD_TYPE);
}

// Adds a round trip through memory to the curve fixture. Write returns the whole chunk with its
// header, and Read takes bytes of that form.
class CurveStreamTest : public CurveTest {
protected:
    static std::vector<uint8_t> Write(RpCurve* curve) {
        RwByteStream* stream = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_WRITE, nullptr);
        EXPECT_EQ(RpCurve_StreamWrite(curve, stream), curve);
        // Closing the stream hands its buffer over to the caller, who copies it and has to free it
        // with RwKernel_Free.
        RwStreamMemory memory{};
        RwByteStream_Close(stream, &memory);
        std::vector<uint8_t> bytes(memory.buffer, memory.buffer + memory.size);
        RwKernel_Free(memory.buffer);
        return bytes;
    }

    // Reads the chunk header, then the curve from the body.
    RpCurve* Read(std::vector<uint8_t> bytes) {
        // The bytes are taken by value: the stream reads straight from this copy, which lives
        // until after the close.
        RwStreamMemory memory{bytes.data(), uint32_t(bytes.size())};
        RwByteStream* stream = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_READ, &memory);
        RwChunkHeader header{};
        RpCurve* curve = nullptr;
        if (RwChunkHead_Read(stream, &header) && header.type == RP_CHUNK_CURVE)
            curve = RpCurve_StreamRead(stream, header.length);
        RwByteStream_Close(stream, nullptr);
        if (curve) curves.push_back(curve);
        return curve;
    }
};

TEST_F(CurveStreamTest, RoundTripKeepsPointsTypeAndHeader) {
    const std::vector<RwVec3> points = Wavy(5);
    RpCurve* curve = Make(points, RP_CURVE_CLOSED);
    ASSERT_NE(curve, nullptr);
    std::vector<uint8_t> bytes = Write(curve);
    // A chunk header of 12 bytes, a fixed part of 40 (32 header bytes, count and type) and five
    // points of 12 bytes make 112.
    ASSERT_EQ(bytes.size(), 12u + 40u + 12u * 5u);
    // The length is stored low byte first, and 100 fits in that one byte.
    EXPECT_EQ(bytes[4], 40 + 60);  // chunk length
    for (int i = 0; i < 32; ++i) EXPECT_EQ(bytes[12 + i], 0) << "a new curve's header is zero";
    // The 32 bytes get distinct values, so the final comparison shows that reading and writing
    // carry each one along in its place.
    for (int i = 0; i < 32; ++i) bytes[12 + i] = uint8_t(0xA0 + i);  // a tool's header

    RpCurve* copy = Read(bytes);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->type, RP_CURVE_CLOSED);
    ASSERT_EQ(RpCurve_CountPoints(copy), 5);
    for (int i = 0; i < 5; ++i) {
        RwVec3 point{};
        ASSERT_NE(RpCurve_GetPoint(copy, i, &point), nullptr);
        // A tolerance of zero: the points must come back exactly, not as samples of the solved
        // curve.
        ExpectNear(point, points[i], 0.0f);
    }
    EXPECT_EQ(Write(copy), bytes);
}

TEST_F(CurveStreamTest, ReaderRefusesBodiesShorterThanTheirPoints) {
    // The claimed count and the stored points are set apart, so the two can disagree.
    auto body = [](int32_t count, int pointsStored) {
        test::ByteBuilder b;
        b.zeros(32).i32(count).i32(RP_CURVE_OPEN);
        for (int i = 0; i < pointsStored; ++i) b.f32(float(i)).f32(float(i * i)).f32(0);
        return b;
    };
    // The length in the header is passed in too and need not match the body.
    auto chunk = [](const test::ByteBuilder& b, uint32_t length) {
        test::ByteBuilder c;
        c.chunk(RP_CHUNK_CURVE, length).raw(b.data(), b.size());
        return c.bytes();
    };
    const test::ByteBuilder good = body(4, 4);
    EXPECT_NE(Read(chunk(good, uint32_t(good.size()))), nullptr);

    // A count beyond the chunk, a negative count, a body shorter than its
    // fixed part: refused before any point is read.
    const test::ByteBuilder claimsMore = body(0x10000000, 4);
    EXPECT_EQ(Read(chunk(claimsMore, uint32_t(claimsMore.size()))), nullptr);
    EXPECT_EQ(TakeFault().code, 0x8000001Au);
    const test::ByteBuilder negative = body(-4, 4);
    EXPECT_EQ(Read(chunk(negative, uint32_t(negative.size()))), nullptr);
    // One byte less than the fixed part of 40, although the stream itself holds the whole body.
    EXPECT_EQ(Read(chunk(good, 39)), nullptr);
    // A chunk length larger than the stream: the read runs out.
    EXPECT_EQ(Read(chunk(body(4, 3), 40 + 48)), nullptr);
    // Every truncation fails cleanly.
    std::vector<uint8_t> full = chunk(good, uint32_t(good.size()));
    // Starts behind the 12 header bytes, so the header is whole and still states the full length;
    // the reader can notice the cut just by running out of data.
    for (size_t cut = 12; cut < full.size(); ++cut)
        EXPECT_EQ(Read(std::vector<uint8_t>(full.begin(), full.begin() + long(cut))), nullptr);
}

}  // namespace
