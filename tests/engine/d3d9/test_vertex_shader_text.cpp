// The shader generator on its own: register placement, constant counts and
// the text written for keys whose listings are known.

#include <gtest/gtest.h>

#include <string>

#include "engine/d3d9/vertex_shader_text.h"
#include "platform/d3d9/d3d9.h"
#include "tests/support/shader_listings.h"

namespace {

using namespace d3d9;

// Pins the shader generator down by exact text and register numbers. Small builders make up a key,
// Generate runs the generator on it for a chosen target, and the tests compare a whole listing,
// single lines through Has, or the registers reported in info. The later tests cover the target
// chosen from the device caps, the count of constants and the cutting down of a key step by step.
// Expected registers start from 5 because the position matrix and the colour in c[4] come first.
constexpr RwDxShaderTarget kVs11 = {RW_DX_SHADER_VS_1_1, 0, 96};
// The middle field is the w fog flag. At 0, a key with fog needs a constant register for it.
constexpr RwDxShaderTarget kVs20 = {RW_DX_SHADER_VS_2_0, 0, 256};

// Key builders named after the key's fields.
constexpr RwDxShaderKey Lights(uint32_t d, uint32_t p, uint32_t s) { return d | p << 4 | s << 8; }
// The three light counts below this field have four bits each, so a count above 15 would spill
// into its neighbour.
constexpr RwDxShaderKey Sets(uint32_t n) { return n << 12; }
constexpr RwDxShaderKey Weights(uint32_t w) { return w << RW_DX_KEY_WEIGHTS_SHIFT; }
constexpr RwDxShaderKey Fog(uint32_t mode) { return mode << RW_DX_KEY_FOG_SHIFT; }
constexpr RwDxShaderKey Effect(uint32_t mode) { return mode << RW_DX_KEY_EFFECT_SHIFT; }

struct Generated {
    std::string text;
    RwDxShaderInfo info;
};

// The buffer is static and shared by all calls, so the text is copied out by its length and two
// results can be held side by side. A refused key gives length 0 and so an empty text.
Generated Generate(RwDxShaderKey key, const RwDxShaderTarget& target) {
    static char buffer[RW_DX_SHADER_TEXT_CAPACITY];
    Generated out;
    const uint32_t length =
        RwDxShaderText_Generate(key, target, &out.info, buffer, RW_DX_SHADER_TEXT_CAPACITY);
    out.text.assign(buffer, length);
    return out;
}

// The added newline ties the match to the end of a line: "r1.x" is not found in "r1.xyzw". The
// start is not tied, so a line that merely ends in the wanted text also matches.
bool Has(const std::string& text, const std::string& line) {
    return text.find(line + "\n") != std::string::npos;
}

// The matrix fills c[0] to c[3] and c[4] goes out as the colour, which leaves 5 for fog. The w row
// is worked out a second time into r0 because a shader cannot read oPos back.
TEST(VertexShaderText, FogOnlyKeyListing) {
    const Generated g = Generate(Fog(1), kVs20);
    EXPECT_EQ(g.text,
              "vs_2_0\n"
              "dcl_position0 v0\n"
              "m4x4 oPos.xyzw, v0, c[0]\n"
              "dp4 r0.w, v0, c[3]\n"
              "mad oFog, r0.w, c[5].x, c[5].y\n"
              "mov oD0, c[4]\n");
    EXPECT_EQ(g.info.fog, 5);
    EXPECT_EQ(g.info.materialColour, RW_DX_NO_REGISTER);
    EXPECT_EQ(g.info.bones, RW_DX_NO_REGISTER);
}

// The bones start after the lights: 5 fixed registers and 2 for the directional light give 7.
TEST(VertexShaderText, OneBoneOneDirectionalListingOnVs11) {
    const Generated g = Generate(Lights(1, 0, 0) | Weights(1) | RW_DX_KEY_NORMALS, kVs11);
    EXPECT_EQ(g.text, test::kOneBoneOneLightListing);
    EXPECT_EQ(g.info.bones, 7);
}

// With the flag set, the w from row c[3] goes straight to oFog. The morph weights therefore sit at
// 5; a fog register would have pushed them to 6.
TEST(VertexShaderText, WFogNeedsNoRegister) {
    const RwDxShaderTarget wFog = {RW_DX_SHADER_VS_2_0, 1, 256};
    const Generated g = Generate(Fog(2) | RW_DX_KEY_MORPH, wFog);
    EXPECT_EQ(g.info.fog, RW_DX_NO_REGISTER);
    EXPECT_EQ(g.info.morphWeights, 5);
    EXPECT_TRUE(Has(g.text, "dp4 oFog, r3, c[3]"));
}

// With two directionals the first group register is 5 + 2 x 2 = 9, its four lights fill 10 to 17,
// and the second group starts at 18 with its one light at 19 and 20. The full group works on xyzw,
// the single light on x alone. The last light's colour line writes oD0 directly.
TEST(VertexShaderText, PointLightsGroupInFours) {
    for (uint32_t directionals : {0u, 2u}) {
        const uint32_t first = 5 + 2 * directionals;
        const Generated g = Generate(Lights(directionals, 5, 0) | RW_DX_KEY_NORMALS, kVs20);
        SCOPED_TRACE(g.text);
        // Group register, then position and colour per light; the second
        // group starts after 1 + 4 x 2 registers.
        EXPECT_TRUE(Has(g.text, "max r8.xyzw, c[" + std::to_string(first) + "].xyzw, r1.xyzw"));
        EXPECT_TRUE(Has(g.text, "add r7.xyz, -c[" + std::to_string(first + 7) + "].xyz, v0.xyz"));
        EXPECT_TRUE(Has(g.text, "max r8.x, c[" + std::to_string(first + 9) + "].x, r1.x"));
        EXPECT_TRUE(Has(g.text, "mad oD0, c[" + std::to_string(first + 11) + "], r6.x, r11"));
    }
}

// The spot's colour line has to stay in r11, since the multiplication by the material colour now
// comes last and is the one that writes oD0.
TEST(VertexShaderText, MaterialColourTakesTheLastColourLine) {
    const Generated g =
        Generate(Lights(0, 0, 1) | RW_DX_KEY_NORMALS | RW_DX_KEY_MATERIAL_COLOUR, kVs20);
    // One spot: group 5, light at 6-9; the material colour after the block.
    EXPECT_EQ(g.info.materialColour, 10);
    EXPECT_TRUE(Has(g.text, "mad r9.x, r7.w, c[8].x, c[8].y"));
    EXPECT_TRUE(Has(g.text, "mad r11.xyz, c[9].xyz, r6.xxx, r11.xyz"));
    EXPECT_TRUE(Has(g.text, "mul oD0, r11, c[10]"));
    EXPECT_EQ(g.text.find("mad oD0"), std::string::npos);
}

// The mova instruction does not exist in vs_1_1, where a0 is loaded with mov. The 2.0 text must
// use mova for every weight count, with and without normals.
TEST(VertexShaderText, Vs11BlendsWithMovInsteadOfMova) {
    for (uint32_t weights = 1; weights <= 4; ++weights) {
        for (RwDxShaderKey normals : {0u, uint32_t{RW_DX_KEY_NORMALS}}) {
            const RwDxShaderKey key =
                Weights(weights) | normals | Lights(1, 0, 0) | RW_DX_KEY_MORPH;
            const Generated vs11 = Generate(key, kVs11);
            const Generated vs20 = Generate(key, kVs20);
            EXPECT_EQ(vs11.text.find("mova"), std::string::npos) << vs11.text;
            EXPECT_NE(vs20.text.find("mova"), std::string::npos) << vs20.text;
            EXPECT_EQ(vs20.text.find("mov a0"), std::string::npos) << vs20.text;
        }
    }
}

// Bones start at the first free register and run upwards, so the effect's six registers are placed
// at the end of the file, 90 to 95 of 96. Without bones they simply follow the morph weights.
TEST(VertexShaderText, EffectRegistersGoToTheTopBesideBones) {
    // Mode 11 takes six registers.
    const Generated skinned = Generate(Weights(2) | Effect(11) | RW_DX_KEY_NORMALS, kVs11);
    EXPECT_EQ(skinned.info.bones, 5);
    EXPECT_EQ(skinned.info.effect, 96 - 6);
    EXPECT_TRUE(Has(skinned.text, "dp3 oT2.z, r7, c[95]"));
    const Generated plain = Generate(Effect(11) | RW_DX_KEY_NORMALS | RW_DX_KEY_MORPH, kVs11);
    EXPECT_EQ(plain.info.morphWeights, 5);
    EXPECT_EQ(plain.info.effect, 6);
}

// Light registers appear in these lines as a sum, offset plus group register, and Has compares
// characters, so "c[1 + 5]" must not be folded into "c[6]".
TEST(VertexShaderText, TangentModesReadTheFirstLight) {
    const Generated point =
        Generate(Lights(0, 2, 1) | Effect(8) | Sets(2) | RW_DX_KEY_NORMALS, kVs20);
    EXPECT_TRUE(Has(point.text, "dcl_tangent0 v13"));
    EXPECT_TRUE(Has(point.text, "add r7.xyz, c[1 + 5].xyz, -v0.xyz"));
    EXPECT_TRUE(Has(point.text, "mad oT2.xyz, r1, c[5].z, c[5].z"));
    EXPECT_TRUE(Has(point.text, "mov oT0.xy, v6"));
    // Register 7 would be the first point light's colour, which this mode leaves unread.
    EXPECT_EQ(point.text.find("c[2 + 5]"), std::string::npos);

    const Generated spot =
        Generate(Lights(0, 0, 1) | Effect(9) | RW_DX_KEY_NORMALS | RW_DX_KEY_PRELIT, kVs20);
    // A spot takes four registers after its group, 6 to 9 here; the third, c[8], holds the cone's
    // factor and offset.
    EXPECT_TRUE(Has(spot.text, "mad r9.w, r9.w, c[3 + 5].x, c[3 + 5].y"));
    EXPECT_TRUE(Has(spot.text, "mad oD1.xyz, r1, c[5].z, c[5].z"));
    EXPECT_TRUE(Has(spot.text, "dp3 oT3.z, c[" + std::to_string(spot.info.effect + 1) + "], v3"));
}

// A length of 0 is the failure signal, which the sweep also reports as "no text".
TEST(VertexShaderText, RefusesWhatItCannotWrite) {
    RwDxShaderInfo info;
    char text[64];
    const RwDxShaderTarget none = {RW_DX_SHADER_NONE, 0, 0};
    EXPECT_EQ(RwDxShaderText_Generate(Fog(1), none, &info, text, sizeof text), 0u);
    EXPECT_EQ(RwDxShaderText_Generate(Weights(5), kVs20, &info, text, sizeof text), 0u);
    // Too small a buffer spoils the text instead of cutting it.
    EXPECT_EQ(RwDxShaderText_Generate(Lights(1, 0, 0) | RW_DX_KEY_NORMALS, kVs20, &info, text,
                                      sizeof text),
              0u);
}

// This key needs at least 136 constants, more than the 96 of the target. The generator is still
// expected to write it: keeping to the register budget is the caller's job, and here only the text
// length matters.
TEST(VertexShaderText, LongestTextFitsTheBuffer) {
    const RwDxShaderKey key = Lights(15, 15, 15) | Sets(8) | RW_DX_KEY_MORPH | Weights(4) |
                              RW_DX_KEY_PRELIT | RW_DX_KEY_NORMALS | RW_DX_KEY_RENORMALISE |
                              RW_DX_KEY_MATERIAL_COLOUR | Fog(3);
    for (uint32_t effect : {0u, 11u}) {
        const Generated g = Generate(key | Effect(effect), kVs11);
        EXPECT_GT(g.text.size(), 0u);  // 0: it did not fit
    }
}

// Version 3.0 gives the 2_X profile even with no flow control depth, while 2.0 needs a depth above
// zero for it. A device offering 300 constants is held to 256.
TEST(VertexShaderText, TargetFollowsTheCaps) {
    struct Case {
        uint32_t version;
        int32_t flowControl;
        uint32_t constants;
        uint8_t profile;
        uint16_t registers;
    };
    const Case cases[] = {
        {D3DVS_VERSION(3, 0), 0, 256, RW_DX_SHADER_VS_2_X, 256},
        {D3DVS_VERSION(2, 0), 24, 300, RW_DX_SHADER_VS_2_X, 256},
        {D3DVS_VERSION(2, 0), 0, 256, RW_DX_SHADER_VS_2_0, 256},
        {D3DVS_VERSION(1, 1), 0, 96, RW_DX_SHADER_VS_1_1, 96},
        {D3DVS_VERSION(0, 0), 0, 0, RW_DX_SHADER_NONE, 0},
    };
    for (const Case& c : cases) {
        D3DCAPS9 caps{};
        caps.VertexShaderVersion = c.version;
        caps.VS20Caps.DynamicFlowControlDepth = c.flowControl;
        caps.MaxVertexShaderConst = c.constants;
        // Only the row with 96 constants gets the w fog cap, so the last check sees the flag both
        // set and clear.
        caps.RasterCaps = c.constants == 96 ? D3DPRASTERCAPS_WFOG : 0;
        const RwDxShaderTarget target = RwDxShaderTarget_FromCaps(caps);
        EXPECT_EQ(target.profile, c.profile) << std::hex << c.version;
        EXPECT_EQ(target.registers, c.registers);
        EXPECT_EQ(target.wFog, c.constants == 96);
    }
}

// Each directional takes 2 registers, each point 2 and each spot 4, plus one for every started
// group of four, points and spots grouped apart: 5 spots cost 2 + 20. Bones are left out, so mode
// 3 with four weights adds just the mode's 4.
TEST(VertexShaderKey, CountConstants) {
    struct Case {
        RwDxShaderKey key;
        uint32_t count;
    };
    const Case cases[] = {
        {0, 5},
        {Lights(3, 0, 0), 11},
        {Lights(0, 5, 0), 5 + 2 + 10},
        {Lights(0, 0, 5), 5 + 2 + 20},
        {Lights(1, 4, 4), 5 + 2 + 9 + 17},
        {RW_DX_KEY_MATERIAL_COLOUR | Fog(2) | RW_DX_KEY_MORPH | Effect(11), 5 + 3 + 6},
        {Effect(3) | Weights(4), 5 + 4},
        {Effect(8), 5},
        {Lights(15, 15, 15) | RW_DX_KEY_MATERIAL_COLOUR | Fog(1) | RW_DX_KEY_MORPH | Effect(10),
         5 + 30 + 34 + 64 + 3 + 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RwDxShaderGen_CountConstants(c.key), c.count) << std::hex << c.key;
}

// Without bones or the fog the device takes from w, the generator places
// exactly the registers the count promises.
TEST(VertexShaderKey, CountMatchesThePlacement) {
    for (uint32_t effect = 0; effect < 13; ++effect) {
        for (uint32_t lights :
             {Lights(0, 0, 0), Lights(2, 5, 0), Lights(1, 0, 9), Lights(15, 15, 15)}) {
            const RwDxShaderKey key =
                lights | Effect(effect) | RW_DX_KEY_MATERIAL_COLOUR | RW_DX_KEY_MORPH | Fog(1);
            const Generated g = Generate(key, kVs20);
            const uint32_t extra = RwDxShaderKey_EffectRegisters(effect);
            // The end is one past the last register placed: the effect's block if it has one,
            // otherwise the morph weights. With no lights the weights sit at 7, so the end is 8,
            // matching 5 + 3.
            const uint32_t end = extra ? g.info.effect + extra : g.info.morphWeights + 1u;
            EXPECT_EQ(end, RwDxShaderGen_CountConstants(key)) << std::hex << key;
        }
    }
}

// Each call removes a single light, spots before points before directionals, and the fog and
// normals bits must survive every one of those steps.
TEST(VertexShaderKey, DropOneGoesSpotPointDirectionalFog) {
    RwDxShaderKey key = Lights(1, 1, 2) | Fog(3) | RW_DX_KEY_NORMALS;
    const RwDxShaderKey steps[] = {Lights(1, 1, 1), Lights(1, 1, 0), Lights(1, 0, 0),
                                   Lights(0, 0, 0)};
    for (RwDxShaderKey expected : steps) {
        ASSERT_EQ(RwDxShaderKey_DropOne(&key), 1);
        EXPECT_EQ(key, expected | Fog(3) | RW_DX_KEY_NORMALS);
    }
    // Fog goes whole in one step once no light is left. After that the call answers 0 and leaves
    // the key as it was.
    ASSERT_EQ(RwDxShaderKey_DropOne(&key), 1);
    EXPECT_EQ(key, uint32_t{RW_DX_KEY_NORMALS});
    EXPECT_EQ(RwDxShaderKey_DropOne(&key), 0);
    EXPECT_EQ(key, uint32_t{RW_DX_KEY_NORMALS});
}

}  // namespace
