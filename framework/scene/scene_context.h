#pragma once

// framework/scene's state from the boot to the shutdown lives in one context:
// the material and texture style guides, the scene-file cache (its list, lock,
// progress callback, texture switch and the names being loaded) and the
// shadows' settings, resources and working arrays. The boot's loaders fill it
// (InitShadows, TextureStyleGuide::Load, MaterialStyleGuide::Load); whatever
// is used without a boot finds start values. Main thread only.

// At shutdown, while the engine still runs: the shadow resources released,
// the cached files forgotten (their owners destroy them), the lock deleted,
// the guides unloaded, the context gone.
void SceneContext_Destroy();
// Destroy, then a context of start values: what a test fixture calls between
// tests, with the engine still running.
void SceneContext_Reset();
