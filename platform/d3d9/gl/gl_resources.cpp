/*
 * Creates, updates and deletes the GL textures and buffers that stand behind the device's
 * resources. The Add methods make storage and file it under the resource's tag, with the back
 * buffer and automatic depth surface in slots of their own. Writes to system memory merely set
 * level bits or widen a byte range; the Prepare methods later send what is marked, so they have to
 * run before GL reads the object. UploadRect skips that bookkeeping and sends at once. All of it
 * needs a current GL context, the destructor included.
 */
#include "platform/d3d9/gl/gl_resources.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>

#include "platform/d3d9/format_info.h"

namespace d3d9 {

namespace {

// Uploads bind their texture here, away from the units the draws use.
constexpr GLenum kUploadUnit = GL_TEXTURE0 + kSamplerCount;

// These settings belong to the context, not to a texture, so an upload sets them all before it
// hands over pixels. A row length of 0 means rows are as long as the uploaded width.
void SetUnpack(GLint rowLength, GLint skipPixels, GLint skipRows) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);  // device rows are padded to 4 bytes
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, skipPixels);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, skipRows);
}

// GL numbers the six face targets consecutively from positive X, so face 3 gives negative Y. The
// face is ignored for a plain texture.
GLenum FaceTarget(const GlTexture& object, uint32_t face) {
    return object.target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face
                                                : GL_TEXTURE_2D;
}

// Leaves the upload unit active, so code that binds textures for a draw has to select its own unit
// afterwards.
void Bind(const GlTexture& object) {
    glActiveTexture(kUploadUnit);
    glBindTexture(object.target, object.name);
}

GlTexture* Find(std::unordered_map<uint32_t, GlTexture>& objects, uint32_t id) {
    auto found = objects.find(id);
    return found != objects.end() ? &found->second : nullptr;
}

// The reset brings the name back to 0, which marks an empty slot for SurfaceObject and makes a
// second Delete do nothing.
void Delete(GlTexture& object) {
    if (object.name != 0) glDeleteTextures(1, &object.name);
    object = GlTexture{};
}

void EraseTexture(std::unordered_map<uint32_t, GlTexture>& objects, uint32_t id) {
    auto found = objects.find(id);
    if (found == objects.end()) return;
    Delete(found->second);
    objects.erase(found);
}

void EraseBuffer(std::unordered_map<uint32_t, GlBuffer>& buffers, uint32_t id) {
    auto found = buffers.find(id);
    if (found == buffers.end()) return;
    glDeleteBuffers(1, &found->second.name);
    buffers.erase(found);
}

// Errors of earlier calls must not be taken for an allocation's.
void ForgetErrors() {
    while (glGetError() != GL_NO_ERROR) {
    }
}

int32_t Width(const RECT& rect) { return rect.right - rect.left; }
int32_t Height(const RECT& rect) { return rect.bottom - rect.top; }

}  // namespace

GlResources::~GlResources() {
    for (auto* objects : {&textures_, &cubes_, &surfaces_})
        for (auto& entry : *objects) Delete(entry.second);
    Delete(backBuffer_);
    Delete(autoDepth_);
    for (auto* buffers : {&vertexBuffers_, &indexBuffers_})
        for (auto& entry : *buffers) glDeleteBuffers(1, &entry.second.name);
}

// Finds the system-memory surface behind a level. A stand-alone surface has level 0 alone, so the
// loop in Prepare gets null for its other levels and skips them.
MemSurface* GlResources::Source(const GlTexture& object, uint32_t face, uint32_t level) const {
    if (object.texture != nullptr) return object.texture->Level(level);
    if (object.cube != nullptr) return object.cube->Face(face, level);
    return level == 0 ? object.surface : nullptr;
}

