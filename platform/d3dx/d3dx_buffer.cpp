/*
 * Provides a heap-allocated byte buffer behind the ID3DXBuffer interface. The creation function
 * allocates the bytes first, then the object that takes them over, and the object frees them when
 * its last reference is released.
 */
#include "platform/d3dx/d3dx_buffer.h"

#include <memory>
#include <new>

namespace d3dx {

namespace {

class MemBuffer final : public ID3DXBuffer {
public:
    MemBuffer(std::unique_ptr<uint8_t[]> bytes, uint32_t size)
        : bytes_(std::move(bytes)), size_(size) {}

    uint32_t AddRef() override { return ++references_; }
    uint32_t Release() override {
        const uint32_t remaining = --references_;
        if (remaining == 0) delete this;
        return remaining;
    }
    void* GetBufferPointer() override { return bytes_.get(); }
    uint32_t GetBufferSize() override { return size_; }

private:
    // Private, so that the object can end only through Release and never on the stack.
    ~MemBuffer() = default;

    std::unique_ptr<uint8_t[]> bytes_;
    // The size asked for, which is 0 for an empty buffer although one byte is allocated.
    uint32_t size_;
    uint32_t references_ = 1;
};

}  // namespace

HRESULT D3DXCreateBuffer(uint32_t size, ID3DXBuffer** buffer) {
    if (buffer == nullptr) return d3d9::D3DERR_INVALIDCALL;
    *buffer = nullptr;
    // At least one byte, so that an empty buffer still has a pointer.
    std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[size == 0 ? 1 : size]());
    if (bytes == nullptr) return E_OUTOFMEMORY;
    MemBuffer* created = new (std::nothrow) MemBuffer(std::move(bytes), size);
    if (created == nullptr) return E_OUTOFMEMORY;
    *buffer = created;
    return d3d9::D3D_OK;
}

}  // namespace d3dx
