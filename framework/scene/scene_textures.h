#pragma once
// Texture references the scene's owners hold.

struct RwTex;

// Drops the held reference and clears the pointer; null does nothing.
void ReleaseTexture(RwTex*& texture);
