// One mesh through a generated vertex shader.

#include "engine/d3d9/vertex_shader_draw.h"

#include "engine/d3d9/device_cache.h"
#include "engine/d3d9/render_states.h"
#include "engine/d3d9/vertex_shader_cache.h"
#include "engine/world/material.h"

using namespace d3d9;

void RwDxShaderGen_DrawMeshes(RwDxInstanceSet* instance, RwDxMeshInstance* mesh,
                              RwDxShaderKey key) {
    RwDxDevice_SetPixelShader(nullptr);
    RwTex* texture = mesh->material ? mesh->material->texture : nullptr;
    RwDxStates_SetStageTexture(texture, 0);
    if (texture) {
        RwDxStates_SetStage(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        RwDxStates_SetStage(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        RwDxStates_SetStage(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        RwDxStates_SetStage(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        RwDxStates_SetStage(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    } else {
        RwDxStates_SetStage(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
        RwDxStates_SetStage(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        RwDxStates_SetStage(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    }
    RwDxStates_SetStage(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);

    RwDxShaderInfo info;
    mesh->vertexShader = RwDxShaderGen_GetShader(key, &info);
    if (!mesh->vertexShader) return;
    RwDxDevice_SetVertexShader(mesh->vertexShader);
    if (instance->indexBuffer)
        RwDxDevice_DrawIndexed(instance->primitiveType, mesh->baseVertex, 0, mesh->vertexCount,
                               mesh->startIndex, mesh->primitiveCount);
    else
        RwDxDevice_Draw(instance->primitiveType, uint32_t(mesh->baseVertex), mesh->primitiveCount);
}
