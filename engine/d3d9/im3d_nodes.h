#pragma once
// The driver's immediate-3D pipeline nodes: "ImmInstance.csl" records the
// batch being drawn, "nodeD3D9SubmitNoLight.csl" sends it to the device
// unlit, indexed or not, with the index buffer and declarations they need.

#include <cstdint>

struct RwPipeNodeDef;

inline constexpr uint32_t RW_DX_IM3D_INDICES = 65535;
inline constexpr uint32_t RW_DX_IM3D_EXPANDED_INDICES = 8;  // at most this many are drawn expanded

RwPipeNodeDef* RwDxIm3D_GetInstanceNodeDef();
RwPipeNodeDef* RwDxIm3D_GetSubmitNodeDef();

// The index buffer and declarations: made when the immediate-mode module
// opens and again after every reset.
int RwDxIm3D_Open();
int RwDxIm3D_Close();

// Hands the node definitions and open/close to the immediate-mode module;
// before start.
void RwDxIm3D_Install();
