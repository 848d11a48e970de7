/*
 * Plain setters and getters over the one shared text state: a value set here holds for later
 * prints until it is set again.
 */
#include "framework/ui/text_state.h"

#include "engine/core/camera.h"
#include "engine/core/kernel.h"
#include "framework/ui/text_state_internal.h"

void Text_SetScale(float scale) { TheTextState().scaleX = TheTextState().scaleY = scale; }

void Text_SetUiScale(float scale) { TheTextState().uiScale = scale; }

float Text_GetUiScale() { return TheTextState().uiScale; }

int Text_SetAlign(int align) {
    const int previous = TheTextState().align;
    TheTextState().align = align;
    return previous;
}

void Text_SetColour(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
    TheTextState().colour[0] = red;
    TheTextState().colour[1] = green;
    TheTextState().colour[2] = blue;
    TheTextState().colour[3] = alpha;
}

void Text_SetColourRgba(const uint8_t* rgba) {
    if (!rgba) return Text_SetColour(255, 255, 255, 255);
    Text_SetColour(rgba[0], rgba[1], rgba[2], rgba[3]);
}

// Reads the camera that is current during the call; a later change of camera leaves the stored
// depth and rhw as they are. Without a camera, z = 2 gives 0.5 for both.
void Text_SetDepth(float z) {
    const RwCamera* camera = RwEngine ? RwEngine->currentCamera : nullptr;
    const float depthScale = camera ? camera->depthScale : 1.0f;
    const float depthShift = camera ? camera->depthShift : 0.0f;
    const float nearClip = camera ? camera->nearClip : 1.0f;
    TheTextState().depth = z < 1e-6f ? 0.0f : (1.0f / z) * depthScale + depthShift;
    // A z of exactly 0 takes the near clip distance instead, which avoids dividing by zero.
    TheTextState().rhw = z == 0.0f ? 1.0f / nearClip : 1.0f / z;
}

float Text_GetDepth() { return TheTextState().depth; }

void Text_SetFilter(int mode) { TheTextState().filter = mode; }
