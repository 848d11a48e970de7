/*
 * Exercises the shape morph plugin, which keeps a list of steps with a geometry and a playback
 * state with a drawable. The fixture's helpers create geometries, drawables and frames and
 * remember them for TearDown; the tests then advance steps, clone drawables, copy geometries and
 * pass steps through extension chunks. Steps are described by index links, which GiveSteps turns
 * into pointers within one array.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/chunk.h"
#include "engine/core/stream.h"
#include "engine/core/xform.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/shape_morph.h"
#include "tests/engine/world/world_test.h"
#include "tests/support/byte_builder.h"

namespace {

// A step as the tests describe it: links by index, -1 for none.
struct StepSpec {
    int32_t type;
    int16_t start;
    int16_t end;
    float duration;
    int32_t next;
};

// Objects made by the helpers are owned by the fixture. A drawable that comes from
// RpDrawable_Clone has to be put into the list by the test itself.
class ShapeMorphTest : public test::WorldTest {
protected:
    void AttachExtra() override { ASSERT_TRUE(RpShapeMorph_AttachPlugin()); }

    void TearDown() override {
        // Drawables go first because they refer to the geometries and frames; the base class
        // follows once everything built on top of it is gone.
        for (RpDrawable* drawable : drawables) RpDrawable_Destroy(drawable);
        for (RpGeomData* geometry : geometries) RpGeomData_Destroy(geometry);
        for (RwXform* frame : frames) RwXform_Destroy(frame);
        test::WorldTest::TearDown();
    }

    // Target i has radius i + 1 about the origin.
    RpGeomData* Geometry(int32_t targets) {
        RpGeomData* geometry = RpGeomData_Create(3, 1, 0);
        EXPECT_NE(geometry, nullptr);
        geometries.push_back(geometry);
        // A new geometry already has one target, so asking for 3 adds 2.
        if (targets > 1) {
            EXPECT_EQ(RpGeomData_AddShapeTargets(geometry, targets - 1), 1);
        }
        for (int32_t i = 0; i < targets; ++i)
            geometry->shapeTargets[i].sphere = RwSphere{{0, 0, 0}, float(i + 1)};
        return geometry;
    }

    // The array comes from the kernel's allocator because the geometry's extension takes it over;
    // the tests do not free it. The geometry must not have steps yet, as the old pointer would be
    // overwritten, and the specs need nonzero durations and next indices below their count.
    RpShapeMorphStep* GiveSteps(RpGeomData* geometry, const std::vector<StepSpec>& specs) {
        const int32_t n = int32_t(specs.size());
        auto* steps = static_cast<RpShapeMorphStep*>(
            RwKernel_Malloc(sizeof(RpShapeMorphStep) * specs.size(), RW_HINT_OBJECT | 0x105));
        for (int32_t i = 0; i < n; ++i) {
            const StepSpec& s = specs[i];
            // A next index becomes an address in the same array, which is valid even before that
            // element is filled: next 1 in step 0 points at steps + 1. The reciprocal is worked
            // out here, so a duration of 0.5 gives 2.
            steps[i] = RpShapeMorphStep{
                s.type,     s.start,           s.end,
                s.duration, 1.0f / s.duration, s.next < 0 ? nullptr : steps + s.next};
        }
        RpShapeMorphSteps* ext = RpGeomData_GetShapeMorphSteps(geometry);
        ext->numSteps = n;
        ext->steps = steps;
        return steps;
    }

    RpDrawable* Drawable(RpGeomData* geometry) {
        RpDrawable* drawable = RpDrawable_Create();
        EXPECT_NE(drawable, nullptr);
        drawables.push_back(drawable);
        RpDrawable_SetGeometry(drawable, geometry, 0);
        return drawable;
    }

    RwXform* Frame() {
        RwXform* frame = RwXform_Create();
        EXPECT_NE(frame, nullptr);
        frames.push_back(frame);
        return frame;
    }

    static std::vector<uint8_t> WriteExtension(RpGeomData* geometry) {
        // With no memory passed in, the stream builds its own buffer. Close hands that buffer over
        // through its second argument, so the bytes are copied out before it is freed.
        RwByteStream* out = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_WRITE, nullptr);
        EXPECT_TRUE(RwExtensionTable_WriteChunk(RpGeomData_ExtensionTable(), out, geometry));
        RwStreamMemory memory{};
        EXPECT_TRUE(RwByteStream_Close(out, &memory));
        std::vector<uint8_t> bytes(memory.buffer, memory.buffer + memory.size);
        RwKernel_Free(memory.buffer);
        return bytes;
    }

    // Memory fails only once the stream is open, so that only the reader meets it.
    static bool ReadExtension(RpGeomData* geometry, std::vector<uint8_t> bytes,
                              bool noMemory = false) {
        // The vector is a by-value parameter, so the buffer under the stream lives until the
        // function returns, even if the caller passed a temporary.
        RwStreamMemory memory{bytes.data(), uint32_t(bytes.size())};
        RwByteStream* in = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_READ, &memory);
        if (noMemory) test::TestMemory::RefuseAll();
        const bool ok =
            RwExtensionTable_ReadChunk(RpGeomData_ExtensionTable(), in, geometry) != nullptr;
        // Lifted whatever the result was, so that the fixture can go on creating objects after a
        // refused read.
        test::TestMemory::RefuseNothing();
        RwByteStream_Close(in, nullptr);
        return ok;
    }

    // An extension chunk holding one morph sub-chunk with this body.
    static std::vector<uint8_t> MorphChunk(const test::ByteBuilder& body) {
        // The plugin's id tags the inner chunk, and the extension chunk wraps it; this is the same
        // nesting that WriteExtension produces.
        test::ByteBuilder sub;
        sub.chunk(RP_OWNER_SHAPE_MORPH, body);
        return test::ByteBuilder().chunk(RW_CHUNK_EXTENSION, sub).bytes();
    }

    std::vector<RpDrawable*> drawables;
    std::vector<RpGeomData*> geometries;
    std::vector<RwXform*> frames;
};

TEST_F(ShapeMorphTest, NewObjectsStartWithoutSteps) {
    EXPECT_GE(RwKernel_GetExtensionOffset(RP_OWNER_SHAPE_MORPH), 0);
    RpGeomData* geometry = Geometry(1);
    const RpShapeMorphSteps* steps = RpGeomData_GetShapeMorphSteps(geometry);
    EXPECT_EQ(steps->numSteps, 0);
    EXPECT_EQ(steps->steps, nullptr);
    // The advance function is a pointer held per geometry and is preset even while there are no
    // steps.
    EXPECT_EQ(steps->advance, RpShapeMorph_AdvanceStep);
    const RpShapeMorphState* state = RpDrawable_GetShapeMorphState(Drawable(geometry));
    EXPECT_EQ(state->currentStep, nullptr);
    EXPECT_EQ(state->currentTime, 0.0f);
    EXPECT_EQ(state->geometry, nullptr);
}

TEST_F(ShapeMorphTest, AdvanceStepConsumesTheStepsDuration) {
    RpGeomData* geometry = Geometry(2);
    RpShapeMorphStep* steps = GiveSteps(geometry, {{0, 0, 1, 0.5f, 1}, {0, 1, 0, 2.0f, -1}});
    RpDrawable* drawable = Drawable(geometry);
    RpShapeMorphState* state = RpDrawable_GetShapeMorphState(drawable);
    // What remains is the time beyond the step's duration of 0.5: 0.75 leaves 0.25, while 0.25 and
    // 0 leave 0 and not a negative number. The step moves on in all four cases, even when no time
    // has passed.
    struct Case {
        float time;
        float remaining;
    };
    const Case cases[] = {{0.25f, 0.0f}, {0.5f, 0.0f}, {0.75f, 0.25f}, {0.0f, 0.0f}};
    for (const Case& c : cases) {
        // The call before has moved the state on, so each case goes back to the first step.
        state->currentStep = &steps[0];
        EXPECT_FLOAT_EQ(RpShapeMorph_AdvanceStep(drawable, c.time), c.remaining) << c.time;
        EXPECT_EQ(state->currentStep, &steps[1]) << c.time;
    }
    // The chain's last step leaves no step current; with none, nothing moves.
    EXPECT_FLOAT_EQ(RpShapeMorph_AdvanceStep(drawable, 3.0f), 1.0f);
    // The call above used up 2.0 of its 3.0 and followed a null next.
    EXPECT_EQ(state->currentStep, nullptr);
    EXPECT_EQ(RpShapeMorph_AdvanceStep(drawable, 3.0f), 0.0f);
    EXPECT_EQ(state->currentStep, nullptr);
}

TEST_F(ShapeMorphTest, CloneTakesItsInterpolationFromTheCurrentStep) {
    RpGeomData* geometry = Geometry(3);
    RpShapeMorphStep* steps = GiveSteps(geometry, {{0, 0, 1, 1.0f, 1}, {0, 1, 2, 4.0f, 0}});
    RpDrawable* source = Drawable(geometry);
    *RpDrawable_GetShapeMorphState(source) = RpShapeMorphState{&steps[1], 1.0f, geometry};

    RpDrawable* copy = RpDrawable_Clone(source);
    ASSERT_NE(copy, nullptr);
    // Joining the list lets TearDown destroy the clone before the geometry it shares with the
    // source.
    drawables.push_back(copy);
    const RpShapeMorphState* state = RpDrawable_GetShapeMorphState(copy);
    EXPECT_EQ(state->currentStep, &steps[1]);
    EXPECT_EQ(state->currentTime, 1.0f);
    EXPECT_EQ(state->geometry, geometry);
    // The test wrote the state but not the source's interpolation, so these values have to be
    // derived from step 1: targets 1 and 2, duration 4, reciprocal 0.25, and the state's time of
    // 1.0 as the position.
    const RpMorphInterp& interp = copy->interp;
    EXPECT_EQ(interp.startTarget, 1);
    EXPECT_EQ(interp.endTarget, 2);
    EXPECT_EQ(interp.duration, 4.0f);
    EXPECT_EQ(interp.recipDuration, 0.25f);
    EXPECT_EQ(interp.position, 1.0f);
    EXPECT_EQ(interp.flags & 0x03, 0x03);
    // A quarter of the way from radius 2 to radius 3.
    RpDrawable_UpdateMorphSphere(copy);
    EXPECT_FLOAT_EQ(copy->localSphere.radius, 2.25f);
}

TEST_F(ShapeMorphTest, CloneOfAStateLeftByAnotherGeometryStartsClear) {
    RpGeomData* before = Geometry(2);
    RpShapeMorphStep* steps = GiveSteps(before, {{0, 0, 1, 2.0f, -1}});
    // The drawable shows a second geometry while its state still names the first, so the step
    // points into an array that has nothing to do with what is drawn.
    RpDrawable* source = Drawable(Geometry(2));
    *RpDrawable_GetShapeMorphState(source) = RpShapeMorphState{&steps[0], 0.5f, before};
    // Cleared so that a flag found on the clone could only have been raised by the cloning.
    source->interp.flags = 0;

    RpDrawable* copy = RpDrawable_Clone(source);
    ASSERT_NE(copy, nullptr);
    drawables.push_back(copy);
    const RpShapeMorphState* state = RpDrawable_GetShapeMorphState(copy);
    EXPECT_EQ(state->currentStep, nullptr);
    EXPECT_EQ(state->currentTime, 0.0f);
    EXPECT_EQ(state->geometry, nullptr);
    EXPECT_EQ(copy->interp.flags, 0);
    // A duration of 2.0 here would mean that the stale step had been applied.
    EXPECT_EQ(copy->interp.duration, 1.0f);
}

TEST_F(ShapeMorphTest, CopiedStepMarksTheFrameDirtyUnlessTheDrawableAsksNot) {
    RpGeomData* geometry = Geometry(2);
    // The step runs from target 1 to target 0, so a start target of 1 cannot be mistaken for the
    // zero that the loop below resets it to.
    RpShapeMorphStep* steps = GiveSteps(geometry, {{0, 1, 0, 2.0f, -1}});
    RpDrawable* source = Drawable(geometry);
    *RpDrawable_GetShapeMorphState(source) = RpShapeMorphState{&steps[0], 0.5f, geometry};
    RpDrawable* target = Drawable(geometry);
    RwXform* frame = Frame();
    RpDrawable_SetXform(target, frame);

    for (const bool keepClean : {false, true}) {
        // Flag 0x04 is how the drawable asks for its frame to be left alone. The whole
        // interpolation is reset in each round because the copy in the round before has filled it
        // in.
        target->interp = RpMorphInterp{keepClean ? 0x04 : 0, 0, 0, 1.0f, 1.0f, 0.0f};
        // Attaching the frame or the previous round may have left it dirty; it has to be clean
        // here for the check to show the effect of the copy alone.
        RwXform_SyncDirty();
        ASSERT_FALSE(RwXform_IsDirty(frame));
        RwExtensionTable_CopyAll(RpDrawable_ExtensionTable(), target, source);
        EXPECT_EQ(bool(RwXform_IsDirty(frame)), !keepClean) << keepClean;
        // The flag holds back the dirty mark and nothing else: the step is taken over in both
        // rounds.
        EXPECT_EQ(target->interp.startTarget, 1) << keepClean;
        EXPECT_EQ(target->interp.position, 0.5f) << keepClean;
        EXPECT_EQ(target->interp.flags & 0x03, 0x03) << keepClean;
    }
}

TEST_F(ShapeMorphTest, GeometryCopyOwnsStepsLinkedWithinItsArray) {
    RpGeomData* source = Geometry(2);
    // Steps 0 and 1 form a ring and step 2 ends its chain, which gives one forward link, one
    // backward link and one null to copy.
    const RpShapeMorphStep* from =
        GiveSteps(source, {{5, 0, 1, 1.0f, 1}, {6, 1, 0, 2.0f, 0}, {7, 1, 1, 3.0f, -1}});
    RpGeomData* copy = Geometry(2);
    RwExtensionTable_CopyAll(RpGeomData_ExtensionTable(), copy, source);

    const RpShapeMorphSteps* ext = RpGeomData_GetShapeMorphSteps(copy);
    ASSERT_EQ(ext->numSteps, 3);
    const RpShapeMorphStep* to = ext->steps;
    ASSERT_NE(to, from);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(to[i].type, from[i].type);
        EXPECT_EQ(to[i].duration, from[i].duration);
    }
    // Links have to be moved over to the new array. Copied as they are, they would lead into the
    // source's steps and dangle once the source is destroyed.
    EXPECT_EQ(to[0].next, &to[1]);
    EXPECT_EQ(to[1].next, &to[0]);
    EXPECT_EQ(to[2].next, nullptr);
}

TEST_F(ShapeMorphTest, StepsRoundTripThroughTheExtensionChunk) {
    // A geometry without steps writes no morph chunk, not even one with a count of zero; the
    // extension chunk stays empty.
    RpGeomData* plain = Geometry(3);
    EXPECT_EQ(WriteExtension(plain), test::ByteBuilder().chunk(RW_CHUNK_EXTENSION, 0).bytes());

    RpGeomData* source = Geometry(3);
    GiveSteps(source, {{7, 0, 1, 0.5f, 1}, {-2, 1, 2, 2.0f, 0}, {0, 2, 2, 1.0f, -1}});
    const std::vector<uint8_t> bytes = WriteExtension(source);
    test::ByteBuilder body;
    // The count comes first, then 20 bytes per step: type, start, end, duration and next. The
    // 16-bit targets are widened to 32 bits, next is stored as an index with -1 for none, and the
    // reciprocal is left out.
    body.i32(3);
    body.i32(7).i32(0).i32(1).f32(0.5f).i32(1);
    body.i32(-2).i32(1).i32(2).f32(2.0f).i32(0);
    body.i32(0).i32(2).i32(2).f32(1.0f).i32(-1);
    EXPECT_EQ(bytes, MorphChunk(body));

    RpGeomData* copy = Geometry(3);
    ASSERT_TRUE(ReadExtension(copy, bytes));
    const RpShapeMorphSteps* ext = RpGeomData_GetShapeMorphSteps(copy);
    ASSERT_EQ(ext->numSteps, 3);
    const RpShapeMorphStep* s = ext->steps;
    EXPECT_EQ(s[1].type, -2);
    EXPECT_EQ(s[1].startTarget, 1);
    EXPECT_EQ(s[1].endTarget, 2);
    EXPECT_EQ(s[1].duration, 2.0f);
    // Not in the stream, so the reader has to work it out again from the duration: 1 / 2.0.
    EXPECT_EQ(s[1].recipDuration, 0.5f);
    EXPECT_EQ(s[0].next, &s[1]);
    EXPECT_EQ(s[1].next, &s[0]);
    EXPECT_EQ(s[2].next, nullptr);
    EXPECT_EQ(WriteExtension(copy), bytes);
}

TEST_F(ShapeMorphTest, ReadRefusesStepsThatDoNotFitTheirGeometry) {
    // One step of a geometry with two targets.
    const auto step = [](int32_t start, int32_t end, float duration, int32_t next) {
        return test::ByteBuilder().i32(0).i32(start).i32(end).f32(duration).i32(next);
    };
    // The count is passed apart from the records, so that a case can claim more steps than follow.
    const auto steps = [](int32_t count, std::vector<test::ByteBuilder> records) {
        test::ByteBuilder b;
        b.i32(count);
        for (const test::ByteBuilder& r : records) b.raw(r.data(), r.size());
        return b;
    };
    // NaN fails every ordered comparison, so a check for duration <= 0 would let it through, and
    // infinity is greater than zero. Both need a refusal of their own.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        test::ByteBuilder body;
        uint32_t code;
    };
    // The code tells which check caught the damage. A count that the chunk cannot hold is a short
    // read, and so are a negative count and one cut to two bytes; a wrong field inside a complete
    // record is a bad value. With two targets the highest index is 1, so a start of 2 is just past
    // the end.
    const Case cases[] = {
        {"count beyond the chunk", steps(2, {step(0, 1, 1, -1)}), RW_ERR_SHORT_READ},
        {"negative count", steps(-1, {}), RW_ERR_SHORT_READ},
        {"count cut short", test::ByteBuilder().u16(1), RW_ERR_SHORT_READ},
        {"start past the targets", steps(1, {step(2, 1, 1, -1)}), RW_ERR_BAD_VALUE},
        {"negative end", steps(1, {step(0, -1, 1, -1)}), RW_ERR_BAD_VALUE},
        {"zero duration", steps(1, {step(0, 1, 0, -1)}), RW_ERR_BAD_VALUE},
        {"negative duration", steps(1, {step(0, 1, -1, -1)}), RW_ERR_BAD_VALUE},
        {"NaN duration", steps(1, {step(0, 1, nan, -1)}), RW_ERR_BAD_VALUE},
        {"infinite duration", steps(1, {step(0, 1, inf, -1)}), RW_ERR_BAD_VALUE},
        {"next past the steps", steps(2, {step(0, 1, 1, 1), step(1, 0, 1, 2)}), RW_ERR_BAD_VALUE},
        {"next below -1", steps(1, {step(0, 1, 1, -2)}), RW_ERR_BAD_VALUE},
    };
    for (const Case& c : cases) {
        RpGeomData* geometry = Geometry(2);
        // Clears an earlier fault, so that the code compared below belongs to this read.
        TakeFault();
        EXPECT_FALSE(ReadExtension(geometry, MorphChunk(c.body))) << c.name;
        EXPECT_EQ(TakeFault().code, c.code) << c.name;
        // A refused read must leave the geometry as it was created, with no half-filled array
        // behind.
        EXPECT_EQ(RpGeomData_GetShapeMorphSteps(geometry)->numSteps, 0) << c.name;
        EXPECT_EQ(RpGeomData_GetShapeMorphSteps(geometry)->steps, nullptr) << c.name;
    }

    // A huge count is refused by its size alone, before memory is asked for.
    TakeFault();
    // At 20 bytes a step this count does not fit a 32-bit size. Memory is refused as well, so a
    // reader that allocated first would report RW_ERR_NO_MEMORY here.
    EXPECT_FALSE(ReadExtension(Geometry(2), MorphChunk(steps(0x7FFFFFFF, {})), true));
    EXPECT_EQ(TakeFault().code, RW_ERR_SHORT_READ);
    // A count that fits fails on memory alone.
    EXPECT_FALSE(ReadExtension(Geometry(2), MorphChunk(steps(1, {step(0, 1, 1, -1)})), true));
    EXPECT_EQ(TakeFault().code, RW_ERR_NO_MEMORY);
}

}  // namespace
