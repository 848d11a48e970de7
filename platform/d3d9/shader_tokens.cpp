/*
 * Holds both directions of the shader word format and the tables that say what each target allows.
 * ShaderTokens_Append packs one instruction into words without checking it; ShaderTokenReader
 * unpacks one per call to Next and refuses what the tables do not allow. The reader takes the
 * target from the version word first, since register limits and permitted opcodes depend on it.
 * The encode and decode helpers mirror each other bit for bit, so a change of layout has to be
 * made in both.
 */
#include "platform/d3d9/shader_tokens.h"

#include "platform/d3d9/d3d9_types.h"

namespace d3d9 {

namespace {

constexpr uint32_t kVertexVersionBase = 0xFFFE0000;
constexpr uint32_t kPixelVersionBase = 0xFFFF0000;
// Set in every operand word. The end token has this bit clear, so a scan for the end token cannot
// stop at an operand.
constexpr uint32_t kOperandBit = 0x80000000;

// Indexed by opcode number minus one, so the rows must stay in the order of ShaderOpcode. The
// reader takes the number of source operands and the permitted program kinds from here.
constexpr ShaderOpcodeInfo kOpcodes[] = {
    {"dcl", 0, true, false, 0},  {"mov", 1, true, true, 0},   {"mova", 1, true, false, 0},
    {"add", 2, true, true, 0},   {"mul", 2, true, true, 0},   {"mad", 3, true, true, 0},
    {"dp3", 2, true, false, 0},  {"dp4", 2, true, false, 0},  {"m4x4", 2, true, false, 4},
    {"m4x3", 2, true, false, 3}, {"m3x3", 2, true, false, 3}, {"max", 2, true, false, 0},
    {"rsq", 1, true, false, 0},  {"rcp", 1, true, false, 0},  {"expp", 1, true, false, 0},
    {"slt", 2, true, false, 0},  {"tex", 0, false, true, 0},
};

// Width must stay below 32, or the shift that builds the mask is undefined. Bits(0x1202, 8, 4)
// gives 2.
uint32_t Bits(uint32_t word, uint32_t shift, uint32_t width) {
    return (word >> shift) & ((1u << width) - 1u);
}

// Register r1 with all components and no written mask becomes 0x800F0001; with ".xyzw" written it
// becomes 0x801F0001.
uint32_t EncodeDest(const ShaderDest& dest) {
    return kOperandBit | static_cast<uint32_t>(dest.type) << 28 | dest.index |
           static_cast<uint32_t>(dest.mask) << 16 | (dest.maskWritten ? 1u << 20 : 0u);
}

// "-c4" becomes 0xA008E404: type 2 in bits 28-30, negate in bit 19, the identity swizzle 0xE4 in
// bits 8-15 and index 4. The first addend of a literal sum does not fit here and is appended by
// ShaderTokens_Append.
uint32_t EncodeSource(const ShaderSource& source) {
    return kOperandBit | static_cast<uint32_t>(source.type) << 28 | source.index |
           static_cast<uint32_t>(source.swizzle) << 8 |
           static_cast<uint32_t>(source.letters) << 16 |
           static_cast<uint32_t>(source.modifier) << 19 | (source.relative ? 1u << 21 : 0u) |
           static_cast<uint32_t>(source.addressComponent) << 22 |
           (source.literalSum ? 1u << 24 : 0u);
}

// A type the target lacks has a count of 0, so this one comparison refuses it for any index.
bool ValidRegister(ShaderTarget target, ShaderRegister type, uint32_t index) {
    return index < ShaderRegister_Count(target, type);
}

bool DecodeDest(ShaderTarget target, uint32_t word, bool declaration, ShaderDest* dest) {
    // Bits 8-15 and 21-27 have no meaning in a destination and must be zero.
    constexpr uint32_t kKnown = kOperandBit | 0x7u << 28 | 0xFFu | 0x1Fu << 16;
    if ((word & kOperandBit) == 0 || (word & ~kKnown) != 0) return false;
    // Three bits give 0 to 7, and ShaderRegister has an enumerator for each of them.
    dest->type = static_cast<ShaderRegister>(Bits(word, 28, 3));
    dest->index = static_cast<uint8_t>(Bits(word, 0, 8));
    dest->mask = static_cast<uint8_t>(Bits(word, 16, 4));
    dest->maskWritten = Bits(word, 20, 1) != 0;
    // A dcl names an input register, which no other instruction may write; the other opcodes need
    // a writable type.
    const bool role = declaration ? dest->type == ShaderRegister::Input
                                  : ShaderRegister_Writable(target, dest->type);
    return role && ValidRegister(target, dest->type, dest->index) && dest->mask != 0;
}

// Letters written fix the swizzle: components past them repeat the last one.
bool SwizzleMatchesLetters(uint8_t swizzle, uint32_t letters) {
    // With no letters there is no last one to repeat, and letters - 1 below would wrap.
    if (letters == 0) return swizzle == kShaderSwizzleIdentity;
    // ".xy" is stored as 0x54, components x y y y: the last letter is y, and components 2 and 3
    // must both be y.
    const uint32_t last = ShaderSwizzle_Component(swizzle, letters - 1);
    for (uint32_t i = letters; i < 4; ++i) {
        if (ShaderSwizzle_Component(swizzle, i) != last) return false;
    }
    return true;
}

bool DecodeSource(ShaderTarget target, uint32_t word, ShaderSource* source) {
    // Bits 25-27 must be zero; everything below them is in use.
    constexpr uint32_t kKnown = kOperandBit | 0x7u << 28 | 0x1FFFFFFu;
    if ((word & kOperandBit) == 0 || (word & ~kKnown) != 0) return false;
    source->type = static_cast<ShaderRegister>(Bits(word, 28, 3));
    source->index = static_cast<uint8_t>(Bits(word, 0, 8));
    source->swizzle = static_cast<uint8_t>(Bits(word, 8, 8));
    source->letters = static_cast<uint8_t>(Bits(word, 16, 3));
    const uint32_t modifier = Bits(word, 19, 2);
    source->modifier = static_cast<ShaderModifier>(modifier);
    source->relative = Bits(word, 21, 1) != 0;
    source->addressComponent = static_cast<uint8_t>(Bits(word, 22, 2));
    source->literalSum = Bits(word, 24, 1) != 0;
    // The addend lies after the operands, so Next fills it in once this word has passed.
    source->sumFirst = 0;
    if (!ShaderRegister_Readable(target, source->type)) return false;
    // The letter count is tested first because the swizzle check expects 0 to 4, while three bits
    // can hold up to 7.
    if (source->letters > 4 || !SwizzleMatchesLetters(source->swizzle, source->letters))
        return false;
    // Two bits can hold 3, which is no modifier.
    if (modifier > static_cast<uint32_t>(ShaderModifier::Complement)) return false;
    const bool constant = source->type == ShaderRegister::Const;
    if (source->relative) {
        // In vs_1_1 only a0.x can index constants; the other vertex targets may use any of the
        // four components.
        const bool component = target != ShaderTarget::Vs11 || source->addressComponent == 0;
        // The index is an offset here and the register is known only when the program runs, so no
        // register bound is checked.
        return constant && !ShaderTarget_IsPixel(target) && !source->literalSum && component;
    }
    // Without relative addressing the component bits would be ignored, so they must be zero.
    if (source->addressComponent != 0 || (source->literalSum && !constant)) return false;
    return ValidRegister(target, source->type, source->index);
}

}  // namespace

uint32_t ShaderTarget_VersionToken(ShaderTarget target) {
    switch (target) {
        case ShaderTarget::Vs11:
            return kVertexVersionBase | 0x0101;
        case ShaderTarget::Vs20:
            return kVertexVersionBase | 0x0200;
        case ShaderTarget::Vs2x:
            return kVertexVersionBase | 0x0201;
        case ShaderTarget::Ps11:
            return kPixelVersionBase | 0x0101;
        case ShaderTarget::None:
            break;
    }
    return 0;
}

// Compares against the tokens ShaderTarget_VersionToken builds, so the two agree. A new target
// must be added to this list or its streams are refused.
ShaderTarget ShaderTarget_FromVersionToken(uint32_t token) {
    for (ShaderTarget target :
         {ShaderTarget::Vs11, ShaderTarget::Vs20, ShaderTarget::Vs2x, ShaderTarget::Ps11}) {
        if (ShaderTarget_VersionToken(target) == token) return target;
    }
    return ShaderTarget::None;
}

const char* ShaderTarget_Name(ShaderTarget target) {
    switch (target) {
        case ShaderTarget::Vs11:
            return "vs_1_1";
        case ShaderTarget::Vs20:
            return "vs_2_0";
        case ShaderTarget::Vs2x:
            return "vs_2_x";
        case ShaderTarget::Ps11:
            return "ps_1_1";
        case ShaderTarget::None:
            break;
    }
    return nullptr;
}

// Also serves as the reader's validity test: a dcl whose usage has no name here is malformed.
const char* ShaderUsage_Name(uint8_t usage) {
    switch (usage) {
        case d3d9::D3DDECLUSAGE_POSITION:
            return "position";
        case d3d9::D3DDECLUSAGE_BLENDWEIGHT:
            return "blendweight";
        case d3d9::D3DDECLUSAGE_BLENDINDICES:
            return "blendindices";
        case d3d9::D3DDECLUSAGE_NORMAL:
            return "normal";
        case d3d9::D3DDECLUSAGE_COLOR:
            return "color";
        case d3d9::D3DDECLUSAGE_TEXCOORD:
            return "texcoord";
        case d3d9::D3DDECLUSAGE_TANGENT:
            return "tangent";
        default:
            return nullptr;
    }
}

// The index matters only for RastOut, whose two registers have names of their own.
const char* ShaderRegister_Prefix(ShaderRegister type, uint32_t index) {
    switch (type) {
        case ShaderRegister::Temp:
            return "r";
        case ShaderRegister::Input:
            return "v";
        case ShaderRegister::Const:
            return "c";
        case ShaderRegister::Address:
            return "a";
        case ShaderRegister::Texture:
            return "t";
        case ShaderRegister::RastOut:
            return index == kRastOutFog ? "oFog" : "oPos";
        case ShaderRegister::ColorOut:
            return "oD";
        case ShaderRegister::TexCoordOut:
            return "oT";
    }
    return "";
}

const ShaderOpcodeInfo* ShaderOpcode_Info(ShaderOpcode opcode) {
    // Opcode 0 wraps to the largest uint32_t and fails the bound below, as does any number past
    // the last row.
    const uint32_t index = static_cast<uint32_t>(opcode) - 1;
    return index < sizeof(kOpcodes) / sizeof(kOpcodes[0]) ? &kOpcodes[index] : nullptr;
}

// Zero means the target lacks the type. ShaderRegister_Readable, ShaderRegister_Writable and the
// operand checks all rest on these numbers.
uint32_t ShaderRegister_Count(ShaderTarget target, ShaderRegister type) {
    if (target == ShaderTarget::None) return 0;
    if (ShaderTarget_IsPixel(target)) {
        switch (type) {
            case ShaderRegister::Temp:
                return 2;
            case ShaderRegister::Input:
                return 2;
            case ShaderRegister::Const:
                return 8;
            case ShaderRegister::Texture:
                return 4;
            default:
                return 0;
        }
    }
    switch (type) {
        case ShaderRegister::Temp:
            return 12;
        case ShaderRegister::Input:
            return 16;
        case ShaderRegister::Const:
            // Equal to the range of the eight-bit index, so every index in a source word names a
            // vertex constant.
            return 256;
        case ShaderRegister::Address:
            return 1;
        case ShaderRegister::RastOut:
            return 2;
        case ShaderRegister::ColorOut:
            return 2;
        case ShaderRegister::TexCoordOut:
            return 8;
        case ShaderRegister::Texture:
            return 0;
    }
    return 0;
}

bool ShaderRegister_Readable(ShaderTarget target, ShaderRegister type) {
    const bool common = type == ShaderRegister::Temp || type == ShaderRegister::Input ||
                        type == ShaderRegister::Const;
    // Address and output registers are never sources; a0 is read only through relative addressing.
    // Texture registers pass just for pixel programs, as their count is 0 elsewhere.
    return ShaderRegister_Count(target, type) > 0 && (common || type == ShaderRegister::Texture);
}

bool ShaderRegister_Writable(ShaderTarget target, ShaderRegister type) {
    const bool readOnly = type == ShaderRegister::Input || type == ShaderRegister::Const;
    return ShaderRegister_Count(target, type) > 0 && !readOnly;
}

// Writes neither the version word nor the end token. "mov r0, c[3 + 4]" becomes 0x1202,
// 0x800F0000, 0xA100E407 and 3. Usage and usage index must be 0 unless the opcode is Dcl, or the
// reader refuses the word.
void ShaderTokens_Append(std::vector<uint32_t>& tokens, const ShaderInstruction& instruction) {
    uint32_t sums = 0;
    for (uint32_t i = 0; i < instruction.sourceCount; ++i) {
        if (instruction.sources[i].literalSum) ++sums;
    }
    const uint32_t operands = 1u + instruction.sourceCount;
    tokens.push_back(static_cast<uint32_t>(instruction.opcode) | operands << 8 | sums << 12 |
                     static_cast<uint32_t>(instruction.usage) << 16 |
                     static_cast<uint32_t>(instruction.usageIndex) << 24);
    tokens.push_back(EncodeDest(instruction.dest));
    for (uint32_t i = 0; i < instruction.sourceCount; ++i) {
        tokens.push_back(EncodeSource(instruction.sources[i]));
    }
    // A second pass, because the addends must follow all operands; the first loop has already put
    // their number into the instruction word.
    for (uint32_t i = 0; i < instruction.sourceCount; ++i) {
        if (instruction.sources[i].literalSum) tokens.push_back(instruction.sources[i].sumFirst);
    }
}

// A null pointer counts as an empty stream. With no words or an unknown version the target stays
// None, and the reader starts out failed.
ShaderTokenReader::ShaderTokenReader(const uint32_t* tokens, size_t count)
    : tokens_(tokens), count_(tokens == nullptr ? 0 : count) {
    if (count_ > 0) target_ = ShaderTarget_FromVersionToken(tokens_[0]);
    failed_ = target_ == ShaderTarget::None;
}

// Returns false so that Next can record the failure and leave in one statement. Nothing clears the
// flag again.
bool ShaderTokenReader::Stop() {
    failed_ = true;
    return false;
}

bool ShaderTokenReader::Next(ShaderInstruction* instruction) {
    // Running out of words before an end token is a failure, not a normal end.
    if (failed_ || position_ >= count_) return Stop();
    const uint32_t word = tokens_[position_];
    // The position stays on the end token, so further calls return false again without failing.
    if (word == kShaderEndToken) return false;

    const auto opcode = static_cast<ShaderOpcode>(Bits(word, 0, 8));
    const ShaderOpcodeInfo* info = ShaderOpcode_Info(opcode);
    const bool pixel = ShaderTarget_IsPixel(target_);
    if (info == nullptr || !(pixel ? info->pixel : info->vertex)) return Stop();
    const uint32_t operands = Bits(word, 8, 4);
    const uint32_t extra = Bits(word, 12, 4);
    const bool declaration = opcode == ShaderOpcode::Dcl;
    // Bits 28-31 are unused, and the usage fields belong to dcl alone.
    if ((word >> 28) != 0 || (!declaration && (word >> 16) != 0)) return Stop();
    if (declaration && ShaderUsage_Name(static_cast<uint8_t>(Bits(word, 16, 8))) == nullptr)
        return Stop();
    // The instruction takes 1 + operands + extra words, so more than operands + extra must remain.
    // Position is below count here, so the subtraction cannot wrap. This test has to come before
    // any operand is read.
    if (operands != 1u + info->sources || count_ - position_ <= operands + extra) return Stop();

    const uint32_t* words = tokens_ + position_;
    // Fields are filled in as they are decoded, so after a failure the instruction may be half new
    // and half old.
    instruction->opcode = opcode;
    instruction->usage = static_cast<uint8_t>(Bits(word, 16, 8));
    instruction->usageIndex = static_cast<uint8_t>(Bits(word, 24, 4));
    instruction->sourceCount = info->sources;
    if (!DecodeDest(target_, words[1], declaration, &instruction->dest)) return Stop();
    uint32_t sums = 0;
    for (uint32_t i = 0; i < info->sources; ++i) {
        ShaderSource& source = instruction->sources[i];
        if (!DecodeSource(target_, words[2 + i], &source)) return Stop();
        if (!source.literalSum) continue;
        if (sums == extra) return Stop();
        // Extra words start right after the operands: with two operands and no sum seen yet this
        // is word 3.
        const uint32_t first = words[1 + operands + sums++];
        // The second addend is index - first, so a larger first would make it negative. The test
        // also keeps first within eight bits.
        if (first > source.index) return Stop();
        source.sumFirst = static_cast<uint8_t>(first);
    }
    // Extra words that no literal sum claimed make the stream malformed.
    if (sums != extra) return Stop();
    position_ += 1 + operands + extra;
    return true;
}

}  // namespace d3d9
