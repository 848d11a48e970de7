/*
 * Tests the token reader: it must decode a good stream field by field, and stop with a failure on
 * a short or malformed one. Streams come from the assembler or are written out as words.
 * WalkChecked drives a reader until it stops and checks the register indexes on the way, which
 * lets the bit-flip test accept either outcome so long as nothing out of range gets through.
 */
#include "platform/d3d9/shader_tokens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/d3d9/shader_disassembler.h"
#include "platform/d3dx/shader_assembler.h"

namespace {

using d3d9::ShaderInstruction;
using d3d9::ShaderRegister;
using d3d9::ShaderTokenReader;

// Assembles to 28 words: the target, three declarations of two, then 3, 4, 5, 5 and 3, and the end
// token. The add takes a fifth word for the first addend of c[1 + 5].
constexpr const char kSkinned[] =
    "vs_2_0\n"
    "dcl_position0 v0\n"
    "dcl_blendweight0 v1\n"
    "dcl_blendindices0 v2\n"
    "mova a0.xy, v2\n"
    "m4x3 r5.xyz, v0, c[a0.y + 7]\n"
    "mad r3.xyz, v1.y, r5.xyz, r3.xyz\n"
    "add r7.xyz, c[1 + 5].xyz, -r3.xyz\n"
    "mov oT0.xy, v5\n";

std::vector<uint32_t> Assemble(const char* text) {
    std::vector<uint32_t> tokens;
    std::string error;
    EXPECT_TRUE(d3dx::ShaderText_Assemble(text, &tokens, &error)) << error;
    return tokens;
}

// Walks a whole stream; true when it ends at its end token.
bool WalkChecked(const std::vector<uint32_t>& tokens) {
    ShaderTokenReader reader(tokens.data(), tokens.size());
    ShaderInstruction instruction;
    // Next answers false both at the end token and on a bad word; only Failed tells the two apart,
    // so it has to be asked after the loop.
    while (reader.Next(&instruction)) {
        // What the reader lets through indexes only registers the target has.
        const d3d9::ShaderTarget target = reader.Target();
        EXPECT_LT(instruction.dest.index,
                  d3d9::ShaderRegister_Count(target, instruction.dest.type));
        for (uint32_t i = 0; i < instruction.sourceCount; ++i) {
            const d3d9::ShaderSource& source = instruction.sources[i];
            EXPECT_LT(source.index, d3d9::ShaderRegister_Count(target, source.type));
            EXPECT_LE(source.letters, 4u);
        }
    }
    return !reader.Failed();
}

TEST(ShaderTokenReader, DecodesWhatWasAssembled) {
    const std::vector<uint32_t> tokens = Assemble(kSkinned);
    ShaderTokenReader reader(tokens.data(), tokens.size());
    EXPECT_EQ(reader.Target(), d3d9::ShaderTarget::Vs20);
    std::vector<ShaderInstruction> read;
    for (ShaderInstruction instruction; reader.Next(&instruction);) read.push_back(instruction);
    ASSERT_FALSE(reader.Failed());
    ASSERT_EQ(read.size(), 8u);

    EXPECT_EQ(read[2].usage, 2);  // blend indices
    EXPECT_EQ(read[3].opcode, d3d9::ShaderOpcode::Mova);
    EXPECT_EQ(read[3].dest.type, ShaderRegister::Address);
    EXPECT_EQ(read[3].dest.mask, 0x3);

    const d3d9::ShaderSource& bones = read[4].sources[1];
    EXPECT_TRUE(bones.relative);
    EXPECT_EQ(bones.addressComponent, 1);  // a0.y
    EXPECT_EQ(bones.index, 7);

    // One letter stands for all four components: v1.y must decode to component 1 four times.
    const d3d9::ShaderSource& weight = read[5].sources[0];
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(d3d9::ShaderSwizzle_Component(weight.swizzle, i), 1u);

    // index holds the finished sum, 1 + 5 = 6, and sumFirst the first addend; the second is their
    // difference, 5.
    const d3d9::ShaderSource& sum = read[6].sources[0];
    EXPECT_TRUE(sum.literalSum);
    EXPECT_EQ(sum.index, 6);
    EXPECT_EQ(sum.sumFirst, 1);
    EXPECT_EQ(read[6].sources[1].modifier, d3d9::ShaderModifier::Negate);

    EXPECT_EQ(read[7].dest.type, ShaderRegister::TexCoordOut);
    EXPECT_EQ(read[7].dest.mask, 0x3);
}

TEST(ShaderTokenReader, StopsAtTruncatedStreams) {
    const std::vector<uint32_t> tokens = Assemble(kSkinned);
    // Every proper prefix lacks at least the end token, so each length from 0 up must fail, also
    // where the cut falls between two instructions.
    for (size_t length = 0; length < tokens.size(); ++length) {
        // An exact-size copy, so that a read past the end is caught.
        const std::vector<uint32_t> cut(tokens.begin(), tokens.begin() + length);
        std::string text;
        EXPECT_FALSE(d3d9::ShaderTokens_Disassemble(cut.data(), cut.size(), &text)) << length;
    }
    std::string text;
    EXPECT_FALSE(d3d9::ShaderTokens_Disassemble(nullptr, 4, &text));
}

TEST(ShaderTokenReader, RefusesMalformedWords) {
    const uint32_t end = d3d9::kShaderEndToken;
    // The mov streams are variations of the sound stream below, which is mov r0, v0 between the
    // target word and the end token. The r12 entry, for instance, changes only the destination's
    // index to 0x0C.
    const std::vector<std::vector<uint32_t>> streams = {
        {0xFFFE0300, end},                                                  // vs_3_0
        {0xFFFE0101, 0x00000220, 0x800F0000, 0x9000E400, end},              // opcode 0x20
        {0xFFFE0101, 0x00000302, 0x800F0000, 0x9000E400, 0x9000E400, end},  // mov, 3 operands
        {0xFFFF0101, 0x00000307, 0x800F0000, 0xC000E400, 0xC000E401, end},  // dp3 in ps_1_1
        {0xFFFE0101, 0x00000202, 0x800F000C, 0x9000E400, end},              // r12
        {0xFFFE0101, 0x00000202, 0x800F0000, 0xA100E406, end},  // sum without its extra word
        {0xFFFE0101, 0x00001202, 0x800F0000, 0xA100E406, 0x00000007, end},  // a > a + b
        {0xFFFE0101, 0x00000202, 0x800F0000, 0x9000E100, end},  // swizzle beyond its letters
        {0xFFFE0101, 0x00000202, 0x800F0000, 0x9020E400, end},  // relative read of v0
        {0xFFFE0101, 0x00000202, 0x80000000, 0x9000E400, end},  // empty write mask
        {0xFFFE0101, 0x000B0101, 0x900F0000, end},              // dcl_fog
        {0xFFFE0101, 0x00000202, 0x000F0000, 0x9000E400, end},  // operand without its bit
        {0xFFFE0101, 0x00000202, 0x900F0000, 0x9000E400, end},  // writes v0
        {0xFFFE0101, 0x00000202, 0x800F0000, 0x9000E400},       // no end token
    };
    const std::vector<uint32_t> sound = {0xFFFE0101, 0x00000202, 0x800F0000, 0x9000E400, end};
    // The good stream must pass, or the failures below could come from a word they share with it.
    EXPECT_TRUE(WalkChecked(sound));
    for (const std::vector<uint32_t>& stream : streams) {
        ShaderTokenReader reader(stream.data(), stream.size());
        ShaderInstruction instruction;
        while (reader.Next(&instruction)) {
        }
        EXPECT_TRUE(reader.Failed()) << std::hex << stream[1];
    }
}

// No damaged word makes the reader read out of bounds or pass a register the target
// lacks.
TEST(ShaderTokenReader, SurvivesEveryFlippedBit) {
    const std::vector<uint32_t> tokens = Assemble(kSkinned);
    for (size_t word = 0; word < tokens.size(); ++word) {
        for (uint32_t bit = 0; bit < 32; ++bit) {
            std::vector<uint32_t> damaged = tokens;
            // One flip in a fresh copy each time, so damage never adds up: 28 * 32 = 896 streams
            // in all.
            damaged[word] ^= 1u << bit;
            // The result is dropped, since a flip may leave a valid stream, such as one naming
            // another register in range; what counts is the checks inside WalkChecked.
            WalkChecked(damaged);
        }
    }
    EXPECT_TRUE(WalkChecked(tokens));
}

}  // namespace
