/*
 * Checks the shader assembler from both ends: good text must become the right tokens and turn back
 * into the same text, and bad text must give an error that names its line. Assemble and
 * Disassemble carry the round trips and report a failure to the running test, so a test can be one
 * comparison of exact strings or words. The D3DXAssembleShader tests cover the buffer-based entry
 * point and take the direct result of ShaderText_Assemble as their reference.
 */
#include "platform/d3dx/shader_assembler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/d3d9/shader_disassembler.h"
#include "platform/d3d9/shader_program.h"
#include "platform/d3d9/shader_tokens.h"
#include "tests/support/shader_listings.h"

namespace {

using d3d9::ShaderTokens_Disassemble;
using d3dx::ShaderText_Assemble;

// The generated program for a key holding only linear fog, on a device without W-based
// fog: the fog factor comes from register 5.
constexpr const char kFogOnlyBody[] =
    "dcl_position0 v0\n"
    "m4x4 oPos.xyzw, v0, c[0]\n"
    "dp4 r0.w, v0, c[3]\n"
    "mad oFog, r0.w, c[5].x, c[5].y\n"
    "mov oD0, c[4]\n";

// Every declaration and one line of each instruction form the generator writes.
constexpr const char kEveryVertexForm[] =
    "vs_2_x\n"
    "dcl_position0 v0\n"
    "dcl_blendweight0 v1\n"
    "dcl_blendindices0 v2\n"
    "dcl_normal0 v3\n"
    "dcl_color0 v4\n"
    "dcl_texcoord0 v5\n"
    "dcl_texcoord1 v6\n"
    "dcl_texcoord7 v12\n"
    "dcl_tangent0 v13\n"
    "dcl_position1 v14\n"
    "dcl_normal1 v15\n"
    "mul r2, v0, c[9].x\n"
    "mad r2, v14, c[9].y, r2\n"
    "mova a0.xyzw, v2\n"
    "mova a0.x, v2.x\n"
    "mul r8, v1.x, c[a0.x + 10]\n"
    "mad r10, v1.w, c[a0.w + 12], r10\n"
    "m4x3 r5.xyz, r2, c[a0.z + 10]\n"
    "mad r3.xyz, v1.y, r5.xyz, r3.xyz\n"
    "m4x3 r3.xyz, r2, r8\n"
    "m3x3 r5.xyz, r4, r8\n"
    "m4x4 oPos.xyzw, r3, c[0]\n"
    "dp4 oFog, r3, c[3]\n"
    "mul r0.w, r0.w, c[8].x\n"
    "expp r0.w, r0.w\n"
    "rcp oFog, r0.w\n"
    "rsq r5.w, r5.w\n"
    "mul r5.xyz, r5, r5.w\n"
    "slt r4.w, v13.w, v13.w\n"
    "mov r4, v13\n"
    "mul r2, r4.zxyw, r5.yzxw\n"
    "mad r2, r4.yzxw, r5.zxyw, -r2\n"
    "add r7.xyz, c[1 + 5].xyz, -r3.xyz\n"
    "dp3 r9.w, r7, c[2 + 5]\n"
    "mad r9.w, r9.w, c[3 + 5].x, c[3 + 5].y\n"
    "mad oT2.xyz, r1, c[5].w, c[5].w\n"
    "mad oD1.xyz, r1, c[5].z, c[5].z\n"
    "add r11, v4, c[4]\n"
    "dp3 r6.w, c[11], r5\n"
    "max r6.xyzw, c[5].w, -r6.xyzw\n"
    "mad r11.xyz, c[12].xyz, r6.www, r11.xyz\n"
    "add r7.xyz, -c[14].xyz, r3.xyz\n"
    "dp3 r1.z, r7, r7\n"
    "rsq r1.z, r1.z\n"
    "max r8.xy, c[13].xy, r1.xy\n"
    "max r6.xyz, c[14].wwww, -r6.xyz\n"
    "add r8.xy, -c[13].xy, r8.xy\n"
    "mul r7.xyz, r7.xyz, r1.y\n"
    "mad r7, r7.w, r5, -r7\n"
    "mul oD0, r11, c[15]\n"
    "dp3 oT3.z, c[20], r5\n"
    "mov oT0.xy, v5\n"
    "add oT1.xy, r9.xy, v5.xy\n"
    "dp4 oT0.y, v6, c[21]\n"
    "dp3 oT7.x, r7, c[255]\n"
    "mov oD0, v4\n";

// For text that is expected to be good. EXPECT_TRUE does not stop the test, so after a failure the
// caller goes on with whatever tokens were written, and the assembler's own message is in the log.
std::vector<uint32_t> Assemble(const std::string& text) {
    std::vector<uint32_t> tokens;
    std::string error;
    EXPECT_TRUE(ShaderText_Assemble(text, &tokens, &error)) << error;
    return tokens;
}

std::string Disassemble(const std::vector<uint32_t>& tokens) {
    std::string text;
    EXPECT_TRUE(ShaderTokens_Disassemble(tokens.data(), tokens.size(), &text));
    return text;
}

// Text, tokens and text again must match character for character, so the tokens have to keep the
// spelling and not just the meaning: c[1 + 5] must not come back as c[6], nor oPos.xyzw as oPos.
TEST(ShaderAssembler, GeneratedListingsRoundTripOnEveryTarget) {
    // One body can serve all three targets because it never writes a0: mova is refused on vs_1_1
    // and a mov to a0 on vs_2_0, so a listing with either would need a version of its own.
    for (const char* target : {"vs_1_1\n", "vs_2_0\n", "vs_2_x\n"}) {
        const std::string fog = std::string(target) + kFogOnlyBody;
        EXPECT_EQ(Disassemble(Assemble(fog)), fog);
    }
    EXPECT_EQ(Disassemble(Assemble(test::kOneBoneOneLightListing)), test::kOneBoneOneLightListing);
    EXPECT_EQ(Disassemble(Assemble(kEveryVertexForm)), kEveryVertexForm);
}

// The documented word layout is what a backend translator walks.
TEST(ShaderAssembler, WritesTheDocumentedWords) {
    // Three instructions reach a declaration, a written mask, a one-letter swizzle, a literal sum,
    // a relative read and a negation. A round trip alone would still pass if both directions
    // shared a mistake; fixed words do not.
    const std::vector<uint32_t> tokens = Assemble(
        "vs_1_1\ndcl_normal0 v3\nmov a0.x, v2.x\nmad r9.w, r9.w, c[3 + 5].x, -c[a0.x + 7]\n");
    // An instruction word has the opcode in its low byte and the operand count above it:
    // 0x00001406 is opcode 6 with 4 operands, and 0x1000 says an extra word follows them. An
    // operand has bit 31 set, its register type in bits 28-30, a mask or letter count from bit 16
    // and the index in its low byte. In 0xA028E407 that gives type 2, index 7 and swizzle 0xE4,
    // with 0x00200000 for the relative read and 0x00080000 for the minus.
    const std::vector<uint32_t> expected = {
        0xFFFE0101,
        // dcl_normal0 v3: usage 3 in bits 16-23, one operand
        0x00030101,
        0x900F0003,
        // mov a0.x, v2.x: address type 3, mask x written; input v2 with one letter x
        0x00000202,
        0xB0110000,
        0x90010002,
        // mad with a literal sum (first addend in the trailing extra word) and a
        // negated relative read
        0x00001406,
        0x80180009,
        0x8001FF09,
        0xA1010008,
        0xA028E407,
        0x00000003,
        d3d9::kShaderEndToken,
    };
    EXPECT_EQ(tokens, expected);
}

TEST(ShaderAssembler, LooseSpacingGivesTheCanonicalTokens) {
    // Each liberty is a rule of its own: blank and indented lines, tabs, CRLF ends, spaces before
    // commas, none around the plus, and a last line without a newline.
    const std::string loose =
        "\n  vs_1_1\r\n\tdcl_position0   v0\n\n"
        "mad  r0 ,v0.x,c[ a0.x+7 ] , -c[1+5].xyz \r\n"
        "mov oD0,c[4]";
    const std::string canonical =
        "vs_1_1\ndcl_position0 v0\nmad r0, v0.x, c[a0.x + 7], -c[1 + 5].xyz\nmov oD0, c[4]\n";
    EXPECT_EQ(Assemble(loose), Assemble(canonical));
    EXPECT_EQ(Disassemble(Assemble(loose)), canonical);
}

// One bad listing and the part of its error to look for. The message is a fragment, so a case may
// leave out the line number; the test still checks that the error starts with one.
struct Refused {
    const char* text;
    const char* message;  // expected within the error, which starts with the line
};

TEST(ShaderAssembler, RefusesWhatTheGeneratorNeverWrites) {
    const Refused cases[] = {
        {"", "(1): error: the text names no target"},
        {"mov r0, v0\n", "(1): error: the first line names the target"},
        {"vs_3_0\n", "(1): error: unknown target \"vs_3_0\""},
        {"vs_2_0\n\nfrc r0, r1\n", "(3): error: unknown instruction \"frc\""},
        {"vs_2_0\nsge r0, r1, r2\n", "unknown instruction \"sge\""},
        {"vs_2_0\nmin r0, r1, r2\n", "unknown instruction \"min\""},
        {"vs_2_0\nlit r0, r1\n", "unknown instruction \"lit\""},
        {"vs_2_0\nnrm r0, r1\n", "unknown instruction \"nrm\""},
        {"vs_2_0\nrep i0\n", "unknown instruction \"rep\""},
        {"ps_1_1\ndp3 r0, t0, t1\n", "unknown instruction \"dp3\""},
        {"vs_1_1\nmova a0.x, v2.x\n", "(2): error: \"mova\" needs vs_2_0 or vs_2_x"},
        {"vs_2_0\nmov a0.x, v2.x\n", "a0 is written by mova"},
        {"vs_1_1\nmov a0.xy, v2\n", "vs_1_1 writes a0.x only"},
        {"vs_2_0\nmova r0.x, v2.x\n", "\"mova\" writes a0"},
        {"vs_1_1\nmov r0, c[a0.y + 3]\n", "vs_1_1 addresses constants with a0.x only"},
        {"vs_2_0\nmov r12, v0\n", "register \"r12\" out of range"},
        {"vs_2_0\nmov r0, v16\n", "register \"v16\" out of range"},
        {"vs_2_0\nmov r0, c[256]\n", "register \"c[256]\" out of range"},
        {"vs_2_0\nmov r0, c[200 + 56]\n", "out of range"},
        {"vs_2_0\nmov r0, c[a0.x + 256]\n", "out of range"},
        {"vs_2_0\nmov oT8, v0\n", "register \"oT8\" out of range"},
        {"vs_2_0\nmov oD2, v0\n", "register \"oD2\" out of range"},
        {"ps_1_1\nmov r2, v0\n", "register \"r2\" out of range"},
        {"ps_1_1\nmov r0, c8\n", "register \"c8\" out of range"},
        {"ps_1_1\ntex t4\n", "register \"t4\" out of range"},
        {"vs_2_0\nmov r0, c5\n", "unknown register \"c5\""},
        {"vs_2_0\nmov r0, t0\n", "unknown register \"t0\""},
        {"vs_2_0\nmov v0, r0\n", "register \"v0\" cannot be written"},
        {"vs_2_0\nmov r0, oD0\n", "register \"oD0\" cannot be read"},
        {"vs_2_0\nmov r0, a0.x\n", "register \"a0.x\" cannot be read"},
        {"vs_2_0\nmov r0.yx, v0\n", "bad write mask in \"r0.yx\""},
        {"vs_2_0\nmov r0.xx, v0\n", "bad write mask"},
        {"vs_2_0\nmov r0.q, v0\n", "bad write mask"},
        {"vs_2_0\nmov r0., v0\n", "bad write mask"},
        {"vs_2_0\nmov oFog.y, r0\n", "bad write mask"},
        {"ps_1_1\nmov r0.rg, v0\n", "bad write mask"},
        {"vs_2_0\nmov r0, v0.xyzwx\n", "bad swizzle in \"v0.xyzwx\""},
        {"vs_2_0\nmov r0, v0.xq\n", "bad swizzle"},
        {"ps_1_1\nmov r0, v0.r\n", "bad swizzle"},
        {"vs_2_0\nmov r0, 1-v0\n", "unknown register \"1-v0\""},
        {"vs_2_0\nmov -r0, v0\n", "a destination takes no modifier"},
        {"vs_2_0\nadd r0, r1\n", "\"add\" takes 3 operands"},
        {"vs_2_0\nmov r0, r1, r2\n", "\"mov\" takes 2 operands"},
        {"vs_2_0\nmov r0, r1 r2\n", "unexpected text \"r2\""},
        {"vs_2_0\nm4x3 r3, v0, c[5]\n", "\"m4x3\" writes .xyz"},
        {"vs_2_0\nm4x4 r0.xyz, v0, c[5]\n", "\"m4x4\" writes .xyzw"},
        {"vs_2_0\nm4x4 r0, v0, c[253]\n", "the matrix of \"m4x4\" runs past the last register"},
        {"vs_2_0\nm3x3 r0.xyz, v0, r10\n", "runs past the last register"},
        {"vs_2_0\nm4x4 r0, v0, -c[4]\n", "reads its matrix from plain c or r registers"},
        {"vs_2_0\nm4x4 r0, v0, v4\n", "reads its matrix from plain c or r registers"},
        {"vs_2_0\nmov r0, v0\ndcl_position0 v0\n", "(3): error: declarations come before"},
        {"vs_2_0\ndcl_fog0 v1\n", "unknown declaration \"dcl_fog0\""},
        {"vs_2_0\ndcl_texcoord16 v1\n", "unknown declaration"},
        {"vs_2_0\ndcl_position v0\n", "unknown declaration"},
        {"vs_2_0\ndcl_position0 r0\n", "a declaration names an input register"},
        {"vs_2_0\ndcl_position0 v0.x\n", "a declaration names an input register"},
        {"vs_2_0\ndcl_position0 v0\ndcl_normal0 v0\n", "\"v0\" is declared twice"},
        {"ps_1_1\ndcl_position0 v0\n", "unknown instruction \"dcl_position0\""},
        {"ps_1_1\nmov r0, v0\ntex t0\n", "\"tex\" comes before the arithmetic instructions"},
        {"ps_1_1\ntex t0.a\n", "\"tex\" loads a whole t register"},
        {"ps_1_1\ntex r0\n", "\"tex\" loads a whole t register"},
    };
    for (const Refused& refused : cases) {
        std::vector<uint32_t> tokens;
        std::string error;
        EXPECT_FALSE(ShaderText_Assemble(refused.text, &tokens, &error)) << refused.text;
        // rfind with position 0 can match only at the start, so this asks whether the error begins
        // with the parenthesis of its line number; find below accepts the fragment anywhere.
        EXPECT_EQ(error.rfind("(", 0), 0u) << error;
        EXPECT_NE(error.find(refused.message), std::string::npos)
            << refused.text << " -> " << error;
    }
}

// The entry point must give the same words as ShaderText_Assemble, in a buffer sized in bytes, and
// must leave the error pointer null on success.
TEST(D3DXAssembleShader, AnswersTokensTheDeviceAccepts) {
    d3dx::ID3DXBuffer* shader = nullptr;
    d3dx::ID3DXBuffer* errors = nullptr;
    // The length may count the terminator.
    ASSERT_EQ(d3dx::D3DXAssembleShader(test::kOneBoneOneLightListing,
                                       sizeof(test::kOneBoneOneLightListing), nullptr, nullptr,
                                       d3dx::D3DXSHADER_SKIPOPTIMIZATION, &shader, &errors),
              d3d9::D3D_OK);
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(errors, nullptr);
    const std::vector<uint32_t> expected = Assemble(test::kOneBoneOneLightListing);
    // The sizes must match before the words are copied, as the copy reads expected.size() words
    // from the buffer whatever its real length.
    ASSERT_EQ(shader->GetBufferSize(), expected.size() * 4);
    const auto* words = static_cast<const uint32_t*>(shader->GetBufferPointer());
    EXPECT_EQ(std::vector<uint32_t>(words, words + expected.size()), expected);
    // The device finds the end token at the end and nowhere before.
    EXPECT_EQ(d3d9::Shader_TokenCount(words), expected.size());
    EXPECT_EQ(shader->Release(), 0u);
}

// mova is refused on vs_1_1, so this text fails on its second line. The failure must leave the
// shader pointer null and hand over the message as a terminated string, with the terminator
// counted in the buffer size.
TEST(D3DXAssembleShader, FailureGivesTheErrorText) {
    const char text[] = "vs_1_1\nmova a0.x, v2.x\n";
    d3dx::ID3DXBuffer* shader = nullptr;
    d3dx::ID3DXBuffer* errors = nullptr;
    EXPECT_EQ(
        d3dx::D3DXAssembleShader(text, std::strlen(text), nullptr, nullptr, 0, &shader, &errors),
        d3dx::E_FAIL);
    EXPECT_EQ(shader, nullptr);
    ASSERT_NE(errors, nullptr);
    const auto* message = static_cast<const char*>(errors->GetBufferPointer());
    EXPECT_EQ(errors->GetBufferSize(), std::strlen(message) + 1);
    EXPECT_EQ(std::string(message).rfind("(2): error: \"mova\"", 0), 0u) << message;
    errors->Release();

    // Without an error buffer the result alone tells.
    EXPECT_EQ(
        d3dx::D3DXAssembleShader(text, std::strlen(text), nullptr, nullptr, 0, &shader, nullptr),
        d3dx::E_FAIL);
}

// Three refusals come first: no place for the result, no source text, and a define list with an
// entry. The text itself is good, which the last call proves by assembling it, so the refusals
// stem from the arguments.
TEST(D3DXAssembleShader, RefusesCallsItCannotServe) {
    const char text[] = "vs_1_1\ndcl_position0 v0\nmov oPos, v0\n";
    d3dx::ID3DXBuffer* shader = nullptr;
    EXPECT_EQ(
        d3dx::D3DXAssembleShader(text, std::strlen(text), nullptr, nullptr, 0, nullptr, nullptr),
        d3d9::D3DERR_INVALIDCALL);
    EXPECT_EQ(d3dx::D3DXAssembleShader(nullptr, 4, nullptr, nullptr, 0, &shader, nullptr),
              d3d9::D3DERR_INVALIDCALL);
    // A define list ends at an entry with a null name. The whole array holds one macro and is
    // refused, while macros + 1 points straight at the terminator and is an empty list.
    const d3dx::D3DXMACRO macros[] = {{"SKIN", "1"}, {nullptr, nullptr}};
    EXPECT_EQ(
        d3dx::D3DXAssembleShader(text, std::strlen(text), macros, nullptr, 0, &shader, nullptr),
        d3d9::D3DERR_INVALIDCALL);
    EXPECT_EQ(shader, nullptr);
    // An empty define list is no macro at all.
    ASSERT_EQ(
        d3dx::D3DXAssembleShader(text, std::strlen(text), macros + 1, nullptr, 0, &shader, nullptr),
        d3d9::D3D_OK);
    shader->Release();
}

}  // namespace
