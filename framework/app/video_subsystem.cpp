/*
 * Brings the engine up on a window, chooses the display mode and owns the frame and depth
 * surfaces. Open initialises the engine, attaches plug-ins, opens it, picks size and mode from the
 * settings, and only then starts it and opens the 2D toolkit. CreateRasters comes later and builds
 * the surfaces from the size and depth chosen. Size, depth and the full-screen flag are shared
 * state: settings or a mode switch fill them, ApplyWindowMode shapes the window by them, and
 * Resize writes them back. Close undoes as much as the engine's state shows was reached.
 */
#include "framework/app/video_subsystem.h"

#include "engine/2d/kit.h"
#include "engine/2d/player.h"
#include "engine/core/camera.h"
#include "engine/core/file_system.h"
#include "engine/core/image/bitmap.h"
#include "engine/core/image/bmp_reader.h"
#include "engine/core/image/image_registry.h"
#include "engine/core/image/png_reader.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/tiff_reader.h"
#include "engine/core/kernel.h"
#include "engine/core/memory.h"
#include "engine/d3d9/driver_entry.h"
#include "engine/d3d9/video_mode_change.h"
#include "engine/plugins/bone_skin.h"
#include "engine/plugins/bone_tree.h"
#include "engine/plugins/curve.h"
#include "engine/plugins/delta_shape.h"
#include "engine/plugins/emitter_ext.h"
#include "engine/plugins/key_anim.h"
#include "engine/plugins/mat_effect.h"
#include "engine/plugins/particle_batch.h"
#include "engine/plugins/particle_system.h"
#include "engine/plugins/tex_anisotropy.h"
#include "engine/plugins/user_tag.h"
#include "engine/plugins/uv_anim.h"
#include "engine/world/hit_tree.h"
#include "engine/world/random.h"
#include "engine/world/shape_morph.h"
#include "engine/world/world_module.h"
#include "framework/app/jpeg_reader.h"
#include "framework/app/window_fit.h"
#include "framework/scene/framework_pipeline.h"
#include "framework/scene/fw_records.h"
#include "framework/services/data_file_system.h"
#include "framework/services/load_failures.h"
#include "framework/services/settings.h"
#include "platform/win32/registry.h"
#include "platform/win32/system_metrics.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

