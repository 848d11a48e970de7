#pragma once
// One pass of drawing through a camera: nothing is drawn when its update
// cannot begin.

#include "engine/core/camera.h"

template <class Draw>
void CameraPass(RwCamera* camera, Draw draw) {
    if (!camera || !RwCamera_BeginUpdate(camera)) return;
    draw();
    RwCamera_EndUpdate(camera);
}
