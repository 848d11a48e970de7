/*
 * Saves, loads and measures the standard emitter properties in a fixed order: standard block,
 * colour and UV ramps, emitter matrix, size and rotation, then the batch link. A property the
 * emitter lacks is skipped without leaving a mark in the stream, so the reader depends on an
 * emitter that already has the same properties as the one written. Writer, reader and size
 * callback each walk the same set of properties and must be changed together. The first failed
 * transfer ends the walk and returns null.
 */
#include "engine/core/chunk.h"
#include "engine/core/image/texture.h"
#include "engine/core/image/texture_stream.h"
#include "engine/core/matrix_stream.h"
#include "engine/core/stream.h"
#include "engine/plugins/particle_std.h"
#include "engine/plugins/particle_system_state.h"

namespace {

// Size of the standard block without its texture: 39 four-byte values, counting the colour twice,
// the texture flag and the spin. A field added to writeStandard must be added here too.
constexpr uint32_t kStandardBytes = 156;
constexpr uint32_t kMatrixChunkBytes = 2 * RW_CHUNK_HEADER_BYTES + RW_MATRIX_STRUCT_BYTES;
constexpr uint32_t kLinkBytes = 20;

// Properties written byte for byte, in stream order after property 1.
struct RawProperty {
    int32_t id;
    uint32_t words;
};
// The two lists are separate because the emitter matrix sits between them in the stream. Sizes are
// in four-byte words, so 16 words take 64 bytes.
constexpr RawProperty kBefore[] = {{rpEMITTERCOLOUR, 16}, {rpEMITTERUVRECT, 16}};
constexpr RawProperty kAfter[] = {{rpEMITTERSIZE, 8}, {rpEMITTERROTATION, 4}};

RwByteStream* writeStandard(RwByteStream* s, const RpEmitter* emitter, const RpStdEmitterProps* p) {
    const int32_t ints[2] = {p->seed, p->maxParticles};
    const int32_t counts[2] = {p->emitCount, p->emitCountVar};
    const float periods[2] = {p->period, p->periodVar};
    const float motion[4] = {p->speed, p->speedVar, p->life, p->lifeVar};
    const RwColour32 c = p->colour;
    const uint8_t colourBytes[4] = {c.red, c.green, c.blue, c.alpha};
    // The colour goes out twice, as four bytes and as a word with red on top: red 255, green 128,
    // blue 0, alpha 255 gives 0xFF8000FF. The shifts fix the layout whatever the host's byte
    // order.
    const uint32_t colourWord =
        uint32_t(c.red) << 24 | uint32_t(c.green) << 16 | uint32_t(c.blue) << 8 | c.alpha;
    const int32_t hasTexture = emitter->texture ? 1 : 0;
    // Each vector is passed as the address of its x with a count of 3, which relies on x, y and z
    // being adjacent floats. The || chain stops at the first failed write.
    if (!RwByteStream_WriteI32(s, ints, 2) || !RwByteStream_WriteF32(s, &p->force.x, 3) ||
        !RwByteStream_WriteF32(s, &p->emitCentre.x, 3) ||
        !RwByteStream_WriteF32(s, &p->emitExtent.x, 3) || !RwByteStream_WriteF32(s, periods, 2) ||
        !RwByteStream_WriteI32(s, counts, 2) || !RwByteStream_WriteF32(s, motion, 4) ||
        !RwByteStream_WriteF32(s, &p->direction.x, 3) ||
        !RwByteStream_WriteF32(s, &p->directionVar.x, 3) || !RwByteStream_WriteF32(s, p->size, 2) ||
        !RwByteStream_Write(s, colourBytes, 4) || !RwByteStream_WriteU32(s, &colourWord, 1) ||
        !RwByteStream_WriteF32(s, p->uvRect, 4) || !RwByteStream_WriteF32(s, p->uvExtra, 4) ||
        !RwByteStream_WriteI32(s, &hasTexture, 1))
        return nullptr;
    // The texture chunk lies between the flag that announces it and the spin, so the reader must
    // consume it before it can reach the spin.
    if (hasTexture && !RwTex_Write(emitter->texture, s)) return nullptr;
    return RwByteStream_WriteF32(s, &p->spin, 1);
}

// Vectors, sizes and UV values are read straight into the property, the rest through locals. On
// failure the property may therefore be partly overwritten, and the caller gets null.
RwByteStream* readStandard(RwByteStream* s, RpEmitter* emitter, RpStdEmitterProps* p) {
    int32_t ints[2], counts[2], hasTexture = 0;
    float periods[2], motion[4];
    uint8_t colourBytes[4];
    uint32_t colourWord = 0;
    if (!RwByteStream_ReadI32(s, ints, 2) || !RwByteStream_ReadF32(s, &p->force.x, 3) ||
        !RwByteStream_ReadF32(s, &p->emitCentre.x, 3) ||
        !RwByteStream_ReadF32(s, &p->emitExtent.x, 3) || !RwByteStream_ReadF32(s, periods, 2) ||
        !RwByteStream_ReadI32(s, counts, 2) || !RwByteStream_ReadF32(s, motion, 4) ||
        !RwByteStream_ReadF32(s, &p->direction.x, 3) ||
        !RwByteStream_ReadF32(s, &p->directionVar.x, 3) || !RwByteStream_ReadF32(s, p->size, 2) ||
        !RwByteStream_ReadExact(s, colourBytes, 4) || !RwByteStream_ReadU32(s, &colourWord, 1) ||
        !RwByteStream_ReadF32(s, p->uvRect, 4) || !RwByteStream_ReadF32(s, p->uvExtra, 4) ||
        !RwByteStream_ReadI32(s, &hasTexture, 1))
        return nullptr;
    // A negative particle limit rejects the stream before any of the values held in locals are
    // stored.
    if (ints[1] < 0) return nullptr;
    p->seed = ints[0];
    p->maxParticles = ints[1];
    p->period = periods[0];
    p->periodVar = periods[1];
    p->emitCount = counts[0];
    p->emitCountVar = counts[1];
    p->speed = motion[0];
    p->speedVar = motion[1];
    p->life = motion[2];
    p->lifeVar = motion[3];
    // The colour is rebuilt from the word alone; the four separate bytes are read only to move
    // past them.
    p->colour = RwColour32{uint8_t(colourWord >> 24), uint8_t(colourWord >> 16),
                           uint8_t(colourWord >> 8), uint8_t(colourWord)};
    // The clock is not part of the stream. Starting all three times at zero makes the first
    // emission due at the next update.
    p->time = p->lastEmit = p->nextEmit = 0.0f;
    if (hasTexture) {
        uint32_t length = 0;
        if (!RwByteStream_FindChunk(s, RW_CHUNK_TEXTURE, &length, nullptr)) return nullptr;
        // The emitter owns what it read (flag 0x200 is set by the reader).
        emitter->texture = RwTex_ReadChunk(s);
    }
    p->spin = 0.0f;
    // Streams before version 3 carry no spin. Reading one anyway would swallow the first four
    // bytes of the next property, so those emitters keep zero. The version must be in the shared
    // state before this runs.
    if (RpParticleSys_State().streamVersion >= 3 && !RwByteStream_ReadF32(s, &p->spin, 1))
        return nullptr;
    return s;
}

// The matrix goes out as a chunk of its own, followed by 52 plain bytes: four vectors of 12 and
// the apply word.
RwByteStream* writeEmitterMatrix(RwByteStream* s, const RpStdEmitterMatrix* m) {
    if (!RwXformMatrix_WriteChunk(&m->matrix, s) || !RwByteStream_WriteF32(s, &m->atDir.x, 3) ||
        !RwByteStream_WriteF32(s, &m->atDirVar.x, 3) || !RwByteStream_WriteF32(s, &m->upDir.x, 3) ||
        !RwByteStream_WriteF32(s, &m->upDirVar.x, 3) || !RwByteStream_WriteI32(s, &m->apply, 1))
        return nullptr;
    return s;
}

RwByteStream* readEmitterMatrix(RwByteStream* s, RpStdEmitterMatrix* m) {
    if (!RwByteStream_FindChunk(s, RW_CHUNK_MATRIX, nullptr, nullptr) ||
        !RwXformMatrix_ReadChunk(s, &m->matrix) || !RwByteStream_ReadF32(s, &m->atDir.x, 3) ||
        !RwByteStream_ReadF32(s, &m->atDirVar.x, 3) || !RwByteStream_ReadF32(s, &m->upDir.x, 3) ||
        !RwByteStream_ReadF32(s, &m->upDirVar.x, 3) || !RwByteStream_ReadI32(s, &m->apply, 1))
        return nullptr;
    return s;
}

RwByteStream* writeLink(RwByteStream* s, const RpEmitterBatchLink* link) {
    // Signed blend and alpha values pass through unsigned words and are cast back by readLink. The
    // link's options and written count are not stored.
    const uint32_t words[5] = {link->updateMask, link->emitMask, uint32_t(link->srcBlend),
                               uint32_t(link->destBlend), uint32_t(link->vertexAlpha)};
    return RwByteStream_WriteU32(s, words, 5);
}

RwByteStream* readLink(RwByteStream* s, RpEmitterBatchLink* link) {
    // Reading into a local array first leaves the link untouched when the stream ends early.
    uint32_t words[5];
    if (!RwByteStream_ReadU32(s, words, 5)) return nullptr;
    link->updateMask = words[0];
    link->emitMask = words[1];
    link->srcBlend = int32_t(words[2]);
    link->destBlend = int32_t(words[3]);
    link->vertexAlpha = int32_t(words[4]);
    return s;
}

template <typename Io>
bool eachRaw(const RawProperty (&list)[2], RpEmitter* emitter, Io io) {
    // Absent properties are passed over and do not count as failure; only a failed transfer
    // returns false. The parameter type fixes each list at two entries, so a longer list needs a
    // new signature.
    for (const RawProperty& r : list)
        if (auto* data = static_cast<float*>(RpEmitter_GetProp(emitter, r.id)))
            if (!io(data, r.words)) return false;
    return true;
}

}  // namespace

