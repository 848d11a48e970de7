// Surface copies and fills, render targets, viewport and clears of the OpenGL device.
// GL images keep the device's row order, so rectangles go to GL as they are.
#include <epoxy/gl.h>

#include <algorithm>

#include "platform/d3d9/gl/gl_device.h"
#include "platform/d3d9/surface_copy.h"
#include "platform/d3d9/target_rules.h"

namespace d3d9 {

namespace {

// The cast is not checked, so each surface given to this device has to be a MemSurface. Null stays
// null.
MemSurface* AsMem(IDirect3DSurface9* surface) { return static_cast<MemSurface*>(surface); }

bool IsDepth(const GlImage& image) { return image.owner->format->depth; }

// GL can draw into it: colour images that are not compressed.
bool Drawable(const GlImage& image) {
    // The depth flag is not looked at here, so StretchRect can use this test for depth copies too.
    const GlFormat& format = *image.owner->format;
    return !format.compressed && !format.decoded;
}

// An image without an owner attaches texture 0, which is how GL empties an attachment point.
void AttachColour(GLenum target, const GlImage& image) {
    glFramebufferTexture2D(
        target, GL_COLOR_ATTACHMENT0, image.owner != nullptr ? image.target : GL_TEXTURE_2D,
        image.owner != nullptr ? image.owner->name : 0, static_cast<GLint>(image.level));
}

void AttachDepth(GLenum target, const GlImage& image) {
    // Emptying the combined point drops depth and stencil together. Without this, a depth-only
    // image attached after one with stencil would leave the old stencil texture in place.
    glFramebufferTexture2D(target, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
    if (image.owner == nullptr) return;
    glFramebufferTexture2D(
        target, image.owner->format->stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
        image.target, image.owner->name, static_cast<GLint>(image.level));
}

// Puts the image on `target` alone, as colour or as depth (and stencil).
void Attach(GLenum target, const GlImage& image) {
    // The read and copy framebuffers are used again for each copy, so both points are written
    // every time. A leftover attachment from the last copy could make the framebuffer incomplete.
    const bool depth = IsDepth(image);
    AttachColour(target, depth ? GlImage{} : image);
    AttachDepth(target, depth ? image : GlImage{});
}

}  // namespace

// A null surface gives an empty image. Callers take a null owner to mean that there is no GL image
// behind the surface.
GlImage GlDevice::ImageOf(IDirect3DSurface9* surface) {
    return surface != nullptr ? resources_.ImageOf(*AsMem(surface)) : GlImage{};
}

// Rebuilds the draw framebuffer from the current bindings and leaves it bound. It also keeps the
// texture behind target 0, so that Clear can mark its mip levels stale without looking it up
// again.
void GlDevice::AttachTargets() {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawFramebuffer_);
    const GlImage colour = ImageOf(bindings_.RenderTarget(0));
    AttachColour(GL_DRAW_FRAMEBUFFER, colour);
    AttachDepth(GL_DRAW_FRAMEBUFFER, ImageOf(bindings_.DepthStencil()));
    targetTexture_ = colour.owner;
    dirty_ &= ~kDirtyFramebuffer;
}

HRESULT GlDevice::UpdateSurface(IDirect3DSurface9* source, const RECT* sourceRect,
                                IDirect3DSurface9* dest, const POINT* destPoint) {
    MemSurface* from = AsMem(source);
    MemSurface* to = AsMem(dest);
    if (FAILED(TargetRules_UpdateSurface(*this, from, to))) return D3DERR_INVALIDCALL;
    const RECT area = sourceRect != nullptr ? *sourceRect : Surface_FullRect(from->Shape());
    const POINT at = destPoint != nullptr ? *destPoint : POINT{0, 0};
    const HRESULT hr = Surface_Copy(*from, area, *to, at);
    // The copy happens in memory first, and then just the rectangle it changed is uploaded.
    // Copying (8,8)-(24,16) to the point (32,0) uploads (32,0)-(48,8). A failed copy uploads
    // nothing.
    if (SUCCEEDED(hr))
        resources_.UploadRect(
            *to, {at.x, at.y, at.x + (area.right - area.left), at.y + (area.bottom - area.top)});
    return hr;
}

HRESULT GlDevice::GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* dest) {
    MemSurface* from = AsMem(renderTarget);
    MemSurface* to = AsMem(dest);
    if (FAILED(TargetRules_RenderTargetData(*this, from, to))) return D3DERR_INVALIDCALL;
    const GlImage image = ImageOf(from);
    const GlFormat* format = resources_.FormatOf(to->Shape().format);
    // The source must be a colour image in GL and the destination plain memory, in a format that
    // glReadPixels can write without conversion on our side.
    if (image.owner == nullptr || IsDepth(image) || ImageOf(to).owner != nullptr ||
        format == nullptr || format->compressed || format->decoded || format->depth)
        return D3DERR_INVALIDCALL;
    resources_.Prepare(*image.owner);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer_);
    Attach(GL_READ_FRAMEBUFFER, image);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    // Rows come back top row first, padded to 4 bytes: the surface's own layout.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // Zero means that rows are as wide as the rectangle read. Another value left in this global
    // state would space the rows wrongly in the surface's memory.
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glReadPixels(0, 0, static_cast<GLsizei>(to->Shape().width),
                 static_cast<GLsizei>(to->Shape().height), format->format, format->type,
                 to->Bits());
    return D3D_OK;
}

