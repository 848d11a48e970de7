/*
 * Keeps a fixed table of keyframe schemes and creates, streams and frees animations whose key size
 * and stored form their scheme decides. A scheme has to be registered first; creating and reading
 * both look it up by id and go through allocate, and on reading the scheme's callback then fills
 * the keyframes. An animation points into the table instead of holding a copy, so it depends on
 * its scheme's entry staying in place.
 */
#include "engine/plugins/key_anim.h"

#include "engine/core/chunk.h"
#include "engine/core/fault.h"
#include "engine/core/kernel.h"
#include "engine/core/stream.h"

namespace {

constexpr uint32_t kAnimHint = RW_HINT_OBJECT | RT_OWNER_KEY_ANIM;
// Five words of four bytes: format, scheme id, keyframe count, flags and duration.
constexpr uint32_t kBodyHeaderBytes = 20;
// Every stored keyframe holds at least its time.
constexpr uint64_t kLeastStoredKeyBytes = 4;

RtKeyScheme gSchemes[RT_KEY_SCHEME_MAX];
int32_t gSchemeCount = 0;

// Silent on a miss, because for RtKeyScheme_Register a miss is the normal case; RtKeyScheme_Find
// adds the fault.
RtKeyScheme* lookUp(uint32_t id) {
    for (int32_t i = 0; i < gSchemeCount; ++i)
        if (gSchemes[i].id == id) return &gSchemes[i];
    return nullptr;
}

// The framework registers its scheme before the first open, so the registry
// is emptied at close only.
void* closeKeyAnimPlugin(void* instance, int32_t, int32_t) {
    gSchemeCount = 0;
    return instance;
}

// Lays out header, keyframes and custom data in one block without padding between the last two: 3
// keyframes of 36 bytes put the custom data 108 bytes after the first keyframe.
RtKeyAnim* allocate(RtKeyScheme* scheme, int32_t keyCount, uint32_t flags, float duration) {
    if (keyCount < 0 || scheme->keySize < 0) return nullptr;
    // Computed in 64 bits, where the product of two non-negative 32-bit values cannot overflow;
    // the total is checked before it is narrowed.
    const uint64_t keyBytes = uint64_t(keyCount) * uint64_t(scheme->keySize);
    const uint64_t customBytes = scheme->customSize > 0 ? uint64_t(scheme->customSize) : 0;
    const uint64_t total = sizeof(RtKeyAnim) + keyBytes + customBytes;
    if (total > UINT32_MAX) {
        RwFault_Report(0, RW_ERR_NO_MEMORY);
        return nullptr;
    }
    auto* anim = static_cast<RtKeyAnim*>(RwKernel_Malloc(size_t(total), kAnimHint));
    if (!anim) {
        RwFault_Report(0, RW_ERR_NO_MEMORY);
        return nullptr;
    }
    anim->scheme = scheme;
    anim->keyCount = keyCount;
    anim->flags = flags;
    anim->duration = duration;
    anim->keys = anim + 1;
    anim->custom = customBytes ? static_cast<char*>(anim->keys) + keyBytes : nullptr;
    return anim;
}

}  // namespace

bool RtKeyAnim_PluginAttach() {
    return RwKernel_RegisterExtension(0, RT_OWNER_KEY_ANIM, nullptr, closeKeyAnimPlugin) > 0;
}

int RtKeyScheme_Register(const RtKeyScheme* scheme) {
    // Tested before the duplicate check, so a full registry reports full even for a known id.
    if (gSchemeCount == RT_KEY_SCHEME_MAX) {
        RwFault_Report(RT_OWNER_KEY_ANIM, RT_KEY_ERR_FULL, "keyframe scheme registry full");
        return 0;
    }
    if (lookUp(scheme->id)) {
        RwFault_Report(RT_OWNER_KEY_ANIM, RT_KEY_ERR_DUPLICATE, "keyframe scheme registered twice");
        return 0;
    }
    // Stored by value, so the caller's struct may go away afterwards.
    gSchemes[gSchemeCount++] = *scheme;
    return 1;
}

RtKeyScheme* RtKeyScheme_Find(uint32_t id) {
    RtKeyScheme* scheme = lookUp(id);
    if (!scheme) RwFault_Report(RT_OWNER_KEY_ANIM, RT_KEY_ERR_NO_SCHEME, "no such keyframe scheme");
    return scheme;
}

