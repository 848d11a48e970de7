#pragma once
// The 2D toolkit's global state: its modules' open and close order, the
// current camera, the stack of 2D matrices, the view transform that puts 2D
// space in front of the camera (origin bottom-left, y up, one unit the
// shorter side of the view) and the flatness tolerance of curves.

#include <cstdint>

#include "engine/core/matrix.h"

struct RwCamera;

inline constexpr int32_t RT2D_STACK_SLOTS = 32;
inline constexpr int32_t RT2D_STRIP_INDICES = 256;

struct Rt2dKitState {
    RwCamera* camera;
    // The last camera's frame buffer and doubled view window; they outlive
    // the camera so that flattening at read time needs none.
    float frameWidth;
    float frameHeight;
    float viewWidth2;
    float viewHeight2;
    uint32_t projection;
    RwXformMatrix* stack[RT2D_STACK_SLOTS];
    int32_t top;
    int32_t refusedPushes;  // pops cancel these before they remove a level
    RwXformMatrix base;
    int32_t viewValid;
    RwXformMatrix view;
    RwXformMatrix inverseView;
    RwXformMatrix viewWorld;
    float depth;
    float tolerancePixels;
    int32_t toleranceValid;
    float squaredTolerance;
    int32_t subdivisionDepth;
    uint32_t drawFlags;
    uint16_t stripIndices[RT2D_STRIP_INDICES];
    int32_t* fillScratch;
    int32_t fillScratchSize;  // in indices
};

// The one state; read by the toolkit's modules.
extern Rt2dKitState Rt2dKit;

int Rt2dKit_Open(RwCamera* camera);
int Rt2dKit_Close();
int Rt2dKit_ResetState();
int Rt2dKit_SetCamera(RwCamera* camera);
RwCamera* Rt2dKit_GetCamera();

int Rt2dKit_PushMatrix();
int Rt2dKit_PushMultMatrix(const RwXformMatrix* matrix);
int Rt2dKit_PushLoadMatrix(const RwXformMatrix* matrix);
void Rt2dKit_PopMatrix();
int Rt2dKit_ScaleMatrix(float x, float y);
int Rt2dKit_TranslateMatrix(float x, float y);
int Rt2dKit_ResetMatrix();
RwXformMatrix* Rt2dKit_GetMatrix();

// 2D points of the current transform to world space; null without a
// current camera or without a frame on it.
RwXformMatrix* Rt2dKit_GetViewMatrix();
// Half a pixel, squared, in the 2D units of the current transform.
float Rt2dKit_GetTolerance();

// The fill scratch index buffer with room for count indices; null when it
// cannot grow.
int32_t* Rt2dKit_FillScratch(int32_t count);
