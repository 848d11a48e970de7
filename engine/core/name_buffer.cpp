/*
 * Hands out fixed-size name buffers from a pool that lives inside the engine instance.
 * RwName_AttachModule registers the extension and keeps its offset; the open hook builds the pool
 * in place there and the close hook destroys it. Reading and destroying a name both reach the pool
 * through that offset, so the module must be attached and open first.
 */
#include "engine/core/name_buffer.h"

#include <cstring>

#include "engine/core/fault.h"
#include "engine/core/kernel.h"
#include "engine/core/stream.h"
#include "engine/core/string_chunk.h"

namespace {

constexpr uint32_t kNameBufferPoolHint = RW_HINT_GLOBAL | RW_OWNER_NAME_BUFFER;
constexpr uint32_t kNameBufferHint = RW_HINT_OBJECT | RW_OWNER_NAME_BUFFER;
constexpr uint32_t kBuffersPerBlock = 16;
constexpr uint32_t kAlignment = 4;

struct NameModule {
    RwBlockPool pool;
};

int32_t gNameBufferOffset = -1;

RwBlockPool* pool() { return &static_cast<NameModule*>(RwKernel_Block(gNameBufferOffset))->pool; }

void* openNames(void* instance, int32_t offset, int32_t) {
    auto* module = reinterpret_cast<NameModule*>(static_cast<char*>(instance) + offset);
    // The pool record sits in the instance's own memory, so closing frees the blocks but not the
    // record.
    return RwBlockPool_CreateIn(RW_NAME_BUFFER_BYTES, kBuffersPerBlock, kAlignment, 1,
                                &module->pool, kNameBufferPoolHint)
               ? instance
               : nullptr;
}

void* closeNames(void* instance, int32_t offset, int32_t) {
    auto* module = reinterpret_cast<NameModule*>(static_cast<char*>(instance) + offset);
    RwBlockPool_Destroy(&module->pool);
    return instance;
}

}  // namespace

bool RwName_AttachModule() {
    gNameBufferOffset =
        RwKernel_RegisterExtension(sizeof(NameModule), RW_OWNER_NAME_BUFFER, openNames, closeNames);
    return gNameBufferOffset >= 0;
}

char* RwName_ReadFromStream(RwByteStream* stream) {
    auto* name = static_cast<char*>(RwKernel_PoolAlloc(pool(), kNameBufferHint));
    if (!name) {
        RwFault_Report(0, RW_ERR_NO_MEMORY, "Cannot allocate a name buffer");
        return nullptr;
    }
    // A reused pool entry may still hold an earlier name.
    std::memset(name, 0, RW_NAME_BUFFER_BYTES);
    uint32_t unused = 0;
    if (RwByteStream_ReadU32(stream, &unused, 1) &&
        RwString_ReadChunk(name, stream, RW_NAME_BUFFER_BYTES)) {
        return name;
    }
    // A failure of either read ends here, so the buffer goes back to the pool.
    RwKernel_PoolFree(pool(), name);
    return nullptr;
}

void RwName_Destroy(char* name) {
    if (name) RwKernel_PoolFree(pool(), name);
}
