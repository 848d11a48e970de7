/*
 * Turns the text of a vs_1_1, vs_2_0, vs_2_x or ps_1_1 shader into its token stream in one pass,
 * one statement per line. Run wraps each line in a Cursor, and Statement sends it to the target,
 * declaration or instruction code, which parses the operands, checks them against the target and
 * appends tokens. The first statement has to name the target, because register names, component
 * letters and opcodes are judged by it. The first error ends the run: Fail stores one message with
 * its line, and the false it returns travels up to Run.
 */
#include "platform/d3dx/shader_assembler.h"

#include <cstring>
#include <utility>

#include "platform/d3d9/shader_tokens.h"

namespace d3dx {

// The token format is the device layer's.
using namespace d3d9;

namespace {

constexpr ShaderTarget kTargets[] = {ShaderTarget::Vs11, ShaderTarget::Vs20, ShaderTarget::Vs2x,
                                     ShaderTarget::Ps11};
// Also the not-found mark in Declaration, so it has to stay above the last usage code tried.
constexpr uint32_t kUsageCount = 16;
constexpr uint32_t kRegisterTypeCount = 8;

constexpr uint8_t kMaskX = 0x1;
constexpr uint8_t kMaskXyz = 0x7;
constexpr uint8_t kMaskW = 0x8;
// Larger than any index a token holds.
constexpr uint32_t kTooLarge = 1000;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

std::string Quoted(std::string_view text) {
    std::string quoted = "\"";
    quoted.append(text);
    quoted.push_back('"');
    return quoted;
}

// A decimal number of at most three digits; longer ones answer kTooLarge.
bool ParseNumber(std::string_view digits, uint32_t* value) {
    // Refusing empty text keeps a bare r or v from passing as register 0.
    if (digits.empty()) return false;
    uint32_t number = 0;
    for (char c : digits) {
        if (!IsDigit(c)) return false;
        number = number * 10 + static_cast<uint32_t>(c - '0');
        // Held at the cap after each digit, so a long run of digits cannot overflow: 4096 goes 4,
        // 40, 409 and then 1000, which the callers' range checks refuse.
        if (number >= kTooLarge) number = kTooLarge;
    }
    *value = number;
    return true;
}

// The register a name stands for ("r", "oPos", ...), with the index of unnumbered ones.
bool FindRegister(std::string_view name, ShaderRegister* type, uint32_t* fixedIndex) {
    for (uint32_t code = 0; code < kRegisterTypeCount; ++code) {
        const auto candidate = static_cast<ShaderRegister>(code);
        // An unnumbered type is tried under two indexes, since there the name itself picks the
        // register; a numbered type has one prefix and gets its index from the digits.
        const uint32_t names = ShaderRegister_Numbered(candidate) ? 1 : 2;
        for (uint32_t index = 0; index < names; ++index) {
            if (name != ShaderRegister_Prefix(candidate, index)) continue;
            *type = candidate;
            *fixedIndex = index;
            return true;
        }
    }
    return false;
}

// Position within one line of text.
class Cursor {
public:
    // The cursor and the words it returns are views into the caller's text, which has to outlive
    // them.
    explicit Cursor(std::string_view text) : text_(text) {}

