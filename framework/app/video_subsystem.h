#pragma once

// Brings the engine up on the main window, mounts the data directory, chooses
// the display mode from the settings file and owns the frame and depth
// rasters the main camera renders into.

#include "platform/win32/window.h"

#include <cstdint>

class DataFileSystem;
struct RwSurface;

class VideoSubsystem {
public:
    VideoSubsystem() = default;
    virtual ~VideoSubsystem() = default;
    VideoSubsystem(const VideoSubsystem&) = delete;
    VideoSubsystem& operator=(const VideoSubsystem&) = delete;

    virtual bool AttachEnginePlugins();
    virtual bool Open(win32::HWND window, bool installed);
    virtual bool Close();
    // Styles and places the window for the chosen mode; the engine's video
    // mode is set at the first application only.
    virtual bool ApplyWindowMode();
    // A run-time change to the engine's video mode modeIndex.
    virtual bool SwitchVideoMode(int modeIndex, bool fullScreen);
    virtual bool CreateRasters();
    virtual bool DestroyRasters();
    virtual bool Resize(int width, int height);
    virtual float GetAspect();
    virtual RwSurface* GetFrameRaster();
    virtual RwSurface* GetDepthRaster();
    virtual int GetWidth();
    virtual int GetHeight();
    virtual int GetDepth();
    virtual bool IsFullScreen();

    // The display mode the settings file asks for.
    void ChooseMode();
    // The engine's video mode of the current size and depth; 0 when windowed
    // or when none matches.
    int FindVideoMode();

    const win32::RECT& WindowRect() const { return windowRect_; }

private:
    // The windowed placement the settings file asks for, kept on the desktop.
    void ReadWindowedPlacement();
    void KeepOnScreen();
    // The picture's width over its height, on a 4:3 screen's scale.
    void UpdateAspect();
    void RegisterImageReaders();
    void Open2dToolkit();

    win32::HWND window_ = nullptr;
    // The window's style (framed or not) as the first ApplyWindowMode found it.
    bool windowModeApplied_ = false;
    bool savedFramed_ = false;
    bool toolkitOpen_ = false;
    win32::RECT windowRect_{};
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t depth_ = 0;
    bool fullScreen_ = false;
    float aspect_ = 0.0f;
    RwSurface* frameRaster_ = nullptr;
    RwSurface* depthRaster_ = nullptr;
    DataFileSystem* dataFileSystem_ = nullptr;
};

VideoSubsystem* CreateVideoSubsystem();
