// The particle emitter: its setters' arithmetic, preparation for the layers
// and blending, enabling, textures and the classes it shares.

#include "framework/scene/particle_emitter.h"

#include <cmath>
#include <cstring>

#include "effects_fixture.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/plugins/particle_batch.h"
#include "engine/plugins/particle_emitter.h"
#include "engine/plugins/particle_std.h"

namespace effects_test {
namespace {

// Reads the engine's own property record, so the tests see what a setter wrote to the engine and
// not what the wrapper reports.
RpStdEmitterProps* Standard(const ParticleEmitter& emitter) {
    return RpEmitter_GetStandard(emitter.GetEmitter());
}

// Useful only after SetBlend or a first Update has prepared the emitter; on a fresh one the batch
// drawable is still null.
RpParticleBatch* BatchOf(const ParticleEmitter& emitter) {
    return RpParticleBatch_Get(RpEmitter_GetBatchDrawable(emitter.GetEmitter()));
}

class ParticleEmitterTest : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check Create would run on a half-built fixture.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(emitter.Create());
    }
    void TearDown() override {
        // The emitter goes before the base fixture takes down what it was created in. TearDown
        // also runs after a failed SetUp and after the texture test has destroyed the emitter
        // itself, so Destroy has to cope with nothing being left.
        emitter.Destroy();
        EffectsTest::TearDown();
    }

    ParticleEmitter emitter;
};

TEST_F(ParticleEmitterTest, SettersWriteTheEmitterRecord) {
    // SetVelocity splits the vector into its length and a unit direction: (0, 3, 4) has length 5
    // and gives (0, 3/5, 4/5). The zero vector has no direction, and dividing by its length would
    // give NaN, so zeros are expected.
    const struct {
        RwVec3 velocity;
        float speed;
        RwVec3 direction;
    } cases[] = {{{0, 3, 4}, 5.0f, {0, 0.6f, 0.8f}}, {{0, 0, 0}, 0.0f, {0, 0, 0}}};
    for (const auto& c : cases) {
        emitter.SetVelocity(&c.velocity, nullptr);
        EXPECT_FLOAT_EQ(Standard(emitter)->speed, c.speed);
        ExpectNear(Standard(emitter)->direction, c.direction);
        ExpectNear(Standard(emitter)->directionVar, {0, 0, 0});
    }
    // The variation is treated differently from the velocity: its length 3 becomes speedVar, but
    // directionVar keeps the vector as passed, (0, 0, 3), without normalising it.
    const RwVec3 velocity{2, 0, 0}, variation{0, 0, 3};
    emitter.SetVelocity(&velocity, &variation);
    EXPECT_FLOAT_EQ(Standard(emitter)->speedVar, 3.0f);
    ExpectNear(Standard(emitter)->directionVar, variation);

    EXPECT_EQ(Standard(emitter)->maxParticles, 256);
    // The arguments land in the order emitCount, period, then one that leaves maxParticles alone,
    // emitCountVar, periodVar. Both 0 here and 1000 below keep the 256 the emitter already had.
    emitter.SetEmission(3, 0.1f, 0, 1, 0.02f);
    EXPECT_EQ(Standard(emitter)->maxParticles, 256);
    EXPECT_EQ(Standard(emitter)->emitCount, 3);
    EXPECT_EQ(Standard(emitter)->emitCountVar, 1);
    EXPECT_FLOAT_EQ(Standard(emitter)->period, 0.1f);
    EXPECT_FLOAT_EQ(Standard(emitter)->periodVar, 0.02f);
    emitter.SetEmission(3, 0.1f, 1000, 1, 0.02f);
    EXPECT_EQ(Standard(emitter)->maxParticles, 256);

    // The first two numbers are the end size, the last two its variation.
    emitter.SetEndSize(4, 6, 1, 2);
    const auto* size =
        static_cast<RpStdEmitterSize*>(RpEmitter_GetProp(emitter.GetEmitter(), rpEMITTERSIZE));
    EXPECT_EQ(std::vector<float>(size->end, size->end + 2), (std::vector<float>{4, 6}));
    EXPECT_EQ(std::vector<float>(size->endVar, size->endVar + 2), (std::vector<float>{1, 2}));

    const RwColourF red{255, 0, 0, 128}, spread{1, 2, 3, 4};
    emitter.SetStartColour(&red, &spread);
    emitter.SetStartColour(&red, nullptr);  // the variation stays
    const auto* colour =
        static_cast<RpStdEmitterColour*>(RpEmitter_GetProp(emitter.GetEmitter(), rpEMITTERCOLOUR));
    EXPECT_EQ(std::vector<float>(colour->startVar, colour->startVar + 4),
              (std::vector<float>{1, 2, 3, 4}));
    // Nothing in this test sets the end colour, so white with zero alpha is what the emitter
    // started with, and SetStartColour must not disturb it.
    EXPECT_EQ(std::vector<float>(colour->end, colour->end + 4),
              (std::vector<float>{255, 255, 255, 0}));
}

