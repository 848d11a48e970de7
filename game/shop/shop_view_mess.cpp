// The shop's mess on screen: the decals batched by kind, each kind with its
// dirt texture, and the resting trash's baked shadows.

#include "engine/core/image/texture.h"
#include "engine/core/render_state.h"
#include "framework/scene/immediate_layer.h"
#include "framework/scene/layer_manager.h"
#include "framework/scene/shadows.h"
#include "game/shop/shop_view.h"

namespace {

constexpr int32_t kDecalVertexFlags = RW_IM3D_TEXTURED | RW_IM3D_POSITIONS | RW_IM3D_COLOURS;

void SetDecalStates(ImmediateLayer3D* layer) {
    // Tested against depth but not written to it: objects in front hide a decal, while overlapping
    // decals blend and do not cut each other out.
    layer->SetState(RW_STATE_DEPTH_WRITE, 0);
    layer->SetState(RW_STATE_DEPTH_TEST, 1);
    layer->SetState(RW_STATE_TEXTURE_ADDRESS, RW_ADDRESS_CLAMP);
    layer->SetState(RW_STATE_SRC_BLEND, RW_BLEND_SRC_ALPHA);
    layer->SetState(RW_STATE_DEST_BLEND, RW_BLEND_INV_SRC_ALPHA);
    layer->SetState(RW_STATE_VERTEX_ALPHA, 1);
    layer->SetState(RW_STATE_ALPHA_FUNCTION, RW_ALPHA_ALWAYS);
}

}  // namespace

// Goes through all decals once per kind, so the texture changes at most once for each kind however
// the decals are stored. It draws nothing without decals or without the 3D layer.
void ShopScene::RenderMessDecals() {
    auto* layer = static_cast<ImmediateLayer3D*>(LayerManager::GetLayer(LAYER_3D));
    if (mess_.Decals().empty() || !layer) return;
    SetDecalStates(layer);
    for (int32_t kind = 0; kind < ShopMess::kDirtTextures; ++kind) {
        bool bound = false;
        for (const auto& [key, decal] : mess_.Decals()) {
            if (decal.Kind() != kind) continue;
            // The texture is set at the first decal of a kind, so a kind with none costs no state
            // change. A missing texture sets 0, and the decals are still drawn.
            if (!bound) {
                RwTex* texture = mess_.DirtTexture(kind);
                layer->SetState(RW_STATE_TEXTURE_RASTER,
                                texture ? reinterpret_cast<intptr_t>(texture->surface) : 0);
                bound = true;
            }
            for (const std::vector<RwInstantVertex>& piece : decal.Pieces())
                layer->AddVertices(RW_PRIM_TRIANGLE_LIST, piece.data(),
                                   static_cast<int32_t>(piece.size()), kDecalVertexFlags, nullptr);
        }
    }
}

// The flag passed on is true for the first shadow drawn, not the first piece of trash: if the
// first two pieces have no shadow, the third still gets it.
void ShopView::RenderTrashShadows() {
    bool first = true;
    for (const auto& [key, trash] : Mess().Trash()) {
        if (!trash.shadowRaster || trash.shadowVertices.empty()) continue;
        DrawBakedShadow(trash.shadowVertices, trash.shadowRaster, first);
        first = false;
    }
}
