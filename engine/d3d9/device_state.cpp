/*
 * Defines the driver's shared device record, zeroed at start, and translates display formats by
 * plain switches that touch no state.
 */
#include "engine/d3d9/device_state.h"

using namespace d3d9;

RwDxDeviceState RwDx = {};

int32_t RwDxDevice_FormatDepth(D3DFORMAT format) {
    switch (format) {
        case D3DFMT_A8R8G8B8:
        case D3DFMT_X8R8G8B8:
        // Two alpha bits and three channels of ten also fill 32 bits.
        case D3DFMT_A2R10G10B10:
            return 32;
        case D3DFMT_R5G6B5:
        case D3DFMT_X1R5G5B5:
        case D3DFMT_A1R5G5B5:
            return 16;
        default:
            return 0;
    }
}

uint32_t RwDxDevice_FormatRasterFormat(D3DFORMAT format) {
    switch (format) {
        case D3DFMT_A8R8G8B8:
        // Shares its raster format with A8R8G8B8, so the two cannot be told apart afterwards.
        case D3DFMT_A2R10G10B10:
            return 0x0500;
        case D3DFMT_X8R8G8B8:
            return 0x0600;
        case D3DFMT_R5G6B5:
            return 0x0200;
        case D3DFMT_X1R5G5B5:
            return 0x0A00;
        case D3DFMT_A1R5G5B5:
            return 0x0100;
        default:
            return 0;
    }
}