namespace {

constexpr uint32_t kResourceArenaBytes = 0x400000;
constexpr char kVideo[] = "Video";
constexpr char kRegistryKey[] = "Software\\Orrowin\\Pellimore";
constexpr char kRegistryValue[] = "Video SubSystem";

// The settings' defaults.
constexpr int kDefaultWidth = 1024;
constexpr int kDefaultHeight = 768;
constexpr int kDefaultDepth = 32;
constexpr int kDefaultWindowX = 20;
constexpr int kDefaultWindowY = 50;

// The colour depths of the engine's video modes.
int ReadDepth() {
    // A stored 24, for example, is reported and 32 is used.
    const int depth = ReadSettingInt(kVideo, "Depth", kDefaultDepth);
    if (depth == 16 || depth == 32) return depth;
    ReportUnusableSetting(kVideo, "Depth", std::to_string(depth), "is not 16 or 32",
                          std::to_string(kDefaultDepth));
    return kDefaultDepth;
}

struct DisplaySize {
    int32_t width;
    int32_t height;
};

// The largest picture the display shows: the screen or the largest of the
// engine's video modes (mode 0 is the desktop). No window size goes beyond
// it, and no window placed further out than it could ever be seen.
DisplaySize LargestDisplay() {
    DisplaySize size{win32::GetSystemMetrics(win32::SM_CXSCREEN),
                     win32::GetSystemMetrics(win32::SM_CYSCREEN)};
    const int32_t count = RwKernel_GetVideoModeCount();
    for (int32_t index = 0; index < count; ++index) {
        RwVideoMode mode{};
        // A mode the engine cannot describe is passed over.
        if (!RwKernel_GetVideoModeInfo(&mode, index)) continue;
        // Each side grows by itself, so the result may match no single mode: 1920x1080 and
        // 1280x1200 give 1920x1200.
        size.width = std::max(size.width, mode.width);
        size.height = std::max(size.height, mode.height);
    }
    // Nothing known: what the engine's pictures can hold at most.
    if (size.width < 1 || size.height < 1)
        size = {int32_t(RW_IMAGE_MAX_SIDE), int32_t(RW_IMAGE_MAX_SIDE)};
    return size;
}

// The frame a window of that style adds around its client area.
win32::RECT WindowFrame(bool framed) {
    win32::RECT frame{};
    // Adjusting an empty rectangle leaves just the borders: left and top go negative, right and
    // bottom positive. Without a frame all four stay 0.
    if (framed) win32::AdjustWindowRect(&frame, win32::WS_OVERLAPPEDWINDOW, FALSE);
    return frame;
}

// The display's usable area; the whole screen when it is not known.
win32::RECT WorkArea() {
    win32::RECT area{};
    if (!win32::SystemParametersInfoA(win32::SPI_GETWORKAREA, 0, &area, 0))
        area = {0, 0, win32::GetSystemMetrics(win32::SM_CXSCREEN),
                win32::GetSystemMetrics(win32::SM_CYSCREEN)};
    return area;
}

bool StoredTextIs(win32::HKEY key, const char* text) {
    // As large as the longest name. A longer stored value makes the query fail and so counts as
    // different.
    char stored[RW_SUBSYSTEM_NAME_SIZE];
    win32::DWORD size = sizeof stored;
    win32::DWORD type = 0;
    if (win32::RegQueryValueExA(key, kRegistryValue, nullptr, &type,
                                reinterpret_cast<win32::BYTE*>(stored), &size) != 0)
        return false;
    // The size is compared without a terminator, because RememberVideoSubsystem stores the text
    // without one.
    return type == win32::REG_SZ && size == std::strlen(text) &&
           std::memcmp(stored, text, size) == 0;
}

// The display adapter in use, written only when the stored name differs.
void RememberVideoSubsystem() {
    char name[RW_SUBSYSTEM_NAME_SIZE] = {};
    if (!RwKernel_GetSubSystemInfo(name, RwKernel_GetCurrentSubSystem())) return;
    name[sizeof name - 1] = '\0';
    win32::HKEY key = nullptr;
    // Opened for reading first, so an unchanged name needs no write access to the registry.
    if (win32::RegOpenKeyExA(win32::HKEY_CURRENT_USER, kRegistryKey, 0, win32::KEY_QUERY_VALUE,
                             &key) == 0) {
        const bool same = StoredTextIs(key, name);
        win32::RegCloseKey(key);
        if (same) return;
    }
    // Opens the key, or creates it when it is not there yet.
    if (win32::RegCreateKeyExA(win32::HKEY_CURRENT_USER, kRegistryKey, 0, nullptr,
                               win32::REG_OPTION_NON_VOLATILE, win32::KEY_ALL_ACCESS, nullptr, &key,
                               nullptr) != 0)
        return;
    // The length leaves out the terminator, as StoredTextIs expects. Changing one side alone would
    // make the name look different on every run.
    win32::RegSetValueExA(key, kRegistryValue, 0, win32::REG_SZ,
                          reinterpret_cast<const win32::BYTE*>(name),
                          static_cast<win32::DWORD>(std::strlen(name)));
    win32::RegCloseKey(key);
}

// Named arrays, because ReadReported takes the format as a template argument and a string literal
// cannot be one.
constexpr char kPng[] = "PNG";
constexpr char kBmp[] = "BMP";
constexpr char kTiff[] = "TIFF";
constexpr char kJpeg[] = "JPEG";

// Every picture file read goes through its format's reader, and the engine
// only asks it for a file that is there: a refusal means the bytes.
template <RwImageReadFn read, const char* format>
RwBitmap* ReadReported(const char* name) {
    // Each format gets its own instance, a plain function that fits the engine's reader callback
    // and still knows its format's name.
    RwBitmap* bitmap = read(name);
    if (!bitmap && name)
        ReportLoadFailure("picture", name,
                          std::string("it cannot be decoded as a ") + format +
                              " image (damaged, or in another format)");
    return bitmap;
}

// The first engine mode from index 1 of this size and depth, or 0.
int32_t FindMode(int32_t width, int32_t height, int32_t depth) {
    const int32_t count = RwKernel_GetVideoModeCount();
    // Mode 0 is left out because 0 is the answer for no match; callers then stay on the desktop
    // mode.
    for (int32_t index = 1; index < count; ++index) {
        RwVideoMode mode{};
        if (RwKernel_GetVideoModeInfo(&mode, index) && mode.width == width &&
            mode.height == height && mode.depth == depth)
            return index;
    }
    return 0;
}

}  // namespace

// Null when memory runs out, not an exception.
VideoSubsystem* CreateVideoSubsystem() { return new (std::nothrow) VideoSubsystem(); }

