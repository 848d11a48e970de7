/*
 * Starts an engine for each toolkit test, stops it afterwards, and records what immediate 3D is
 * asked to draw. The transform stub opens a draw call with the batch's vertices, flags and matrix;
 * the render stub then copies it, adds the primitive type and indices, and appends it to the list
 * the tests read. Render states reach a second list through a replaced driver entry. The callbacks
 * are plain functions, so these lists are globals, and SetUp empties them. The stream helpers at
 * the end use none of this state.
 */
#include "tests/engine/2d/kit_test.h"

#include "engine/core/image/bmp_reader.h"
#include "engine/core/image/image_modules.h"
#include "engine/core/image/image_registry.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/core/kernel.h"
#include "engine/core/stream.h"
#include "engine/core/xform.h"
#include "engine/world/world_module.h"
#include "tests/support/memory_surfaces.h"
#include "tests/support/node_defs.h"
#include "tests/support/scripted_driver.h"

namespace test {
namespace {

std::vector<std::pair<RwRenderState, uintptr_t>> gStates;
std::vector<DrawCall> gDraws;
// Holds the batch last transformed until a render packet picks it up, so a transform must run
// before its render.
DrawCall gOpen;

int recordState(RwRenderState code, void* value) {
    gStates.emplace_back(code, reinterpret_cast<uintptr_t>(value));
    return 1;
}

int transformBody(RwPipeNode*, const RwPipeParams* params) {
    const auto* batch = static_cast<const RwInstantBatch*>(params->data);
    gOpen = DrawCall{};
    // The vertices are copied, so the record does not depend on the caller's array once the draw
    // has returned.
    gOpen.vertices.assign(batch->vertices, batch->vertices + batch->vertexCount);
    gOpen.flags = batch->flags;
    gOpen.matrix = batch->matrix ? *batch->matrix : RwXformMatrix_Identity();
    return 1;
}

int renderBody(RwPipeNode*, const RwPipeParams* params) {
    const auto* packet = static_cast<const RwInstantPacket*>(params->data);
    // Copied rather than moved, so a further packet for the same batch still finds its vertices.
    DrawCall call = gOpen;
    call.type = packet->type;
    // An unindexed packet leaves the list empty.
    if (packet->indices) call.indices.assign(packet->indices, packet->indices + packet->indexCount);
    gDraws.push_back(std::move(call));
    return 1;
}

RwPipeNodeDef gTransformDef = test::NodeDef("2dTransform", transformBody);
RwPipeNodeDef gRenderDef = test::NodeDef("2dRender", renderBody);

}  // namespace

std::vector<std::pair<RwRenderState, uintptr_t>>& KitTest::States() { return gStates; }
std::vector<DrawCall>& KitTest::Draws() { return gDraws; }

RwCamera* KitTest::MakeCamera(int32_t width, int32_t height, float viewX, float viewY) {
    RwCamera* made = RwCamera_Create();
    RwAttachable_SetXform(&made->object, RwXform_Create());
    const RwVec2 window = {viewX, viewY};
    RwCamera_SetViewWindow(made, &window);
    made->frameBuffer = RwSurface_Create(width, height, 0, RW_SURFACE_CAMERA);
    return made;
}

// Accepts null, so it can run when SetUp stopped before the camera was made. The frame pointer is
// read before the camera holding it is destroyed.
void KitTest::DestroyCamera(RwCamera* doomed) {
    if (!doomed) return;
    RwSurface_Destroy(doomed->frameBuffer);
    RwXform* frame = doomed->object.xform;
    RwCamera_Destroy(doomed);
    RwXform_Destroy(frame);
}

RwTex* KitTest::MakeTexture(const char* name, int32_t width, int32_t height,
                            uint32_t filterAddressing) {
    RwTex* texture = RwTex_Create(RwSurface_Create(width, height, 0, 0x0500 | RW_SURFACE_TEXTURE));
    RwTex_SetName(texture, name);
    texture->filterAddressing = filterAddressing;
    return texture;
}

void KitTest::SetUp() {
    gStates.clear();
    gDraws.clear();
    RwImage_InstallModules();
    // The stub pipelines stand in for a device driver's immediate nodes,
    // which an earlier test may have left installed.
    RwInstantDraw_SetDriver(nullptr);
    ScriptedDriver::Install();
    ASSERT_TRUE(RwKernel_Init(nullptr, 0, 0x400000));
    ASSERT_TRUE(RpWorld_AttachPlugin());
    static int window;
    ASSERT_TRUE(RwKernel_Open(&window));
    ASSERT_TRUE(RwKernel_Start());
    MemorySurfaces::Install();
    ASSERT_TRUE(MountTree(tree));
    RwBitmap_RegisterFormat("bmp", RwBitmap_ReadBmp, nullptr);
    // Replaced before the toolkit opens, so states set during opening are recorded too.
    RwEngine->driver.setRenderState = recordState;
    transformPipe = test::OneNodePipe(&gTransformDef);
    renderPipe = test::OneNodePipe(&gRenderDef);
    RwInstantDraw_SetTransformPipeline(transformPipe);
    for (int32_t type = RW_PRIM_LINE_LIST; type <= RW_PRIM_TRIANGLE_FAN; ++type)
        RwInstantDraw_SetRenderPipeline(renderPipe, type);
    camera = MakeCamera(64, 64, 1.0f, 1.0f);
    ASSERT_EQ(Rt2dKit_Open(camera), 1);
}

// The toolkit closes before its camera goes, and the stub pipelines are unset before they are
// destroyed, so immediate 3D keeps no pointer to them.
void KitTest::TearDown() {
    Rt2dKit_Close();
    DestroyCamera(camera);
    RwInstantDraw_SetTransformPipeline(nullptr);
    for (int32_t type = RW_PRIM_LINE_LIST; type <= RW_PRIM_TRIANGLE_FAN; ++type)
        RwInstantDraw_SetRenderPipeline(nullptr, type);
    RwRenderPipe_Destroy(transformPipe);
    RwRenderPipe_Destroy(renderPipe);
    RwFileSys_CloseManager();
    StopEngine();
}

bool ReadBytes(const std::vector<uint8_t>& bytes, size_t n,
               const std::function<bool(RwByteStream*)>& read) {
    // A buffer of exactly n bytes keeps the rest of the data out of a reader's reach. n must not
    // exceed the vector's size.
    std::vector<uint8_t> copy(bytes.begin(), bytes.begin() + long(n));
    RwStreamMemory memory{copy.data(), uint32_t(n)};
    RwByteStream* stream = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_READ, &memory);
    const bool ok = stream && read(stream);
    if (stream) RwByteStream_Close(stream, nullptr);
    return ok;
}

// Three bytes are tried at lengths 0, 1 and 2, and a reader that refuses every cut gives an empty
// list.
std::vector<size_t> AcceptedCuts(const std::vector<uint8_t>& bytes,
                                 const std::function<bool(RwByteStream*)>& read) {
    std::vector<size_t> accepted;
    for (size_t n = 0; n < bytes.size(); ++n)
        if (ReadBytes(bytes, n, read)) accepted.push_back(n);
    return accepted;
}

}  // namespace test
