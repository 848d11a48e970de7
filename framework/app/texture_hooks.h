#pragma once

// The application's hooks in the engine's texture module: a second look for
// names that are not found, and a reader that reads from the name's own
// folder and sets the texture's levels.

#include <cstdint>
#include <string>

struct RwTex;

// Installs both hooks, keeping the ones they replace (once: installing again
// keeps the first).
void InstallTextureHooks();

// The name without its folder ("/" or "\") and without an extension of at
// most three letters ("x.png" -> "x", "x.tiff" kept).
std::string TextureBaseName(const std::string& name);

// The previous find; then the name without folder and extension; then that
// name in every set (no set current for the call).
RwTex* FindTextureFallback(const char* name);
RwTex* ReadTextureWithStyle(const char* name, const char* maskName);

// The anisotropy level for a texture of this filter: 1 for filter 1, else
// anisot x deviceMax / 16 within 1..deviceMax, anisot 0 meaning the maximum.
int32_t TextureAnisotropyLevel(int32_t filter, int32_t anisot, int32_t deviceMax);