// The chain attaches from left to right and stops at the first failure, leaving the earlier
// plug-ins attached. It runs between the engine's init and open, before any engine object is made.
bool VideoSubsystem::AttachEnginePlugins() {
    // The plug-ins in their fixed order, the framework's render pipelines,
    // then its records.
    if (!RpWorld_AttachPlugin() || !RpHitTree_AttachPlugin() || !RpBoneTree_PluginAttach() ||
        !RpBoneSkin_PluginAttach() || !RpShapeMorph_AttachPlugin() ||
        !RpDeltaShape_AttachPlugin() || !RpMatEffect_PluginAttach() || !RpUserTag_Attach() ||
        !RtKeyAnim_PluginAttach() || !RpMatUVAnim_Attach() || !RpRandGen_AttachPlugin() ||
        !RpParticleBatch_Attach() || !RpParticleSys_Attach() || !RpEmitterExt_Attach() ||
        !RpCurve_Attach() || !RpTexAnisotropy_Attach())
        return false;
    RwFileSys_OpenManager(-1);
    if (!RegisterFrameworkPipelines()) return false;
    return RegisterFrameworkPlugins(
        {0xFE3301, 0xFE3310, 0xFE3320, 0xFE3330, 0xFE3340, 0xFE3350, 0});
}

bool VideoSubsystem::Open(win32::HWND window, bool installed) {
    window_ = window;
    // Each boot installs the driver: the engine's term of the last one took it away.
    RwDxDriver_Install();
    // A failure here or in the plug-ins returns at once; Close later goes by the engine's state.
    if (!RwKernel_Init(nullptr, 0, kResourceArenaBytes)) return false;
    if (!AttachEnginePlugins()) return false;
    // A copy, since the engine is given the address of the handle.
    win32::HWND display = window;
    if (!RwKernel_Open(&display)) {
        RwKernel_Term();
        return false;
    }
    dataFileSystem_ = CreateDataFileSystem();
    if (!dataFileSystem_) return false;
    if (!dataFileSystem_->Open(installed)) {
        // Cleared so that Close does not delete it again. The engine stays open here and is left
        // to Close.
        delete dataFileSystem_;
        dataFileSystem_ = nullptr;
        return false;
    }
    RwKernel_SetSubSystem(0);
    // The settings must be read before the window is shaped, and both come before the start,
    // because the first ApplyWindowMode selects the mode the engine starts in.
    ChooseMode();
    ApplyWindowMode();
    // The engine is taken down here, while the data file system stays until Close.
    if (!RwKernel_Start()) {
        RwKernel_Close();
        RwKernel_Term();
        return false;
    }
    RegisterImageReaders();
    Open2dToolkit();
    return true;
}

void VideoSubsystem::RegisterImageReaders() {
    RwBitmap_RegisterFormat("png", ReadReported<RwBitmap_ReadPng, kPng>, nullptr);
    RwBitmap_RegisterFormat("bmp", ReadReported<RwBitmap_ReadBmp, kBmp>, nullptr);
    RwBitmap_RegisterFormat("tif", ReadReported<RwBitmap_ReadTiff, kTiff>, nullptr);
    // Both spellings of the extension share one reader.
    RwBitmap_RegisterFormat("tiff", ReadReported<RwBitmap_ReadTiff, kTiff>, nullptr);
    RwBitmap_RegisterFormat("jpg", ReadReported<ReadJpegBitmap, kJpeg>, nullptr);
}

// The toolkit is opened on a camera of the subsystem's rasters, which do not
// exist yet, so it keeps no camera; screens give it theirs.
void VideoSubsystem::Open2dToolkit() {
    RwCamera* camera = RwCamera_Create();
    // Without a camera the toolkit stays closed, toolkitOpen_ stays false and Close skips it.
    if (!camera) return;
    camera->frameBuffer = frameRaster_;
    camera->depthBuffer = depthRaster_;
    Rt2dKit_Open(camera);
    Rt2dPlayer_OpenModule();
    toolkitOpen_ = true;
    // The toolkit must let go of the camera before it is destroyed below, or it would keep a
    // dangling pointer.
    Rt2dKit_SetCamera(nullptr);
    // The surfaces belong to the subsystem, so the camera gives them up before it goes.
    camera->frameBuffer = nullptr;
    camera->depthBuffer = nullptr;
    RwCamera_Destroy(camera);
}

