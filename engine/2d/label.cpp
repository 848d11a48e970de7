// Labels: text in a typeface, coloured by the label's own paint and colour
// transform (the inherited transform does not reach text).

#include <cstring>

#include "engine/2d/kit.h"
#include "engine/2d/node.h"
#include "engine/2d/paint.h"
#include "engine/2d/typeface.h"
#include "engine/core/chunk.h"
#include "engine/core/fault.h"
#include "engine/core/kernel.h"
#include "engine/core/little_endian.h"
#include "engine/core/stream.h"

namespace {

constexpr uint32_t kTextHint = RW_HINT_OBJECT | 0x1A7;
constexpr uint32_t kOwner = 0x190;

// Without a typeface the text counts as 8-bit.
bool is16Bit(const Rt2dNode* label) {
    const Rt2dTypeface* typeface = Rt2dLabel_GetTypeface(label);
    return typeface && Rt2dTypeface_Is16Bit(typeface);
}

// Bytes before the terminator: up to the first zero unit of the width.
uint32_t textBytes(const uint8_t* text, bool wide) {
    // A wide unit may hold one zero byte, so both bytes are tested together: 41 00 42 00 00 00
    // gives 4, where strlen would stop at 1.
    if (!wide) return uint32_t(std::strlen(reinterpret_cast<const char*>(text)));
    uint32_t n = 0;
    while (text[n] != 0 || text[n + 1] != 0) n += 2;
    return n;
}

// Copies size bytes and a two-byte terminator, reusing the buffer when it is big enough.
bool storeText(Rt2dNode* node, const uint8_t* text, uint32_t size) {
    Rt2dLabelData& label = node->label;
    // textSize is the capacity, not the length of the current text: after five bytes and then two
    // it still says 5, and a later text of four reuses the buffer.
    if (!label.text || size > label.textSize) {
        auto* grown = static_cast<uint8_t*>(RwKernel_Malloc(size_t{size} + 2, kTextHint));
        if (!grown) return false;
        // The old text is freed only once its replacement exists, so a failed allocation leaves
        // the label as it was.
        RwKernel_Free(label.text);
        label.text = grown;
        label.textSize = size;
    }
    std::memcpy(label.text, text, size);
    label.text[size] = 0;
    label.text[size + 1] = 0;
    return true;
}

// A zero-filled buffer of n bytes from the stream with room for a 16-bit
// terminator after them; null when the bytes are not there.
uint8_t* readTerminated(RwByteStream* stream, uint32_t n) {
    // Checked before the allocation, so a corrupt length cannot ask for a huge buffer. n includes
    // the terminator byte and must be at least 1, since the byte at n - 1 is overwritten with
    // zero.
    if (!RwByteStream_CanDeliver(stream, n)) return nullptr;
    auto* buffer = static_cast<uint8_t*>(RwKernel_Calloc(size_t{n} + 3, 1, kTextHint));
    if (!buffer) return nullptr;
    if (RwByteStream_Read(stream, buffer, n) != n) {
        RwKernel_Free(buffer);
        return nullptr;
    }
    buffer[n - 1] = 0;
    return buffer;
}

}  // namespace

Rt2dTypeface* Rt2dLabel_GetTypeface(const Rt2dNode* label) {
    return label->label.typeface ? label->label.typeface->typeface : nullptr;
}

const void* Rt2dLabel_GetText(const Rt2dNode* label) { return label->label.text; }

// The text must be terminated in the unit width of the label's current typeface. Null means that
// memory ran out and the old text remains.
Rt2dNode* Rt2dLabel_SetText(Rt2dNode* label, const void* text) {
    const auto* bytes = static_cast<const uint8_t*>(text);
    return storeText(label, bytes, textBytes(bytes, is16Bit(label))) ? label : nullptr;
}

