#pragma once
// Records shared by the render-state code: the engine-side copies of the
// states, and the helpers that start, restore and translate them.

#include <cstdint>

#include "platform/d3d9/d3d9_states.h"

struct RwSurface;

inline constexpr uint32_t RW_DX_STAGES = 8;

// One texture stage as the engine last set it.
struct RwDxStageCopy {
    RwSurface* raster;
    uint32_t addressU;
    uint32_t addressV;
    uint32_t filter;  // filter-table entry: 0-6, or 7-13 with anisotropy above 1
    uint32_t borderColour;
    uint32_t maxAnisotropy;
};

struct RwDxEngineStates {
    uint32_t fogEnable;
    uint32_t fogType;
    float fogDensity;
    uint32_t fogColour;
    uint32_t shadeMode;
    uint32_t depthWrite;
    uint32_t depthTest;
    uint32_t stencilEnable;
    uint32_t stencilFail;
    uint32_t stencilDepthFail;
    uint32_t stencilPass;
    uint32_t stencilFunction;
    uint32_t stencilRef;
    uint32_t stencilMask;
    uint32_t stencilWriteMask;
    RwDxStageCopy stages[RW_DX_STAGES];
    uint32_t srcBlend;
    uint32_t destBlend;
    uint32_t alphaFunction;
    uint32_t alphaTestWanted;
    uint32_t vertexAlpha;
    uint32_t textureAlpha;
    uint32_t cullMode;
    int32_t anisotropyOffset;
};

extern RwDxEngineStates RwDxEngine;

// The device's stencil states in the order of the engine's (and of the copies).
inline constexpr d3d9::D3DRENDERSTATETYPE RW_DX_STENCIL_STATES[] = {
    d3d9::D3DRS_STENCILENABLE, d3d9::D3DRS_STENCILFAIL,     d3d9::D3DRS_STENCILZFAIL,
    d3d9::D3DRS_STENCILPASS,   d3d9::D3DRS_STENCILFUNC,     d3d9::D3DRS_STENCILREF,
    d3d9::D3DRS_STENCILMASK,   d3d9::D3DRS_STENCILWRITEMASK};

// Empties the shadows and queues; device copies become untracked except the
// four states whose device value is known to start at 0.
void RwDxStates_ResetShadows();
// The shadow's own record of a render state: the untracked mark for one not
// set since the reset, which setting again after a reset leaves untracked
// (the getters answer the device's default instead).
uint32_t RwDxStates_RecordedRender(d3d9::D3DRENDERSTATETYPE state);
// Forgets the device material, so the next material is sent.
void RwDxStates_ResetMaterial();

inline constexpr uint32_t RW_DX_FILTER_ENTRIES = 7;  // per half of the filter table
// Sends MINFILTER, MAGFILTER and MIPFILTER for a filter-table entry (0-13).
void RwDxStates_ApplyFilter(uint32_t stage, uint32_t entry);
// FOGTABLEMODE and FOGVERTEXMODE for an engine fog type (0-3).
void RwDxStates_ApplyFogType(uint32_t fogType);
bool RwDxStates_HasTableFog();
