/*
 * Both answers come from the script's single profile; only whether caps exist at all depends on
 * the adapter.
 */
#include "platform/d3d9/recording/recording_facts.h"

namespace d3d9 {

const D3DCAPS9* RecordingFacts::Caps() const {
    return Adapter().capsAvailable ? &script_.profile.caps : nullptr;
}

bool RecordingFacts::IsDisplayFormat(D3DFORMAT format) const {
    return CapsProfile_IsDisplayFormat(script_.profile, format);
}

}  // namespace d3d9
