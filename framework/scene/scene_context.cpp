#include "framework/scene/scene_context.h"

#include "framework/scene/scene_context_internal.h"
#include "framework/services/critical_section.h"

namespace {

// Never freed at exit, so late readers still find a context.
SceneContext* gContext = nullptr;

}  // namespace

SceneContext& GetSceneContext() {
    if (!gContext) gContext = new SceneContext();
    return *gContext;
}

void SceneContext_Destroy() {
    if (!gContext) return;
    ReleaseShadows();
    delete gContext->cacheLock;
    delete gContext;
    gContext = nullptr;
}

void SceneContext_Reset() {
    SceneContext_Destroy();
    GetSceneContext();
}