HRESULT GlDevice::StretchRect(IDirect3DSurface9* source, const RECT* sourceRect,
                              IDirect3DSurface9* dest, const RECT* destRect,
                              D3DTEXTUREFILTERTYPE filter) {
    MemSurface* from = AsMem(source);
    MemSurface* to = AsMem(dest);
    if (FAILED(TargetRules_StretchRect(*this, from, sourceRect, to, destRect, filter)))
        return D3DERR_INVALIDCALL;
    const RECT fromRect = sourceRect != nullptr ? *sourceRect : Surface_FullRect(from->Shape());
    const RECT toRect = destRect != nullptr ? *destRect : Surface_FullRect(to->Shape());
    const GlImage read = ImageOf(from);
    const GlImage write = ImageOf(to);
    // Two memory surfaces are stretched on the CPU and two GL images are blitted. A pair with one
    // of each is refused below.
    if (read.owner == nullptr && write.owner == nullptr)
        return Surface_Stretch(*from, fromRect, *to, toRect);
    if (read.owner == nullptr || write.owner == nullptr || !Drawable(write))
        return D3DERR_INVALIDCALL;
    resources_.Prepare(*read.owner);
    resources_.Prepare(*write.owner);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer_);
    Attach(GL_READ_FRAMEBUFFER, read);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, copyFramebuffer_);
    Attach(GL_DRAW_FRAMEBUFFER, write);
    // GL ignores a requested buffer that is not there, so asking for stencil does no harm with a
    // depth-only format.
    const GLbitfield mask =
        IsDepth(read) ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : GL_COLOR_BUFFER_BIT;
    // GL raises an error for a linear blit of depth or stencil, so those use nearest whatever the
    // filter says.
    const GLenum scaling = filter == D3DTEXF_LINEAR && !IsDepth(read) ? GL_LINEAR : GL_NEAREST;
    glBlitFramebuffer(fromRect.left, fromRect.top, fromRect.right, fromRect.bottom, toRect.left,
                      toRect.top, toRect.right, toRect.bottom, mask, scaling);
    // The blit wrote one level, so a texture with automatic mips needs its other levels built
    // again.
    write.owner->mipsStale = write.owner->autoMips;
    // The draw binding now points at the copy framebuffer. The flag makes Clear call AttachTargets
    // before it touches the device's own targets.
    dirty_ |= kDirtyFramebuffer;
    return D3D_OK;
}

HRESULT GlDevice::ColorFill(IDirect3DSurface9* surface, const RECT* rect, uint32_t color) {
    MemSurface* target = AsMem(surface);
    if (FAILED(TargetRules_ColorFill(*this, target, rect))) return D3DERR_INVALIDCALL;
    const RECT area = rect != nullptr ? *rect : Surface_FullRect(target->Shape());
    const GlImage image = ImageOf(target);
    if (image.owner == nullptr) return Surface_Fill(*target, area, color);
    if (!Drawable(image)) return D3DERR_INVALIDCALL;
    resources_.Prepare(*image.owner);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, copyFramebuffer_);
    Attach(GL_DRAW_FRAMEBUFFER, image);
    // glClear ignores the viewport but obeys the scissor, which is what confines the fill to the
    // area.
    glEnable(GL_SCISSOR_TEST);
    glScissor(area.left, area.top, area.right - area.left, area.bottom - area.top);
    // The colour is packed as ARGB, eight bits each: 0x80FF4000 gives red 1.0, green 64/255, blue
    // 0 and alpha 128/255.
    glClearColor((color >> 16 & 0xFF) / 255.0f, (color >> 8 & 0xFF) / 255.0f,
                 (color & 0xFF) / 255.0f, (color >> 24) / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Blits obey the scissor as well, so leaving it on would crop a later StretchRect.
    glDisable(GL_SCISSOR_TEST);
    image.owner->mipsStale = image.owner->autoMips;
    dirty_ |= kDirtyFramebuffer;
    return D3D_OK;
}

HRESULT GlDevice::SetRenderTarget(uint32_t index, IDirect3DSurface9* surface) {
    MemSurface* target = AsMem(surface);
    // The target is dereferenced below, so this check must not let a null surface through.
    if (FAILED(TargetRules_RenderTarget(caps_, *this, index, target))) return D3DERR_INVALIDCALL;
    bindings_.SetRenderTarget(0, target);
    // A new target resets the viewport to its full size. The target is bound first because
    // SetViewport checks the rectangle against the bindings.
    const D3DVIEWPORT9 all = {0, 0, target->Shape().width, target->Shape().height, 0.0f, 1.0f};
    SetViewport(&all);
    dirty_ |= kDirtyFramebuffer;
    return D3D_OK;
}