// Makes storage for all faces and levels without filling it, then marks the levels that have
// system-memory contents as dirty. A failure leaves no GL texture behind.
bool GlResources::Allocate(GlTexture& object, const SurfaceShape& top, uint32_t levels) {
    object.format = FormatOf(top.format);
    if (object.format == nullptr) return false;
    const GlFormat& format = *object.format;
    // With automatic mips GL holds the full chain though the device resource may have fewer
    // levels: a 256 by 256 texture gets nine here, even when `levels` is 1.
    const uint32_t glLevels = object.autoMips ? Mip_FullChainLevels(top.width, top.height) : levels;
    ForgetErrors();
    glGenTextures(1, &object.name);
    Bind(object);
    glTexParameteri(object.target, GL_TEXTURE_BASE_LEVEL, 0);
    // GL's default maximum is far above the levels made here, and a mipmapped texture with missing
    // levels is incomplete and cannot be sampled properly.
    glTexParameteri(object.target, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(glLevels - 1));
    glTexParameteriv(object.target, GL_TEXTURE_SWIZZLE_RGBA, format.swizzle);
    const uint32_t faces = object.target == GL_TEXTURE_CUBE_MAP ? 6 : 1;
    SetUnpack(0, 0, 0);
    for (uint32_t face = 0; face < faces; ++face) {
        for (uint32_t level = 0; level < glLevels; ++level) {
            const GLsizei width = static_cast<GLsizei>(Mip_LevelSize(top.width, level));
            const GLsizei height = static_cast<GLsizei>(Mip_LevelSize(top.height, level));
            const GLenum target = FaceTarget(object, face);
            const GLint internal = static_cast<GLint>(format.internalFormat);
            if (format.compressed) {
                const auto bytes = static_cast<GLsizei>(Format_SurfaceBytes(
                    top.format, static_cast<uint32_t>(width), static_cast<uint32_t>(height)));
                glCompressedTexImage2D(target, static_cast<GLint>(level), format.internalFormat,
                                       width, height, 0, bytes, nullptr);
            } else {
                glTexImage2D(target, static_cast<GLint>(level), internal, width, height, 0,
                             format.format, format.type, nullptr);
            }
        }
    }
    // One check covers every GL call since ForgetErrors, because GL keeps an error until it is
    // read.
    if (glGetError() != GL_NO_ERROR) {
        Delete(object);
        return false;
    }
    // New levels read as zero bytes: GL gets them at first use, unless GL holds the
    // contents (render targets and depth, undefined until drawn or cleared).
    if (format.depth || (top.usage & D3DUSAGE_RENDERTARGET)) return true;
    // Sets one bit for each device level: three levels give (1 << 3) - 1 = 7, bits 0 to 2. Levels
    // that GL generates itself get no bit, as they have no source to upload from.
    for (uint32_t face = 0; face < faces; ++face)
        object.dirtyLevels[face] = static_cast<uint16_t>((1u << levels) - 1);
    object.anyDirty = true;
    return true;
}

// The entry keeps a bare pointer to the texture for later uploads, so Forget must be called before
// the texture is destroyed. Its key is the id in the top level's tag, the one that SurfaceObject
// looks up for a texture level.
bool GlResources::AddTexture(MemTexture& texture, bool autoMips) {
    GlTexture object;
    object.target = GL_TEXTURE_2D;
    object.autoMips = autoMips;
    object.texture = &texture;
    MemSurface* top = texture.Level(0);
    if (top == nullptr || !Allocate(object, top->Shape(), texture.GetLevelCount())) return false;
    textures_[top->Tag().id] = object;
    return true;
}

bool GlResources::AddCubeTexture(MemCubeTexture& texture, bool autoMips) {
    GlTexture object;
    object.target = GL_TEXTURE_CUBE_MAP;
    object.autoMips = autoMips;
    object.cube = &texture;
    MemSurface* top = texture.Face(0, 0);
    if (top == nullptr || !Allocate(object, top->Shape(), texture.GetLevelCount())) return false;
    cubes_[top->Tag().id] = object;
    return true;
}

bool GlResources::AddSurface(MemSurface& surface) {
    GlTexture object;
    object.target = GL_TEXTURE_2D;
    object.surface = &surface;
    if (!Allocate(object, surface.Shape(), 1)) return false;
    // The new storage exists by now, so a failed allocation leaves the old surfaces in place. An
    // automatic depth surface added before its back buffer would be deleted again by the first
    // case.
    switch (surface.Role()) {
        case SurfaceRole::BackBuffer:
            // A new back buffer comes with a new automatic depth surface, or none.
            Delete(backBuffer_);
            Delete(autoDepth_);
            backBuffer_ = object;
            return true;
        case SurfaceRole::AutoDepth:
            Delete(autoDepth_);
            autoDepth_ = object;
            return true;
        default:
            surfaces_[surface.Tag().id] = object;
            return true;
    }
}

// Sends the whole storage at once, so the buffer starts with an empty dirty range. The storage is
// referred to by pointer and has to outlive the entry.
bool GlResources::AddBuffer(const ResourceTag& tag, const BufferStorage& storage, bool dynamic) {
    GlBuffer buffer;
    buffer.storage = &storage;
    ForgetErrors();
    glGenBuffers(1, &buffer.name);
    // The copy target is used for index buffers too, since binding one to the element array target
    // would change the vertex array object that is current.
    glBindBuffer(GL_COPY_WRITE_BUFFER, buffer.name);
    glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(storage.Length()), storage.Bytes(),
                 dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteBuffers(1, &buffer.name);
        return false;
    }
    auto& buffers = tag.kind == ResourceKind::IndexBuffer ? indexBuffers_ : vertexBuffers_;
    buffers[tag.id] = buffer;
    return true;
}

