#pragma once
// Off-screen colour and depth rasters that borrow a camera while a scene is
// rendered into them, then show the picture as a rectangle of another
// camera's view.

#include <cstdint>

#include "engine/core/colour.h"

struct RwCamera;
struct RwSurface;

struct RenderTargetRect {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};

class RenderTarget {
public:
    RenderTarget() = default;
    ~RenderTarget() { Release(); }
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // Keeps the rasters for an unchanged rectangle; false when the device
    // gives no colour raster.
    bool Create(const RenderTargetRect& rect);
    // Always makes the rasters anew; false unless both exist.
    bool CreateWithClip(const RenderTargetRect& rect, float nearClip, float farClip);
    bool Release();
    // Moves the rectangle the picture is shown at; the rasters stay.
    void SetPosition(int32_t x, int32_t y) {
        rect_.x = x;
        rect_.y = y;
    }
    void SetViewWindow(float width, float height, int32_t projection);
    void SetClipPlanes(float nearClip, float farClip);

    // Points the camera at the target's rasters and begins its update; null
    // for no camera or a failed begin.
    RwCamera* Begin(RwCamera* camera);
    // Gives the camera back and draws the picture into the screen camera.
    RwCamera* End(RwCamera* screenCamera);

    // The application's start-up and resize hook: nothing to prepare.
    static int32_t InitSystem() { return 0; }

    RwSurface* ColourRaster() const { return colour_; }
    RwSurface* DepthRaster() const { return depth_; }
    RwColour32 clearColour = {0, 0, 0, 0};

private:
    void MakeRasters();
    void DestroyRasters();

    struct SavedCamera {
        RwSurface* frameBuffer;
        RwSurface* depthBuffer;
        float farClip;
        float nearClip;
        float viewWidth;
        float viewHeight;
        uint32_t projection;
    };

    RwCamera* camera_ = nullptr;
    RwSurface* colour_ = nullptr;
    RwSurface* depth_ = nullptr;
    RenderTargetRect rect_ = {0, 0, 0, 0};
    float nearClip_ = 0.05f;
    float farClip_ = 10.0f;
    float viewWidth_ = 1.0f;
    float viewHeight_ = 1.0f;
    int32_t projection_ = 1;
    SavedCamera saved_ = {};
};

// Draws the raster as a screen rectangle: into "Layer_2D" during a layer
// frame, else at once. Filter 1 samples texel centres.
bool DrawTexturedQuad(RwSurface* raster, int32_t filter, float x, float y, float width,
                      float height, uint8_t alpha, float uMin, float vMin, float uMax, float vMax,
                      int32_t srcBlend, int32_t dstBlend);

// Nothing here creates glow rasters, so there is nothing to release. 1.
int32_t ReleaseGlowRasters();
