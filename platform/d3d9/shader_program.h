// Vertex and pixel shaders: a copy of the token stream the device was given. The
// stream is opaque here; only its end token is looked for.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/resource_host.h"

namespace d3d9 {

constexpr uint32_t kShaderEndToken = 0x0000FFFF;

// Words up to and including the end token; 0 when none comes within the longest
// stream accepted.
uint32_t Shader_TokenCount(const uint32_t* tokens);

template <class Interface, ResourceKind kKind>
class MemShader final : public Interface, public HostedResource {
public:
    // D3DERR_INVALIDCALL for a stream without end token.
    static HRESULT Create(ResourceHost& host, uint32_t id, const uint32_t* tokens,
                          MemShader** shader);

    uint32_t AddRef() override { return AddPublic(); }
    uint32_t Release() override { return ReleasePublic(); }

    const std::vector<uint32_t>& Tokens() const { return tokens_; }

private:
    MemShader(ResourceHost& host, uint32_t id, const uint32_t* tokens, uint32_t count);
    std::vector<uint32_t> tokens_;
};

using MemVertexShader = MemShader<IDirect3DVertexShader9, ResourceKind::VertexShader>;
using MemPixelShader = MemShader<IDirect3DPixelShader9, ResourceKind::PixelShader>;

}  // namespace d3d9
