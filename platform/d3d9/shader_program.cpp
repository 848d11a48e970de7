/*
 * Measures a shader's token stream by its end token and keeps a copy of exactly that many words in
 * a new shader object.
 */
#include "platform/d3d9/shader_program.h"

#include <new>

namespace d3d9 {

// No length comes with the pointer, so the words must be readable up to the end token or for
// kLongest words.
uint32_t Shader_TokenCount(const uint32_t* tokens) {
    constexpr uint32_t kLongest = 1u << 16;
    if (tokens == nullptr) return 0;
    for (uint32_t i = 0; i < kLongest; ++i) {
        if (tokens[i] == kShaderEndToken) return i + 1;
    }
    return 0;
}

template <class Interface, ResourceKind kKind>
MemShader<Interface, kKind>::MemShader(ResourceHost& host, uint32_t id, const uint32_t* tokens,
                                       uint32_t count)
    : HostedResource(host, {kKind, id, D3DPOOL_DEFAULT}), tokens_(tokens, tokens + count) {}

template <class Interface, ResourceKind kKind>
HRESULT MemShader<Interface, kKind>::Create(ResourceHost& host, uint32_t id, const uint32_t* tokens,
                                            MemShader** shader) {
    // A zero count covers both null tokens and a missing end token.
    const uint32_t count = Shader_TokenCount(tokens);
    if (count == 0 || shader == nullptr) return D3DERR_INVALIDCALL;
    MemShader* created = new (std::nothrow) MemShader(host, id, tokens, count);
    if (created == nullptr) return D3DERR_OUTOFVIDEOMEMORY;
    *shader = created;
    return D3D_OK;
}

// The member templates are defined in this file, so both kinds must be instantiated here to link.
template class MemShader<IDirect3DVertexShader9, ResourceKind::VertexShader>;
template class MemShader<IDirect3DPixelShader9, ResourceKind::PixelShader>;

}  // namespace d3d9
