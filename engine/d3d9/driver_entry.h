#pragma once
// Installs the Direct3D 9 driver as the engine's driver. The device backend
// behind it is chosen through d3d9::Direct3DSetFactory before the engine opens.

// Call before RwKernel_Init.
void RwDxDriver_Install();
// The attach step engine init runs after the core modules: the driver's
// engine-instance module (owner id 1037) and the surface extension (1036).
bool RwDxDriver_Attach();
