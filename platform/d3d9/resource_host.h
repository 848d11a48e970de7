// What a resource in system memory needs of the device that made it: the device is
// kept alive while the resource lives, hears of locks (a backend may refuse a buffer
// lock or note it) and of the resource going away.
#pragma once

#include <cstdint>

#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/lifetime.h"

namespace d3d9 {

enum class ResourceKind : uint8_t {
    Texture,
    CubeTexture,
    Surface,
    VertexBuffer,
    IndexBuffer,
    VertexDeclaration,
    VertexShader,
    PixelShader,
    SwapChain,
};

// Identity of a resource made by a device: its kind, a number counted per kind by the
// device, and its pool (DEFAULT for objects without one).
struct ResourceTag {
    ResourceKind kind;
    uint32_t id;
    D3DPOOL pool;
};

class MemSurface;

class ResourceHost : public Lifetime {
public:
    // A buffer is about to be locked; a failure refuses the lock.
    virtual HRESULT BufferLocking(const ResourceTag& buffer, uint32_t offset, uint32_t size,
                                  uint32_t flags) = 0;
    virtual void SurfaceLocking(const MemSurface& surface, const RECT* rect, uint32_t flags) = 0;
    // A resource of this host has come into being or been freed.
    virtual void ResourceMade(const ResourceTag& resource) = 0;
    virtual void ResourceFreed(const ResourceTag& resource) = 0;
    // The program has let go of a resource the host may still hold.
    virtual void ResourceReleased(Lifetime& /*resource*/) {}
};

// Base of every resource. One that stands alone keeps its host alive and tells it when
// it comes and goes; a surface inside a container (a texture level, a back buffer) leaves that to
// the container.
class HostedResource : public Lifetime {
public:
    HostedResource(ResourceHost& host, const ResourceTag& tag, bool standalone = true);
    const ResourceTag& Tag() const { return tag_; }
    ResourceHost& Host() const { return host_; }

protected:
    ~HostedResource() override;
    void LastPublicReleased() override;

private:
    ResourceHost& host_;
    ResourceTag tag_;
    bool standalone_;
};

}  // namespace d3d9