    void SkipSpace() {
        while (pos_ < text_.size() && IsSpace(text_[pos_])) ++pos_;
    }
    // Skips spaces first and so moves the cursor; a Peek after a false answer sees the first
    // character that is not a space.
    bool AtEnd() {
        SkipSpace();
        return pos_ == text_.size();
    }
    char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
    bool Accept(char c) {
        if (Peek() != c) return false;
        ++pos_;
        return true;
    }
    bool Accept(std::string_view prefix) {
        if (text_.substr(pos_, prefix.size()) != prefix) return false;
        pos_ += prefix.size();
        return true;
    }
    // Accept skips no space, so -r0 and r0.x have to be written in one piece; this form is for
    // commas, plus signs and closing brackets, where space may come first.
    bool AcceptSpaced(char c) {
        SkipSpace();
        return Accept(c);
    }
    // Letters, digits and underscores.
    std::string_view Word() {
        const size_t start = pos_;
        while (pos_ < text_.size() &&
               (IsAlpha(text_[pos_]) || IsDigit(text_[pos_]) || text_[pos_] == '_'))
            ++pos_;
        return text_.substr(start, pos_ - start);
    }
    bool Number(uint32_t* value) {
        SkipSpace();
        const size_t start = pos_;
        while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
        return ParseNumber(text_.substr(start, pos_ - start), value);
    }
    // The rest of the current operand, for messages.
    std::string_view Operand() const {
        // Looks ahead without moving. Callers take the operand before they parse it, while it is
        // still whole.
        const size_t end = text_.find(',', pos_);
        return Trimmed(text_.substr(pos_, end == std::string_view::npos ? end : end - pos_));
    }
    std::string_view Rest() const { return Trimmed(text_.substr(pos_)); }

private:
    std::string_view text_;
    size_t pos_ = 0;
};

// Holds the state of one run. Nothing resets the line, target or token list, so an object serves a
// single text; ShaderText_Assemble makes a fresh one for each call.
class Assembler {
public:
    bool Run(std::string_view text, std::vector<uint32_t>* tokens, std::string* error);

private:
    bool Statement(Cursor& cursor);
    bool TargetLine(std::string_view word, Cursor& cursor);
    bool Declaration(std::string_view usageText, Cursor& cursor);
    bool Instruction(std::string_view name, Cursor& cursor);
    bool Dest(Cursor& cursor, ShaderDest* dest);
    bool Source(Cursor& cursor, ShaderSource* source);
    bool Register(Cursor& cursor, std::string_view operand, ShaderRegister* type, uint32_t* index,
                  ShaderSource* source);
    bool ConstantIndex(Cursor& cursor, std::string_view operand, uint32_t* index,
                       ShaderSource* source);
    bool Mask(std::string_view letters, std::string_view operand, ShaderDest* dest);
    bool Swizzle(std::string_view letters, std::string_view operand, ShaderSource* source);
    bool CheckVertex(const ShaderOpcodeInfo& info, const ShaderInstruction& instruction);
    bool CheckPixel(const ShaderInstruction& instruction);
    bool Fail(std::string message);

    bool Pixel() const { return ShaderTarget_IsPixel(target_); }
    const char* Letters() const { return Pixel() ? "rgba" : "xyzw"; }
    // The index of a letter in the current shader kind's own set, or -1: in a pixel shader g gives
    // 1 and x gives -1. strchr also finds the terminating zero, so a zero letter is ruled out
    // separately.
    int Component(char letter) const {
        const char* found = std::strchr(Letters(), letter);
        return letter != '\0' && found != nullptr ? static_cast<int>(found - Letters()) : -1;
    }

