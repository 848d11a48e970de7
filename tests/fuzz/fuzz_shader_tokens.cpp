// Fuzz target: the shader token reader, over the input's whole words.

#include <cstring>
#include <vector>

#include "harness.h"
#include "platform/d3d9/shader_tokens.h"

namespace {

void readShaderTokens(const uint8_t* data, size_t size) {
    std::vector<uint32_t> tokens(size / 4);
    if (!tokens.empty()) std::memcpy(tokens.data(), data, tokens.size() * 4);
    d3d9::ShaderTokenReader reader(tokens.data(), tokens.size());
    d3d9::ShaderInstruction instruction;
    while (reader.Next(&instruction)) {
    }
}

}  // namespace

VELLORAN_FUZZ_TARGET(shader_tokens) { return fuzz::Run(data, size, readShaderTokens); }
