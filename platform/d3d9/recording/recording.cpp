/*
 * Holds the single rig that all callers share, constructed on the first call.
 */
#include "platform/d3d9/recording/recording.h"

namespace d3d9 {

RecordingRig& Recording() {
    static RecordingRig rig;
    return rig;
}

}  // namespace d3d9
