/*
 * Proves the built-in pixel programs by running them. Each text is assembled to ps_1_1 tokens, a
 * small interpreter executes the tokens for one pixel, and r0 is compared with the same formula
 * written in C++. A separate test disassembles the tokens and expects the original text back. The
 * interpreter also enforces the rules of the target, so a program that computes the right colour
 * can still fail for reading a register too early or using too many instructions.
 */
#include "platform/d3dx/pixel_programs.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/d3d9/shader_disassembler.h"
#include "platform/d3d9/shader_tokens.h"
#include "platform/d3dx/shader_assembler.h"

namespace {

using Vec4 = std::array<float, 4>;
using d3d9::ShaderRegister;

// Register values for one pixel: the samples of three texture stages, the input v0 and the
// constant c0.
struct Inputs {
    Vec4 t[3];
    Vec4 v0;
    Vec4 c0;
};

// Runs a ps_1_1 token stream on one pixel, checking the limits of the target as it goes:
// at most four tex and eight arithmetic instructions, and no read of an unloaded stage
// or of a temporary never written.
class PixelRun {
public:
    // Keeps a reference, so the inputs must outlive the run.
    explicit PixelRun(const Inputs& in) : in_(in) {}

    bool Run(const std::vector<uint32_t>& tokens) {
        d3d9::ShaderTokenReader reader(tokens.data(), tokens.size());
        EXPECT_EQ(reader.Target(), d3d9::ShaderTarget::Ps11);
        d3d9::ShaderInstruction instruction;
        uint32_t texCount = 0;
        uint32_t arithmetic = 0;
        while (reader.Next(&instruction)) {
            // A tex instruction names its stage by the destination register and loads all four
            // channels. It counts against its own limit, not the arithmetic one.
            if (instruction.opcode == d3d9::ShaderOpcode::Tex) {
                ++texCount;
                const uint32_t stage = instruction.dest.index;
                if (stage > 2) return false;
                t_[stage] = in_.t[stage];
                loaded_[stage] = true;
                continue;
            }
            ++arithmetic;
            // All sources are read before the destination is written, so an instruction may use
            // the old value of the register it overwrites.
            Vec4 a = Read(instruction.sources[0]);
            // Absent sources are not passed to Read, which would otherwise judge a register the
            // instruction never named.
            Vec4 b = instruction.sourceCount > 1 ? Read(instruction.sources[1]) : Vec4{};
            Vec4 c = instruction.sourceCount > 2 ? Read(instruction.sources[2]) : Vec4{};
            Vec4 result;
            for (int i = 0; i < 4; ++i) {
                switch (instruction.opcode) {
                    case d3d9::ShaderOpcode::Mov:
                        result[i] = a[i];
                        break;
                    case d3d9::ShaderOpcode::Add:
                        result[i] = a[i] + b[i];
                        break;
                    case d3d9::ShaderOpcode::Mul:
                        result[i] = a[i] * b[i];
                        break;
                    case d3d9::ShaderOpcode::Mad:
                        result[i] = a[i] * b[i] + c[i];
                        break;
                    default:
                        return false;
                }
            }
            if (instruction.dest.type != ShaderRegister::Temp) return false;
            Vec4& dest = r_[instruction.dest.index];
            for (int i = 0; i < 4; ++i) {
                // Channels outside the write mask keep their earlier value, which lets colour and
                // alpha be computed by separate instructions.
                if ((instruction.dest.mask & (1u << i)) != 0) dest[i] = result[i];
            }
            // The flag covers the whole register, even when the mask wrote only some channels.
            written_[instruction.dest.index] = true;
        }
        EXPECT_LE(texCount, 4u);
        EXPECT_LE(arithmetic, 8u);
        // r0 is the output of a ps_1_1 shader, so a program that never writes it has no result.
        return !reader.Failed() && ok_ && written_[0];
    }

    const Vec4& R0() const { return r_[0]; }

private:
    // Fetches a source, then applies swizzle and modifier. An illegal read does not stop the run:
    // it clears ok_, which is never set again, and Run reports it at the end.
    Vec4 Read(const d3d9::ShaderSource& source) {
        Vec4 value{};
        switch (source.type) {
            case ShaderRegister::Temp:
                ok_ = ok_ && written_[source.index];
                value = r_[source.index];
                break;
            case ShaderRegister::Texture:
                ok_ = ok_ && source.index < 3 && loaded_[source.index];
                // The index is tested again because the check above only records the error and
                // does not skip the array access.
                if (source.index < 3) value = t_[source.index];
                break;
            case ShaderRegister::Input:
                ok_ = ok_ && source.index == 0;
                value = in_.v0;
                break;
            case ShaderRegister::Const:
                ok_ = ok_ && source.index == 0;
                value = in_.c0;
                break;
            default:
                ok_ = false;
        }
        Vec4 read;
        for (uint32_t i = 0; i < 4; ++i) {
            // The component is chosen first and the modifier then acts on it: Complement turns 0.6
            // into 0.4.
            read[i] = value[d3d9::ShaderSwizzle_Component(source.swizzle, i)];
            if (source.modifier == d3d9::ShaderModifier::Negate) read[i] = -read[i];
            if (source.modifier == d3d9::ShaderModifier::Complement) read[i] = 1.0f - read[i];
        }
        return read;
    }