HRESULT GlDevice::GetRenderTarget(uint32_t index, IDirect3DSurface9** surface) {
    return bindings_.HandOutRenderTarget(index, surface);
}

HRESULT GlDevice::SetDepthStencilSurface(IDirect3DSurface9* surface) {
    MemSurface* depth = AsMem(surface);
    if (FAILED(TargetRules_DepthStencil(*this, depth))) return D3DERR_INVALIDCALL;
    bindings_.SetDepthStencil(depth);
    // Attaching waits until the framebuffer is needed, so several target changes in a row cost one
    // AttachTargets.
    dirty_ |= kDirtyFramebuffer;
    return D3D_OK;
}

HRESULT GlDevice::GetDepthStencilSurface(IDirect3DSurface9** surface) {
    return bindings_.HandOutDepthStencil(surface);
}

HRESULT GlDevice::GetViewport(D3DVIEWPORT9* viewport) {
    return bindings_.HandOutViewport(viewport);
}

HRESULT GlDevice::SetViewport(const D3DVIEWPORT9* viewport) {
    if (FAILED(TargetRules_Viewport(bindings_, viewport))) return D3DERR_INVALIDCALL;
    bindings_.SetViewport(*viewport);
    const float width = static_cast<float>(viewport->Width);
    const float height = static_cast<float>(viewport->Height);
    float* values = uniforms_.viewport;
    values[0] = static_cast<float>(viewport->X);
    values[1] = static_cast<float>(viewport->Y);
    values[2] = width;
    values[3] = height;
    // The size of one pixel as a fraction of the viewport: 640 by 480 gives 1/640 and 1/480. Both
    // sizes must be non-zero by now.
    uniforms_.pixel[0] = 1.0f / width;
    uniforms_.pixel[1] = 1.0f / height;
    // Scaled point sizes are relative to the viewport height, so the point group has to be touched
    // along with the viewport group.
    uniforms_.pointScale[3] = height;
    uniforms_.Touch(GlUniformGroup::Viewport);
    uniforms_.Touch(GlUniformGroup::Point);
    dirty_ |= kDirtyViewport;
    return D3D_OK;
}

// Clears one rectangle of whichever draw framebuffer is bound, so Clear has to attach the targets
// first.
void GlDevice::ClearRect(const RECT& area, uint32_t flags, uint32_t color, float z,
                         uint32_t stencil) {
    // A clear rectangle outside the viewport leaves nothing after the intersection, and glScissor
    // rejects negative sizes.
    if (Rect_IsEmpty(area)) return;
    glEnable(GL_SCISSOR_TEST);
    glScissor(area.left, area.top, area.right - area.left, area.bottom - area.top);
    GLbitfield mask = 0;
    if (flags & D3DCLEAR_TARGET) {
        glClearColor((color >> 16 & 0xFF) / 255.0f, (color >> 8 & 0xFF) / 255.0f,
                     (color & 0xFF) / 255.0f, (color >> 24) / 255.0f);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_ZBUFFER) {
        glClearDepth(std::clamp(z, 0.0f, 1.0f));
        // glClear obeys the depth write mask. With writes turned off by the raster state the depth
        // would stay as it was.
        glDepthMask(GL_TRUE);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_STENCIL) {
        glClearStencil(static_cast<GLint>(stencil));
        // The stencil write mask limits clears in the same way, so all bits are opened.
        glStencilMask(0xFFFFFFFFu);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    glClear(mask);
    glDisable(GL_SCISSOR_TEST);
}

HRESULT GlDevice::Clear(uint32_t count, const D3DRECT* rects, uint32_t flags, uint32_t color,
                        float z, uint32_t stencil) {
    if (FAILED(TargetRules_Clear(bindings_, count, rects, flags))) return D3DERR_INVALIDCALL;
    // After a copy or a target change, the bound framebuffer is not the one to clear until this
    // has run.
    if (dirty_ & kDirtyFramebuffer) AttachTargets();
    const D3DVIEWPORT9& view = bindings_.Viewport();
    // The viewport as edges: X 10, Y 20, width 100 and height 50 give (10,20)-(110,70).
    const RECT viewRect = {static_cast<int32_t>(view.X), static_cast<int32_t>(view.Y),
                           static_cast<int32_t>(view.X + view.Width),
                           static_cast<int32_t>(view.Y + view.Height)};
    // No rectangles means the whole viewport. Given rectangles are cut to the viewport, so nothing
    // outside it is cleared.
    if (count == 0) ClearRect(viewRect, flags, color, z, stencil);
    for (uint32_t i = 0; i < count; ++i)
        ClearRect(Rect_Intersect({rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2}, viewRect),
                  flags, color, z, stencil);
    // The clear bypassed the depth and stencil write masks of the raster state.
    raster_.Invalidate();
    dirty_ |= kDirtyRaster;
    if (targetTexture_ != nullptr) targetTexture_->mipsStale = targetTexture_->autoMips;
    return D3D_OK;
}

}  // namespace d3d9