// A fresh emitter is prepared first (layer 6, blend 5/6), then takes the
// requested pair, which later updates keep.
TEST_F(ParticleEmitterTest, SetBlendPreparesFirstAndTheModesStay) {
    EXPECT_EQ(RpEmitter_GetBatchDrawable(emitter.GetEmitter()), nullptr);
    emitter.SetBlend(2, 2);
    EXPECT_EQ(FwAtomicData_Of(emitter.GetAtomic())->layerIndex, LAYER_X0);
    RpParticleBatch* batch = BatchOf(emitter);
    ASSERT_NE(batch, nullptr);
    // Preparation writes 5 and 6, so finding 2 and 2 shows that the request was applied after it;
    // in the other order it would have been overwritten.
    EXPECT_EQ(batch->data.srcBlend, 2);
    EXPECT_EQ(batch->data.destBlend, 2);
    EXPECT_EQ(batch->data.vertexAlpha, 1);
    EXPECT_NE(batch->changedFlags & 0x10000000u, 0u);
    // If Update prepared the emitter a second time, the source blend would be back at 5.
    emitter.SetEnabled(true);
    emitter.Update(0.5f);
    EXPECT_EQ(BatchOf(emitter)->data.srcBlend, 2);

    // The control case: with no SetBlend call, a zero-length update is enough to prepare the
    // emitter and leaves the default pair in place.
    ParticleEmitter fresh;
    ASSERT_TRUE(fresh.Create());
    fresh.Update(0.0f);
    EXPECT_EQ(BatchOf(fresh)->data.srcBlend, 5);
    EXPECT_EQ(BatchOf(fresh)->data.destBlend, 6);
}

// Disabled, the first update still prepares it (the layers' set-up warms
// it up to find its reach) but no update moves its clock.
TEST_F(ParticleEmitterTest, ADisabledEmitterIsPreparedButDoesNotAdvance) {
    // The height of 1 tells the emitter's own placement from the origin, so the check after the
    // update notices a position that preparation moved and did not put back.
    const RwXformMatrix placement = Translation({0, 1, 0});
    emitter.SetMatrix(&placement);
    // Emitting alone must not start the clock; the enabled state decides that, which is why it
    // stays off until later in the test.
    emitter.SetEmitting(true);
    emitter.Update(1.0f);
    EXPECT_EQ(FwAtomicData_Of(emitter.GetAtomic())->layerIndex, LAYER_X0);
    EXPECT_NE(BatchOf(emitter), nullptr);
    EXPECT_EQ(emitter.GetAtomic()->clump, nullptr);  // back where it was
    EXPECT_EQ(emitter.GetAtomic()->object.xform->modelling.pos.y, 1.0f);
    // Neither the one-second step nor the warm-up may leave a trace in the clock.
    EXPECT_EQ(Standard(emitter)->time, 0.0f);
    // The emitter is prepared by now, so this update tests the disabled state by itself.
    emitter.Update(1.0f);
    EXPECT_EQ(Standard(emitter)->time, 0.0f);

    emitter.SetEnabled(true);
    emitter.Update(1.0f);
    EXPECT_GT(Standard(emitter)->time, 0.0f);
    EXPECT_GT(emitter.GetParticleCount(), 0);
    emitter.SetEmitting(false);
    // The flag falls as soon as SetEmitting is called, with no Update in between.
    EXPECT_EQ(emitter.GetEmitter()->flags & 0x8u, 0u);
}

