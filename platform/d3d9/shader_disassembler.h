// Text of an assembled shader program, in the form the assembler reads: assembling the
// text gives back the same tokens, and for text written in the canonical form (single
// spaces, ", " between operands, "c[a0.x + n]", "c[a + b]", every line ending in a
// newline) disassembling its tokens gives back the same text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace d3d9 {

// False, with *text holding what was read so far, when the stream is malformed or has
// no end token within count words.
bool ShaderTokens_Disassemble(const uint32_t* tokens, size_t count, std::string* text);

}  // namespace d3d9
