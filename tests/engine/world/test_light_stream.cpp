/*
 * Writes lights to a byte stream, reads them back and compares the two, then damages the bytes to
 * see them refused. The shared stream fixture supplies the writing, reading, chunk lookup and
 * fault helpers. A read light is a new object that the test destroys along with the one it wrote.
 */
#include <gtest/gtest.h>

#include "engine/world/light.h"
#include "engine/world/light_stream.h"
#include "tests/engine/world/stream_test.h"

namespace test {
namespace {

class LightStreamTest : public StreamTest {
protected:
    // Turns the writer's pointer-or-null answer into the success flag that Write expects from its
    // callback.
    static Bytes WriteLight(RpLight* light) {
        return Write([&](RwByteStream* s) { return RpLight_StreamWrite(light, s) != nullptr; });
    }
};

TEST_F(LightStreamTest, SpotLightRoundTrip) {
    RpLight* light = RpLight_Create(RP_LIGHT_SPOT);
    const RwColourF colour{1.0f, 0.5f, 0.25f, 0.75f};
    RpLight_SetColour(light, &colour);
    light->radius = 12.5f;
    light->coneValue = -0.5f;
    light->object.flags = RP_LIGHT_LIGHTS_DRAWABLES | RP_LIGHT_LIGHTS_SECTORS;
    const Bytes bytes = WriteLight(light);
    // The reported stream size leaves out the light's own chunk header, which adds 12 bytes.
    EXPECT_EQ(bytes.size(), 12 + RpLight_GetStreamSize(light));
    ExpectWellFormed(bytes);
    const size_t body = BodyOf(bytes, RW_CHUNK_STRUCT);
    // The word at offset 20 packs the kind into the upper half and the flags into the lower: 0x81
    // and 3 give 0x810003.
    EXPECT_EQ(U32At(bytes, body + 20), 0x81u * 65536 + 3);

    RpLight* read = Read(bytes, RW_CHUNK_LIGHT, RpLight_StreamRead);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->object.subtype, RP_LIGHT_SPOT);
    EXPECT_EQ(read->object.flags, 3);
    EXPECT_EQ(read->radius, 12.5f);
    EXPECT_EQ(read->coneValue, -0.5f);
    EXPECT_EQ(read->colour.green, 0.5f);
    EXPECT_EQ(read->colour.alpha, 1.0f);  // alpha is not stored
    EXPECT_EQ(read->object.privateFlags & RP_LIGHT_GREY, 0);
    RpLight_Destroy(read);
    RpLight_Destroy(light);
}

TEST_F(LightStreamTest, GreyFlagFollowsTheStoredColour) {
    RpLight* light = RpLight_Create(RP_LIGHT_AMBIENT);
    // Alpha differs from the other channels on purpose: the flag has to come back from red, green
    // and blue.
    const RwColourF grey{0.5f, 0.5f, 0.5f, 0.2f};
    RpLight_SetColour(light, &grey);
    RpLight* read = Read(WriteLight(light), RW_CHUNK_LIGHT, RpLight_StreamRead);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->object.privateFlags & RP_LIGHT_GREY, RP_LIGHT_GREY);
    RpLight_Destroy(read);
    RpLight_Destroy(light);
}

TEST_F(LightStreamTest, UnknownKindIsRefused) {
    RpLight* light = RpLight_Create(RP_LIGHT_POINT);
    const Bytes good = WriteLight(light);
    // Taken while the source light exists, so a refused read has to bring the count back to
    // exactly this value.
    const int64_t before = live;
    for (uint32_t kind : {0u, 3u, 0x83u, 0x180u}) {
        Bytes bytes = good;
        // Replaces the kind and keeps flags 3, so the kind is the one thing wrong. Kind 0x180, for
        // example, is stored as 0x01800003.
        PutU32(&bytes, BodyOf(bytes, RW_CHUNK_STRUCT) + 20, kind << 16 | 3);
        EXPECT_EQ(Read(bytes, RW_CHUNK_LIGHT, RpLight_StreamRead), nullptr) << kind;
        EXPECT_EQ(TakeFault().code, RW_ERR_BAD_VALUE);
        EXPECT_EQ(live, before);
    }
    ExpectTruncationsFail(good, RW_CHUNK_LIGHT, RpLight_StreamRead);
    RpLight_Destroy(light);
}

}  // namespace
}  // namespace test
