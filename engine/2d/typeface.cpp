/*
 * Keeps typefaces and looks up their glyphs by character code. One module state holds the pools,
 * the cache of typefaces loaded by name, the texture set and the quad indices, so
 * Rt2dTypeface_OpenModule must succeed before the rest is used. A typeface is built by
 * Rt2dTypeface_Create, one Rt2dTypeface_AddGlyph per glyph and a closing
 * Rt2dTypeface_FinishGlyphs, which makes the table for codes from 128 up. Text is then read code
 * by code through Rt2dTypeface_NextChar and Rt2dTypeface_GetGlyph.
 */
#include "engine/2d/typeface.h"

#include <cstring>

#include "engine/2d/outline.h"
#include "engine/core/grow_array.h"
#include "engine/core/image/texture.h"
#include "engine/core/image/texture_set.h"
#include "engine/core/kernel.h"
#include "engine/core/memory.h"

namespace {

constexpr uint32_t kTypefaceHint = RW_HINT_GLOBAL | 0x199;
constexpr uint32_t kKitHint = RW_HINT_GLOBAL | 0x190;
constexpr uint32_t kGlyphHint = RW_HINT_OBJECT | 0x199;
constexpr int32_t kPathBytes = 81;
constexpr int32_t kMaxGlyphs = 32767;  // indices are 16-bit

struct TypefaceModule {
    RwBlockPool* typefaces;
    RwBlockPool* entries;
    char* path;
    Rt2dTypefaceEntry* cache;
    RwTexSet* textures;
    // Shared by all typefaces, so only one can be gathering glyphs at a time: entry i must belong
    // to glyph i of the typeface being built.
    RwGrowArray* codes;  // by glyph index, for the high table
    uint16_t quadIndices[RT2D_QUADS_PER_BATCH * 6];
};
TypefaceModule gModule{};

char* copyText(const char* text, uint32_t hint) {
    const size_t n = std::strlen(text) + 1;
    char* copy = static_cast<char*>(RwKernel_Malloc(n, hint));
    if (copy) std::memcpy(copy, text, n);
    return copy;
}

// An entry owns both its name and its typeface. It is not unlinked here, so the caller must have
// read its next pointer first.
void destroyEntry(Rt2dTypefaceEntry* entry) {
    RwKernel_Free(entry->name);
    Rt2dTypeface_Destroy(entry->typeface);
    RwKernel_PoolFree(gModule.entries, entry);
}

}  // namespace

int Rt2dTypeface_OpenModule() {
    TypefaceModule& m = gModule;
    m.typefaces = RwBlockPool_Create(sizeof(Rt2dTypeface), 8, alignof(Rt2dTypeface), kTypefaceHint);
    m.entries =
        RwBlockPool_Create(sizeof(Rt2dTypefaceEntry), 16, alignof(Rt2dTypefaceEntry), kKitHint);
    m.path = static_cast<char*>(RwKernel_Calloc(kPathBytes, 1, kKitHint));
    m.textures = RwTexSet_Create();
    m.codes = RwGrowArray_Create(sizeof(int32_t), kKitHint);
    // Everything is created before the one check; closing copes with whichever members are still
    // null.
    if (!m.typefaces || !m.entries || !m.path || !m.textures || !m.codes) {
        Rt2dTypeface_CloseModule();
        return 0;
    }
    std::strcpy(m.path, "fonts\\");
    for (int32_t q = 0; q < RT2D_QUADS_PER_BATCH; ++q) {
        const uint16_t b = uint16_t(4 * q);
        // Two triangles per quad sharing the diagonal from b to b + 3: quad 1 gets 4, 6, 7 and 4,
        // 7, 5. The corners therefore go round in the order b, b + 2, b + 3, b + 1.
        const uint16_t quad[6] = {b, uint16_t(b + 2), uint16_t(b + 3),
                                  b, uint16_t(b + 3), uint16_t(b + 1)};
        std::memcpy(&m.quadIndices[6 * q], quad, sizeof quad);
    }
    return 1;
}

