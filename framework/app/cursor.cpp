/*
 * Handles the program's own mouse cursor: its picture, its visibility and positions imposed on the
 * mouse device. DrawCursor reads the device's position when it runs, so whatever the other methods
 * write with SetX and SetY moves the picture too. A forced position is only stored by
 * ForceMousePosition; ApplyForcedMouse has to run for it to reach the device.
 */
#include "engine/core/camera.h"
#include "engine/core/im3d.h"
#include "engine/core/image/texture.h"
#include "engine/core/kernel.h"
#include "engine/core/render_state.h"
#include "engine/core/surface_record.h"
#include "framework/app/cursor_quad.h"
#include "framework/app/input_manager.h"
#include "framework/app/layer_2d.h"
#include "framework/app/main_framework.h"
#include "framework/app/mouse_device.h"
#include "framework/scene/immediate_layer.h"

#include <algorithm>

void MainFramework::SetCursorTexture(RwTex* texture) {
    // The override's reference passes to the framework, which adds none of its own. Null brings
    // the default cursor back.
    if (overrideCursor) RwTex_Release(overrideCursor);
    overrideCursor = texture;
}

void MainFramework::SetCursorVisible(bool visible) {
    if (MouseDevice* mouse = input ? input->GetMouse() : nullptr) {
        // Only a change of visibility touches the position, so hiding twice keeps the first saved
        // spot, and movement while hidden is undone on showing.
        if (visible && !cursorVisible) {
            mouse->SetX(savedMouseX);
            mouse->SetY(savedMouseY);
        } else if (!visible && cursorVisible) {
            savedMouseX = mouse->GetX();
            savedMouseY = mouse->GetY();
        }
    }
    cursorVisible = visible;
}

void MainFramework::DrawCursor() {
    RwTex* texture = overrideCursor ? overrideCursor : defaultCursor;
    MouseDevice* mouse = input ? input->GetMouse() : nullptr;
    ImmediateLayer2D* layer = GetLayer2D();
    const RwCamera* camera = RwEngine->currentCamera;
    if (!cursorVisible || !texture || !mouse || !layer || !camera) return;
    layer->SetState(RW_STATE_TEXTURE_RASTER, RasterState(texture->surface));
    layer->SetState(RW_STATE_DEPTH_WRITE, 0);
    layer->SetState(RW_STATE_DEPTH_TEST, 0);
    layer->SetState(RW_STATE_SRC_BLEND, RW_BLEND_SRC_ALPHA);
    layer->SetState(RW_STATE_DEST_BLEND, RW_BLEND_INV_SRC_ALPHA);
    layer->SetState(RW_STATE_VERTEX_ALPHA, 1);
    RwDxIm2DVertex quad[4];
    // The quad lies on the near plane, where w equals the near clip distance; a near clip of 0.5
    // gives an rhw of 2.
    BuildCursorQuad(quad, mouse->GetX(), mouse->GetY(), RwEngine->driver.depthNear,
                    1.0f / camera->nearClip);
    std::copy(quad, quad + 4, layer->AllocVertices(RW_PRIM_TRIANGLE_STRIP, 4));
}

void MainFramework::ForceMousePosition(int x, int y) {
    if (x == -1) {
        forcedMouseX = forcedMouseY = -1;
        return;
    }
    // The first forced position holds until an x of -1 clears it: after (100, 50), a call with
    // (200, 80) changes nothing.
    if (forcedMouseX != -1) return;
    forcedMouseX = x;
    forcedMouseY = y;
}

void MainFramework::ApplyForcedMouse() {
    MouseDevice* mouse = input ? input->GetMouse() : nullptr;
    if (!mouse || forcedMouseX == -1) return;
    mouse->SetX(forcedMouseX);
    mouse->SetY(forcedMouseY);
}
