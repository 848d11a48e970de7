/*
 * Builds the two skinned render pipelines and decides which one a drawable gets. Each pipeline's
 * node is initialised with a table of callbacks, which RpBoneSkin_NodeBody later reads from the
 * node's private data to draw. Pipelines must be created before drawables are assigned to them,
 * because assignment copies whatever pointer the table holds at that moment, null included.
 */
#include "engine/plugins/skin_pipelines.h"

#include "engine/core/render_pipe.h"
#include "engine/d3d9/device_lights.h"
#include "engine/d3d9/pipeline_setup.h"
#include "engine/d3d9/vertex_shader_cache.h"
#include "engine/d3d9/vertex_shader_draw.h"
#include "engine/plugins/bone_skin.h"
#include "engine/plugins/mat_effect_render.h"
#include "engine/plugins/skin_device_path.h"
#include "engine/plugins/skin_node.h"
#include "engine/world/drawable.h"

namespace {

constexpr uint32_t kPlainBit = 1;
constexpr uint32_t kEffectsBit = 2;

RwRenderPipe* gPipes[RP_SKIN_PIPE_COUNT] = {};

RpSkinPipeCallbacks* callbacksOf(RwPipeNode* node) {
    return static_cast<RpSkinPipeCallbacks*>(node->privateData);
}

// Adapts the generator, which takes the key by value, to the slot's pointer signature; the
// caller's key therefore comes back unchanged.
d3d9::IDirect3DVertexShader9* selectShader(void* context, RwDxShaderKey* key,
                                           RwDxShaderInfo* info) {
    return RwDxShaderGen_GetShaderCallback(context, *key, info);
}

void fillShaderSlots(RpSkinPipeCallbacks* cb, bool effects) {
    cb->key = RpBoneSkin_ShaderKey;
    cb->lights = RwDxShaderGen_CollectLights;
    cb->select = effects ? RpMatEffect_CompleteShaderKey : selectShader;
    cb->draw = effects ? RpMatEffect_DrawShaderMeshes : RwDxShaderGen_DrawMeshes;
    // The shader draw calls this slot without a null test, so it needs a function even when there
    // is nothing to finish.
    cb->end = RwHook_DoNothing;
}

// Slots 3 to 7 stay null without the shader path.
void fillNode(RwPipeNode* node, RwDxRenderFn render, bool effects) {
    RpSkinPipeCallbacks* cb = callbacksOf(node);
    *cb = RpSkinPipeCallbacks{};
    cb->render = render;
    cb->lighting = RwDxDefaultPipes_LightDrawable;
    // A key slot left null is what sends the node body to the fixed-function draw.
    if (RpBoneSkin_GetDeviceLimits()->shaderPath) fillShaderSlots(cb, effects);
}

int initPlainNode(RwPipeNode* node) {
    fillNode(node, RwDxDefaultPipes_Render, false);
    return 1;
}

int initEffectsNode(RwPipeNode* node) {
    fillNode(node, RpMatEffect_Render, true);
    return 1;
}

RwPipeNodeDef makeDef(RwPipeNodeInitFn init) {
    RwPipeNodeDef def{};
    def.name = RP_SKIN_NODE;
    def.body = RpBoneSkin_NodeBody;
    def.nodeInit = init;
    // Reserves room in each node for the callback table, which fillNode then writes in place.
    def.privateSize = sizeof(RpSkinPipeCallbacks);
    return def;
}

RwPipeNodeDef gPlainDef = makeDef(initPlainNode);
RwPipeNodeDef gEffectsDef = makeDef(initEffectsNode);

// Tagged with the plug-in and the pipeline's sub-id, which a render claim
// writes.
RwRenderPipe* buildPipe(RwPipeNodeDef* def, uint32_t subId) {
    RwRenderPipe* pipe = RwDxPipes_Build(def, RP_OWNER_BONE_SKIN);
    if (pipe) pipe->reserved = subId;
    return pipe;
}

}  // namespace

void RwHook_DoNothing(void*) {}

bool RpBoneSkin_CreatePipelines(uint32_t mask) {
    if (mask & kPlainBit) gPipes[0] = buildPipe(&gPlainDef, kPlainBit);
    if (mask & kEffectsBit) gPipes[1] = buildPipe(&gEffectsDef, kEffectsBit);
    // Only requested pipelines are tested: with mask 1, an empty effects slot is no failure. If a
    // requested one is missing, both slots are torn down, including one built by an earlier call.
    if ((!(mask & kPlainBit) || gPipes[0]) && (!(mask & kEffectsBit) || gPipes[1])) return true;
    RpBoneSkin_DestroyPipelines();
    return false;
}

int RpBoneSkin_DestroyPipelines() {
    for (RwRenderPipe*& pipe : gPipes) {
        if (pipe) RwRenderPipe_Destroy(pipe);
        // Clearing the slot makes a second call harmless and lets RpBoneSkin_GetPipeline answer
        // null afterwards.
        pipe = nullptr;
    }
    return 1;
}

RwRenderPipe* RpBoneSkin_GetPipeline(uint32_t index) {
    return index < RP_SKIN_PIPE_COUNT ? gPipes[index] : nullptr;
}

RpDrawable* RpBoneSkin_SetDrawablePipeline(RpDrawable* drawable, uint32_t type) {
    drawable->pipeline = gPipes[type == RP_SKIN_PIPE_EFFECTS ? 1 : 0];
    return drawable;
}

int RpBoneSkin_RenderClaim(void* object, int32_t, int32_t, uint32_t type) {
    auto* drawable = static_cast<RpDrawable*>(object);
    // A drawable without a skinned geometry keeps the pipeline it has, and the claim still reports
    // success.
    if (!drawable->geometry || !RpBoneSkin_GetOfGeom(drawable->geometry)) return 1;
    // A negative offset means drawables carry no material-effect extension, which is passed on to
    // the choice of index.
    const bool effects = RpDrawable_GetExtensionOffset(RP_OWNER_MAT_EFFECT) >= 0;
    const uint32_t index = RpBoneSkin_PipelineIndex(type, effects);
    // The index is turned back into a type because the setter takes types: index 1 becomes the
    // effects type, anything else plain.
    RpBoneSkin_SetDrawablePipeline(drawable,
                                   index == 1 ? RP_SKIN_PIPE_EFFECTS : RP_SKIN_PIPE_PLAIN);
    return 1;
}

// The stored type is read before the claim tests the geometry, so RpBoneSkin_ReadPipelineType also
// receives drawables that turn out to have no skin.
int RpBoneSkin_AfterRead(void* object, int32_t offset, int32_t size) {
    return RpBoneSkin_RenderClaim(object, offset, size,
                                  RpBoneSkin_ReadPipelineType(static_cast<RpDrawable*>(object)));
}
