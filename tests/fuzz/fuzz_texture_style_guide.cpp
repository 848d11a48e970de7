// Fuzz target: texture style guides, loaded and applied to two textures of a
// selected scene.

#include "engine/core/image/texture.h"
#include "framework/scene/texture_style_guide.h"
#include "framework/scene/xml_node.h"
#include "harness.h"
#include "scene_engine.h"
#include "tools/mkdata/scene_writers.h"

namespace {

// Load takes no arguments, so the input reaches it as a file written under kFileName beforehand.
void readTextureStyleGuide(const uint8_t* data, size_t size) {
    fuzz::WriteFile(TextureStyleGuide::kFileName, data, size);
    // The order matters: a failed load skips the selection, and GetCurrentScene is dereferenced
    // below only after both succeed.
    if (TextureStyleGuide::Load() && TextureStyleGuide::SelectScene("Shops/Models/shop.rws")) {
        for (const char* name : {"tx1_floor", "wall"}) {
            RwTex* texture = mkdata::BuildTexture(name, 8, 8, 0x808080FF, false);
            if (!texture) continue;
            TextureStyleGuide::Apply(texture,
                                     TextureStyleGuide::GetCurrentScene()->GetFirstChildRaw());
            TextureStyleGuide::FindTextureIgnoringCase(name);
            RwTex_Release(texture);
        }
    }
    // Outside the if, so it also runs after a failed load or selection, as the guide is static
    // state that outlives one input.
    TextureStyleGuide::Clear();
}

}  // namespace

VELLORAN_FUZZ_TARGET(texture_style_guide) {
    fuzz::StartSceneEngine();
    return fuzz::Run(data, size, readTextureStyleGuide);
}
