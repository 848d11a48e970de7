#include "framework/app/app_context.h"

#include "framework/app/app_context_internal.h"

namespace {

// Never freed at exit, so late readers still find a context.
AppContext* gContext = nullptr;

}  // namespace

AppContext& GetAppContext() {
    if (!gContext) gContext = new AppContext();
    return *gContext;
}

void AppContext_Destroy() {
    delete gContext;
    gContext = nullptr;
}

void AppContext_Reset() {
    AppContext_Destroy();
    GetAppContext();
}
