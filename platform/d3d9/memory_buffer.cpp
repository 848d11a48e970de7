/*
 * Creates vertex and index buffers in zeroed system memory and hands out pointers into it through
 * locks. Creation checks the arguments, makes the object, then gives it its bytes, and the
 * caller's pointer is set only when all of that worked. A lock is checked against the buffer's
 * length and then announced to the host, which may refuse it.
 */
#include "platform/d3d9/memory_buffer.h"

#include <new>

namespace d3d9 {

namespace {

// Buffers beyond this are refused as out of memory rather than tried.
constexpr uint32_t kLargestBuffer = 64u << 20;

// Exactly 64 MiB is still accepted.
HRESULT CheckLength(uint32_t length) {
    if (length == 0) return D3DERR_INVALIDCALL;
    return length > kLargestBuffer ? D3DERR_OUTOFVIDEOMEMORY : D3D_OK;
}

// Gives a new buffer its bytes and hands it out, or frees it.
template <class Buffer>
HRESULT Adopt(Buffer* created, BufferStorage* storage, uint32_t length, Buffer** out) {
    // Tested before storage is used, because the callers pass a null storage along with a null
    // object.
    if (created == nullptr) return D3DERR_OUTOFVIDEOMEMORY;
    if (!storage->Allocate(length)) {
        created->Release();
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *out = created;
    return D3D_OK;
}

}  // namespace

bool BufferStorage::Allocate(uint32_t length) {
    bytes_ = AllocateZeroed(length);
    // A failed allocation leaves length 0.
    length_ = bytes_ ? length : 0;
    return bytes_ != nullptr;
}

HRESULT BufferStorage::Lock(ResourceHost& host, const ResourceTag& tag, uint32_t offset,
                            uint32_t size, void** data, uint32_t flags) {
    if (data == nullptr) return D3DERR_INVALIDCALL;
    *data = nullptr;
    // Written as a subtraction because offset + size could wrap: with 100 bytes, offset 40 and
    // size 0xFFFFFFF0 would add up to 24 and pass.
    if (offset > length_ || size > length_ - offset) return D3DERR_INVALIDCALL;
    const uint32_t span = size != 0 ? size : length_ - offset;
    // The host hears of the resolved span, never the shorthand 0 for "to the end", unless the
    // offset is the end itself. If it refuses, the lock count is unchanged and the caller's
    // pointer stays null.
    const HRESULT hr = host.BufferLocking(tag, offset, span, flags);
    if (FAILED(hr)) return hr;
    ++locks_;
    *data = bytes_.get() + offset;
    return D3D_OK;
}

// Only balances the count; an unlock without a lock is an error. The host is not told.
HRESULT BufferStorage::Unlock() {
    if (locks_ == 0) return D3DERR_INVALIDCALL;
    --locks_;
    return D3D_OK;
}

MemVertexBuffer::MemVertexBuffer(ResourceHost& host, uint32_t id, D3DPOOL pool)
    : HostedResource(host, {ResourceKind::VertexBuffer, id, pool}) {}

HRESULT MemVertexBuffer::Create(ResourceHost& host, uint32_t id, uint32_t length, D3DPOOL pool,
                                MemVertexBuffer** buffer) {
    if (buffer == nullptr) return D3DERR_INVALIDCALL;
    if (const HRESULT hr = CheckLength(length); FAILED(hr)) return hr;
    MemVertexBuffer* created = new (std::nothrow) MemVertexBuffer(host, id, pool);
    return Adopt(created, created != nullptr ? &created->storage_ : nullptr, length, buffer);
}

MemIndexBuffer::MemIndexBuffer(ResourceHost& host, uint32_t id, D3DFORMAT format, D3DPOOL pool)
    : HostedResource(host, {ResourceKind::IndexBuffer, id, pool}), format_(format) {}

HRESULT MemIndexBuffer::Create(ResourceHost& host, uint32_t id, uint32_t length, D3DFORMAT format,
                               D3DPOOL pool, MemIndexBuffer** buffer) {
    if (buffer == nullptr || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    if (const HRESULT hr = CheckLength(length); FAILED(hr)) return hr;
    MemIndexBuffer* created = new (std::nothrow) MemIndexBuffer(host, id, format, pool);
    return Adopt(created, created != nullptr ? &created->storage_ : nullptr, length, buffer);
}

}  // namespace d3d9
