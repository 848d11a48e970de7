// The material style word: default, copy, and its 8-byte stream data.

#include "engine/core/stream.h"
#include "engine/world/material.h"
#include "framework/scene/fw_chunk_reader.h"
#include "framework/scene/fw_records.h"
#include "framework/scene/fw_registration.h"

namespace {

// Holds one 32-bit style word per material and orders two such words for callers that compare
// styles. The word lives in the material's extension block and is streamed as a version followed
// by the word itself. The block and its stream callbacks are registered by separate functions,
// each with its own result.
constexpr int32_t kMaterialStoredVersion = 1;
// Four bytes of version and four of style word, matching the two writes in WriteMaterial.
constexpr int32_t kMaterialStoredSize = 8;

void* ConstructMaterial(void* material, int32_t offset, int32_t) {
    FwRecordAt<FwMaterialStyle>(material, offset)->word = FW_DEFAULT_MATERIAL_STYLE;
    return material;
}

// The block is a plain value, so there is nothing to release.
void* DestructMaterial(void* material, int32_t, int32_t) { return material; }

void* CopyMaterial(void* dst, const void* src, int32_t offset, int32_t) {
    *FwRecordAt<FwMaterialStyle>(dst, offset) = *FwRecordAt<FwMaterialStyle>(src, offset);
    return dst;
}

// The stored word is taken whatever the version says.
RwByteStream* ReadMaterial(RwByteStream* stream, int32_t length, void* material, int32_t offset,
                           int32_t) {
    FwChunkReader in(stream, length);
    int32_t version = 0, word = 0;
    // Both values are read before the style is assigned, so data that is too short leaves the
    // material's word as it was.
    if (!in.I32(&version) || !in.I32(&word)) return nullptr;
    FwRecordAt<FwMaterialStyle>(material, offset)->word = static_cast<uint32_t>(word);
    return stream;
}

RwByteStream* WriteMaterial(RwByteStream* stream, int32_t, void* material, int32_t offset,
                            int32_t) {
    const int32_t word = static_cast<int32_t>(FwRecordAt<FwMaterialStyle>(material, offset)->word);
    return FwWriteI32(stream, kMaterialStoredVersion) && FwWriteI32(stream, word) ? stream
                                                                                  : nullptr;
}

int32_t MaterialStreamSize(const void*, int32_t, int32_t) { return kMaterialStoredSize; }

// Style fields in comparison order: cull, source and destination blend,
// alpha function, alpha reference, bits 25-26, bit 27. Bits 23-24 (depth
// test and write) and 28-31 take no part.
struct StyleField {
    uint32_t shift;
    // Applied after the shift, so it is aligned to bit 0.
    uint32_t mask;
};
constexpr StyleField kComparedFields[] = {{0, 0x7},   {3, 0xF},  {7, 0xF}, {11, 0xF},
                                          {15, 0xFF}, {25, 0x3}, {27, 0x1}};

}  // namespace

int32_t FwMaterialStyle_Register() {
    const int32_t offset = RpSurfaceMat_RegisterExtension(
        sizeof(FwMaterialStyle), FW_ID_MATERIAL, ConstructMaterial, DestructMaterial, CopyMaterial);
    // A failed registration leaves the stored offset at its former value, -1 at first.
    if (offset >= 0) gFwOffsets.material = offset;
    return offset;
}

int32_t FwMaterialStyle_RegisterStream() {
    return RpSurfaceMat_SetStreamCallbacks(FW_ID_MATERIAL, ReadMaterial, WriteMaterial,
                                           MaterialStreamSize);
}

int32_t CompareMaterialStyles(uint32_t a, uint32_t b) {
    for (const StyleField& field : kComparedFields) {
        // For a = 0x12 and b = 0x0A the low three bits are both 2, so the next field decides: 2
        // against 1 gives 1. Fields are at most 8 bits wide, so the subtraction cannot overflow.
        const int32_t fa = static_cast<int32_t>((a >> field.shift) & field.mask);
        const int32_t fb = static_cast<int32_t>((b >> field.shift) & field.mask);
        if (fa != fb) return fa - fb;
    }
    // Zero does not mean identical words: 0 and 0x800000 differ in bit 23 alone and compare as
    // equal.
    return 0;
}
