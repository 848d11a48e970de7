#pragma once

// The application's hooks in the engine's texture module: a second look for
// names that are not found, and a reader that reads from the name's own
// folder and sets the texture's levels.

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
// Reads from the name's folder with the current texture style scene's element
// of the name (any case) deciding mip levels, filter and anisotropy. A name
// with no picture file is named on stderr (ReportLoadFailure).
RwTex* ReadTextureWithStyle(const char* name, const char* maskName);
// RwTex_Read for a name whose absence is itself an answer (the end of a
// numbered run): a missing picture is not named; one that is there but does
// not decode still is.
RwTex* ReadTextureIfThere(const char* name);