void Rt2dTypeface_CloseModule() {
    TypefaceModule& m = gModule;
    // The cache goes first, because its entries and typefaces return their blocks to the pools
    // destroyed below. Typefaces made outside the cache must be destroyed before this call for the
    // same reason.
    while (m.cache) {
        Rt2dTypefaceEntry* next = m.cache->next;
        destroyEntry(m.cache);
        m.cache = next;
    }
    if (m.textures) RwTexSet_Destroy(m.textures);
    if (m.typefaces) RwBlockPool_Destroy(m.typefaces);
    if (m.entries) RwBlockPool_Destroy(m.entries);
    if (m.codes) RwGrowArray_Destroy(m.codes);
    RwKernel_Free(m.path);
    // Cleared so that no pointer to freed memory stays and the module can be opened again.
    m = TypefaceModule{};
}

const char* Rt2dTypeface_GetPath() { return gModule.path; }
RwTexSet* Rt2dTypeface_TextureSet() { return gModule.textures; }
const uint16_t* Rt2dTypeface_QuadIndices() { return gModule.quadIndices; }

Rt2dTypeface* Rt2dTypeface_Create() {
    auto* typeface =
        static_cast<Rt2dTypeface*>(RwKernel_PoolAlloc(gModule.typefaces, kTypefaceHint));
    if (!typeface) return nullptr;
    *typeface = Rt2dTypeface{};
    typeface->glyphs = RwGrowArray_Create(sizeof(Rt2dGlyph), kGlyphHint);
    if (!typeface->glyphs) {
        RwKernel_PoolFree(gModule.typefaces, typeface);
        return nullptr;
    }
    typeface->kind = RT2D_TYPEFACE_BITMAP;
    typeface->height = 1.0f;
    // All bytes 0xFF make every index -1, which Rt2dTypeface_GetGlyph takes as no glyph.
    std::memset(typeface->lowIndex, 0xFF, sizeof typeface->lowIndex);
    typeface->render = Rt2dTypeface_RenderBitmap;
    return typeface;
}

// Frees the glyph outlines before the array that holds them, then the high table, and releases the
// textures. A typeface from Rt2dTypeface_Find belongs to the cache, which would keep pointing at
// it, so callers must not destroy it here.
int Rt2dTypeface_Destroy(Rt2dTypeface* typeface) {
    if (!typeface) return 0;
    const auto* glyphs = static_cast<Rt2dGlyph*>(RwGrowArray_GetData(typeface->glyphs));
    for (uint32_t i = 0; i < RwGrowArray_GetCount(typeface->glyphs); ++i)
        if (glyphs[i].outline) Rt2dOutline_Destroy(glyphs[i].outline);
    RwGrowArray_Destroy(typeface->glyphs);
    RwKernel_Free(typeface->highIndex);
    for (RwTex* texture : typeface->textures)
        if (texture) RwTex_Release(texture);
    RwKernel_PoolFree(gModule.typefaces, typeface);
    return 1;
}

Rt2dGlyph* Rt2dTypeface_AddGlyph(Rt2dTypeface* typeface, int32_t code) {
    if (code < 0 || code > 0xFFFF || typeface->glyphCount >= kMaxGlyphs) return nullptr;
    auto* slot = static_cast<int32_t*>(RwGrowArray_Append(gModule.codes, kKitHint));
    if (!slot) return nullptr;
    auto* glyph = static_cast<Rt2dGlyph*>(RwGrowArray_Append(typeface->glyphs, kGlyphHint));
    if (!glyph) {
        // Takes the code back out, or the codes would run one ahead of the glyphs.
        RwGrowArray_Shrink(gModule.codes, 1);
        return nullptr;
    }
    *glyph = Rt2dGlyph{};
    *slot = code;
    const int16_t index = int16_t(typeface->glyphCount++);
    // Low codes are findable at once, and a repeated code leads to the later glyph. A single code
    // from 128 up switches the whole typeface to two-byte text and is not found until
    // Rt2dTypeface_FinishGlyphs.
    if (code < 128)
        typeface->lowIndex[code] = index;
    else
        typeface->flags |= RT2D_TYPEFACE_16BIT;
    return glyph;
}