bool VideoSubsystem::ApplyWindowMode() {
    // The first call comes from Open, before the engine starts, and selects the mode itself. Later
    // calls come from SwitchVideoMode, which has already changed the device's mode.
    const bool first = !windowModeApplied_;
    if (first) {
        // Saved before the style is touched, so that going back to a window brings back the frame
        // it had.
        savedFramed_ = win32::IsWindowFramed(window_);
        windowModeApplied_ = true;
    }
    // The window stays visible during the change: on SDL an iconify and
    // restore would come back as a deactivation.
    RememberVideoSubsystem();
    if (!fullScreen_) {
        // The frame comes back before the placement is read, because ReadWindowedPlacement
        // measures the frame the window has at that moment.
        win32::SetWindowFramed(window_, savedFramed_);
        ReadWindowedPlacement();
        win32::SetWindowClientSize(window_, width_, height_);
        win32::SetWindowClientOrigin(window_, windowRect_.left, windowRect_.top);
        if (first) RwKernel_SetVideoMode(0);
        return true;
    }
    if (first) {
        // FindMode's 0 for no match counts as false here. The engine then keeps its mode and the
        // size is cut to the screen.
        if (const int32_t index = FindMode(width_, height_, depth_))
            RwKernel_SetVideoMode(index);
        else
            KeepOnScreen();
    }
    // Full screen is a frameless window whose client area starts at the screen's corner.
    win32::SetWindowFramed(window_, FALSE);
    win32::SetWindowClientSize(window_, width_, height_);
    win32::SetWindowClientOrigin(window_, 0, 0);
    return true;
}

bool VideoSubsystem::SwitchVideoMode(int modeIndex, bool fullScreen) {
    RwVideoMode mode{};
    const bool known = RwKernel_GetVideoModeInfo(&mode, modeIndex);
    fullScreen_ = fullScreen;
    // Before the first ApplyWindowMode the device is left alone; that first call selects the mode.
    if (windowModeApplied_) RwDxDevice_ChangeVideoMode(modeIndex);
    // An unknown mode keeps the old size. A windowed switch takes no size from the mode, because
    // ApplyWindowMode reads the window's own settings again.
    if (fullScreen_ && known) {
        width_ = mode.width;
        height_ = mode.height;
        depth_ = mode.depth;
    }
    ApplyWindowMode();
    win32::ShowWindow(window_, win32::SW_RESTORE);
    return true;
}

void VideoSubsystem::ChooseMode() {
    fullScreen_ = ReadSettingInt(kVideo, "FullScreen", 1) != 0;
    depth_ = ReadDepth();
    // Full screen and windowed sizes are separate settings, so neither overwrites the other.
    if (fullScreen_) {
        const DisplaySize largest = LargestDisplay();
        width_ = ReadSettingInt(kVideo, "Width", kDefaultWidth, 1, largest.width);
        height_ = ReadSettingInt(kVideo, "Height", kDefaultHeight, 1, largest.height);
        return;
    }
    ReadWindowedPlacement();
}

void VideoSubsystem::ReadWindowedPlacement() {
    const DisplaySize largest = LargestDisplay();
    const int width = ReadSettingInt(kVideo, "WinW", kDefaultWidth, 1, largest.width);
    const int height = ReadSettingInt(kVideo, "WinH", kDefaultHeight, 1, largest.height);
    // Negative positions are allowed, for a display left of or above the main one. With a largest
    // width of 1920 the range is -1920 to 1920.
    const int x = ReadSettingInt(kVideo, "WinX", kDefaultWindowX, -largest.width, largest.width);
    const int y = ReadSettingInt(kVideo, "WinY", kDefaultWindowY, -largest.height, largest.height);
    // The rectangle is the client area, without the frame: the defaults give left 20, top 50,
    // right 1044 and bottom 818. The frame is passed separately so that the fit can allow for it.
    windowRect_ = FitWindowInWorkArea({x, y, x + width, y + height},
                                      WindowFrame(win32::IsWindowFramed(window_)), WorkArea());
    // Taken from the fitted rectangle and not from the settings, so that whatever the fit changed
    // reaches the window and the surfaces.
    width_ = windowRect_.right - windowRect_.left;
    height_ = windowRect_.bottom - windowRect_.top;
}

// A full-screen size no video mode has stays on the desktop: it is cut to
// the screen.
void VideoSubsystem::KeepOnScreen() {
    const int screenWidth = win32::GetSystemMetrics(win32::SM_CXSCREEN);
    const int screenHeight = win32::GetSystemMetrics(win32::SM_CYSCREEN);
    // 2560 on a 1920 wide screen becomes 1920. A metric of 0 says nothing about the screen, so the
    // size is then kept.
    if (screenWidth > 0) width_ = std::min(width_, screenWidth);
    if (screenHeight > 0) height_ = std::min(height_, screenHeight);
}

// 0, the desktop mode, for a window and also for a full-screen size that no mode has.
int VideoSubsystem::FindVideoMode() { return fullScreen_ ? FindMode(width_, height_, depth_) : 0; }

