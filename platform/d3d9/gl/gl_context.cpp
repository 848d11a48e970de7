#include "platform/d3d9/gl/gl_context.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstring>

namespace d3d9 {

namespace {

void RequestCoreProfile() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Depth and stencil live in the device's own framebuffers.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

}  // namespace

std::unique_ptr<GlContext> GlContext::Create(SDL_Window* window) {
    RequestCoreProfile();
    const bool offScreen = window == nullptr;
    if (offScreen) {
        window = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1, 1,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window == nullptr) return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr || epoxy_gl_version() < 33) {
        if (context != nullptr) SDL_GL_DeleteContext(context);
        if (offScreen) SDL_DestroyWindow(window);
        return nullptr;
    }
    std::unique_ptr<GlContext> made(new GlContext(window, offScreen, context));
    made->s3tc_ = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
    // Mesa's software renderer filters anisotropically by averaging every texel
    // under the pixel's footprint, without bound where the footprint outgrows the
    // texture's levels: a small tiled texture seen edge-on costs it a minute a
    // frame. It filters as the device's other modes say, without anisotropy.
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const bool software = renderer != nullptr && std::strstr(renderer, "llvmpipe") != nullptr;
    made->anisotropy_ = !software && (epoxy_gl_version() >= 46 ||
                                      epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
                                      epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic"));
    glGenFramebuffers(1, &made->readFramebuffer_);
    return made;
}

GlContext::GlContext(SDL_Window* window, bool offScreen, void* context)
    : window_(window), offScreen_(offScreen), context_(context) {}

GlContext::~GlContext() {
    glDeleteFramebuffers(1, &readFramebuffer_);
    SDL_GL_DeleteContext(context_);
    if (offScreen_) SDL_DestroyWindow(window_);
}

bool GlContext::SetSwapInterval(bool vsync) {
    if (offScreen_) return false;
    if (!vsync) {
        SDL_GL_SetSwapInterval(0);
        return false;
    }
    // Adaptive first: a late frame is shown at once rather than a whole retrace later.
    if (SDL_GL_SetSwapInterval(-1) != 0 && SDL_GL_SetSwapInterval(1) != 0) return false;
    return SDL_GL_GetSwapInterval() != 0;
}

void GlContext::Present(uint32_t texture, uint32_t width, uint32_t height) {
    if (offScreen_) return;
    int windowWidth = 0, windowHeight = 0;
    SDL_GL_GetDrawableSize(window_, &windowWidth, &windowHeight);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer_);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    // The window's row 0 is its bottom row: the blit turns the image over.
    glBlitFramebuffer(0, 0, static_cast<GLint>(width), static_cast<GLint>(height), 0, windowHeight,
                      windowWidth, 0, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    SDL_GL_SwapWindow(window_);
}

}  // namespace d3d9
