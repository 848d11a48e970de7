#pragma once
// The image library's core modules (bitmaps 0x406, surfaces 0x407, textures
// 0x408) take their place in engine init through one installed attach step:
// the engine core cannot name them itself.

// Installs the attach step; call before RwKernel_Init.
void RwImage_InstallModules();
// Registers the three modules in their order; false when one is refused.
bool RwImage_AttachModules();
