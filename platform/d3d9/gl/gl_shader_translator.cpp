/*
 * Turns device shader bytecode into the body of a GLSL shader. GlShader_Translate reads
 * instructions one by one, and the translator appends a line of GLSL for each that writes
 * something, while declarations are collected as program inputs. VertexBody or PixelBody then
 * wraps the lines in a main function that declares the registers and passes the results to
 * d3d_position or d3d_finish. Those two functions and the varyings come from the preludes in
 * gl_program.h, which must precede the body. Texture lookups go through functions that
 * GlShader_PixelSamplers writes separately.
 */
#include "platform/d3d9/gl/gl_shader_translator.h"

#include "platform/d3d9/gl/gl_fixed_function.h"
#include "platform/d3d9/shader_tokens.h"

namespace d3d9 {

namespace {

constexpr char kLetters[] = "xyzw";
// These limits match sizes written out in the GLSL text below: the array c[256] and its bounds
// check, and the pixel registers t0 to t3. Change them together.
constexpr uint32_t kVertexConstants = 256;
constexpr uint32_t kVertexInputs = 16;
constexpr uint32_t kPixelStages = 4;

std::string ShaderStr(uint32_t value) { return std::to_string(value); }

// Collects GLSL statements in code_. Sources become expressions, and Assign alone applies the
// write mask, so an opcode has to supply a value with four components.
class Translator {
public:
    explicit Translator(bool pixel) : pixel_(pixel) {}

    bool Instruction(const ShaderInstruction& in, GlTranslatedShader* shader);
    const std::string& Code() const { return code_; }

private:
    std::string Register(ShaderRegister type, uint32_t index, bool relative,
                         uint8_t addressComponent) const;
    std::string Source(const ShaderSource& source, int32_t rowOffset = 0) const;
    std::string Scalar(const ShaderSource& source) const;
    std::string Matrix(const ShaderInstruction& in, uint32_t rows, bool fourComponents) const;
    bool Assign(const ShaderDest& dest, const std::string& value, bool roundToNearest);

