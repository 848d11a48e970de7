#pragma once
// Node definitions for test pipelines: a name and a body, nothing else.

#include "engine/core/render_pipe.h"

namespace test {

inline RwPipeNodeDef NodeDef(const char* name, RwPipeNodeBodyFn body) {
    RwPipeNodeDef def{};
    def.name = name;
    def.body = body;
    return def;
}

}  // namespace test
