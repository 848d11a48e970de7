// The OpenGL side of the device's resources. Every texture level and buffer keeps its
// system-memory copy in the device's format (locks, copies and managed resources work on
// it); writes mark levels and byte ranges dirty, and the GL copy is brought up to date,
// converted where needed, before it is next read. Render targets and depth surfaces live
// in GL: what is drawn there is authoritative, and reads of it go through GL.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/d3d9/gl/gl_formats.h"
#include "platform/d3d9/memory_buffer.h"
#include "platform/d3d9/memory_surface.h"
#include "platform/d3d9/memory_texture.h"
#include "platform/d3d9/resource_host.h"

namespace d3d9 {

struct GlTexture {
    uint32_t name = 0;
    uint32_t target = 0;  // GL_TEXTURE_2D or GL_TEXTURE_CUBE_MAP
    const GlFormat* format = nullptr;
    bool autoMips = false;  // GL keeps the lower levels, generated from level 0
    bool mipsStale = false;
    bool anyDirty = false;
    std::array<uint16_t, 6> dirtyLevels{};  // per face, levels to upload
    // Where uploads come from: one of these.
    MemTexture* texture = nullptr;
    MemCubeTexture* cube = nullptr;
    MemSurface* surface = nullptr;
};

// One level of one face of a GL texture; no owner for a surface that lives only in
// system memory.
struct GlImage {
    GlTexture* owner = nullptr;
    uint32_t target = 0;  // GL_TEXTURE_2D or a cube face
    uint32_t level = 0;
};

struct GlBuffer {
    uint32_t name = 0;
    uint32_t dirtyBegin = 0;
    uint32_t dirtyEnd = 0;
    const BufferStorage* storage = nullptr;
};

class GlResources {
public:
    explicit GlResources(bool s3tc) : s3tc_(s3tc) {}
    ~GlResources();
    GlResources(const GlResources&) = delete;
    GlResources& operator=(const GlResources&) = delete;

    // The GL form of a device format, or null.
    const GlFormat* FormatOf(D3DFORMAT format) const { return GlFormat_For(format, s3tc_); }

    // GL storage for a new resource; false when it cannot be had.
    bool AddTexture(MemTexture& texture, bool autoMips);
    bool AddCubeTexture(MemCubeTexture& texture, bool autoMips);
    // A stand-alone surface kept in GL: depth surfaces (by their tag) and the back buffer
    // and automatic depth surface, replaced at every reset (the back buffer first).
    bool AddSurface(MemSurface& surface);
    bool AddBuffer(const ResourceTag& tag, const BufferStorage& storage, bool dynamic);
    // Drops the GL side of a resource that went away.
    void Forget(const ResourceTag& tag);

    GlImage ImageOf(const MemSurface& surface);
    // Null for a null texture.
    GlTexture* TextureOf(IDirect3DBaseTexture9* texture);
    GlBuffer* BufferOf(const ResourceTag& tag);

    // A write lock: the level goes up at its next use.
    void SurfaceWritten(const MemSurface& surface);
    void BufferWritten(const ResourceTag& tag, uint32_t offset, uint32_t size);
    // Sends `rect` of the surface's system-memory copy to GL at once.
    void UploadRect(const MemSurface& surface, const RECT& rect);
    // Uploads dirty levels and regenerates stale mip levels.
    void Prepare(GlTexture& texture);
    void Prepare(GlBuffer& buffer);

private:
    GlTexture* SurfaceObject(const MemSurface& surface);
    bool Allocate(GlTexture& object, const SurfaceShape& top, uint32_t levels);
    void UploadLevel(GlTexture& object, uint32_t face, uint32_t level, const RECT& rect);
    MemSurface* Source(const GlTexture& object, uint32_t face, uint32_t level) const;

    bool s3tc_;
    std::unordered_map<uint32_t, GlTexture> textures_;
    std::unordered_map<uint32_t, GlTexture> cubes_;
    std::unordered_map<uint32_t, GlTexture> surfaces_;
    GlTexture backBuffer_;
    GlTexture autoDepth_;
    std::unordered_map<uint32_t, GlBuffer> vertexBuffers_;
    std::unordered_map<uint32_t, GlBuffer> indexBuffers_;
    std::vector<uint8_t> decoded_;  // scratch for processor-decoded DXT levels
};

}  // namespace d3d9
