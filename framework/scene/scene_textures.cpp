/*
 * Releases a held texture so that a second call does nothing.
 */
#include "framework/scene/scene_textures.h"

#include "engine/core/image/texture.h"

void ReleaseTexture(RwTex*& texture) {
    if (texture) RwTex_Release(texture);
    texture = nullptr;
}
