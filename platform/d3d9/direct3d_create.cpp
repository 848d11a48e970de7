#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/recording.h"

namespace d3d9 {

namespace {

Direct3DFactory selectedFactory = nullptr;

}  // namespace

void Direct3DSetFactory(Direct3DFactory factory) { selectedFactory = factory; }

IDirect3D9* Direct3DCreate9(uint32_t sdkVersion) {
    if (sdkVersion != D3D_SDK_VERSION) return nullptr;
    return selectedFactory != nullptr ? selectedFactory() : Recording_CreateDirect3D();
}

}  // namespace d3d9