// Pointers handed out earlier for this resource are invalid afterwards. An id without an entry is
// ignored, and the back buffer and automatic depth surface are replaced by AddSurface instead.
void GlResources::Forget(const ResourceTag& tag) {
    switch (tag.kind) {
        case ResourceKind::Texture:
            EraseTexture(textures_, tag.id);
            break;
        case ResourceKind::CubeTexture:
            EraseTexture(cubes_, tag.id);
            break;
        case ResourceKind::Surface:
            EraseTexture(surfaces_, tag.id);
            break;
        case ResourceKind::VertexBuffer:
            EraseBuffer(vertexBuffers_, tag.id);
            break;
        case ResourceKind::IndexBuffer:
            EraseBuffer(indexBuffers_, tag.id);
            break;
        default:
            break;
    }
}

// The surface's role picks the map or slot. Levels of a texture and faces of a cube lead to the
// one GL object they share, so the caller still needs the face and level to address the image.
GlTexture* GlResources::SurfaceObject(const MemSurface& surface) {
    switch (surface.Role()) {
        case SurfaceRole::TextureLevel:
            return Find(textures_, surface.Tag().id);
        case SurfaceRole::CubeFace:
            return Find(cubes_, surface.Tag().id);
        case SurfaceRole::Plain:
            return Find(surfaces_, surface.Tag().id);
        case SurfaceRole::BackBuffer:
            return backBuffer_.name != 0 ? &backBuffer_ : nullptr;
        case SurfaceRole::AutoDepth:
            return autoDepth_.name != 0 ? &autoDepth_ : nullptr;
        default:
            return nullptr;
    }
}

GlImage GlResources::ImageOf(const MemSurface& surface) {
    GlTexture* object = SurfaceObject(surface);
    if (object == nullptr) return {};
    return {object, FaceTarget(*object, surface.Face()), surface.Level()};
}

GlTexture* GlResources::TextureOf(IDirect3DBaseTexture9* texture) {
    const ResourceTag* tag = Texture_Tag(texture);
    if (tag == nullptr) return nullptr;
    return Find(tag->kind == ResourceKind::CubeTexture ? cubes_ : textures_, tag->id);
}

// Must pick the map by the same rule as AddBuffer: index buffers in one, all other kinds in the
// other.
GlBuffer* GlResources::BufferOf(const ResourceTag& tag) {
    auto& buffers = tag.kind == ResourceKind::IndexBuffer ? indexBuffers_ : vertexBuffers_;
    auto found = buffers.find(tag.id);
    return found != buffers.end() ? &found->second : nullptr;
}

void GlResources::SurfaceWritten(const MemSurface& surface) {
    GlTexture* object = SurfaceObject(surface);
    // The dirty mask has 16 bits per face, so a level beyond 15 cannot be recorded.
    if (object == nullptr || surface.Level() >= 16) return;
    object->dirtyLevels[surface.Face()] |= static_cast<uint16_t>(1u << surface.Level());
    object->anyDirty = true;
}

// Keeps one range that covers all writes since the last upload. Writing bytes 0 to 64 and then 256
// to 320 leaves 0 to 320; the bytes between are sent again unchanged from the storage. Equal ends
// mean an empty range, and a write of size 0 must not widen it.
void GlResources::BufferWritten(const ResourceTag& tag, uint32_t offset, uint32_t size) {
    GlBuffer* buffer = BufferOf(tag);
    if (buffer == nullptr || size == 0) return;
    const uint32_t end = offset + size;
    if (buffer->dirtyBegin == buffer->dirtyEnd) {
        buffer->dirtyBegin = offset;
        buffer->dirtyEnd = end;
    } else {
        buffer->dirtyBegin = std::min(buffer->dirtyBegin, offset);
        buffer->dirtyEnd = std::max(buffer->dirtyEnd, end);
    }
}

// Leaves the dirty bits alone, so a level that was already marked is still sent whole by the next
// Prepare. For block formats the rectangle has to start on a multiple of 4.
void GlResources::UploadRect(const MemSurface& surface, const RECT& rect) {
    GlTexture* object = SurfaceObject(surface);
    if (object != nullptr && !object->format->depth)
        UploadLevel(*object, surface.Face(), surface.Level(), rect);
}