bool VideoSubsystem::CreateRasters() {
    RwVideoMode mode{};
    // The depth comes from the mode in use, since a window shares the desktop's depth whatever the
    // setting says. depth_ serves only when the mode cannot be queried.
    const int32_t depth = RwKernel_GetVideoModeInfo(&mode, FindVideoMode()) ? mode.depth : depth_;
    frameRaster_ = RwSurface_Create(width_, height_, depth, RW_SURFACE_CAMERA);
    if (!frameRaster_) frameRaster_ = RwSurface_Create(width_, height_, depth, RW_SURFACE_CAMERA);
    if (!frameRaster_) return false;
    depthRaster_ = RwSurface_Create(width_, height_, depth, RW_SURFACE_DEPTH);
    // The frame surface made above is kept on failure; DestroyRasters frees it.
    if (!depthRaster_) return false;
    // A window that is never resized keeps the size chosen here: cameras
    // shaped by the aspect must not see 0 until a resize message comes.
    UpdateAspect();
    for (RwSurface* raster : {frameRaster_, depthRaster_}) {
        // The pop below must match a push that succeeded, so a surface that cannot become the
        // target is left uncleared.
        if (!RwSurface_PushContext(raster)) continue;
        RwSurface_Clear(0);
        RwSurface_PopContext();
    }
    return true;
}

bool VideoSubsystem::DestroyRasters() {
    if (frameRaster_) RwSurface_Destroy(frameRaster_);
    if (depthRaster_) RwSurface_Destroy(depthRaster_);
    // Nulled so that a second call does nothing and Resize passes over them.
    frameRaster_ = nullptr;
    depthRaster_ = nullptr;
    return true;
}

bool VideoSubsystem::Resize(int width, int height) {
    // A minimised window can report 0 by 0. At least 1 keeps UpdateAspect from dividing by zero.
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    for (RwSurface* raster : {frameRaster_, depthRaster_}) {
        if (!raster) continue;
        // Only the recorded size changes; the surfaces are not created anew here.
        raster->width = width_;
        raster->height = height_;
    }
    UpdateAspect();
    WriteSettingInt(kVideo, "FullScreen", fullScreen_ ? 1 : 0);
    if (fullScreen_) {
        WriteSettingInt(kVideo, "Width", width_);
        WriteSettingInt(kVideo, "Height", height_);
        WriteSettingInt(kVideo, "Depth", depth_);
        return true;
    }
    win32::RECT client{};
    win32::LONG x = 0;
    win32::LONG y = 0;
    // The placement is saved only when both size and origin are known, so a failed query leaves
    // the old settings whole.
    if (window_ && win32::GetClientRect(window_, &client) &&
        win32::GetWindowClientOrigin(window_, &x, &y)) {
        // The client area's origin, not the frame's, because ReadWindowedPlacement reads it back
        // as such. Saving the frame's corner would shift the window at each start.
        WriteSettingInt(kVideo, "WinX", x);
        WriteSettingInt(kVideo, "WinY", y);
        // A client rectangle starts at 0, 0, so right and bottom are its width and height.
        WriteSettingInt(kVideo, "WinW", client.right);
        WriteSettingInt(kVideo, "WinH", client.bottom);
    }
    return true;
}

void VideoSubsystem::UpdateAspect() {
    const int screenWidth = win32::GetSystemMetrics(win32::SM_CXSCREEN);
    const int screenHeight = win32::GetSystemMetrics(win32::SM_CYSCREEN);
    // The cast avoids whole-number division, where 1920 / 1080 would be 1. An unknown screen
    // counts as 4:3.
    const double screenAspect =
        screenHeight > 0 ? static_cast<double>(screenWidth) / screenHeight : 4.0 / 3.0;
    // The 0.75 cancels a 4:3 screen, leaving the window's own ratio. A 1024x768 window on a
    // 1920x1080 screen gives 1.778 x 0.75 x 1.333 = 1.778.
    aspect_ = static_cast<float>(screenAspect * 0.75 * (static_cast<double>(width_) / height_));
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
    // The toolkit goes first, while the engine still runs, and the player before the kit it was
    // opened after.
    if (toolkitOpen_) {
        Rt2dPlayer_CloseModule();
        Rt2dKit_Close();
    }
    toolkitOpen_ = false;
    delete dataFileSystem_;
    dataFileSystem_ = nullptr;
    // The state is read again before each step: an engine that was opened but never started skips
    // the stop, and one never initialised skips all three.
    if (RwEngine->state >= RW_STATE_STARTED) {
        RwBlockPool_PurgeAll();
        RwKernel_Stop();
    }
    if (RwEngine->state >= RW_STATE_OPENED) RwKernel_Close();
    if (RwEngine->state >= RW_STATE_INITIALISED) RwKernel_Term();
    return true;
}
