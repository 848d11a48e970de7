#pragma once
// Recording stand-ins for the driver's rendering: drawable and sector
// render callbacks and a one-node pipeline that log what they were given.

#include <string>
#include <vector>

#include "engine/core/render_pipe.h"
#include "engine/world/drawable.h"
#include "engine/world/world_sector.h"

namespace test {

struct RenderLog {
    std::vector<const void*> drawables;
    std::vector<const void*> sectors;
    std::vector<const void*> piped;  // objects run through the recording pipelines
    std::vector<std::string> pipes;  // the node names of those runs
    bool pipeResult = true;
};

inline RenderLog gRenderLog;

inline RpDrawable* RecordDrawable(RpDrawable* drawable) {
    gRenderLog.drawables.push_back(drawable);
    return drawable;
}

inline RpDrawable* FailDrawable(RpDrawable* drawable) {
    gRenderLog.drawables.push_back(drawable);
    return nullptr;
}

inline RpWorldSector* RecordSector(RpWorldSector* sector) {
    gRenderLog.sectors.push_back(sector);
    return sector;
}

inline int RecordPiped(RwPipeNode* node, const RwPipeParams* params) {
    gRenderLog.piped.push_back(params->data);
    gRenderLog.pipes.push_back(node->def->name);
    return gRenderLog.pipeResult ? 1 : 0;
}

inline RwPipeNodeDef RecordingNode(const char* name) {
    RwPipeNodeDef def{};
    def.name = name;
    def.body = RecordPiped;
    return def;
}

inline RwPipeNodeDef gRecordingNodes[] = {RecordingNode("first"), RecordingNode("second"),
                                          RecordingNode("third")};

// A pipeline whose node logs under gRecordingNodes[which]'s name; the caller
// destroys it.
inline RwRenderPipe* MakeRecordingPipe(int which = 0) {
    RwRenderPipe* pipe = RwRenderPipe_Create();
    RwRenderPipe_Lock(pipe);
    RwRenderPipe_AddNodes(pipe, nullptr, &gRecordingNodes[which], nullptr);
    return RwRenderPipe_Unlock(pipe);
}

}  // namespace test
