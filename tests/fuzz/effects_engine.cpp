/*
 * Reopens the fuzzing engine with the effect plug-ins attached. StartEffectsEngine starts the
 * plain engine, stops and closes it, attaches the plug-ins, then opens and starts it again, once
 * per process.
 */
#include "effects_engine.h"

#include "engine/core/kernel.h"
#include "engine/plugins/emitter_ext.h"
#include "engine/plugins/key_anim.h"
#include "engine/plugins/mat_effect.h"
#include "engine/plugins/particle_batch.h"
#include "engine/plugins/particle_system.h"
#include "engine/plugins/uv_anim.h"
#include "engine/world/random.h"
#include "harness.h"
#include "platform/win32/fake_window.h"

namespace fuzz {

void StartEffectsEngine() {
    static bool started = false;
    if (started) return;
    started = true;
    StartEngine();
    // Plug-ins attach only while the engine is closed.
    static win32::FakeWindow window{64, 64};
    // Static, because the engine is given the address of this handle, not just its value.
    static win32::HWND handle = &window;
    // The || chain runs left to right and ends at the first failure, so its order is the required
    // sequence.
    if (!RwKernel_Stop() || !RwKernel_Close() || !RpMatEffect_PluginAttach() ||
        !RpMatUVAnim_Attach() || !RpRandGen_AttachPlugin() || !RpParticleBatch_Attach() ||
        !RpParticleSys_Attach() || !RpEmitterExt_Attach() || !RwKernel_Open(&handle) ||
        !RwKernel_Start())
        Fail("effect plug-ins not attached");
}

}  // namespace fuzz
