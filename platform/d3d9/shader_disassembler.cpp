/*
 * Turns a stream of shader words back into assembler text: one line naming the target, then one
 * line for each instruction. ShaderTokenReader decodes and checks an instruction, and Printer
 * appends its text. Printer tests nothing again, so it depends on what the reader refuses: opcode
 * and usage names are never null here, and the first addend of a literal sum never exceeds the
 * total.
 */
#include "platform/d3d9/shader_disassembler.h"

#include "platform/d3d9/shader_tokens.h"

namespace d3d9 {

namespace {

constexpr char kAddressLetters[] = "xyzw";

class Printer {
public:
    Printer(ShaderTarget target, std::string* text)
        : pixel_(ShaderTarget_IsPixel(target)), text_(*text) {}

    void Instruction(const ShaderInstruction& instruction) {
        if (instruction.opcode == ShaderOpcode::Dcl) {
            text_ += "dcl_";
            text_ += ShaderUsage_Name(instruction.usage);
            text_ += std::to_string(instruction.usageIndex);
        } else {
            text_ += ShaderOpcode_Info(instruction.opcode)->name;
        }
        text_ += ' ';
        Dest(instruction.dest);
        for (uint32_t i = 0; i < instruction.sourceCount; ++i) {
            text_ += ", ";
            Source(instruction.sources[i]);
        }
        text_ += '\n';
    }

private:
    // The reader's target picks the spelling: mask 0x3 prints as ".rg" in a pixel program and
    // ".xy" in a vertex program.
    const char* Letters() const { return pixel_ ? "rgba" : "xyzw"; }

    void Register(ShaderRegister type, uint32_t index) {
        text_ += ShaderRegister_Prefix(type, index);
        if (ShaderRegister_Numbered(type)) text_ += std::to_string(index);
    }

    void Dest(const ShaderDest& dest) {
        Register(dest.type, dest.index);
        // "r0" and "r0.xyzw" both carry mask 0xF; only this flag tells which was written.
        if (!dest.maskWritten) return;
        text_ += '.';
        for (uint32_t i = 0; i < 4; ++i) {
            if ((dest.mask & (1u << i)) != 0) text_ += Letters()[i];
        }
    }

    void Source(const ShaderSource& source) {
        if (source.modifier == ShaderModifier::Negate) text_ += '-';
        if (source.modifier == ShaderModifier::Complement) text_ += "1-";
        if (source.type == ShaderRegister::Const && !pixel_) {
            Constant(source);
        } else {
            Register(source.type, source.index);
        }
        if (source.letters == 0) return;
        text_ += '.';
        for (uint32_t i = 0; i < source.letters; ++i) {
            text_ += Letters()[ShaderSwizzle_Component(source.swizzle, i)];
        }
    }

    // Vertex constants keep the bracket form they were written in.
    void Constant(const ShaderSource& source) {
        text_ += "c[";
        if (source.relative) {
            text_ += "a0.";
            text_ += kAddressLetters[source.addressComponent];
            text_ += " + " + std::to_string(source.index);
        } else if (source.literalSum) {
            // Index 7 with a first addend of 3 prints as "c[3 + 4]".
            text_ += std::to_string(source.sumFirst) + " + " +
                     std::to_string(source.index - source.sumFirst);
        } else {
            text_ += std::to_string(source.index);
        }
        text_ += ']';
    }

    bool pixel_;
    std::string& text_;
};

}  // namespace

bool ShaderTokens_Disassemble(const uint32_t* tokens, size_t count, std::string* text) {
    text->clear();
    ShaderTokenReader reader(tokens, count);
    // A failed reader has target None, whose name is null and must not be appended.
    if (reader.Failed()) return false;
    *text += ShaderTarget_Name(reader.Target());
    *text += '\n';
    Printer printer(reader.Target(), text);
    ShaderInstruction instruction;
    while (reader.Next(&instruction)) printer.Instruction(instruction);
    // Next returns false both at the end token and at a malformed word; only Failed tells them
    // apart.
    return !reader.Failed();
}

}  // namespace d3d9
