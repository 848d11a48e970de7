// The shader cache: last hit first, then a binary search of the sorted
// entries; misses are generated and inserted in order.

#include "engine/d3d9/vertex_shader_cache.h"

#include "engine/core/kernel.h"
#include "engine/d3d9/device_cache.h"
#include "engine/d3d9/device_state.h"
#include "platform/d3dx/shader_assembler.h"

using namespace d3d9;

namespace {

// UBYTE4N, SHORT2N, SHORT4N, USHORT2N, USHORT4N: vs_1_1 cannot read them.
constexpr uint32_t kNormalisedDeclTypes = 0x3E;
constexpr int32_t kNoHit = -1;

struct ShaderCache {
    RwDxShaderCacheEntry entries[RW_DX_SHADER_CACHE_SIZE];
    uint32_t count;
    int32_t lastHit;
    RwDxShaderTarget target;
};

ShaderCache gCache = {{}, 0, kNoHit, {}};
char gText[RW_DX_SHADER_TEXT_CAPACITY];

uint32_t stamp() { return RwEngine->renderFrameCounter; }

// The entry's index; else false with the index the key belongs at.
bool find(uint32_t key, uint32_t* index) {
    uint32_t lo = 0;
    uint32_t n = gCache.count;
    while (n > 0) {
        const uint32_t mid = lo + (n + 1) / 2 - 1;
        const uint32_t found = gCache.entries[mid].key;
        if (found == key) {
            *index = mid;
            return true;
        }
        if (key < found) {
            n = mid - lo;
        } else {
            n -= mid + 1 - lo;
            lo = mid + 1;
        }
    }
    *index = lo;
    return false;
}

void releaseShader(IDirect3DVertexShader9* shader) {
    if (shader) RwDxDevice_ReleaseObject(shader);
}

// Makes room: the first entry in key order with the oldest stamp goes.
void evictOldest() {
    uint32_t victim = 0;
    for (uint32_t i = 1; i < gCache.count; ++i)
        if (gCache.entries[i].stamp < gCache.entries[victim].stamp) victim = i;
    releaseShader(gCache.entries[victim].shader);
    for (uint32_t i = victim + 1; i < gCache.count; ++i) gCache.entries[i - 1] = gCache.entries[i];
    --gCache.count;
}

void insert(uint32_t key, IDirect3DVertexShader9* shader, const RwDxShaderInfo& info) {
    if (gCache.count == RW_DX_SHADER_CACHE_SIZE) evictOldest();
    uint32_t at = 0;
    find(key, &at);
    for (uint32_t i = gCache.count; i > at; --i) gCache.entries[i] = gCache.entries[i - 1];
    gCache.entries[at] = {key, stamp(), shader, info};
    ++gCache.count;
    gCache.lastHit = int32_t(at);
}

// The shader, or null. *keep is false when a failure may pass (memory, a lost
// device); a program the assembler or the device refuses stays refused.
IDirect3DVertexShader9* generate(RwDxShaderKey key, RwDxShaderInfo* info, bool* keep) {
    *keep = true;
    const uint32_t length =
        RwDxShaderText_Generate(key, gCache.target, info, gText, RW_DX_SHADER_TEXT_CAPACITY);
    if (length == 0) return nullptr;
    d3dx::ID3DXBuffer* program = nullptr;
    const HRESULT assembled = d3dx::D3DXAssembleShader(
        gText, length, nullptr, nullptr, d3dx::D3DXSHADER_SKIPOPTIMIZATION, &program, nullptr);
    if (FAILED(assembled)) {
        *keep = assembled == d3dx::E_FAIL;  // the text was refused
        return nullptr;
    }
    IDirect3DVertexShader9* shader = nullptr;
    HRESULT result = D3D_OK;
    const int created = RwDxDevice_CreateVertexShader(
        static_cast<const uint32_t*>(program->GetBufferPointer()), &shader, &result);
    program->Release();
    if (created) return shader;
    *keep = result == D3DERR_INVALIDCALL;
    return nullptr;
}

}  // namespace

int RwDxShaderGen_Init() {
    RwDxShaderGen_ClearCache();
    gCache.target = RwDxShaderTarget_FromCaps(RwDx.caps);
    if (gCache.target.profile == RW_DX_SHADER_VS_1_1) RwDx.caps.DeclTypes &= ~kNormalisedDeclTypes;
    return 1;
}

void RwDxShaderGen_ClearCache() {
    for (uint32_t i = 0; i < gCache.count; ++i) releaseShader(gCache.entries[i].shader);
    gCache.count = 0;
    gCache.lastHit = kNoHit;
}

IDirect3DVertexShader9* RwDxShaderGen_GetShader(RwDxShaderKey key, RwDxShaderInfo* info) {
    uint32_t index = 0;
    if (gCache.lastHit != kNoHit && gCache.entries[gCache.lastHit].key == key) {
        index = uint32_t(gCache.lastHit);
    } else if (!find(key, &index)) {
        bool keep = true;
        IDirect3DVertexShader9* shader = generate(key, info, &keep);
        if (keep) insert(key, shader, *info);
        return shader;
    }
    RwDxShaderCacheEntry& entry = gCache.entries[index];
    gCache.lastHit = int32_t(index);
    entry.stamp = stamp();
    *info = entry.info;
    return entry.shader;
}

IDirect3DVertexShader9* RwDxShaderGen_GetShaderCallback(void*, RwDxShaderKey key,
                                                        RwDxShaderInfo* info) {
    return RwDxShaderGen_GetShader(key, info);
}

const RwDxShaderTarget& RwDxShaderGen_GetTarget() { return gCache.target; }

const RwDxShaderCacheEntry* RwDxShaderGen_GetEntries(uint32_t* count) {
    *count = gCache.count;
    return gCache.entries;
}