bool Rt2dTypeface_FinishGlyphs(Rt2dTypeface* typeface) {
    const auto* codes = static_cast<const int32_t*>(RwGrowArray_GetData(gModule.codes));
    const int32_t n = int32_t(RwGrowArray_GetCount(gModule.codes));
    // Start values outside the range of codes, so high stays -1 when no code needs the high table.
    int32_t low = 0x10000, high = -1;
    for (int32_t i = 0; i < n; ++i)
        if (codes[i] >= 128) {
            if (codes[i] < low) low = codes[i];
            if (codes[i] > high) high = codes[i];
        }
    bool ok = true;
    if (high >= 0) {
        // The table spans lowest to highest code, gaps included: glyphs with codes 65, 945 and 948
        // give highFirst 945, size 4 and indices 1, -1, -1, 2.
        const int32_t size = high - low + 1;
        typeface->highIndex = static_cast<int16_t*>(RwKernel_Malloc(size_t(size) * 2, kGlyphHint));
        ok = typeface->highIndex != nullptr;
        if (ok) {
            std::memset(typeface->highIndex, 0xFF, size_t(size) * 2);
            typeface->highFirst = low;
            typeface->highSize = size;
            for (int32_t i = 0; i < n; ++i)
                if (codes[i] >= 128) typeface->highIndex[codes[i] - low] = int16_t(i);
        }
    }
    // Emptied on failure too, so that the next typeface's codes start at index 0 again.
    RwGrowArray_Clear(gModule.codes);
    return ok;
}

const Rt2dGlyph* Rt2dTypeface_GetGlyph(const Rt2dTypeface* typeface, int32_t code) {
    int32_t index = -1;
    if (code >= 0 && code < 128) {
        index = typeface->lowIndex[code];
    } else if (code >= 128) {
        // Without a high table highSize is 0 and no code passes the range test.
        const int32_t at = code - typeface->highFirst;
        if (at >= 0 && at < typeface->highSize) index = typeface->highIndex[at];
    }
    if (index < 0) return nullptr;
    return static_cast<const Rt2dGlyph*>(RwGrowArray_GetAt(typeface->glyphs, uint32_t(index)));
}

int32_t Rt2dTypeface_NextChar(const Rt2dTypeface* typeface, const uint8_t** text) {
    const uint8_t* p = *text;
    if (typeface->flags & RT2D_TYPEFACE_16BIT) {
        // Two bytes, low one first, read singly so the text needs no alignment: B1 03 gives 945.
        // At the terminating 0 the pointer stays put, so further calls return 0 again.
        const int32_t unit = p[0] | p[1] << 8;
        if (unit) *text = p + 2;
        return unit;
    }
    if (p[0]) *text = p + 1;
    return p[0];
}

Rt2dTypefaceEntry* Rt2dTypeface_Find(const char* name) {
    for (Rt2dTypefaceEntry* entry = gModule.cache; entry; entry = entry->next)
        if (std::strcmp(entry->name, name) == 0) return entry;
    // The load puts the bitmap search path back itself.
    Rt2dTypeface* typeface = Rt2dTypeface_Load(name);
    // A failed load leaves nothing in the cache, so the next call with this name tries again.
    if (!typeface) return nullptr;
    auto* entry = static_cast<Rt2dTypefaceEntry*>(RwKernel_PoolAlloc(gModule.entries, kKitHint));
    char* copy = entry ? copyText(name, kKitHint) : nullptr;
    // A null copy covers both a missing entry and a failed copy of the name; the loaded typeface
    // is not cached yet and has to be destroyed here.
    if (!copy) {
        if (entry) RwKernel_PoolFree(gModule.entries, entry);
        Rt2dTypeface_Destroy(typeface);
        return nullptr;
    }
    *entry = Rt2dTypefaceEntry{copy, typeface, gModule.cache};
    gModule.cache = entry;
    return entry;
}

int Rt2dTypeface_Is16Bit(const Rt2dTypeface* typeface) {
    return (typeface->flags & RT2D_TYPEFACE_16BIT) ? 1 : 0;
}

float Rt2dTypeface_TextWidth(const Rt2dTypeface* typeface, const void* text, float scale) {
    float width = 0.0f;
    const auto* p = static_cast<const uint8_t*>(text);
    // Spacing is added after each glyph, the last included, and codes without a glyph add nothing.
    // Advances 0.5 and 0.6 with spacing 0.1 at scale 10 give 6 + 7 = 13.
    while (const int32_t code = Rt2dTypeface_NextChar(typeface, &p))
        if (const Rt2dGlyph* glyph = Rt2dTypeface_GetGlyph(typeface, code))
            width += (glyph->advance + typeface->spacing) * scale;
    return width;
}

Rt2dTypeface* Rt2dTypeface_Render(Rt2dTypeface* typeface, const void* text, float height,
                                  RwVec2* pen, Rt2dPaint* paint) {
    // Goes through the typeface's own function, which Rt2dTypeface_Create sets to the bitmap one.
    return typeface->render(typeface, text, height, pen, paint);
}
