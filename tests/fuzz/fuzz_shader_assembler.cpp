// Fuzz target: the shader assembler, over the input as text.

#include <string>
#include <string_view>
#include <vector>

#include "harness.h"
#include "platform/d3dx/shader_assembler.h"

namespace {

void readShaderAssembler(const uint8_t* data, size_t size) {
    std::vector<uint32_t> tokens;
    std::string error;
    d3dx::ShaderText_Assemble(std::string_view(reinterpret_cast<const char*>(data), size), &tokens,
                              &error);
}

}  // namespace

VELLORAN_FUZZ_TARGET(shader_assembler) { return fuzz::Run(data, size, readShaderAssembler); }
