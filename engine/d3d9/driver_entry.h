#pragma once
// Installs the Direct3D 9 driver as the engine's driver, with every seam it
// depends on. The device backend behind it is chosen through
// d3d9::Direct3DSetFactory before the engine opens.

// Call before RwKernel_Init: installs the driver's kernel hooks, the image
// modules, the immediate-mode nodes and the world hooks.
void RwDxDriver_Install();
// Puts back every seam the install set (none installed); the engine's term
// runs it, so engines start and stop any number of times in one process.
void RwDxDriver_Uninstall();
// The attach step engine init runs after the core modules: the driver's
// engine-instance module and the surface extension. Refused (with
// RW_ERR_REGISTRATION heard) when the image modules or the immediate-mode
// hooks it builds on are missing.
bool RwDxDriver_Attach();
// At open: false (with RW_ERR_REGISTRATION heard) when the world plug-in is
// attached without the driver's world hooks, whose blocks the driver writes.
bool RwDxDriver_WorldReady();