    ShaderTarget target_ = ShaderTarget::None;
    uint32_t line_ = 0;
    // Set by the first accepted instruction; declarations are refused from then on.
    bool instructionsBegun_ = false;
    // Set by the first pixel instruction other than tex; tex is refused from then on.
    bool arithmeticBegun_ = false;
    uint32_t declared_ = 0;  // bit per input register
    std::vector<uint32_t> tokens_;
    std::string error_;
};

// Gives false back so that a caller can report and leave in one return statement.
bool Assembler::Fail(std::string message) {
    error_ = "(" + std::to_string(line_) + "): error: " + message + "\n";
    return false;
}

bool Assembler::Run(std::string_view text, std::vector<uint32_t>* tokens, std::string* error) {
    // A caller may count the terminator in the length.
    text = text.substr(0, text.find('\0'));
    size_t start = 0;
    bool ok = true;
    while (ok) {
        const size_t found = text.find('\n', start);
        const size_t end = found == std::string_view::npos ? text.size() : found;
        // Blank lines count as well, so the number in a message matches the text.
        ++line_;
        Cursor cursor(text.substr(start, end - start));
        ok = cursor.AtEnd() || Statement(cursor);
        // The last line may lack a newline. Stopping here also keeps start from going past the end
        // of the text.
        if (end == text.size()) break;
        start = end + 1;
    }
    // Only blank text gets here without a target, as the first statement either names one or
    // fails.
    if (ok && target_ == ShaderTarget::None) ok = Fail("the text names no target");
    // The caller's tokens stay untouched after an error, and either output pointer may be null.
    if (!ok) {
        if (error != nullptr) *error = std::move(error_);
        return false;
    }
    tokens_.push_back(kShaderEndToken);
    if (tokens != nullptr) *tokens = std::move(tokens_);
    return true;
}

bool Assembler::Statement(Cursor& cursor) {
    const std::string_view word = cursor.Word();
    // Once the target is set, a second target line is looked up as an instruction instead.
    if (target_ == ShaderTarget::None) return TargetLine(word, cursor);
    if (word.empty()) return Fail("unknown instruction " + Quoted(cursor.Rest()));
    if (!Pixel() && word.substr(0, 4) == "dcl_") return Declaration(word.substr(4), cursor);
    return Instruction(word, cursor);
}

bool Assembler::TargetLine(std::string_view word, Cursor& cursor) {
    for (ShaderTarget target : kTargets) {
        if (ShaderTarget_Name(target) != word) continue;
        if (!cursor.AtEnd()) return Fail("unexpected text " + Quoted(cursor.Rest()));
        target_ = target;
        tokens_.push_back(ShaderTarget_VersionToken(target_));
        return true;
    }
    if (word.substr(0, 3) == "vs_" || word.substr(0, 3) == "ps_")
        return Fail("unknown target " + Quoted(word));
    return Fail("the first line names the target (vs_1_1, vs_2_0, vs_2_x or ps_1_1)");
}

// Splits the text after dcl_ at its first non-letter: texcoord3 becomes the usage texcoord and the
// index 3. The usage code is the number for which ShaderUsage_Name gives that name.
bool Assembler::Declaration(std::string_view usageText, Cursor& cursor) {
    size_t split = 0;
    while (split < usageText.size() && IsAlpha(usageText[split])) ++split;
    uint32_t usage = kUsageCount;
    for (uint32_t candidate = 0; candidate < kUsageCount; ++candidate) {
        const char* name = ShaderUsage_Name(static_cast<uint8_t>(candidate));
        if (name != nullptr && name == usageText.substr(0, split)) usage = candidate;
    }
    uint32_t usageIndex = 0;
    if (usage == kUsageCount || !ParseNumber(usageText.substr(split), &usageIndex) ||
        usageIndex > 15)
        return Fail("unknown declaration " + Quoted(std::string("dcl_").append(usageText)));
    if (instructionsBegun_) return Fail("declarations come before instructions");

    cursor.SkipSpace();
    const std::string_view operand = cursor.Operand();
    ShaderInstruction instruction;
    instruction.opcode = ShaderOpcode::Dcl;
    instruction.usage = static_cast<uint8_t>(usage);
    instruction.usageIndex = static_cast<uint8_t>(usageIndex);
    ShaderRegister type;
    uint32_t index = 0;
    if (!Register(cursor, operand, &type, &index, nullptr)) return false;
    // A dot here would start a write mask, which a declaration does not take, so v0.x fails.
    if (type != ShaderRegister::Input || cursor.Peek() == '.')
        return Fail("a declaration names an input register v0-v15, not " + Quoted(operand));
    if (!cursor.AtEnd()) return Fail("unexpected text " + Quoted(cursor.Rest()));
    // One bit per register: after v0 and v2 the mask is 1 + 4 = 5, and a second v2 finds its bit
    // already set.
    if ((declared_ & (1u << index)) != 0) return Fail(Quoted(operand) + " is declared twice");
    declared_ |= 1u << index;
    instruction.dest.type = type;
    instruction.dest.index = static_cast<uint8_t>(index);
    ShaderTokens_Append(tokens_, instruction);
    return true;
}

// Finds the opcode, parses the destination and as many sources as the opcode takes, then checks
// the whole against the target. Tokens are appended last, so a refused statement leaves none
// behind.
bool Assembler::Instruction(std::string_view name, Cursor& cursor) {
    ShaderInstruction instruction;
    const ShaderOpcodeInfo* info = nullptr;
    // Walks the opcodes from Mov until ShaderOpcode_Info has no entry, so an opcode behind a gap
    // in the numbering would not be found. A name counts only if the current kind of shader has
    // it.
    for (uint32_t code = static_cast<uint32_t>(ShaderOpcode::Mov);; ++code) {
        const ShaderOpcodeInfo* candidate = ShaderOpcode_Info(static_cast<ShaderOpcode>(code));
        if (candidate == nullptr) break;
        if (candidate->name != name || !(Pixel() ? candidate->pixel : candidate->vertex)) continue;
        info = candidate;
        instruction.opcode = static_cast<ShaderOpcode>(code);
    }
    if (info == nullptr) return Fail("unknown instruction " + Quoted(name));
    if (instruction.opcode == ShaderOpcode::Mova && target_ == ShaderTarget::Vs11)
        return Fail("\"mova\" needs vs_2_0 or vs_2_x; vs_1_1 writes a0.x with mov");

    // The count in the message includes the destination: an opcode with two sources takes 3
    // operands.
    const auto operands = [&] {
        return Fail(Quoted(name) + " takes " + std::to_string(1 + info->sources) +
                    (info->sources == 0 ? " operand" : " operands"));
    };
    cursor.SkipSpace();
    if (cursor.AtEnd()) return operands();
    if (!Dest(cursor, &instruction.dest)) return false;
    instruction.sourceCount = info->sources;
    for (uint32_t i = 0; i < info->sources; ++i) {
        if (!cursor.AcceptSpaced(',')) return operands();
        cursor.SkipSpace();
        if (!Source(cursor, &instruction.sources[i])) return false;
    }
    // A comma left over means an operand too many and gets the count message; other text is quoted
    // as it stands.
    if (!cursor.AtEnd()) {
        return cursor.Peek() == ',' ? operands() : Fail("unexpected text " + Quoted(cursor.Rest()));
    }
    const bool checked = Pixel() ? CheckPixel(instruction) : CheckVertex(*info, instruction);
    if (!checked) return false;
    instructionsBegun_ = true;
    ShaderTokens_Append(tokens_, instruction);
    return true;
}

bool Assembler::Dest(Cursor& cursor, ShaderDest* dest) {
    const std::string_view operand = cursor.Operand();
    if (cursor.Peek() == '-') return Fail("a destination takes no modifier: " + Quoted(operand));
    ShaderRegister type;
    uint32_t index = 0;
    if (!Register(cursor, operand, &type, &index, nullptr)) return false;
    if (!ShaderRegister_Writable(target_, type))
        return Fail("register " + Quoted(operand) + " cannot be written");
    dest->type = type;
    dest->index = static_cast<uint8_t>(index);
    // Without a dot maskWritten is left alone, which is how the a0 and tex checks tell a written
    // mask from none.
    if (!cursor.Accept('.')) return true;
    return Mask(cursor.Word(), operand, dest);
}

bool Assembler::Source(Cursor& cursor, ShaderSource* source) {
    const std::string_view operand = cursor.Operand();
    // The modifier stands directly before the register name, and the 1- form exists in pixel
    // shaders only. Just one of the two can be taken.
    if (cursor.Accept('-')) {
        source->modifier = ShaderModifier::Negate;
    } else if (Pixel() && cursor.Accept("1-")) {
        source->modifier = ShaderModifier::Complement;
    }
    ShaderRegister type;
    uint32_t index = 0;
    if (!Register(cursor, operand, &type, &index, source)) return false;
    if (!ShaderRegister_Readable(target_, type))
        return Fail("register " + Quoted(operand) + " cannot be read");
    source->type = type;
    source->index = static_cast<uint8_t>(index);
    if (!cursor.Accept('.')) return true;
    return Swizzle(cursor.Word(), operand, source);
}

// The register's type and index; a vertex constant's bracket form also fills the
// addressing of source (null for destinations).
bool Assembler::Register(Cursor& cursor, std::string_view operand, ShaderRegister* type,
                         uint32_t* index, ShaderSource* source) {
    const std::string_view word = cursor.Word();
    size_t split = 0;
    while (split < word.size() && IsAlpha(word[split])) ++split;
    uint32_t fixedIndex = 0;
    const auto unknown = [&] { return Fail("unknown register " + Quoted(operand)); };
    // A register type with a count of 0 does not exist for this target and is reported like an
    // unknown name.
    if (!FindRegister(word.substr(0, split), type, &fixedIndex) ||
        ShaderRegister_Count(target_, *type) == 0)
        return unknown();
    const std::string_view digits = word.substr(split);
    // Vertex constants are written c[n], so digits right after the c are refused; pixel constants
    // take the plain c0 form further down.
    if (*type == ShaderRegister::Const && !Pixel()) {
        if (!digits.empty()) return unknown();
        ShaderSource unused;  // a destination is refused by the caller
        return ConstantIndex(cursor, operand, index, source != nullptr ? source : &unused);
    }
    if (!ShaderRegister_Numbered(*type)) {
        *index = fixedIndex;
        return digits.empty() || unknown();
    }
    if (!ParseNumber(digits, index)) return unknown();
    if (*index >= ShaderRegister_Count(target_, *type))
        return Fail("register " + Quoted(operand) + " out of range");
    return true;
}

// The inside of "c[n]", "c[a + b]" or "c[a0.k + n]".
bool Assembler::ConstantIndex(Cursor& cursor, std::string_view operand, uint32_t* index,
                              ShaderSource* source) {
    const auto bad = [&] { return Fail("bad constant register " + Quoted(operand)); };
    if (!cursor.Accept('[')) return bad();
    cursor.SkipSpace();
    // c[a0.x + 4] gives index 4, relative set and component 0. The offset has to be written even
    // when it is 0.
    if (cursor.Accept("a0.")) {
        const std::string_view letter = cursor.Word();
        const int component = letter.size() == 1 ? Component(letter[0]) : -1;
        if (component < 0 || !cursor.AcceptSpaced('+') || !cursor.Number(index)) return bad();
        if (target_ == ShaderTarget::Vs11 && component != 0)
            return Fail("vs_1_1 addresses constants with a0.x only: " + Quoted(operand));
        source->relative = true;
        source->addressComponent = static_cast<uint8_t>(component);
    } else {
        if (!cursor.Number(index)) return bad();
        if (cursor.AcceptSpaced('+')) {
            uint32_t second = 0;
            if (!cursor.Number(&second)) return bad();
            // The sum goes into index and the first term is kept beside it: c[10 + 5] gives index
            // 15 and sumFirst 10. A first term at the cap makes the whole index too large, so the
            // range check below refuses it.
            source->literalSum = true;
            source->sumFirst = static_cast<uint8_t>(*index < kTooLarge ? *index : 0);
            *index = *index < kTooLarge ? *index + second : kTooLarge;
        }
    }
    if (!cursor.AcceptSpaced(']')) return bad();
    // For a relative address this covers the offset alone, as a0 gets its value only when the
    // shader runs.
    if (*index >= ShaderRegister_Count(target_, ShaderRegister::Const))
        return Fail("register " + Quoted(operand) + " out of range");
    return true;
}

bool Assembler::Mask(std::string_view letters, std::string_view operand, ShaderDest* dest) {
    uint32_t mask = 0;
    int last = -1;
    for (char letter : letters) {
        const int component = Component(letter);
        // Letters have to rise without repeats: xz gives 1 + 4 = 5, while zx and xx fail. An
        // unknown letter is -1 and fails here too, before it could be used as a shift.
        if (component <= last) return Fail("bad write mask in " + Quoted(operand));
        mask |= 1u << component;
        last = component;
    }
    // A pixel mask is rgb or a; all four channels are written by leaving the mask out. The fog
    // output takes x only, and a dot with no letters gives mask 0 and fails.
    const bool pixelMask = mask == kMaskXyz || mask == kMaskW;
    const bool fog = dest->type == ShaderRegister::RastOut && dest->index == kRastOutFog;
    if (mask == 0 || (Pixel() && !pixelMask) || (fog && mask != kMaskX))
        return Fail("bad write mask in " + Quoted(operand));
    dest->mask = static_cast<uint8_t>(mask);
    dest->maskWritten = true;
    return true;
}

bool Assembler::Swizzle(std::string_view letters, std::string_view operand, ShaderSource* source) {
    const bool sized = !letters.empty() && letters.size() <= 4;
    // The only selection a pixel source can make is its alpha.
    if (!sized || (Pixel() && letters != "a")) return Fail("bad swizzle in " + Quoted(operand));
    uint32_t swizzle = 0;
    // Two bits per component, lowest first, with the last letter repeated: xy reads as xyyy and
    // gives 0 + 4 + 16 + 64 = 84.
    for (size_t i = 0; i < 4; ++i) {
        const int component = Component(letters[i < letters.size() ? i : letters.size() - 1]);
        if (component < 0) return Fail("bad swizzle in " + Quoted(operand));
        swizzle |= static_cast<uint32_t>(component) << (2 * i);
    }
    source->swizzle = static_cast<uint8_t>(swizzle);
    // The number of letters is kept because CheckVertex has to tell a missing swizzle from a
    // written xyzw.
    source->letters = static_cast<uint8_t>(letters.size());
    return true;
}

bool Assembler::CheckVertex(const ShaderOpcodeInfo& info, const ShaderInstruction& instruction) {
    const ShaderDest& dest = instruction.dest;
    const bool mova = instruction.opcode == ShaderOpcode::Mova;
    // The vs_2 targets write a0 with mova, vs_1_1 with mov and a written .x, and mova may write
    // nothing else. Instruction has already turned mova away for vs_1_1.
    if (dest.type == ShaderRegister::Address) {
        const bool vs11 = target_ == ShaderTarget::Vs11;
        if (!(mova || (vs11 && instruction.opcode == ShaderOpcode::Mov)))
            return Fail(vs11 ? "a0 is written by mov" : "a0 is written by mova");
        if (vs11 && !(dest.maskWritten && dest.mask == kMaskX))
            return Fail("vs_1_1 writes a0.x only");
    } else if (mova) {
        return Fail("\"mova\" writes a0");
    }
    if (info.matrixRows == 0) return true;

    const uint8_t mask = info.matrixRows == 4 ? kShaderMaskAll : kMaskXyz;
    if (dest.mask != mask) {
        return Fail(Quoted(info.name) + " writes " + (info.matrixRows == 4 ? ".xyzw" : ".xyz"));
    }
    // The second source names the first row and the others follow in the next registers, so a
    // modifier or swizzle on it is refused.
    const ShaderSource& rows = instruction.sources[1];
    const bool plain = rows.modifier == ShaderModifier::None && rows.letters == 0;
    if (!plain || (rows.type != ShaderRegister::Const && rows.type != ShaderRegister::Temp))
        return Fail(Quoted(info.name) + " reads its matrix from plain c or r registers");
    // With 96 constants, a four-row matrix at c[92] fits (92 + 4 = 96) and one at c[93] does not.
    // A relative start is not known yet and goes unchecked.
    if (!rows.relative && rows.index + info.matrixRows > ShaderRegister_Count(target_, rows.type))
        return Fail("the matrix of " + Quoted(info.name) + " runs past the last register");
    return true;
}

bool Assembler::CheckPixel(const ShaderInstruction& instruction) {
    if (instruction.opcode != ShaderOpcode::Tex) {
        arithmeticBegun_ = true;
        return true;
    }
    // Because arithmeticBegun_ stays set, one arithmetic instruction closes the texture part of
    // the program for good.
    if (arithmeticBegun_) return Fail("\"tex\" comes before the arithmetic instructions");
    if (instruction.dest.type != ShaderRegister::Texture || instruction.dest.maskWritten)
        return Fail("\"tex\" loads a whole t register");
    return true;
}

}  // namespace

bool ShaderText_Assemble(std::string_view text, std::vector<uint32_t>* tokens, std::string* error) {
    return Assembler().Run(text, tokens, error);
}

HRESULT D3DXAssembleShader(const char* text, uint32_t length, const D3DXMACRO* defines,
                           ID3DXInclude* /*include*/, uint32_t /*flags*/, ID3DXBuffer** shader,
                           ID3DXBuffer** errors) {
    // Cleared first, so that even an early refusal leaves no stale pointer with the caller.
    if (errors != nullptr) *errors = nullptr;
    if (shader == nullptr) return d3d9::D3DERR_INVALIDCALL;
    *shader = nullptr;
    // Macros are not expanded, so a list with an entry is refused; a null list or one that starts
    // with its null terminator passes.
    if (text == nullptr || (defines != nullptr && defines->Name != nullptr))
        return d3d9::D3DERR_INVALIDCALL;

    std::vector<uint32_t> tokens;
    std::string error;
    if (!ShaderText_Assemble(std::string_view(text, length), &tokens, &error)) {
        // The buffer is one byte longer than the message to hold its terminating zero. If it
        // cannot be made, the call still answers E_FAIL.
        if (errors != nullptr &&
            D3DXCreateBuffer(static_cast<uint32_t>(error.size() + 1), errors) == d3d9::D3D_OK) {
            std::memcpy((*errors)->GetBufferPointer(), error.c_str(), error.size() + 1);
        }
        return E_FAIL;
    }
    // The buffer is sized in bytes, four for each token.
    const HRESULT created = D3DXCreateBuffer(static_cast<uint32_t>(tokens.size() * 4), shader);
    if (created != d3d9::D3D_OK) return created;
    auto* words = static_cast<uint32_t*>((*shader)->GetBufferPointer());
    for (size_t i = 0; i < tokens.size(); ++i) words[i] = tokens[i];
    return d3d9::D3D_OK;
}

}  // namespace d3dx