// Global because the find callback is a plain function that receives just a name and has no other
// way to reach the test's texture.
RwTex* gFindable = nullptr;

RwTex* FindSmoke(const char* name) {
    return gFindable && std::strcmp(name, "smoke") == 0 ? gFindable : nullptr;
}

TEST_F(ParticleEmitterTest, TexturesAreFoundFilteredAndReplaced) {
    // A name that cannot be found is no failure: the call still returns true and the emitter is
    // left without a texture.
    EXPECT_TRUE(emitter.SetTexture("missing", nullptr, nullptr));
    EXPECT_EQ(RpEmitter_GetTexture(emitter.GetEmitter()), nullptr);

    gFindable = RwTex_Create(RwSurface_Create(4, 4, 0, RW_SURFACE_TEXTURE));
    gFindable->filterAddressing = 0x1101;
    const RwTexFindFn previous = RwTex_GetFindCallback();
    RwTex_SetFindCallback(FindSmoke);
    const RwVec2 first{0.25f, 0.5f}, second{0.75f, 1.0f};
    EXPECT_TRUE(emitter.SetTexture("smoke", &first, &second));
    EXPECT_EQ(RpEmitter_GetTexture(emitter.GetEmitter()), gFindable);
    // Only the low byte changes, from 01 to 02; the 11 above it, set before the call, has to
    // survive.
    EXPECT_EQ(gFindable->filterAddressing, 0x1102u);
    EXPECT_EQ(gFindable->refCount, 2);  // ours and the emitter's
    EXPECT_EQ(std::vector<float>(Standard(emitter)->uvRect, Standard(emitter)->uvRect + 4),
              (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));

    EXPECT_TRUE(emitter.SetTexture("missing", nullptr, nullptr));  // the replaced one is released
    EXPECT_EQ(gFindable->refCount, 1);
    EXPECT_TRUE(emitter.SetTexture("smoke", nullptr, nullptr));
    // Destroyed here and not left to TearDown, so that the count can be read while the test still
    // holds its own reference.
    emitter.Destroy();
    EXPECT_EQ(gFindable->refCount, 1);
    // The callback is put back before the texture is released, so no lookup can return a texture
    // that is gone.
    RwTex_SetFindCallback(previous);
    RwTex_Release(gFindable);
    gFindable = nullptr;
}

// The classes are the engine's shared standard ones: destroying one emitter
// gives its references back and the other keeps working.
TEST_F(ParticleEmitterTest, TwoEmittersShareTheClassesAndOneCanGo) {
    RpEmitterClass* shared = emitter.GetEmitter()->emitterClass;
    const int32_t references = shared->refCount;
    // Held by pointer so that reset can run the destructor at a chosen moment; the destructor
    // alone, without a Destroy call, has to return the references.
    auto second = std::make_unique<ParticleEmitter>();
    ASSERT_TRUE(second->Create());
    EXPECT_EQ(second->GetEmitter()->emitterClass, shared);
    EXPECT_EQ(second->GetEmitter()->particleClass, emitter.GetEmitter()->particleClass);
    EXPECT_GT(shared->refCount, references);
    second.reset();
    EXPECT_EQ(shared->refCount, references);

    const RwXformMatrix placement = Translation({0, 0, 5});
    emitter.SetMatrix(&placement);
    emitter.SetEnabled(true);
    emitter.SetEmitting(true);
    emitter.Update(1.0f);
    EXPECT_GT(emitter.GetParticleCount(), 0);
    Frame([&] { EXPECT_TRUE(emitter.Render()); });
}

}  // namespace
}  // namespace effects_test
