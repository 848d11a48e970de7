// Emitters and the standard callbacks: emission times, lifetimes, colour
// ramps, full batches, spin, inactive emitters, dying batches and bounds.

#include "emitter_fixture.h"
#include "engine/core/angles.h"

namespace particle_test {
namespace {

// Steps emitters through whole updates and compares the outcome with a model kept in the test: a
// second generator started from the same seed, a running clock or a hand-computed ramp. In the
// emitter tests StartEmitters comes first, then an emitter is taken from its drawable and given
// its limits by Setup, and Step advances it. Results are read from three places that must agree:
// the emitter's particle count, its lists of particle blocks, and the batch that is drawn.
constexpr float kFrame = 1.0f / 60.0f;

// The closed form says that k steps from a seed give mul * seed + add in wrapping 32-bit
// arithmetic; zero steps must be the identity, hence mul 1 and add 0. Checking it against single
// steps for k up to 1000 lets code skip ahead without changing the sequence.
TEST(ParticleRandTest, ClosedFormStepsEqualSingleSteps) {
    EXPECT_EQ(RpParticleRand_StepOf(0).mul, 1u);
    EXPECT_EQ(RpParticleRand_StepOf(0).add, 0u);
    for (uint32_t seed : {1u, 0xDEADBEEFu}) {
        RpParticleRand single{seed};
        for (uint32_t k = 1; k <= 1000; ++k) {
            single.Next();
            const RpParticleRandStep step = RpParticleRand_StepOf(k);
            ASSERT_EQ(step.mul * seed + step.add, single.state) << "seed " << seed << " k " << k;
        }
        RpParticleRand many{seed}, one{seed};
        float draws[4];
        // Four draws at once must return the same values as four calls of Next and leave the same
        // state, or every later draw would differ.
        many.Draws<4>(draws);
        for (float draw : draws) EXPECT_EQ(draw, one.Next());
        EXPECT_EQ(many.state, one.state);
    }
}

TEST_F(EmitterTest, EmitsOnTheFirstUpdateThenWhenTimePassesNextEmit) {
    ASSERT_TRUE(StartEmitters());
    RpDrawable* drawable = Emitter();
    RpEmitter* emitter = RpParticleSys_GetOfDrawable(drawable);
    Setup(emitter, 1000, 2, 0.05f, 100.0f);
    float time = 0.0f, nextEmit = 0.0f;
    int32_t expected = 0;
    for (int step = 0; step < 30; ++step) {
        ASSERT_EQ(Step(drawable, kFrame), drawable);
        time += kFrame;
        // The model adds time in float, frame by frame, because the fourth update is nearly a tie:
        // 1/60 + 0.05 equals 4/60, and rounding decides whether that frame emits. An expectation
        // worked out in exact arithmetic could be off by a frame.
        if (time >= nextEmit) {
            expected += 2;
            nextEmit = time + 0.05f;
        }
        EXPECT_EQ(emitter->particleCount, expected) << "frame " << step;
    }
    EXPECT_EQ(BatchOf(emitter)->activeCount, expected);
}

TEST_F(EmitterTest, ParticleLivesItsLifeWithExactDraws) {
    ASSERT_TRUE(StartEmitters());
    RpDrawable* drawable = Emitter(0x23, 0x45);  // colour ramp on emitter and particles
    RpEmitter* emitter = RpParticleSys_GetOfDrawable(drawable);
    RpStdEmitterProps* s = Setup(emitter, 10, 1, 100.0f, 2.0f);
    s->lifeVar = 0.5f;
    auto* colour = static_cast<RpStdEmitterColour*>(RpEmitter_GetProp(emitter, rpEMITTERCOLOUR));
    // Start and end are both opaque white apart from the end alpha, so alpha is the one component
    // that changes over the particle's life.
    for (int i = 0; i < 4; ++i) colour->start[i] = colour->end[i] = 255.0f;
    colour->end[3] = 0.0f;

    ASSERT_EQ(Step(drawable, 0.5f), drawable);
    ASSERT_EQ(emitter->particleCount, 1);
    // Draws: the count, then the lifetime.
    RpParticleRand rand{1};
    rand.Next();
    const float lifetime = rand.Vary(2.0f, 0.5f);
    const RpEmitterBatch* batch = emitter->liveBatches;
    // The first particle's record begins 32 bytes into the block, and the record opens with this
    // header.
    const auto* header =
        reinterpret_cast<const RpStdParticleHeader*>(reinterpret_cast<const uint8_t*>(batch) + 32);
    EXPECT_EQ(header->lifetime, lifetime);

    s->lifeVar = 0.0f;
    // Dropping the block removes the particle with the random lifetime. The first emission also
    // moved nextEmit about 100 seconds ahead, so it must go back to 0 or the next step would emit
    // nothing.
    RpEmitter_FreeBatches(emitter);
    s->nextEmit = 0.0f;
    ASSERT_EQ(Step(drawable, 0.5f), drawable);  // emits the particle of life 2
    ASSERT_EQ(emitter->particleCount, 1);
    ASSERT_EQ(Step(drawable, 0.5f), drawable);  // t = 0.25
    ASSERT_EQ(Step(drawable, 0.5f), drawable);  // t = 0.5
    // Half way from 255 to 0 is 127.5, which is cut to 127 rather than rounded up.
    EXPECT_EQ(Element<RwColour32>(emitter, rpBATCHCOLOUR, 0).alpha, 127);
    // These two updates bring the particle to t = 0.75 and t = 1. It still counts when its age
    // equals its lifetime and goes on the update after that.
    for (int update = 0; update < 2; ++update) {
        ASSERT_EQ(Step(drawable, 0.5f), drawable);
        EXPECT_EQ(emitter->particleCount, 1);
    }
    ASSERT_EQ(Step(drawable, 0.5f), drawable);
    EXPECT_EQ(emitter->particleCount, 0);
    // Every block is free again and the batch draws nothing.
    EXPECT_EQ(emitter->liveBatches, nullptr);
    EXPECT_NE(emitter->freeBatches, nullptr);
    EXPECT_EQ(BatchOf(emitter)->activeCount, 0);
}

TEST_F(EmitterTest, FullBatchEmitsNothingAndKeepsTheSeed) {
    ASSERT_TRUE(StartEmitters());
    RpDrawable* drawable = Emitter();
    RpEmitter* emitter = RpParticleSys_GetOfDrawable(drawable);
    RpStdEmitterProps* s = Setup(emitter, 2, 2, 0.0f, 100.0f);
    ASSERT_EQ(Step(drawable, kFrame), drawable);
    ASSERT_EQ(emitter->particleCount, 2);
    const int32_t seed = s->seed;
    float dt = kFrame;
    // Calling the emission callback directly keeps particle updates out of the picture. The
    // emitter is at its limit of 2, so the call must succeed without drawing a number; a changed
    // seed would shift what later emissions produce.
    EXPECT_EQ(RpStdEmitter_Emit(drawable, emitter, &dt), emitter);
    EXPECT_EQ(emitter->particleCount, 2);
    EXPECT_EQ(s->seed, seed);
}

TEST_F(EmitterTest, SpinTurnsTheBatchAndWrapsPastPi) {
    ASSERT_TRUE(StartEmitters());
    RpDrawable* drawable = Emitter(0x21, 0x41);
    RpEmitter* emitter = RpParticleSys_GetOfDrawable(drawable);
    Setup(emitter, 4, 1, 100.0f, 100.0f)->spin = kPi / 2;
    ASSERT_EQ(Step(drawable, 0.5f), drawable);
    // A spin of pi/2 per second over half a second turns the batch by pi/4.
    EXPECT_FLOAT_EQ(BatchOf(emitter)->data.angle, kPi / 4);
    BatchOf(emitter)->data.angle = 3.0f;
    ASSERT_EQ(Step(drawable, 0.5f), drawable);
    // 3.0 + 0.785 is 3.785, which lies past pi, so a full turn is taken off and about -2.498
    // remains.
    EXPECT_FLOAT_EQ(BatchOf(emitter)->data.angle, 3.0f + kPi / 4 - 2 * kPi);
}

TEST_F(EmitterTest, InactiveEmitterIsLeftAsItWas) {
    ASSERT_TRUE(StartEmitters());
    RpDrawable* drawable = Emitter();
    RpEmitter* emitter = RpParticleSys_GetOfDrawable(drawable);
    Setup(emitter, 100, 2, 0.0f, 100.0f);
    ASSERT_EQ(Step(drawable, kFrame), drawable);
    const RwVec3 before = Element<RwVec3>(emitter, rpBATCHPOSITION, 0);
    emitter->flags &= ~uint32_t(rpEMITTERACTIVE);
    ASSERT_EQ(Step(drawable, kFrame), drawable);
    EXPECT_EQ(emitter->particleCount, 2);
    EXPECT_EQ(BatchOf(emitter)->activeCount, 2);
    EXPECT_EQ(Element<RwVec3>(emitter, rpBATCHPOSITION, 0).y, before.y);
    Frame(drawable);
    // The two particles are still there, so the missing draw call comes from the cleared flag and
    // not from an empty batch.
    EXPECT_EQ(Recording().log.Count("DrawIndexedPrimitive"), 0u);
}

TEST_F(EmitterTest, WithoutParticleUpdateNewParticlesAreAppended) {
    ASSERT_TRUE(StartEmitters());
    RpDrawable* drawable = Emitter();
    RpEmitter* emitter = RpParticleSys_GetOfDrawable(drawable);
    Setup(emitter, 100, 2, 0.0f, 100.0f);
    ASSERT_EQ(Step(drawable, kFrame), drawable);
    const RwVec3 first = Element<RwVec3>(emitter, rpBATCHPOSITION, 0);
    emitter->flags &= ~uint32_t(rpEMITTERUPDATEPARTICLES);
    // With no particle update to rewrite the batch, the second pair has to be written behind the
    // first. An active count of 2 here would mean the old particles had been overwritten.
    ASSERT_EQ(Step(drawable, kFrame), drawable);
    EXPECT_EQ(emitter->particleCount, 4);
    EXPECT_EQ(BatchOf(emitter)->activeCount, 4);
    EXPECT_EQ(Element<RwVec3>(emitter, rpBATCHPOSITION, 0).y, first.y);
}

TEST_F(EmitterTest, WithoutVelocityParticlesStartAtTheEmitCentreWithoutDraws) {
    ASSERT_TRUE(StartEmitters());
    RpDrawable* drawable = Emitter(0x21, 0x02);  // particles with a position only
    RpEmitter* emitter = RpParticleSys_GetOfDrawable(drawable);
    RpStdEmitterProps* s = Setup(emitter, 10, 1, 100.0f, 5.0f);
    s->emitCentre = RwVec3{1.0f, 2.0f, 3.0f};
    // The extent is large on purpose: had it been applied, the position would miss the exact
    // centre. The drawable's translation still counts, so x is 10 + 1 = 11.
    s->emitExtent = RwVec3{4.0f, 4.0f, 4.0f};
    const RwVec3 offset{10.0f, 0.0f, 0.0f};
    RwXform_Translate(drawable->object.xform, &offset, RW_COMBINE_REPLACE);
    ASSERT_EQ(Step(drawable, kFrame), drawable);
    const RwVec3 p = Element<RwVec3>(emitter, rpBATCHPOSITION, 0);
    EXPECT_EQ(p.x, 11.0f);
    EXPECT_EQ(p.y, 2.0f);
    EXPECT_EQ(p.z, 3.0f);
    // The count and the lifetime, then the next emission time.
    RpParticleRand rand{1};
    for (int step = 0; step < 3; ++step) rand.Next();
    EXPECT_EQ(uint32_t(s->seed), rand.state);
}

TEST_F(EmitterTest, FailedUpdateUnlocksTheBatchWithTheParticlesWritten) {
    ASSERT_TRUE(StartEmitters());
    RpDrawable* drawable = Emitter();
    RpEmitter* emitter = RpParticleSys_GetOfDrawable(drawable);
    RpParticleClass* particleClass = RpParticleClass_GetStandard(0x55);
    RpEmitter_SetParticleClass(emitter, particleClass, 2);  // blocks of 2 particles
    // The emitter goes on using the class after this release, so the test gives up its reference
    // only once the class has been set.
    RpParticleClass_Release(particleClass);
    Setup(emitter, 100, 2, 0.0f, 100.0f);
    ASSERT_EQ(Step(drawable, kFrame), drawable);  // fills the first block
    CountingMemory::FailAt(0);                    // the second block
    // The first block is full, so this emission needs another one and the allocation fails. The
    // update reports null, yet it must still unlock the batch with the two surviving particles in
    // it, or the next step could not carry on from there.
    EXPECT_EQ(Step(drawable, kFrame), nullptr);
    CountingMemory::FailAt(-1);
    EXPECT_EQ(BatchOf(emitter)->lockedFlags, 0u);
    EXPECT_EQ(BatchOf(emitter)->activeCount, 2);
    EXPECT_EQ(emitter->particleCount, 2);
    ASSERT_EQ(Step(drawable, kFrame), drawable);
    EXPECT_EQ(emitter->particleCount, 4);
    EXPECT_EQ(BatchOf(emitter)->activeCount, 4);
}

TEST_F(EmitterTest, DrawableTakesTheLargerRadiusIntoItsGeometry) {
    ASSERT_TRUE(StartEmitters());
    RpDrawable* drawable = Emitter();
    RpEmitter* slow = RpParticleSys_GetOfDrawable(drawable);
    Setup(slow, 100, 1, 100.0f, 100.0f);
    RpEmitterClass* emitterClass = RpEmitterClass_GetStandard(0x33);
    RpParticleClass* particleClass = RpParticleClass_GetStandard(0x55);
    RpEmitter* fast = RpEmitter_Alloc(emitterClass, 0);
    ASSERT_NE(fast, nullptr);
    RpEmitter_SetParticleClass(fast, particleClass, 256);
    RpEmitterClass_Release(emitterClass);
    RpParticleClass_Release(particleClass);
    RpParticleSys_AddEmitter(drawable, fast);
    Setup(fast, 100, 1, 100.0f, 100.0f)->speed = 3.0f;
    ASSERT_EQ(Step(drawable, 1.0f), drawable);  // emits at the origin
    ASSERT_EQ(Step(drawable, 1.0f), drawable);
    // The first update places both particles at the origin and the second moves them for one
    // second, so each radius equals the distance covered: 1 and 3. The drawable needs a sphere
    // that holds both, so the larger one reaches its local sphere and the geometry.
    EXPECT_FLOAT_EQ(slow->radius, 1.0f);
    EXPECT_FLOAT_EQ(fast->radius, 3.0f);
    EXPECT_FLOAT_EQ(drawable->localSphere.radius, 3.0f);
    EXPECT_FLOAT_EQ(drawable->geometry->shapeTargets[0].sphere.radius, 3.0f);
}

}  // namespace
}  // namespace particle_test
