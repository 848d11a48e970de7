// Vertex declarations: the element list, kept as given, end marker included.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/resource_host.h"

namespace d3d9 {

// Elements up to and including the end marker; 0 when no end marker comes within
// MAXD3DDECLLENGTH elements or an element names a stream, type, method or usage the
// platform does not have.
uint32_t Declaration_Count(const D3DVERTEXELEMENT9* elements);
// The DeclTypes caps bit that a hardware device needs for an element type; 0 for the
// types every device reads.
uint32_t Declaration_TypeCaps(uint8_t type);

class MemVertexDeclaration final : public IDirect3DVertexDeclaration9, public HostedResource {
public:
    // D3DERR_INVALIDCALL for an invalid element list (see Declaration_Count).
    static HRESULT Create(ResourceHost& host, uint32_t id, const D3DVERTEXELEMENT9* elements,
                          MemVertexDeclaration** declaration);

    uint32_t AddRef() override { return AddPublic(); }
    uint32_t Release() override { return ReleasePublic(); }
    HRESULT GetDeclaration(D3DVERTEXELEMENT9* elements, uint32_t* count) override;

    // The elements, end marker included.
    const std::vector<D3DVERTEXELEMENT9>& Elements() const { return elements_; }
    // Bit n set when stream n is read.
    uint32_t StreamMask() const;

private:
    MemVertexDeclaration(ResourceHost& host, uint32_t id, const D3DVERTEXELEMENT9* elements,
                         uint32_t count);
    std::vector<D3DVERTEXELEMENT9> elements_;
};

}  // namespace d3d9