Rt2dNode* Rt2dLabel_Read(Rt2dNode* node, RwByteStream* stream) {
    uint8_t head[8];
    if (RwByteStream_Read(stream, head, sizeof head) != sizeof head) return nullptr;
    const uint32_t n = RwLE_GetU32(head);
    // The reads below ask for n + 1 bytes, which would wrap to 0 for this value.
    if (n == UINT32_MAX) return nullptr;
    const float height = RwLE_GetF32(head + 4);
    uint8_t* text = readTerminated(stream, n + 1);
    if (!text) return nullptr;
    uint32_t m;
    uint8_t* name = nullptr;
    bool ok = RwByteStream_ReadU32(stream, &m, 1) && m != UINT32_MAX;
    // A name of length 0 has no bytes in the stream at all, whereas an empty text still carries
    // its terminator byte.
    if (ok && m > 0) ok = (name = readTerminated(stream, m + 1)) != nullptr;
    Rt2dLabelData& label = node->label;
    node->flags &= ~RT2D_NODE_KIND_BIT;
    if (ok) ok = (label.paint = Rt2dPaint_Create()) != nullptr;
    label.height = 1.0f;
    if (ok) {
        label.typeface = name ? Rt2dTypeface_Find(reinterpret_cast<const char*>(name)) : nullptr;
        // A missing typeface does not fail the read: the fault is raised, the flag makes
        // Rt2dLabel_Render skip the node, and reading goes on so that the stream stays in step.
        if (!label.typeface) {
            const RwFault fault = {kOwner, 0};
            RwFault_Raise(&fault);
            node->flags |= RT2D_NODE_NO_TYPEFACE;
        }
        // The typeface has to be settled first, because it decides whether the text is measured in
        // 8-bit or 16-bit units.
        ok = storeText(node, text, textBytes(text, is16Bit(node))) &&
             RwByteStream_FindChunk(stream, RT2D_CHUNK_PAINT, nullptr, nullptr) &&
             Rt2dPaint_Read(label.paint, stream);
    }
    RwKernel_Free(text);
    RwKernel_Free(name);
    // Paint and text already stored stay in the node on failure; Rt2dLabel_Destroy gives them back
    // when the owning group is destroyed.
    if (!ok) return nullptr;
    label.height = height;
    return node;
}

Rt2dNode* Rt2dLabel_Render(Rt2dNode* node) {
    // Leaves before the push, so no pop is owed, and a pending changed flag survives until the
    // label is drawn.
    if (!(node->flags & RT2D_NODE_VISIBLE) || (node->flags & RT2D_NODE_NO_TYPEFACE)) return node;
    Rt2dNode_PushLevel(node);
    Rt2dLabelData& label = node->label;
    Rt2dPaint* paint = label.paint;
    const RwColourF saved[4] = {paint->edgeA.colour, paint->edgeA.colourChange, paint->edgeB.colour,
                                paint->edgeB.colourChange};
    // The transform is written into the label's paint for this one draw. Without the restore below
    // it would build up: a multiplier of 0.5 would give 0.5, then 0.25, then 0.125 of the colour
    // on successive renders.
    Rt2dPaint_TransformColours(paint, saved, &node->multiplier, &node->offset);
    RwVec2 pen = {0.0f, 0.0f};
    Rt2dTypeface_Render(Rt2dLabel_GetTypeface(node), label.text, label.height, &pen, paint);
    paint->edgeA.colour = saved[0];
    paint->edgeA.colourChange = saved[1];
    paint->edgeB.colour = saved[2];
    paint->edgeB.colourChange = saved[3];
    // The packed bytes derive from the first colour, so they are rebuilt along with it.
    paint->packed = Rt2dPaint_ToBytes(saved[0]);
    Rt2dKit_PopMatrix();
    return node;
}

void Rt2dLabel_Destroy(Rt2dNode* node) {
    Rt2dLabelData& label = node->label;
    RwKernel_Free(label.text);
    // The paint is null when a read failed before creating it.
    if (label.paint) Rt2dPaint_Release(label.paint);
    // Clearing the data leaves no stale pointers, so a repeated destroy finds neither text nor
    // paint.
    label = Rt2dLabelData{};
}
