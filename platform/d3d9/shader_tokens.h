// Token form of an assembled shader program: what D3DXAssembleShader produces, what the
// device backends store and translate. A stream of 32-bit words:
//
//   version      0xFFFE0000 | major << 8 | minor for vertex programs (vs_2_x counts as 2.1),
//                0xFFFF0000 | major << 8 | minor for pixel programs.
//   instruction  bits 0-7 opcode (ShaderOpcode), 8-11 operand count n, 12-15 extra word
//                count e, 16-23 usage and 24-27 usage index of a dcl (D3DDECLUSAGE numbers).
//                Followed by n operand words (the destination first, then the sources in
//                order) and then e extra words, so operand k is always word k of the
//                instruction and the next instruction starts 1 + n + e words on.
//   destination  bit 31 set; 28-30 register type; 0-7 index; 16-19 write mask (x 1, y 2,
//                z 4, w 8); 20 set when the mask was written in the text.
//   source       bit 31 set; 28-30 register type; 0-7 index; 8-15 swizzle (2 bits per
//                component read, x 0 .. w 3, the first component lowest); 16-18 number of
//                swizzle letters written in the text (0-4; fewer than four repeat the
//                last); 19-20 modifier (ShaderModifier); 21 relative: the index is an
//                offset added to the a0 component in 22-23; 24 literal sum: "c[a + b]",
//                whose index holds a + b and whose a is in the extra words.
//   extra        the first addends of the literal-sum sources, in source order. Only the
//                disassembler needs them.
//   end          0x0000FFFF. No other word of a stream can take this value.
//
// Meaning, for a backend that runs the program: swizzles and masks as in the platform's
// assembly; rsq and rcp read the first component of the source's swizzle and replicate
// the result (rsq of |x|, rcp(0) = +inf); expp is 2^x; slt is per component (a < b ? 1 :
// 0); m4x4, m4x3 and m3x3 are four, three and three dot products (dp4, dp4, dp3) of the
// first source with the rows starting at the second source's register; mova rounds to
// nearest, a vs_1_1 "mov a0.x" floors; relative reads take c[int(a0.k) + index]; oFog
// is a scalar (its x).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/d3d9/shader_program.h"  // kShaderEndToken

namespace d3d9 {

enum class ShaderTarget : uint8_t { None, Vs11, Vs20, Vs2x, Ps11 };

uint32_t ShaderTarget_VersionToken(ShaderTarget target);
ShaderTarget ShaderTarget_FromVersionToken(uint32_t token);
inline bool ShaderTarget_IsPixel(ShaderTarget target) { return target == ShaderTarget::Ps11; }
// "vs_1_1", "vs_2_0", "vs_2_x", "ps_1_1"; null for None.
const char* ShaderTarget_Name(ShaderTarget target);

// The name of a dcl usage ("position", "blendweight", "blendindices", "normal", "color",
// "texcoord", "tangent"); null for the usages programs do not declare.
const char* ShaderUsage_Name(uint8_t usage);

enum class ShaderOpcode : uint8_t {
    Dcl = 1,
    Mov,
    Mova,
    Add,
    Mul,
    Mad,
    Dp3,
    Dp4,
    M4x4,
    M4x3,
    M3x3,
    Max,
    Rsq,
    Rcp,
    Expp,
    Slt,
    Tex,
};

struct ShaderOpcodeInfo {
    const char* name;
    uint8_t sources;
    bool vertex;         // allowed in vertex programs
    bool pixel;          // allowed in pixel programs
    uint8_t matrixRows;  // m4x4 4, m4x3 3, m3x3 3, else 0
};

// Null for a number that is no opcode.
const ShaderOpcodeInfo* ShaderOpcode_Info(ShaderOpcode opcode);

enum class ShaderRegister : uint8_t {
    Temp,         // r
    Input,        // v
    Const,        // c
    Address,      // a0
    Texture,      // t (pixel programs)
    RastOut,      // oPos (index 0), oFog (index 1)
    ColorOut,     // oD
    TexCoordOut,  // oT
};

constexpr uint8_t kRastOutPosition = 0;
constexpr uint8_t kRastOutFog = 1;

// The register's name before its number: "r", "v", "c", "a", "t", "oD", "oT", and for
// RastOut "oPos" or "oFog" (which take no number).
const char* ShaderRegister_Prefix(ShaderRegister type, uint32_t index);
inline bool ShaderRegister_Numbered(ShaderRegister type) { return type != ShaderRegister::RastOut; }
// How many registers of a type a target has (0: none).
uint32_t ShaderRegister_Count(ShaderTarget target, ShaderRegister type);
bool ShaderRegister_Readable(ShaderTarget target, ShaderRegister type);
bool ShaderRegister_Writable(ShaderTarget target, ShaderRegister type);

enum class ShaderModifier : uint8_t { None, Negate, Complement };

constexpr uint8_t kShaderMaskAll = 0xF;
constexpr uint8_t kShaderSwizzleIdentity = 0xE4;  // x y z w

// Component i (0-3) read by a swizzle.
inline uint32_t ShaderSwizzle_Component(uint8_t swizzle, uint32_t i) {
    return (swizzle >> (2 * i)) & 3u;
}

struct ShaderDest {
    ShaderRegister type = ShaderRegister::Temp;
    uint8_t index = 0;
    uint8_t mask = kShaderMaskAll;
    bool maskWritten = false;
};

struct ShaderSource {
    ShaderRegister type = ShaderRegister::Temp;
    uint8_t index = 0;
    uint8_t swizzle = kShaderSwizzleIdentity;
    uint8_t letters = 0;
    ShaderModifier modifier = ShaderModifier::None;
    bool relative = false;
    uint8_t addressComponent = 0;
    bool literalSum = false;
    uint8_t sumFirst = 0;  // a of "c[a + b]"
};

struct ShaderInstruction {
    ShaderOpcode opcode = ShaderOpcode::Mov;
    uint8_t usage = 0;  // dcl only
    uint8_t usageIndex = 0;
    ShaderDest dest;
    uint8_t sourceCount = 0;
    ShaderSource sources[3];
};

// Appends the words of one instruction.
void ShaderTokens_Append(std::vector<uint32_t>& tokens, const ShaderInstruction& instruction);

// Walks a token stream, never reading past count words. Each instruction is checked
// against its target: a malformed stream stops the walk with Failed() set.
class ShaderTokenReader {
public:
    ShaderTokenReader(const uint32_t* tokens, size_t count);

    ShaderTarget Target() const { return target_; }
    // The next instruction; false at the end token or when the stream is malformed.
    bool Next(ShaderInstruction* instruction);
    bool Failed() const { return failed_; }

private:
    bool Stop();

    const uint32_t* tokens_;
    size_t count_;
    size_t position_ = 1;
    ShaderTarget target_ = ShaderTarget::None;
    bool failed_ = false;
};

}  // namespace d3d9