void GlResources::UploadLevel(GlTexture& object, uint32_t face, uint32_t level, const RECT& rect) {
    const MemSurface* source = Source(object, face, level);
    if (source == nullptr) return;
    const GlFormat& format = *object.format;
    const SurfaceShape& shape = source->Shape();
    const GLenum target = FaceTarget(object, face);
    const auto glLevel = static_cast<GLint>(level);
    Bind(object);
    // New contents in level 0 outdate the generated levels; Prepare rebuilds them once, however
    // many uploads came before.
    if (level == 0) object.mipsStale = object.autoMips;
    if (format.compressed || format.decoded) {
        // Whole rows of blocks: a rectangle on block edges, cut at the surface's edge.
        const uint32_t blockBytes = Format_Info(shape.format).bitsPerPixel / 8u;
        // The pitch spans a row of blocks here, so a rectangle at left 8, top 4 starts one pitch
        // down and two blocks in.
        const uint8_t* blocks = source->Bits() +
                                static_cast<size_t>(rect.top / 4) * source->Pitch() +
                                static_cast<size_t>(rect.left / 4) * blockBytes;
        const auto width = static_cast<uint32_t>(Width(rect));
        const auto height = static_cast<uint32_t>(Height(rect));
        if (format.decoded) {
            // Four bytes per decoded pixel. The scratch buffer is a member so that its memory is
            // reused by later uploads.
            decoded_.resize(static_cast<size_t>(width) * height * 4);
            GlFormat_DecodeDxt(shape.format, blocks, source->Pitch(), width, height,
                               decoded_.data());
            // The decoded rows hold just the rectangle, tightly packed, so no row length or skips
            // apply.
            SetUnpack(0, 0, 0);
            glTexSubImage2D(target, glLevel, rect.left, rect.top, Width(rect), Height(rect),
                            format.format, format.type, decoded_.data());
            return;
        }
        // Rounds up to whole blocks: a width of 10 takes (10 + 3) / 4 = 3 blocks.
        const uint32_t rowBytes = (width + 3) / 4 * blockBytes;
        // One call per row of blocks, because the source pitch covers the full surface while GL
        // expects the rectangle's blocks without gaps. A height of 6 goes up as 4 and then 2 rows;
        // GL accepts such a partial block where it ends at the level's edge.
        for (uint32_t y = 0; y < height; y += 4) {
            glCompressedTexSubImage2D(target, glLevel, rect.left, rect.top + static_cast<GLint>(y),
                                      Width(rect), static_cast<GLsizei>(std::min(4u, height - y)),
                                      format.internalFormat, static_cast<GLsizei>(rowBytes),
                                      blocks + static_cast<size_t>(y / 4) * source->Pitch());
        }
        return;
    }
    // The pointer passed below is the start of the surface, and the skips move it to the
    // rectangle. The row length counts pixels, so the alignment of 4 supplies the row padding:
    // three 16-bit pixels take 6 bytes and step 8.
    SetUnpack(static_cast<GLint>(shape.width), rect.left, rect.top);
    glTexSubImage2D(target, glLevel, rect.left, rect.top, Width(rect), Height(rect), format.format,
                    format.type, source->Bits());
    SetUnpack(0, 0, 0);
}

void GlResources::Prepare(GlTexture& object) {
    if (object.anyDirty) {
        // Cleared before the loop so that a locked level can set it again and be tried at the next
        // call.
        object.anyDirty = false;
        for (uint32_t face = 0; face < object.dirtyLevels.size(); ++face) {
            for (uint32_t level = 0; level < 16; ++level) {
                const uint16_t bit = static_cast<uint16_t>(1u << level);
                const MemSurface* source = Source(object, face, level);
                if (!(object.dirtyLevels[face] & bit) || source == nullptr) continue;
                // A level still locked goes up once it is unlocked.
                if (source->Locked()) {
                    object.anyDirty = true;
                    continue;
                }
                object.dirtyLevels[face] &= static_cast<uint16_t>(~bit);
                UploadLevel(object, face, level, Surface_FullRect(source->Shape()));
            }
        }
    }
    // Comes after the uploads, since the lower levels are built from level 0. The texture is bound
    // again because the flag may stem from an earlier UploadRect, with nothing uploaded in this
    // call.
    if (object.mipsStale) {
        object.mipsStale = false;
        Bind(object);
        glGenerateMipmap(object.target);
    }
}

// Sends the dirty range from the same offset in the storage and then empties it; a buffer without
// writes costs no GL call.
void GlResources::Prepare(GlBuffer& buffer) {
    if (buffer.dirtyBegin == buffer.dirtyEnd) return;
    glBindBuffer(GL_COPY_WRITE_BUFFER, buffer.name);
    glBufferSubData(GL_COPY_WRITE_BUFFER, static_cast<GLintptr>(buffer.dirtyBegin),
                    static_cast<GLsizeiptr>(buffer.dirtyEnd - buffer.dirtyBegin),
                    buffer.storage->Bytes() + buffer.dirtyBegin);
    buffer.dirtyBegin = buffer.dirtyEnd = 0;
}

}  // namespace d3d9
