#pragma once
// Immediate-mode 3D: caller-supplied vertices drawn without engine objects.
// Transform opens a batch and runs the transform pipeline over it; Render and
// RenderIndexed run the render pipeline of a primitive type over the batch;
// End closes it. Every pipeline is replaceable; the defaults are one-node
// pipelines built from the driver's immediate-3D node definitions.

#include <cstdint>

#include "engine/core/matrix.h"
#include "engine/core/render_pipe.h"
#include "engine/core/vector.h"

struct RwInstantVertex {
    RwVec3 position;
    RwVec3 normal;
    uint32_t colour;  // 0xAARRGGBB
    float u;
    float v;
};
static_assert(sizeof(RwInstantVertex) == 36);

enum : int32_t {
    RW_PRIM_LINE_LIST = 1,
    RW_PRIM_POLYLINE = 2,
    RW_PRIM_TRIANGLE_LIST = 3,
    RW_PRIM_TRIANGLE_STRIP = 4,
    RW_PRIM_TRIANGLE_FAN = 5,
};

// Batch flags; positions and colours are always added.
enum : uint32_t {
    RW_IM3D_TEXTURED = 0x1,
    RW_IM3D_NO_VERTEX_ALPHA = 0x2,
    RW_IM3D_NO_CLIPPING = 0x4,
    RW_IM3D_POSITIONS = 0x8,
    RW_IM3D_COLOURS = 0x10,
};

// The open batch: the data of transform runs. Open while vertices is not null.
struct RwInstantBatch {
    uint16_t vertexCount;
    const RwInstantVertex* vertices;
    uint32_t stride;  // 36
    uint32_t flags;
    const RwXformMatrix* matrix;
};

// The data of render runs.
struct RwInstantPacket {
    RwRenderPipe* pipe;
    int32_t type;
    const uint16_t* indices;  // null: the batch's vertices in order
    int32_t indexCount;
};

// What the driver supplies: its two node definitions ("ImmInstance.csl" for
// the transform pipeline, "nodeD3D9SubmitNoLight.csl" for the render
// pipelines) and the set-up of its device resources, run once the render
// pipelines exist (open may be null). Without a driver the module opens with
// no default pipelines and the draw calls answer 0; the device driver refuses
// init without its own installed.
struct RwInstantDrawDriverHooks {
    RwPipeNodeDef* instanceNode;
    RwPipeNodeDef* submitNode;
    int (*open)();
    int (*close)();
};

// Copied; null restores the default, no driver. Installed before start.
void RwInstantDraw_SetDriver(const RwInstantDrawDriverHooks* driver);
const RwInstantDrawDriverHooks* RwInstantDraw_GetDriver();

// Registers the module's engine-instance block (owner id 1034).
bool RwInstantDraw_AttachModule();

// Opens a batch of up to 65535 vertices and runs the transform pipeline;
// answers the vertices, or null.
const RwInstantVertex* RwInstantDraw_Transform(const RwInstantVertex* vertices, int32_t count,
                                               const RwXformMatrix* matrix, uint32_t flags);
// Line lists use an even count, triangle lists a multiple of 3 (cut down).
int RwInstantDraw_RenderIndexed(int32_t type, const uint16_t* indices, int32_t count);
int RwInstantDraw_Render(int32_t type);
int RwInstantDraw_RenderLine(uint16_t a, uint16_t b);
int RwInstantDraw_End();

// Null restores the default; both answer the pipeline now in use.
RwRenderPipe* RwInstantDraw_SetTransformPipeline(RwRenderPipe* pipe);
RwRenderPipe* RwInstantDraw_SetRenderPipeline(RwRenderPipe* pipe, int32_t type);

// The default pipelines (tag 1), built and destroyed by the module's open
// and close: the transform pipeline goes into *slot and becomes current; one
// render pipeline goes into all five slots and becomes current for every type.
int RwInstantDraw_CreateTransformPipe(RwRenderPipe** slot);
void RwInstantDraw_DestroyTransformPipe(RwRenderPipe** slot);
int RwInstantDraw_CreateRenderPipes(RwRenderPipe* slots[5]);
void RwInstantDraw_DestroyRenderPipes(RwRenderPipe* slots[5]);
