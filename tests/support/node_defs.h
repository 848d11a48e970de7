#pragma once
// Node definitions for test pipelines (a name and a body, nothing else) and
// pipelines of one such node.

#include "engine/core/render_pipe.h"

namespace test {

inline RwPipeNodeDef NodeDef(const char* name, RwPipeNodeBodyFn body) {
    RwPipeNodeDef def{};
    def.name = name;
    def.body = body;
    return def;
}

// A locked-and-unlocked pipeline of the one node.
inline RwRenderPipe* OneNodePipe(RwPipeNodeDef* def) {
    RwRenderPipe* pipe = RwRenderPipe_Create();
    RwRenderPipe_Lock(pipe);
    RwRenderPipe_AddNodes(pipe, nullptr, def, nullptr);
    return RwRenderPipe_Unlock(pipe);
}

}  // namespace test
