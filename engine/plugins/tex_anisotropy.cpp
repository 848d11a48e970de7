/*
 * Keeps one byte per texture, the anisotropy level, in an extension block at gTextureOffset.
 * RpTexAnisotropy_Attach has to run first: it registers the block with its callbacks and tells the
 * render-state code where the byte lies. In a stream the level travels as a four-byte integer, and
 * levelSize asks for that space just for textures that have a surface and a level other than 1.
 */
#include "engine/plugins/tex_anisotropy.h"

#include "engine/core/fault.h"
#include "engine/core/image/texture.h"
#include "engine/core/image/texture_stream.h"
#include "engine/core/kernel.h"
#include "engine/core/stream.h"
#include "engine/d3d9/render_states.h"
#include "engine/d3d9/system_handler.h"

namespace {

constexpr uint32_t kStoredBytes = 4;

int32_t gTextureOffset = -1;

uint8_t& levelOf(const void* texture, int32_t offset) {
    return *(reinterpret_cast<uint8_t*>(const_cast<void*>(texture)) + offset);
}

// New textures start at 1, the value levelSize treats as nothing to store.
void* constructLevel(void* texture, int32_t offset, int32_t) {
    levelOf(texture, offset) = 1;
    return texture;
}

void* destructLevel(void* texture, int32_t, int32_t) { return texture; }

void* copyLevel(void* dst, const void* src, int32_t offset, int32_t) {
    levelOf(dst, offset) = levelOf(src, offset);
    return dst;
}

RwByteStream* readLevel(RwByteStream* stream, int32_t length, void* texture, int32_t offset,
                        int32_t) {
    uint32_t level = 0;
    // Another length is refused before anything is read, and the level stays as it was.
    if (length != int32_t(kStoredBytes)) {
        RwFault_Report(0, RW_ERR_SIZE_MISMATCH, "anisotropy level");
        return nullptr;
    }
    if (!RwByteStream_ReadU32(stream, &level, 1)) return nullptr;
    levelOf(texture, offset) = uint8_t(level);
    return stream;
}

RwByteStream* writeLevel(RwByteStream* stream, int32_t, void* texture, int32_t offset, int32_t) {
    const uint32_t level = levelOf(texture, offset);
    return RwByteStream_WriteU32(stream, &level, 1);
}

int32_t levelSize(const void* texture, int32_t offset, int32_t) {
    return static_cast<const RwTex*>(texture)->surface && levelOf(texture, offset) != 1
               ? int32_t(kStoredBytes)
               : 0;
}

}  // namespace

int RpTexAnisotropy_Attach() {
    // The engine block only marks the plug-in as attached: nothing to open.
    if (RwKernel_RegisterExtension(0, RP_OWNER_TEX_ANISOTROPY, nullptr, nullptr) < 0) return 0;
    gTextureOffset = RwTex_RegisterExtension(sizeof(uint8_t), RP_OWNER_TEX_ANISOTROPY,
                                             constructLevel, destructLevel, copyLevel);
    if (gTextureOffset < 0 ||
        RwTex_SetExtensionStream(RP_OWNER_TEX_ANISOTROPY, readLevel, writeLevel, levelSize) < 0)
        return 0;
    // Comes last, so the driver learns the offset once the block and its stream callbacks are both
    // in place.
    RwDxStates_SetAnisotropyOffset(gTextureOffset);
    return 1;
}

uint8_t RpTexAnisotropy_GetDeviceMax() { return uint8_t(RwDxDevice_GetCaps()->MaxAnisotropy); }

// Keeps the low byte alone: 16 stays 16, while 260 becomes 4. Call it after attaching, since the
// offset places the byte.
RwTex* RpTexAnisotropy_Set(RwTex* texture, int32_t level) {
    if (!texture) return nullptr;
    levelOf(texture, gTextureOffset) = uint8_t(level);
    return texture;
}

int32_t RpTexAnisotropy_Get(const RwTex* texture) {
    return texture && gTextureOffset >= 0 ? levelOf(texture, gTextureOffset) : 1;
}
