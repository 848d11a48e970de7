/*
 * Hangs a growable array of named, typed value arrays on seven kinds of object, with one set of
 * construct, copy, destruct and stream callbacks shared by them all. RpUserTag_Attach registers
 * that set and keeps the offsets for frames and materials, which the public calls use to find the
 * block. A block owns its entry array, and an entry owns its name, its data and, for strings, the
 * elements too. An entry with null data is free: its index stays valid and a later add may take
 * it. Reading builds each entry aside, so a damaged stream leaves whole entries or free ones.
 */
#include "engine/plugins/user_tag.h"

#include <algorithm>
#include <cstring>

#include "engine/core/camera.h"
#include "engine/core/fault.h"
#include "engine/core/image/texture.h"
#include "engine/core/kernel.h"
#include "engine/core/stream.h"
#include "engine/core/xform.h"
#include "engine/world/geometry.h"
#include "engine/world/light.h"
#include "engine/world/material.h"
#include "engine/world/world_sector.h"

namespace {

constexpr uint32_t kTagHint = RW_HINT_OBJECT | RP_OWNER_USER_TAG;
constexpr uint32_t kStoredEntryBytes = 12;  // name length, type, count

int32_t gTagXformOffset = -1;
int32_t gTagMaterialOffset = -1;
int32_t gOpenInstances = 0;

// Turns an object and the offset its kind got at registration into the block's address. Const is
// dropped so that readers and writers can share it.
RpUserTagBlock* blockAt(const void* object, int32_t offset) {
    return reinterpret_cast<RpUserTagBlock*>(static_cast<char*>(const_cast<void*>(object)) +
                                             offset);
}

// Bytes per element in memory, not in the stream. Other types give 0, which allocateData raises to
// a one-byte block.
size_t elementSize(int32_t type) {
    switch (type) {
        case RP_USER_TAG_INT:
        case RP_USER_TAG_FLOAT:
            return 4;
        case RP_USER_TAG_STRING:
            return sizeof(char*);
        default:
            return 0;
    }
}

// data marks an entry as used, so even an empty array gets a block.
void* allocateData(int32_t type, int32_t count) {
    return RwKernel_Calloc(std::max<size_t>(elementSize(type) * size_t(count), 1), 1, kTagHint);
}

char** stringsOf(const RpUserTag* entry) { return static_cast<char**>(entry->data); }

// Length including the terminating NUL, of which the copy gets exactly one.
char* copyText(const char* text, size_t length) {
    auto* copy = static_cast<char*>(RwKernel_Malloc(length + 1, kTagHint));
    if (!copy) return nullptr;
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

char* copyText(const char* text) { return copyText(text, std::strlen(text)); }

// Type and count must still describe data here, since they decide which element strings are freed
// before the array that holds them. The reset at the end makes a second clear harmless.
void clearEntry(RpUserTag* entry) {
    if (entry->name) RwKernel_Free(entry->name);
    if (entry->data && entry->type == RP_USER_TAG_STRING)
        for (int32_t i = 0; i < entry->count; ++i)
            if (stringsOf(entry)[i]) RwKernel_Free(stringsOf(entry)[i]);
    if (entry->data) RwKernel_Free(entry->data);
    *entry = RpUserTag{};
}

void clearBlock(RpUserTagBlock* block) {
    for (int32_t i = 0; i < block->tagCount; ++i) clearEntry(&block->tags[i]);
    if (block->tags) RwKernel_Free(block->tags);
    *block = RpUserTagBlock{};
}

// Type and count go in first so that clearEntry can undo a copy that fails midway: allocateData
// zeroes the array, so string elements not reached yet are null and get skipped. Strings are
// duplicated one by one, because copying the pointers would give them two owners.
bool copyEntry(RpUserTag* to, const RpUserTag& from) {
    to->type = from.type;
    to->count = from.count;
    if (from.name && !(to->name = copyText(from.name))) return false;
    if (!from.data) return true;
    if (!(to->data = allocateData(from.type, from.count))) return false;
    if (from.type != RP_USER_TAG_STRING) {
        std::memcpy(to->data, from.data, elementSize(from.type) * size_t(from.count));
        return true;
    }
    for (int32_t i = 0; i < from.count; ++i) {
        const char* text = stringsOf(&from)[i];
        if (text && !(stringsOf(to)[i] = copyText(text))) return false;
    }
    return true;
}

void* constructBlock(void* object, int32_t offset, int32_t) {
    *blockAt(object, offset) = RpUserTagBlock{};
    return object;
}

void* destructBlock(void* object, int32_t offset, int32_t) {
    clearBlock(blockAt(object, offset));
    return object;
}

// Clears the target first, then copies free entries as well, so indexes match the source. After a
// null return the part already copied still belongs to the target block, and clearBlock can free
// it because tagCount is set before the entries are filled.
void* copyBlock(void* dst, const void* src, int32_t offset, int32_t) {
    RpUserTagBlock* to = blockAt(dst, offset);
    const RpUserTagBlock* from = blockAt(src, offset);
    clearBlock(to);
    if (from->tagCount == 0) return dst;
    to->tags = static_cast<RpUserTag*>(
        RwKernel_Calloc(size_t(from->tagCount), sizeof(RpUserTag), kTagHint));
    if (!to->tags) return nullptr;
    to->tagCount = from->tagCount;
    for (int32_t i = 0; i < from->tagCount; ++i)
        if (!copyEntry(&to->tags[i], from->tags[i])) return nullptr;
    return dst;
}

// Goes by data, whereas savedEntries goes by type: an entry added as RP_USER_TAG_NONE counts as
// used but is not saved.
int32_t countUsed(const RpUserTagBlock* block) {
    int32_t used = 0;
    for (int32_t i = 0; i < block->tagCount; ++i) used += block->tags[i].data != nullptr;
    return used;
}

RpUserTag* entryAt(RpUserTagBlock* block, int32_t i) {
    return i >= 0 && i < block->tagCount ? &block->tags[i] : nullptr;
}

// ---- Stream data ----

uint32_t storedTextBytes(const char* text) { return text ? uint32_t(std::strlen(text)) + 1 : 0; }

// Must match what writeTagEntry puts out after type and count. A string array holding "ab" and
// null takes (4 + 3) + (4 + 0) = 11 bytes.
uint32_t storedDataBytes(const RpUserTag& entry) {
    if (entry.type == RP_USER_TAG_INT || entry.type == RP_USER_TAG_FLOAT) return 4u * entry.count;
    if (entry.type != RP_USER_TAG_STRING) return 0;
    uint32_t bytes = 0;
    for (int32_t i = 0; i < entry.count; ++i) bytes += 4 + storedTextBytes(stringsOf(&entry)[i]);
    return bytes;
}

// Writes the length, then the bytes with their NUL. Null is stored as length 0 with nothing after
// it, which readText turns back into null.
bool writeText(RwByteStream* stream, const char* text) {
    const int32_t length = int32_t(storedTextBytes(text));
    return RwByteStream_WriteI32(stream, &length, 1) &&
           (length == 0 || RwByteStream_WriteDirect(stream, text, uint32_t(length)));
}

// The stored order is name length, name, type, count, data; readTagEntry depends on it.
bool writeTagEntry(RwByteStream* stream, const RpUserTag& entry) {
    const int32_t fields[2] = {entry.type, entry.count};
    if (!writeText(stream, entry.name) || !RwByteStream_WriteI32(stream, fields, 2)) return false;
    switch (entry.type) {
        case RP_USER_TAG_INT:
            return RwByteStream_WriteI32(stream, static_cast<const int32_t*>(entry.data),
                                         uint32_t(entry.count));
        case RP_USER_TAG_FLOAT:
            return RwByteStream_WriteF32(stream, static_cast<const float*>(entry.data),
                                         uint32_t(entry.count));
        case RP_USER_TAG_STRING:
            for (int32_t i = 0; i < entry.count; ++i)
                if (!writeText(stream, stringsOf(&entry)[i])) return false;
            return true;
        default:
            return true;
    }
}

int32_t savedEntries(const RpUserTagBlock* block) {
    int32_t saved = 0;
    for (int32_t i = 0; i < block->tagCount; ++i) saved += block->tags[i].type != RP_USER_TAG_NONE;
    return saved;
}

RwByteStream* writeBlock(RwByteStream* stream, int32_t, void* object, int32_t offset, int32_t) {
    const RpUserTagBlock* block = blockAt(object, offset);
    const int32_t saved = savedEntries(block);
    // blockStreamSize returns 0 in the same case, so size and output agree.
    if (saved == 0) return stream;
    if (!RwByteStream_WriteI32(stream, &saved, 1)) return nullptr;
    for (int32_t i = 0; i < block->tagCount; ++i)
        if (block->tags[i].type != RP_USER_TAG_NONE && !writeTagEntry(stream, block->tags[i]))
            return nullptr;
    return stream;
}

// Adds up what writeBlock emits, so a change to one needs the same change in the other. A block
// with one integer entry named "ab" and two elements takes 4 for the entry count, 12 for the fixed
// fields, 3 for the name and 8 for the data: 27 bytes.
int32_t blockStreamSize(const void* object, int32_t offset, int32_t) {
    const RpUserTagBlock* block = blockAt(object, offset);
    if (savedEntries(block) == 0) return 0;
    uint32_t bytes = 4;
    for (int32_t i = 0; i < block->tagCount; ++i) {
        const RpUserTag& entry = block->tags[i];
        if (entry.type == RP_USER_TAG_NONE) continue;
        bytes += kStoredEntryBytes + storedTextBytes(entry.name) + storedDataBytes(entry);
    }
    return int32_t(bytes);
}

// Reads stay within the sub-chunk: `left` is what remains of it.
enum class EntryRead { done, stop, outOfMemory };

// Accepts a length only if that many bytes remain after the length field itself. With 10 bytes
// left, a length of 6 passes and 7 is refused.
bool readLength(RwByteStream* stream, uint32_t* left, uint32_t* length) {
    int32_t value = 0;
    if (*left < 4 || !RwByteStream_ReadI32(stream, &value, 1)) return false;
    *left -= 4;
    if (value < 0 || uint32_t(value) > *left) return false;
    *length = uint32_t(value);
    return true;
}

// A stored text of `length` bytes (0: null), always terminated.
EntryRead readText(RwByteStream* stream, uint32_t* left, char** out) {
    uint32_t length = 0;
    if (!readLength(stream, left, &length)) return EntryRead::stop;
    if (length == 0) return EntryRead::done;
    auto* text = static_cast<char*>(RwKernel_Malloc(length + 1, kTagHint));
    if (!text) return EntryRead::outOfMemory;
    *out = text;  // owned by the entry from here, even when the read fails
    text[length] = '\0';
    if (!RwByteStream_ReadExact(stream, text, length)) return EntryRead::stop;
    *left -= length;
    return EntryRead::done;
}

// Needs type and count already set in the entry, as they size the array. The check multiplies in
// 64 bits: a count of 0x40000000 times 4 would wrap to 0 in 32 bits and pass.
EntryRead readData(RwByteStream* stream, uint32_t* left, RpUserTag* entry) {
    // Every element takes at least 4 stored bytes.
    if (entry->count < 0 || uint64_t(entry->count) * 4 > *left) return EntryRead::stop;
    if (!(entry->data = allocateData(entry->type, entry->count))) return EntryRead::outOfMemory;
    const uint32_t count = uint32_t(entry->count);
    switch (entry->type) {
        case RP_USER_TAG_INT:
            *left -= 4 * count;
            return RwByteStream_ReadI32(stream, static_cast<int32_t*>(entry->data), count)
                       ? EntryRead::done
                       : EntryRead::stop;
        case RP_USER_TAG_FLOAT:
            *left -= 4 * count;
            return RwByteStream_ReadF32(stream, static_cast<float*>(entry->data), count)
                       ? EntryRead::done
                       : EntryRead::stop;
        default:
            // The check above is just a lower bound for strings, so readText tests each one
            // against what is left. Elements after a failed one are still null, which lets
            // clearEntry free a half-read array.
            for (uint32_t i = 0; i < count; ++i) {
                const EntryRead read = readText(stream, left, &stringsOf(entry)[i]);
                if (read != EntryRead::done) return read;
            }
            return EntryRead::done;
    }
}

// Fills the entry only when all of it was read.
EntryRead readTagEntry(RwByteStream* stream, uint32_t* left, RpUserTag* out) {
    // Works on a local entry and hands it over by plain assignment, which moves ownership to the
    // block. On any other result clearEntry frees what was read; it can do so because type and
    // count are set before readData allocates.
    RpUserTag entry{};
    int32_t fields[2] = {};
    EntryRead read = readText(stream, left, &entry.name);
    if (read == EntryRead::done) {
        if (*left < 8 || !RwByteStream_ReadI32(stream, fields, 2) || fields[0] < RP_USER_TAG_INT ||
            fields[0] > RP_USER_TAG_STRING) {
            read = EntryRead::stop;
        } else {
            *left -= 8;
            entry.type = fields[0];
            entry.count = fields[1];
            read = readData(stream, left, &entry);
        }
    }
    if (read == EntryRead::done)
        *out = entry;
    else
        clearEntry(&entry);
    return read;
}

RwByteStream* outOfMemory() {
    RwFault_Report(0, RW_ERR_NO_MEMORY, "User tag");
    return nullptr;
}

// Missing, short or malformed data still returns the stream and keeps the entries read so far;
// only running out of memory returns null. The old tags are dropped first, even when nothing
// replaces them.
RwByteStream* readBlock(RwByteStream* stream, int32_t length, void* object, int32_t offset,
                        int32_t) {
    RpUserTagBlock* block = blockAt(object, offset);
    clearBlock(block);
    uint32_t left = length > 0 ? uint32_t(length) : 0;
    int32_t stored = 0;
    if (left < 4 || !RwByteStream_ReadI32(stream, &stored, 1) || stored <= 0) return stream;
    left -= 4;
    // Entries that cannot fit the sub-chunk would only be short reads.
    const int32_t count = int32_t(std::min<uint32_t>(uint32_t(stored), left / kStoredEntryBytes));
    // With 30 bytes left, a stored count of 5 becomes 30 / 12 = 2. Fewer than 12 bytes give 0, and
    // the block stays empty.
    if (count == 0) return stream;
    block->tags =
        static_cast<RpUserTag*>(RwKernel_Calloc(size_t(count), sizeof(RpUserTag), kTagHint));
    if (!block->tags) return outOfMemory();
    block->tagCount = count;
    for (int32_t i = 0; i < count; ++i) {
        const EntryRead read = readTagEntry(stream, &left, &block->tags[i]);
        if (read == EntryRead::outOfMemory) return outOfMemory();
        // After a stop the start of the next entry is unknown, so the remaining ones stay zeroed
        // and therefore free.
        if (read == EntryRead::stop) break;
    }
    return stream;
}

void* countOpen(void* instance, int32_t, int32_t) {
    ++gOpenInstances;
    return instance;
}

void* countClose(void* instance, int32_t, int32_t) {
    --gOpenInstances;
    return instance;
}

using RegisterFn = int32_t (*)(int32_t, uint32_t, RwExtCtorFn, RwExtCtorFn, RwExtCopyFn);
using StreamFn = int32_t (*)(uint32_t, RwExtStreamFn, RwExtStreamFn, RwExtSizeFn);

// The block is registered before its stream callbacks, which refer to it by owner id. Callbacks
// receive the offset as an argument, so kinds without public calls here need not have theirs
// stored.
int32_t attachTo(RegisterFn registerFn, StreamFn streamFn) {
    const int32_t offset = registerFn(sizeof(RpUserTagBlock), RP_OWNER_USER_TAG, constructBlock,
                                      destructBlock, copyBlock);
    if (offset < 0 || streamFn(RP_OWNER_USER_TAG, readBlock, writeBlock, blockStreamSize) < 0)
        return -1;
    return offset;
}

// Gives textures a function of the StreamFn shape, so that attachTo can treat them like the other
// kinds.
int32_t setTextureStream(uint32_t ownerId, RwExtStreamFn read, RwExtStreamFn write,
                         RwExtSizeFn size) {
    return RwExtensionTable_SetStream(RwTex_ExtensionTable(), ownerId, read, write, size);
}

}  // namespace

int RpUserTag_Attach() {
    if (RwKernel_RegisterExtension(0, RP_OWNER_USER_TAG, countOpen, countClose) < 0) return 0;
    if (attachTo(RpGeomData_RegisterExtension, RpGeomData_SetStreamCallbacks) < 0 ||
        attachTo(RpWorldSector_RegisterExtension, RpWorldSector_SetStreamCallbacks) < 0)
        return 0;
    gTagXformOffset = attachTo(RwXform_RegisterExtension, RwXform_SetExtensionStream);
    if (gTagXformOffset < 0 ||
        attachTo(RwCamera_RegisterExtension, RwCamera_SetExtensionStream) < 0 ||
        attachTo(RpLight_RegisterExtension, RpLight_SetStreamCallbacks) < 0)
        return 0;
    gTagMaterialOffset = attachTo(RpSurfaceMat_RegisterExtension, RpSurfaceMat_SetStreamCallbacks);
    return gTagMaterialOffset >= 0 && attachTo(RwTex_RegisterExtension, setTextureStream) >= 0;
}

// With entries used, free, used, the new one takes index 1; with all three used, the array grows
// to four and the index is 3. Growing moves the entries, so pointers obtained earlier from
// RpUserTag_GetOnXform or RpUserTag_GetOnSurfaceMat go stale, while indexes remain good.
int32_t RpUserTag_AddToBlock(RpUserTagBlock* block, const char* name, int32_t type, int32_t count) {
    int32_t index = 0;
    while (index < block->tagCount && block->tags[index].data) ++index;
    if (index == block->tagCount) {
        auto* grown = static_cast<RpUserTag*>(
            RwKernel_Calloc(size_t(block->tagCount) + 1, sizeof(RpUserTag), kTagHint));
        if (!grown) return -1;
        // The shallow copy passes names and data to the new array, so the old one is freed without
        // clearing its entries.
        std::copy(block->tags, block->tags + block->tagCount, grown);
        if (block->tags) RwKernel_Free(block->tags);
        block->tags = grown;
        ++block->tagCount;
    }
    RpUserTag* entry = &block->tags[index];
    clearEntry(entry);
    // A negative count gets no data and ends in -1. Type and count stay zero until the name has
    // been copied, so a failure there only has the fresh array to free.
    entry->data = count >= 0 ? allocateData(type, count) : nullptr;
    if (!entry->data) return -1;
    if (name && !(entry->name = copyText(name))) {
        clearEntry(entry);
        return -1;
    }
    entry->type = type;
    entry->count = count;
    return index;
}

int32_t RpUserTag_AddOnXform(RwXform* frame, const char* name, int32_t type, int32_t count) {
    return RpUserTag_AddToBlock(blockAt(frame, gTagXformOffset), name, type, count);
}

int32_t RpUserTag_AddOnSurfaceMat(RpSurfaceMat* material, const char* name, int32_t type,
                                  int32_t count) {
    return RpUserTag_AddToBlock(blockAt(material, gTagMaterialOffset), name, type, count);
}

int32_t RpUserTag_CountOnXform(const RwXform* frame) {
    return countUsed(blockAt(frame, gTagXformOffset));
}

int32_t RpUserTag_CountOnSurfaceMat(const RpSurfaceMat* material) {
    return countUsed(blockAt(material, gTagMaterialOffset));
}

// The pointer leads into the block's own array. Check the entry's data before use, since free
// entries are returned too.
RpUserTag* RpUserTag_GetOnXform(RwXform* frame, int32_t i) {
    return entryAt(blockAt(frame, gTagXformOffset), i);
}

RpUserTag* RpUserTag_GetOnSurfaceMat(RpSurfaceMat* material, int32_t i) {
    return entryAt(blockAt(material, gTagMaterialOffset), i);
}

const char* RpUserTag_GetName(const RpUserTag* entry) { return entry->name; }

int32_t RpUserTag_GetCount(const RpUserTag* entry) { return entry->count; }

const char* RpUserTag_GetString(const RpUserTag* entry, int32_t i) { return stringsOf(entry)[i]; }

// The old string is freed first, so a pointer to it from RpUserTag_GetString goes stale here. If
// the copy runs out of memory the element is left null, which clearing and saving both accept.
void RpUserTag_SetString(RpUserTag* entry, int32_t i, const char* text) {
    char*& element = stringsOf(entry)[i];
    if (element) RwKernel_Free(element);
    element = text ? copyText(text) : nullptr;
}