    const Inputs& in_;
    Vec4 t_[3]{};
    // ps_1_1 has two temporaries, r0 and r1.
    Vec4 r_[2]{};
    bool loaded_[3]{};
    bool written_[2]{};
    bool ok_ = true;
};

// Small values, so that no term leaves ps_1_1's [-1, 1] range.
constexpr Inputs kInputs = {
    {{0.30f, 0.20f, 0.10f, 0.60f}, {0.25f, 0.35f, 0.45f, 0.40f}, {0.50f, 0.15f, 0.30f, 0.70f}},
    {0.90f, 0.80f, 0.70f, 0.50f},
    {0.35f, 0.35f, 0.35f, 0.35f},
};

// Works out the result of each program straight from kInputs, without touching tokens. Clamping is
// not modelled here or in PixelRun, which is why the inputs have to stay small.
Vec4 Expected(uint32_t program) {
    const Vec4(&t)[3] = kInputs.t;
    const Vec4& v = kInputs.v0;
    // The four components of c0 are equal, so one of them stands for the constant in every
    // channel.
    const float k = kInputs.c0[0];
    Vec4 r{};
    for (int i = 0; i < 4; ++i) {
        // For red this is 0.30 * 0.4 * 0.9 + 0.25 * 0.4 * 0.9 = 0.198.
        const float bump = t[0][i] * (1 - t[0][3]) * v[i] + t[1][i] * t[1][3] * v[i];
        switch (program) {
            case 1:
                r[i] = bump;
                break;
            case 2:
                // Colour and alpha follow different formulas here, so the channel index decides.
                r[i] = i < 3 ? t[1][i] * t[1][3] * k + t[0][i] * v[i] : t[0][3] * v[3];
                break;
            case 3:
                r[i] = i < 3 ? t[0][i] * t[0][3] * k + v[i] : v[3];
                break;
            case 4:
                r[i] = t[2][i] * t[2][3] * k + bump;
                break;
            default:
                // Programs 5 and 6 start from this case and get one more term below.
                r[i] = i < 3 ? bump : t[0][3] * v[3] + t[1][3] * v[3];
                break;
        }
    }
    // The alpha before the extra term, 0.6 * 0.5 + 0.4 * 0.5 = 0.5 for programs 5 and 6. It scales
    // the added third stage in every channel.
    const float alpha = r[3];
    for (int i = 0; i < 4; ++i) {
        if (program == 5) r[i] += t[2][i] * t[2][3] * alpha * k;
        if (program == 6) r[i] += t[2][i] * alpha * k;
    }
    return r;
}

TEST(PixelPrograms, AssembleAndRoundTrip) {
    for (uint32_t number = 1; number <= d3dx::kPixelProgramCount; ++number) {
        const char* text = d3dx::PixelProgram_Text(number);
        ASSERT_NE(text, nullptr);
        std::vector<uint32_t> tokens;
        std::string error;
        ASSERT_TRUE(d3dx::ShaderText_Assemble(text, &tokens, &error)) << number << ": " << error;
        std::string disassembly;
        EXPECT_TRUE(d3d9::ShaderTokens_Disassemble(tokens.data(), tokens.size(), &disassembly));
        // The match is exact, so a program text must keep the very spelling and spacing the
        // disassembler prints.
        EXPECT_EQ(disassembly, text);
    }
    // Programs are numbered from 1, so 0 and the number after the last both give null.
    EXPECT_EQ(d3dx::PixelProgram_Text(0), nullptr);
    EXPECT_EQ(d3dx::PixelProgram_Text(d3dx::kPixelProgramCount + 1), nullptr);
}

TEST(PixelPrograms, ComputeTheirFormulas) {
    for (uint32_t number = 1; number <= d3dx::kPixelProgramCount; ++number) {
        std::vector<uint32_t> tokens;
        std::string error;
        ASSERT_TRUE(d3dx::ShaderText_Assemble(d3dx::PixelProgram_Text(number), &tokens, &error));
        PixelRun run(kInputs);
        // Stops the test on an illegal program, since R0 would then mean nothing.
        ASSERT_TRUE(run.Run(tokens)) << number;
        const Vec4 expected = Expected(number);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(run.R0()[i], expected[i], 1e-6f) << number << ":" << i;
    }
}

}  // namespace
