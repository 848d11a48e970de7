/*
 * Keeps one process-wide factory pointer, through which Direct3DCreate9 makes its object; the
 * backend's factory must be set first, or creation returns null.
 */
#include "platform/d3d9/d3d9.h"

namespace d3d9 {

namespace {

Direct3DFactory selectedFactory = nullptr;

}  // namespace

void Direct3DSetFactory(Direct3DFactory factory) { selectedFactory = factory; }

Direct3DFactory Direct3DGetFactory() { return selectedFactory; }

IDirect3D9* Direct3DCreate9(uint32_t sdkVersion) {
    if (sdkVersion != D3D_SDK_VERSION || selectedFactory == nullptr) return nullptr;
    return selectedFactory();
}

}  // namespace d3d9
