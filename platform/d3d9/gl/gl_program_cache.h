// The programs a device has linked, keyed by what made them: a translated vertex shader
// or the fixed-function vertex key, a translated pixel shader or the fixed-function
// fragment key, and the shade mode. A draw looks its program up only when a state that
// shapes it changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "platform/d3d9/gl/gl_fixed_function.h"
#include "platform/d3d9/gl/gl_program.h"

namespace d3d9 {

struct GlProgramKey {
    uint32_t vertexShader;  // resource number; 0: the fixed-function vertex stage
    uint32_t pixelShader;   // resource number; 0: the fixed-function fragment stage
    uint8_t flat;
    FfVertexKey vertex;      // zero with a vertex shader
    FfFragmentKey fragment;  // only fog and alpha test with a pixel shader
    uint8_t padding[2];      // keeps the key free of unnamed padding bytes
};

bool operator==(const GlProgramKey& a, const GlProgramKey& b);

struct GlProgramKeyHash {
    size_t operator()(const GlProgramKey& key) const;
};

class GlProgramCache {
public:
    GlProgramCache() = default;
    GlProgramCache(const GlProgramCache&) = delete;
    GlProgramCache& operator=(const GlProgramCache&) = delete;
    ~GlProgramCache();

    // Null when the key has no program yet.
    GlProgram* Find(const GlProgramKey& key);
    // Keeps a linked program under its key.
    GlProgram* Add(const GlProgramKey& key, GlProgram program);
    // Drops the programs made from a shader that went away.
    void ForgetShader(uint32_t vertexShader, uint32_t pixelShader);
    size_t Size() const { return programs_.size(); }

private:
    std::unordered_map<GlProgramKey, GlProgram, GlProgramKeyHash> programs_;
};

}  // namespace d3d9
