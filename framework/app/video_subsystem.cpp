#include "framework/app/video_subsystem.h"

#include "engine/core/camera.h"
#include "engine/core/file_system.h"
#include "engine/core/image/image_modules.h"
#include "engine/core/image/surface.h"
#include "engine/core/kernel.h"
#include "engine/core/memory.h"
#include "engine/plugins/curve.h"
#include "engine/plugins/user_tag.h"
#include "engine/world/hit_tree.h"
#include "engine/world/random.h"
#include "engine/world/shape_morph.h"
#include "engine/world/world_module.h"
#include "framework/services/data_file_system.h"
#include "framework/services/settings.h"
#include "platform/win32/system_metrics.h"

#include <algorithm>
#include <new>

namespace {

constexpr uint32_t kResourceArenaBytes = 0x400000;
constexpr char kVideo[] = "Video";

}  // namespace

VideoSubsystem* CreateVideoSubsystem() { return new (std::nothrow) VideoSubsystem(); }

bool VideoSubsystem::AttachEnginePlugins() {
    // The plug-ins that exist, in their place in the order.
    if (!RpWorld_AttachPlugin() || !RpHitTree_AttachPlugin() || !RpShapeMorph_AttachPlugin() ||
        !RpUserTag_Attach() || !RpRandGen_AttachPlugin() || !RpCurve_Attach())
        return false;
    RwFileSys_OpenManager(-1);
    return true;
}

bool VideoSubsystem::Open(win32::HWND window, bool installed) {
    window_ = window;
    RwImage_InstallModules();
    if (!RwKernel_Init(nullptr, 0, kResourceArenaBytes)) return false;
    if (!AttachEnginePlugins()) return false;
    win32::HWND display = window;
    if (!RwKernel_Open(&display)) {
        RwKernel_Term();
        return false;
    }
    dataFileSystem_ = CreateDataFileSystem();
    if (!dataFileSystem_) return false;
    if (!dataFileSystem_->Open(installed)) {
        delete dataFileSystem_;
        dataFileSystem_ = nullptr;
        return false;
    }
    RwKernel_SetSubSystem(0);
    ChooseMode();
    if (!RwKernel_Start()) {
        RwKernel_Close();
        RwKernel_Term();
        return false;
    }
    return true;
}

void VideoSubsystem::ChooseMode() {
    fullScreen_ = ReadSettingInt(kVideo, "FullScreen", 1) != 0;
    depth_ = ReadSettingInt(kVideo, "Depth", 32);
    // A hand-edited size below 1 ("abc" reads 0) would make no raster.
    auto size = [](const char* key, int fallback) {
        const int value = ReadSettingInt(kVideo, key, fallback);
        return value < 1 ? fallback : value;
    };
    if (fullScreen_) {
        width_ = size("Width", 1024);
        height_ = size("Height", 768);
        return;
    }
    width_ = size("WinW", 1024);
    height_ = size("WinH", 768);
    const int x = ReadSettingInt(kVideo, "WinX", 20);
    const int y = ReadSettingInt(kVideo, "WinY", 50);
    windowRect_ = {x, y, x + width_, y + height_};
}

int VideoSubsystem::FindVideoMode() {
    if (!fullScreen_) return 0;
    const int32_t count = RwKernel_GetVideoModeCount();
    for (int32_t index = 1; index < count; ++index) {
        RwVideoMode mode{};
        if (RwKernel_GetVideoModeInfo(&mode, index) && mode.width == width_ &&
            mode.height == height_ && mode.depth == depth_)
            return index;
    }
    return 0;
}

bool VideoSubsystem::CreateRasters() {
    RwVideoMode mode{};
    const int32_t depth = RwKernel_GetVideoModeInfo(&mode, FindVideoMode()) ? mode.depth : depth_;
    frameRaster_ = RwSurface_Create(width_, height_, depth, RW_SURFACE_CAMERA);
    if (!frameRaster_) frameRaster_ = RwSurface_Create(width_, height_, depth, RW_SURFACE_CAMERA);
    if (!frameRaster_) return false;
    depthRaster_ = RwSurface_Create(width_, height_, depth, RW_SURFACE_DEPTH);
    if (!depthRaster_) return false;
    for (RwSurface* raster : {frameRaster_, depthRaster_}) {
        if (!RwSurface_PushContext(raster)) continue;
        RwSurface_Clear(0);
        RwSurface_PopContext();
    }
    return true;
}

bool VideoSubsystem::DestroyRasters() {
    if (frameRaster_) RwSurface_Destroy(frameRaster_);
    if (depthRaster_) RwSurface_Destroy(depthRaster_);
    frameRaster_ = nullptr;
    depthRaster_ = nullptr;
    return true;
}

bool VideoSubsystem::Resize(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    for (RwSurface* raster : {frameRaster_, depthRaster_}) {
        if (!raster) continue;
        raster->width = width_;
        raster->height = height_;
    }
    const int screenWidth = win32::GetSystemMetrics(win32::SM_CXSCREEN);
    const int screenHeight = win32::GetSystemMetrics(win32::SM_CYSCREEN);
    const double screenAspect =
        screenHeight > 0 ? static_cast<double>(screenWidth) / screenHeight : 4.0 / 3.0;
    aspect_ = static_cast<float>(screenAspect * 0.75 * (static_cast<double>(width_) / height_));
    WriteSettingInt(kVideo, "FullScreen", fullScreen_ ? 1 : 0);
    if (fullScreen_) {
        WriteSettingInt(kVideo, "Width", width_);
        WriteSettingInt(kVideo, "Height", height_);
        WriteSettingInt(kVideo, "Depth", depth_);
        return true;
    }
    win32::RECT frame{};
    win32::RECT client{};
    if (window_ && win32::GetWindowRect(window_, &frame) &&
        win32::GetClientRect(window_, &client)) {
        // The client rectangle on the screen: inside the side and bottom borders.
        const bool framed = win32::IsWindowFramed(window_);
        const int border = framed ? win32::GetSystemMetrics(win32::SM_CXFRAME) : 0;
        const int bottom = framed ? win32::GetSystemMetrics(win32::SM_CYFRAME) : 0;
        WriteSettingInt(kVideo, "WinX", frame.left + border);
        WriteSettingInt(kVideo, "WinY", frame.bottom - bottom - client.bottom);
        WriteSettingInt(kVideo, "WinW", client.right);
        WriteSettingInt(kVideo, "WinH", client.bottom);
    }
    return true;
}

float VideoSubsystem::GetAspect() { return aspect_; }
RwSurface* VideoSubsystem::GetFrameRaster() { return frameRaster_; }
RwSurface* VideoSubsystem::GetDepthRaster() { return depthRaster_; }
int VideoSubsystem::GetWidth() { return width_; }
int VideoSubsystem::GetHeight() { return height_; }
int VideoSubsystem::GetDepth() { return depth_; }
bool VideoSubsystem::IsFullScreen() { return fullScreen_; }

// Each step only for what the start-up got to, so a failed Open closes too.
bool VideoSubsystem::Close() {
    delete dataFileSystem_;
    dataFileSystem_ = nullptr;
    if (RwEngine->state >= RW_STATE_STARTED) {
        RwBlockPool_PurgeAll();
        RwKernel_Stop();
    }
    if (RwEngine->state >= RW_STATE_OPENED) RwKernel_Close();
    if (RwEngine->state >= RW_STATE_INITIALISED) RwKernel_Term();
    return true;
}
