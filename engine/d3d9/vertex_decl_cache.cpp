// The vertex-declaration cache: one declaration per distinct element list,
// shared by reference counts. An entry keeps its elements after its
// declaration went away, so the same elements make it again.

#include <cstring>

#include "engine/core/kernel.h"
#include "engine/d3d9/device_cache.h"
#include "engine/d3d9/device_state.h"

using namespace d3d9;

namespace {

constexpr uint32_t kArrayHint = 0x1040411;
constexpr uint32_t kElementsHint = 0x40411;
constexpr uint32_t kGrowth = 16;
// Elements a declaration may hold, end marker included.
constexpr uint32_t kMaxElements = MAXD3DDECLLENGTH + 1;

struct DeclEntry {
    IDirect3DVertexDeclaration9* declaration;  // null once released to 0
    uint32_t count;
    D3DVERTEXELEMENT9* elements;
};

struct Decls {
    DeclEntry* entries;
    uint32_t count;
    uint32_t capacity;
};

Decls gDecls = {};

// Elements up to and including the end marker; 0 when there is none.
uint32_t countElements(const D3DVERTEXELEMENT9* elements) {
    for (uint32_t i = 0; i < kMaxElements; ++i)
        if (elements[i].Type == D3DDECLTYPE_UNUSED) return i + 1;
    return 0;
}

DeclEntry* findDecl(const D3DVERTEXELEMENT9* elements, uint32_t count) {
    for (uint32_t i = 0; i < gDecls.count; ++i) {
        DeclEntry& entry = gDecls.entries[i];
        if (entry.count == count &&
            std::memcmp(entry.elements, elements, count * sizeof *elements) == 0)
            return &entry;
    }
    return nullptr;
}

bool reserveDecl() {
    if (gDecls.count < gDecls.capacity) return true;
    const uint32_t capacity = gDecls.capacity + kGrowth;
    void* grown = RwKernel_Realloc(gDecls.entries, sizeof(DeclEntry) * capacity, kArrayHint);
    if (!grown) return false;
    gDecls.entries = static_cast<DeclEntry*>(grown);
    gDecls.capacity = capacity;
    return true;
}

// A new entry for a declaration just made; false when there is no room for it.
bool append(IDirect3DVertexDeclaration9* declaration, const D3DVERTEXELEMENT9* elements,
            uint32_t count) {
    if (!reserveDecl()) return false;
    auto* copy =
        static_cast<D3DVERTEXELEMENT9*>(RwKernel_Malloc(count * sizeof *elements, kElementsHint));
    if (!copy) return false;
    std::memcpy(copy, elements, count * sizeof *elements);
    gDecls.entries[gDecls.count++] = {declaration, count, copy};
    return true;
}

}  // namespace

int RwDxDevice_GetVertexDecl(const D3DVERTEXELEMENT9* elements,
                             IDirect3DVertexDeclaration9** declaration) {
    *declaration = nullptr;
    const uint32_t count = countElements(elements);
    if (count == 0) return 0;
    if (DeclEntry* entry = findDecl(elements, count)) {
        if (entry->declaration)
            entry->declaration->AddRef();
        else if (FAILED(RwDx.device->CreateVertexDeclaration(entry->elements, &entry->declaration)))
            entry->declaration = nullptr;
        *declaration = entry->declaration;
        return *declaration != nullptr;
    }
    IDirect3DVertexDeclaration9* made = nullptr;
    if (FAILED(RwDx.device->CreateVertexDeclaration(elements, &made)) || !made) return 0;
    if (!append(made, elements, count)) {
        made->Release();
        return 0;
    }
    *declaration = made;
    return 1;
}

void RwDxDevice_ReleaseVertexDecl(IDirect3DVertexDeclaration9* declaration) {
    if (!declaration) return;
    const uint32_t remaining = declaration->Release();
    if (remaining != 0) return;
    for (uint32_t i = 0; i < gDecls.count; ++i)
        if (gDecls.entries[i].declaration == declaration) gDecls.entries[i].declaration = nullptr;
}

void RwDxDevice_FreeVertexDecls() {
    for (uint32_t i = 0; i < gDecls.count; ++i) {
        DeclEntry& entry = gDecls.entries[i];
        if (entry.declaration)
            while (entry.declaration->Release() > 0) {
            }
        RwKernel_Free(entry.elements);
    }
    if (gDecls.entries) RwKernel_Free(gDecls.entries);
    gDecls = {};
}
