#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/core/kernel.h"
#include "engine/world/random.h"
#include "framework/app/loading_figures.h"
#include "framework/app/loading_screen.h"
#include "framework/app/main_framework.h"
#include "framework/app/video_subsystem.h"
#include "framework/services/frame_timer.h"
#include "framework/services/system_services.h"

namespace {

// Mixes the clock into the draw, so two starts in a row seldom match.
uint32_t PictureDraw() {
    uint32_t random = RpRandGen_Next();
    for (char16_t c : GetDateTimeText())
        random += static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(c)));
    return random;
}

}  // namespace

void MainFramework::SetLoadingSteps(int steps) {
    loadingSteps = steps;
    loadingStep = 0;
}

void MainFramework::LoadingProgressCallback(float fraction) {
    if (loadingProgress < 0.0f) return;
    ShowLoadingScreen(LoadingStepProgress(fraction, loadingStep, loadingSteps), 0);
    if (fraction == 1.0f && loadingSteps != 0) ++loadingStep;
}

void MainFramework::ShowLoadingScreen(float progress, int picture) {
    if (RwEngine && RwEngine->currentCamera) return;
    const bool shown = loadingProgress >= 0.0f;
    const bool start = progress == 0.0f;
    if (start ? loadingTimer_ != nullptr : !shown) return;
    loadingProgress = progress;
    if (start) {
        FreeLoadingScreen();
        loadingTimer_ = CreateFrameTimer();
        const uint32_t random = picture == 1 || picture == 2 ? PictureDraw() : 0;
        const std::string name = LoadingPictureName(picture, random, loadingPictureCount);
        if (!name.empty()) loadingPicture_ = RwTex_Read(name.c_str(), nullptr);
        // The rasters need the engine the video subsystem runs.
        if (loadingPicture_ && video)
            loadingBackdrop_ =
                CreateLoadingBackdrop(video->GetFrameRaster(), video->GetWidth(), video->GetHeight());
        if (video && loadingFigures_.empty()) BuildLoadingFigures(&loadingFigures_, &figureMask_);
    }
    ringAngle = NextRingAngle(ringAngle);
    if (progress != 1.0f) return;
    FreeLoadingScreen();
    loadingProgress = -1.0f;
    loadingSteps = 0;
    loadingStep = 0;
}

void MainFramework::FreeLoadingScreen() {
    delete loadingTimer_;
    loadingTimer_ = nullptr;
    if (loadingPicture_) RwTex_Release(loadingPicture_);
    loadingPicture_ = nullptr;
    for (auto figure = loadingFigures_.rbegin(); figure != loadingFigures_.rend(); ++figure)
        RwSurface_Destroy(*figure);
    loadingFigures_.clear();
    if (loadingBackdrop_) RwSurface_Destroy(loadingBackdrop_);
    loadingBackdrop_ = nullptr;
}
