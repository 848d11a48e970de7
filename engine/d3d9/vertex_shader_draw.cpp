// One mesh through a generated vertex shader.

#include "engine/d3d9/vertex_shader_draw.h"

#include "engine/d3d9/device_cache.h"
#include "engine/d3d9/geometry_instance.h"
#include "engine/d3d9/immediate_setup.h"
#include "engine/d3d9/render_states.h"
#include "engine/d3d9/vertex_shader_cache.h"
#include "engine/world/material.h"

using namespace d3d9;

// Clears the pixel shader, so the fixed-function stage does the texturing, then looks up the key's
// vertex shader, stores it in the mesh and draws. A failed lookup leaves null in the mesh, with
// the stage states already changed.
void RwDxShaderGen_DrawMeshes(RwDxInstanceSet* instance, RwDxMeshInstance* mesh,
                              RwDxShaderKey key) {
    RwDxDevice_SetPixelShader(nullptr);
    RwTex* texture = mesh->material ? mesh->material->texture : nullptr;
    RwDxStates_SetStageTexture(texture, 0);
    RwDxImmediate_SetStage0(texture != nullptr);

    RwDxShaderInfo info;
    mesh->vertexShader = RwDxShaderGen_GetShader(key, &info);
    if (!mesh->vertexShader) return;
    RwDxInstance_DrawMesh(instance, *mesh);
}