RpEmitter* RpStdEmitter_StreamWrite(RpDrawable*, RpEmitter* emitter, void* arg) {
    auto* s = static_cast<RwByteStream*>(arg);
    const auto raw = [s](float* data, uint32_t words) {
        return RwByteStream_WriteF32(s, data, words);
    };
    if (RpStdEmitterProps* p = RpEmitter_GetStandard(emitter))
        if (!writeStandard(s, emitter, p)) return nullptr;
    if (!eachRaw(kBefore, emitter, raw)) return nullptr;
    if (auto* m = static_cast<RpStdEmitterMatrix*>(RpEmitter_GetProp(emitter, rpEMITTERMATRIX)))
        if (!writeEmitterMatrix(s, m)) return nullptr;
    if (!eachRaw(kAfter, emitter, raw)) return nullptr;
    if (RpEmitterBatchLink* link = RpEmitter_GetBatchLink(emitter))
        if (!writeLink(s, link)) return nullptr;
    return emitter;
}

RpEmitter* RpStdEmitter_StreamRead(RpDrawable*, RpEmitter* emitter, void* arg) {
    auto* s = static_cast<RwByteStream*>(arg);
    const auto raw = [s](float* data, uint32_t words) {
        return RwByteStream_ReadF32(s, data, words);
    };
    if (RpStdEmitterProps* p = RpEmitter_GetStandard(emitter))
        if (!readStandard(s, emitter, p)) return nullptr;
    if (!eachRaw(kBefore, emitter, raw)) return nullptr;
    if (auto* m = static_cast<RpStdEmitterMatrix*>(RpEmitter_GetProp(emitter, rpEMITTERMATRIX)))
        if (!readEmitterMatrix(s, m)) return nullptr;
    if (!eachRaw(kAfter, emitter, raw)) return nullptr;
    if (RpEmitterBatchLink* link = RpEmitter_GetBatchLink(emitter))
        if (!readLink(s, link)) return nullptr;
    return emitter;
}

// Adds to the total the caller keeps behind arg instead of replacing it. Standard properties
// without a texture, a colour ramp and a batch link add 156 + 64 + 20 = 240 bytes.
RpEmitter* RpStdEmitter_StreamSize(RpDrawable*, RpEmitter* emitter, void* arg) {
    int32_t bytes = 0;
    if (RpEmitter_GetStandard(emitter)) {
        bytes += int32_t(kStandardBytes);
        if (emitter->texture)
            bytes += int32_t(RW_CHUNK_HEADER_BYTES + RwTex_GetStreamSize(emitter->texture));
    }
    for (const RawProperty& r : kBefore)
        if (RpEmitter_GetProp(emitter, r.id)) bytes += int32_t(4 * r.words);
    for (const RawProperty& r : kAfter)
        if (RpEmitter_GetProp(emitter, r.id)) bytes += int32_t(4 * r.words);
    if (RpEmitter_GetProp(emitter, rpEMITTERMATRIX)) bytes += int32_t(kMatrixChunkBytes + 52);
    if (RpEmitter_GetBatchLink(emitter)) bytes += int32_t(kLinkBytes);
    *static_cast<int32_t*>(arg) += bytes;
    return emitter;
}