RtKeyAnim* RtKeyAnim_Create(uint32_t schemeId, int32_t keyCount, uint32_t flags, float duration) {
    RtKeyScheme* scheme = RtKeyScheme_Find(schemeId);
    return scheme ? allocate(scheme, keyCount, flags, duration) : nullptr;
}

int RtKeyAnim_Destroy(RtKeyAnim* anim) {
    // Keyframes and custom data share the header's block and go with it.
    RwKernel_Free(anim);
    return 1;
}

RtKeyFrameHead* RtKeyAnim_GetKey(const RtKeyAnim* anim, uint32_t i) {
    // The unsigned comparison also rejects RT_KEY_NONE and any index into an empty animation.
    if (i >= uint32_t(anim->keyCount)) return nullptr;
    return reinterpret_cast<RtKeyFrameHead*>(static_cast<char*>(anim->keys) +
                                             size_t(i) * size_t(anim->scheme->keySize));
}

uint32_t RtKeyAnim_LinkFromOffset(uint32_t index, uint32_t offset, uint32_t stride) {
    // With a stride of 36, offset 72 at index 5 gives keyframe 2. The stored none value divides to
    // a number far above any real index and so reads as none. The stride must not be zero.
    const uint32_t previous = offset / stride;
    return previous < index ? previous : RT_KEY_NONE;
}

uint32_t RtKeyAnim_OffsetOfLink(uint32_t previous, uint32_t stride) {
    // None is passed through unchanged, since multiplying it would wrap to an ordinary-looking
    // offset.
    return previous == RT_KEY_NONE ? RT_KEY_NONE : previous * stride;
}

RtKeyAnim* RtKeyAnim_StreamRead(RwByteStream* stream) {
    uint32_t version = 0;
    uint32_t id = 0;
    if (!RwByteStream_ReadU32(stream, &version, 1) || version != RT_KEY_ANIM_FORMAT ||
        !RwByteStream_ReadU32(stream, &id, 1))
        return nullptr;
    RtKeyScheme* scheme = RtKeyScheme_Find(id);
    if (!scheme) return nullptr;
    int32_t keyCount = 0;
    uint32_t flags = 0;
    float duration = 0.0f;
    if (!RwByteStream_ReadI32(stream, &keyCount, 1) || !RwByteStream_ReadU32(stream, &flags, 1) ||
        !RwByteStream_ReadF32(stream, &duration, 1))
        return nullptr;
    // Checked before allocating, so a damaged count cannot ask for a huge block: 1000 keyframes
    // need at least 4000 bytes left in the stream.
    if (keyCount < 0 ||
        !RwByteStream_CanDeliver(stream, uint64_t(keyCount) * kLeastStoredKeyBytes)) {
        RwFault_Report(0, RW_ERR_SHORT_READ);
        return nullptr;
    }
    RtKeyAnim* anim = allocate(scheme, keyCount, flags, duration);
    if (!anim) return nullptr;
    if (!scheme->streamRead(stream, anim)) {
        RtKeyAnim_Destroy(anim);
        return nullptr;
    }
    return anim;
}

int RtKeyAnim_StreamWrite(const RtKeyAnim* anim, RwByteStream* stream) {
    const RtKeyScheme* scheme = anim->scheme;
    const uint32_t words[4] = {RT_KEY_ANIM_FORMAT, scheme->id, uint32_t(anim->keyCount),
                               anim->flags};
    // The chunk header carries the body length, so the scheme's streamSize must match exactly what
    // its streamWrite puts out.
    return RwChunkHead_Write(stream, RT_CHUNK_KEY_ANIM, uint32_t(RtKeyAnim_StreamSize(anim))) &&
           RwByteStream_WriteU32(stream, words, 4) &&
           RwByteStream_WriteF32(stream, &anim->duration, 1) && scheme->streamWrite(anim, stream);
}

int32_t RtKeyAnim_StreamSize(const RtKeyAnim* anim) {
    return anim->scheme->streamSize(anim) + int32_t(kBodyHeaderBytes);
}

int32_t RtKeyAnim_CountNodes(const RtKeyAnim* anim) {
    const RtKeyFrameHead* first = RtKeyAnim_GetKey(anim, 0);
    if (!first || first->previous == 0) return 0;
    // Relies on each node's first keyframe coming before any second one. With three nodes,
    // keyframes 0 to 2 have no previous and keyframe 3 links to 0, which gives 3.
    for (int32_t j = 1; j < anim->keyCount; ++j)
        if (RtKeyAnim_GetKey(anim, uint32_t(j))->previous == 0) return j;
    return 0;
}
