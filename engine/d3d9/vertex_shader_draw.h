#pragma once
// Drawing one mesh of an instance with the generated vertex shader of a key.

#include "engine/d3d9/instance_set.h"
#include "engine/d3d9/vertex_shader_key.h"

// Stage 0 modulates the material's texture by the shader's colour (or takes
// the colour alone), the key's shader is bound and the mesh drawn. A key
// without a shader draws nothing. The caller has bound the instance's index
// buffer, streams and declaration and uploaded the constants.
void RwDxShaderGen_DrawMeshes(RwDxInstanceSet* instance, RwDxMeshInstance* mesh, RwDxShaderKey key);
