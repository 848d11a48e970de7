#pragma once
// The driver's default drawable and world-sector pipelines, opened and
// closed with the world module together with the device lights; and the
// choice of the pipelines drawables and sectors use by default.

#include <cstdint>

struct RwPipeNodeDef;
struct RwRenderPipe;

// A one-node pipeline of the definition with the builder's tag; null (and
// nothing left) when a step fails.
RwRenderPipe* RwDxPipes_Build(RwPipeNodeDef* def, uint32_t tag);

// 1 when both pipelines and the device lights opened.
int RwDxPipes_Open();
void RwDxPipes_Close();
// Null restores the driver's own pipeline.
void RwDxPipes_SetDrawable(RwRenderPipe* pipe);
void RwDxPipes_SetSector(RwRenderPipe* pipe);

// Installs the driver's world hooks: at attach the registry's plug-ins and
// the native-data stream callbacks, and the pipelines' open and close;
// called before the world plug-in attaches.
void RwDxPipes_InstallWorldHooks();