    bool pixel_;
    std::string code_;
};

// Names the GLSL variable for a register. The names must agree with the declarations in
// VertexBody, PixelBody and the preludes.
std::string Translator::Register(ShaderRegister type, uint32_t index, bool relative,
                                 uint8_t addressComponent) const {
    switch (type) {
        case ShaderRegister::Temp:
            return "r" + ShaderStr(index);
        case ShaderRegister::Input:
            return pixel_ ? "v_color" + ShaderStr(index) : "v" + ShaderStr(index);
        case ShaderRegister::Const:
            if (pixel_) return "u_pixelConstants[" + ShaderStr(index) + "]";
            // A relative index is known only when the shader runs, so it goes through d3d_const,
            // which yields zero outside the 256 constants. A fixed index beyond them becomes a
            // zero vector right here.
            if (relative)
                return std::string("d3d_const(a0.") + kLetters[addressComponent & 3] + " + " +
                       ShaderStr(index) + ")";
            return index < kVertexConstants ? "c[" + ShaderStr(index) + "]" : "vec4(0.0)";
        case ShaderRegister::Texture:
            return "t" + ShaderStr(index);
        case ShaderRegister::RastOut:
            return index == kRastOutFog ? "vec4(o_fog)" : "o_pos";
        case ShaderRegister::ColorOut:
            return "o_d" + ShaderStr(index);
        case ShaderRegister::TexCoordOut:
            return "o_t" + ShaderStr(index);
        default:
            return "vec4(a0)";
    }
}

// Applies the swizzle first and the modifier to its result: r1 with swizzle yyyy, negated, becomes
// (-(r1).yyyy). The parentheses let callers put the text next to operators. The row offset steps
// to the following registers for matrix opcodes.
std::string Translator::Source(const ShaderSource& source, int32_t rowOffset) const {
    std::string value = Register(source.type, static_cast<uint32_t>(source.index + rowOffset),
                                 source.relative, source.addressComponent);
    if (source.swizzle != kShaderSwizzleIdentity) {
        value = "(" + value + ").";
        for (uint32_t i = 0; i < 4; ++i)
            value += kLetters[ShaderSwizzle_Component(source.swizzle, i)];
    }
    switch (source.modifier) {
        case ShaderModifier::Negate:
            return "(-" + value + ")";
        case ShaderModifier::Complement:
            return "(1.0 - " + value + ")";
        default:
            return value;
    }
}

// The first component the source's swizzle selects, as a float.
std::string Translator::Scalar(const ShaderSource& source) const {
    ShaderSource first = source;
    // Multiplying a two-bit component by 0x55 repeats it in all four places: 2 becomes 0xAA, or
    // zzzz. Source then still applies the modifier, and .x takes one of the equal components.
    first.swizzle = static_cast<uint8_t>(ShaderSwizzle_Component(source.swizzle, 0) * 0x55);
    return Source(first) + ".x";
}

// Dot products of the first source with consecutive registers from the second's.
std::string Translator::Matrix(const ShaderInstruction& in, uint32_t rows,
                               bool fourComponents) const {
    // With c4 as the second source and three rows, the result is the dot products with c4, c5 and
    // c6, then 0.0. The write mask in Assign decides which of them are stored.
    const std::string vector = Source(in.sources[0]);
    const char* part = fourComponents ? "" : ".xyz";
    std::string value = "vec4(";
    for (uint32_t row = 0; row < 4; ++row) {
        if (row > 0) value += ", ";
        if (row >= rows) {
            value += "0.0";
            continue;
        }
        value += "dot((" + vector + ")" + part + ", (" +
                 Source(in.sources[1], static_cast<int32_t>(row)) + ")" + part + ")";
    }
    return value + ")";
}

// Writes the components in the mask and leaves the rest of the register alone. An empty mask emits
// nothing and still counts as success.
bool Translator::Assign(const ShaderDest& dest, const std::string& value, bool roundToNearest) {
    std::string mask;
    for (uint32_t i = 0; i < 4; ++i)
        if (dest.mask & (1u << i)) mask += kLetters[i];
    if (mask.empty()) return true;
    if (dest.type == ShaderRegister::Address) {
        // The address register holds integers: 1.7 becomes 1 with floor and 2 when rounded to
        // nearest. The braces keep the helper variable v local to this statement, so it can be
        // declared again by the next one.
        const char* rounding = roundToNearest ? "floor(v + 0.5)" : "floor(v)";
        code_ += "    { vec4 v = " + value + "; a0." + mask + " = ivec4(" + rounding + ")." + mask +
                 "; }\n";
        return true;
    }
    // The fog output is a single float, so it takes the first component whichever mask bit is set.
    if (dest.type == ShaderRegister::RastOut && dest.index == kRastOutFog) {
        code_ += "    o_fog = (" + value + ").x;\n";
        return true;
    }
    const std::string target = Register(dest.type, dest.index, false, 0);
    if (mask == "xyzw")
        code_ += "    " + target + " = " + value + ";\n";
    else
        code_ += "    " + target + "." + mask + " = (" + value + ")." + mask + ";\n";
    return true;
}

// Returns false for an opcode or register index it cannot express, which makes the whole
// translation fail.
bool Translator::Instruction(const ShaderInstruction& in, GlTranslatedShader* shader) {
    const ShaderSource* s = in.sources;
    switch (in.opcode) {
        case ShaderOpcode::Dcl:
            // The register number becomes the attribute location and also its bit in
            // u_packedInputs.
            if (in.dest.index >= kVertexInputs) return false;
            shader->inputs.push_back({in.dest.index, in.usage, in.usageIndex});
            return true;
        case ShaderOpcode::Mov:
            return Assign(in.dest, Source(s[0]), false);
        case ShaderOpcode::Mova:
            return Assign(in.dest, Source(s[0]), true);
        case ShaderOpcode::Add:
            return Assign(in.dest, Source(s[0]) + " + " + Source(s[1]), false);
        case ShaderOpcode::Mul:
            return Assign(in.dest, Source(s[0]) + " * " + Source(s[1]), false);
        case ShaderOpcode::Mad:
            // Operands arrive as names, calls or parenthesised text, so GLSL's own precedence
            // multiplies before it adds.
            return Assign(in.dest, Source(s[0]) + " * " + Source(s[1]) + " + " + Source(s[2]),
                          false);
        case ShaderOpcode::Dp3:
            // A scalar result is spread over four components so that the write mask can pick from
            // any of them.
            return Assign(in.dest,
                          "vec4(dot((" + Source(s[0]) + ").xyz, (" + Source(s[1]) + ").xyz))",
                          false);
        case ShaderOpcode::Dp4:
            return Assign(in.dest, "vec4(dot(" + Source(s[0]) + ", " + Source(s[1]) + "))", false);
        case ShaderOpcode::M4x4:
            return Assign(in.dest, Matrix(in, 4, true), false);
        case ShaderOpcode::M4x3:
            return Assign(in.dest, Matrix(in, 3, true), false);
        case ShaderOpcode::M3x3:
            return Assign(in.dest, Matrix(in, 3, false), false);
        case ShaderOpcode::Max:
            return Assign(in.dest, "max(" + Source(s[0]) + ", " + Source(s[1]) + ")", false);
        case ShaderOpcode::Rsq:
            // The absolute value is needed because GLSL leaves the square root of a negative
            // number undefined.
            return Assign(in.dest, "vec4(1.0 / sqrt(abs(" + Scalar(s[0]) + ")))", false);
        case ShaderOpcode::Rcp:
            return Assign(in.dest, "vec4(1.0 / " + Scalar(s[0]) + ")", false);
        case ShaderOpcode::Expp:
            return Assign(in.dest, "vec4(exp2(" + Scalar(s[0]) + "))", false);
        case ShaderOpcode::Slt:
            // The comparison gives four booleans, which vec4 turns into 1.0 or 0.0.
            return Assign(in.dest, "vec4(lessThan(" + Source(s[0]) + ", " + Source(s[1]) + "))",
                          false);
        case ShaderOpcode::Tex:
            // The destination number also selects the sampler and the texture coordinate, so t2 is
            // read from stage 2 at v_tex[2].
            if (in.dest.index >= kPixelStages) return false;
            code_ += "    t" + ShaderStr(in.dest.index) + " = d3d_tex" + ShaderStr(in.dest.index) +
                     "(v_tex[" + ShaderStr(in.dest.index) + "]);\n";
            return true;
        default:
            return false;
    }
}

// Builds the vertex stage around the translated lines. The shader's inputs must be complete by
// then, as each gets an attribute and a local copy.
std::string VertexBody(const GlTranslatedShader& shader, const std::string& code) {
    std::string text =
        "layout(std140) uniform VertexConstants { vec4 c[256]; };\n"
        "uniform int u_packedInputs;\n"
        "uniform vec4 u_point;\n"
        "vec4 d3d_const(int i) { return i >= 0 && i < 256 ? c[i] : vec4(0.0); }\n";
    std::string inputs;
    for (const GlProgramInput& input : shader.inputs) {
        const std::string k = ShaderStr(input.location);
        text += "layout(location = " + k + ") in vec4 i" + k + ";\n";
        // GLSL inputs cannot be written, so the copy is what gets its w replaced. Attribute 3 is
        // tested with 1 << 3 = 8.
        inputs += "    vec4 v" + k + " = i" + k + ";\n    if ((u_packedInputs & " +
                  ShaderStr(1u << input.location) + ") != 0) v" + k + ".w = 1.0;\n";
    }
    text += "void main() {\n" + inputs;
    // Registers and outputs start with values because GLSL leaves unset locals undefined; a shader
    // that never writes its first colour yields white.
    text +=
        "    vec4 r0 = vec4(0.0), r1 = vec4(0.0), r2 = vec4(0.0), r3 = vec4(0.0);\n"
        "    vec4 r4 = vec4(0.0), r5 = vec4(0.0), r6 = vec4(0.0), r7 = vec4(0.0);\n"
        "    vec4 r8 = vec4(0.0), r9 = vec4(0.0), r10 = vec4(0.0), r11 = vec4(0.0);\n"
        "    ivec4 a0 = ivec4(0);\n"
        "    vec4 o_pos = vec4(0.0, 0.0, 0.0, 1.0);\n"
        "    vec4 o_d0 = vec4(1.0), o_d1 = vec4(0.0);\n"
        "    float o_fog = 1.0;\n";
    for (uint32_t n = 0; n < kTextureStageCount; ++n)
        text += "    vec4 o_t" + ShaderStr(n) + " = vec4(0.0, 0.0, 0.0, 1.0);\n";
    text += code;
    text +=
        "    d3d_position(o_pos);\n"
        "    v_color0 = clamp(o_d0, 0.0, 1.0);\n"
        "    v_color1 = clamp(o_d1, 0.0, 1.0);\n"
        "    v_fog = o_fog;\n";
    for (uint32_t n = 0; n < kTextureStageCount; ++n)
        text += "    v_tex[" + ShaderStr(n) + "] = o_t" + ShaderStr(n) + ";\n";
    // The point size comes from the uniform alone: size 64 with limits 1 and 32 gives 32.
    return text + "    gl_PointSize = clamp(u_point.x, u_point.y, u_point.z);\n}\n";
}

// The colour is whatever r0 holds at the end, clamped before fog and alpha test. The array size
// has to equal kGlPixelConstants.
std::string PixelBody(const std::string& code) {
    return "uniform vec4 u_pixelConstants[8];\n"
           "void main() {\n"
           "    vec4 r0 = vec4(0.0), r1 = vec4(0.0);\n"
           "    vec4 t0 = vec4(0.0), t1 = vec4(0.0), t2 = vec4(0.0), t3 = vec4(0.0);\n" +
           code + "    d3d_finish(clamp(r0, 0.0, 1.0));\n}\n";
}

}  // namespace

// On failure the body is left as it was, but the stage flag and inputs may already have changed,
// so the result must not be used.
bool GlShader_Translate(const uint32_t* tokens, size_t count, GlTranslatedShader* shader) {
    ShaderTokenReader reader(tokens, count);
    shader->pixel = ShaderTarget_IsPixel(reader.Target());
    shader->inputs.clear();
    Translator translator(shader->pixel);
    ShaderInstruction instruction;
    while (reader.Next(&instruction)) {
        if (!translator.Instruction(instruction, shader)) return false;
    }
    // The loop also ends when the reader meets bad tokens, so a clean end has to be told apart
    // from a failure here.
    if (reader.Failed() || reader.Target() == ShaderTarget::None) return false;
    shader->body =
        shader->pixel ? PixelBody(translator.Code()) : VertexBody(*shader, translator.Code());
    return true;
}

// Writes a sampler and a lookup function for each of the four stages. Both kinds of lookup take a
// vec4, so the translated body need not know whether a stage samples a cube, with xyz, or a flat
// texture, with xy.
std::string GlShader_PixelSamplers(const std::array<uint8_t, 4>& textures) {
    std::string text;
    for (uint32_t n = 0; n < textures.size(); ++n) {
        const std::string k = ShaderStr(n);
        const bool cube = textures[n] == kTextureCube;
        text += std::string("uniform ") + (cube ? "samplerCube" : "sampler2D") + " u_sampler" + k +
                ";\nvec4 d3d_tex" + k + "(vec4 t) { return texture(u_sampler" + k +
                (cube ? ", t.xyz); }\n" : ", t.xy); }\n");
    }
    return text;
}

}  // namespace d3d9
