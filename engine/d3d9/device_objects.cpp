// Creation helpers for index buffers and shaders, the device calls no cache
// stands for, and the hand-over of the raw device to code that works on it
// directly.

#include "engine/d3d9/device_cache.h"
#include "engine/d3d9/device_state.h"

using namespace d3d9;

int RwDxDevice_CreateIndexBuffer(uint32_t indexCount, IDirect3DIndexBuffer9** buffer) {
    return SUCCEEDED(RwDx.device->CreateIndexBuffer(
        indexCount * 2, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, buffer, nullptr));
}

int RwDxDevice_CreateVertexShader(const uint32_t* function, IDirect3DVertexShader9** shader,
                                  HRESULT* result) {
    const HRESULT hr = RwDx.device->CreateVertexShader(function, shader);
    if (result) *result = hr;
    if (FAILED(hr)) return 0;
    // A new shader may take the address of one released since the last bind.
    RwDxDevice_ForgetVertexShader();
    return 1;
}

int RwDxDevice_CreatePixelShader(const uint32_t* function, IDirect3DPixelShader9** shader) {
    return SUCCEEDED(RwDx.device->CreatePixelShader(function, shader));
}

uint32_t RwDxDevice_ReleaseObject(IUnknown* object) { return object->Release(); }

int RwDxDevice_SetPixelShaderConstants(uint32_t first, const float* values, uint32_t count) {
    return SUCCEEDED(RwDx.device->SetPixelShaderConstantF(first, values, count));
}

HRESULT RwDxDevice_Validate(uint32_t* passes) { return RwDx.device->ValidateDevice(passes); }

IDirect3DDevice9* RwDxDevice_GetUncached() {
    // No device, no caches: resetting them would make a transform block that
    // no stop gives back, outliving the engine.
    if (!RwDx.device) return nullptr;
    RwDxDevice_ResetTargets();
    RwDxDevice_ResetBindings();
    RwDxDevice_ResetTransforms();
    RwDxDevice_FreeLights();
    return RwDx.device;
}
