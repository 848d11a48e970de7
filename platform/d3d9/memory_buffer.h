// Vertex and index buffers whose bytes live in system memory.
#pragma once

#include <cstdint>

#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/resource_host.h"
#include "platform/d3d9/zeroed_bytes.h"

namespace d3d9 {

// The bytes of a buffer and its lock count (locks may nest).
class BufferStorage {
public:
    bool Allocate(uint32_t length);
    // Size 0 locks from offset to the end. A lock the host refuses yields no pointer.
    HRESULT Lock(ResourceHost& host, const ResourceTag& tag, uint32_t offset, uint32_t size,
                 void** data, uint32_t flags);
    HRESULT Unlock();
    uint32_t Length() const { return length_; }
    const uint8_t* Bytes() const { return bytes_.get(); }

private:
    ZeroedBytes bytes_;
    uint32_t length_ = 0;
    uint32_t locks_ = 0;
};

class MemVertexBuffer final : public IDirect3DVertexBuffer9, public HostedResource {
public:
    // D3DERR_INVALIDCALL for length 0, D3DERR_OUTOFVIDEOMEMORY when the bytes cannot be had.
    static HRESULT Create(ResourceHost& host, uint32_t id, uint32_t length, D3DPOOL pool,
                          MemVertexBuffer** buffer);

    uint32_t AddRef() override { return AddPublic(); }
    uint32_t Release() override { return ReleasePublic(); }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
    HRESULT Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) override {
        return storage_.Lock(Host(), Tag(), offset, size, data, flags);
    }
    HRESULT Unlock() override { return storage_.Unlock(); }

    const BufferStorage& Storage() const { return storage_; }

private:
    MemVertexBuffer(ResourceHost& host, uint32_t id, D3DPOOL pool);
    BufferStorage storage_;
};

class MemIndexBuffer final : public IDirect3DIndexBuffer9, public HostedResource {
public:
    // Formats INDEX16 and INDEX32 only.
    static HRESULT Create(ResourceHost& host, uint32_t id, uint32_t length, D3DFORMAT format,
                          D3DPOOL pool, MemIndexBuffer** buffer);

    uint32_t AddRef() override { return AddPublic(); }
    uint32_t Release() override { return ReleasePublic(); }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_INDEXBUFFER; }
    HRESULT Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) override {
        return storage_.Lock(Host(), Tag(), offset, size, data, flags);
    }
    HRESULT Unlock() override { return storage_.Unlock(); }

    const BufferStorage& Storage() const { return storage_; }
    uint32_t IndexBytes() const { return format_ == D3DFMT_INDEX32 ? 4 : 2; }

private:
    MemIndexBuffer(ResourceHost& host, uint32_t id, D3DFORMAT format, D3DPOOL pool);
    BufferStorage storage_;
    D3DFORMAT format_;
};

}  // namespace d3d9
