/*
 * Keeps its own copy of the table, so the caller's may go.
 */
#include "framework/app/app_hooks.h"

namespace {

AppHooks gHooks{};

}  // namespace

void SetAppHooks(const AppHooks* hooks) { gHooks = hooks ? *hooks : AppHooks{}; }

const AppHooks& GetAppHooks() { return gHooks; }
