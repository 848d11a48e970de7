#pragma once
// The framework's render pipeline for atomics: the base texture where its
// alpha is opaque, the environment map (at the camera-space reflection
// vector) where it is transparent, times the diffuse colour. It lives in an
// engine module registered before the engine opens, built at open and
// destroyed at close.

#include <cstdint>

struct RpDrawable;
struct RpSurfaceMat;
struct RwRenderPipe;

inline constexpr uint32_t FW_ID_PIPELINES = 0xFE3390;
inline constexpr uint32_t FW_PIPE_DEFAULT = 0;
inline constexpr uint32_t FW_PIPE_ENV_MAP_ALPHA = 1;

// False when the engine refused the module.
bool RegisterFrameworkPipelines();

void SetMaterialPipe(RpSurfaceMat* material, uint32_t pipe);
uint32_t GetMaterialPipe(const RpSurfaceMat* material);

// Switches the atomic to the pipeline when its first material's pipe asks
// for it: the atomic, else null.
RpDrawable* UseFrameworkPipeline(RpDrawable* atomic);

// Null outside engine open .. close.
RwRenderPipe* GetFrameworkPipeline();
