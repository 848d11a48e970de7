/*
 * Holds a window's state in plain fields, which the setters change and the getters report, with no
 * system behind them. Size, position and the flags are mostly independent; Restore and
 * SetClientSize are the calls that change several together.
 */
#include "platform/win32/fake_window.h"

namespace win32 {

FakeWindow::FakeWindow(int32_t width, int32_t height) : width_(width), height_(height) {}

void FakeWindow::SetSize(int32_t width, int32_t height) {
    width_ = width;
    height_ = height;
}

void FakeWindow::SetMinimized(bool minimized) { minimized_ = minimized; }

void FakeWindow::SetMaximized(bool maximized) { maximized_ = maximized; }

void FakeWindow::MoveClientTo(int32_t x, int32_t y) {
    x_ = x;
    y_ = y;
}

void FakeWindow::SetInputFocus(bool focused) { focused_ = focused; }

void FakeWindow::GetClientOrigin(int32_t& x, int32_t& y) const {
    x = x_;
    y = y_;
}

bool FakeWindow::HasInputFocus() const { return focused_; }

// Capture cannot be refused here, so the answer is always true.
bool FakeWindow::SetMouseCaptured(bool captured) {
    captured_ = captured;
    return true;
}

bool FakeWindow::IsMouseCaptured() const { return captured_; }

bool FakeWindow::IsMaximized() const { return maximized_; }

void FakeWindow::GetClientSize(int32_t& width, int32_t& height) const {
    width = width_;
    height = height_;
}

// Grows the client area by the frame on each side: a framed 640 x 480 client at (100, 100) gives
// {92, 69, 748, 588}. Without a frame the result is the client area itself.
RECT FakeWindow::GetFrameRect() const {
    const RECT frame = framed_ ? kFrame : RECT{0, 0, 0, 0};
    return {x_ - frame.left, y_ - frame.top, x_ + width_ + frame.right,
            y_ + height_ + frame.bottom};
}

bool FakeWindow::IsMinimized() const { return minimized_; }

bool FakeWindow::IsVisible() const { return visible_; }

void FakeWindow::SetVisible(bool visible) { visible_ = visible; }

// Leaves the size as it is, because minimizing and maximizing only set flags.
void FakeWindow::Restore() {
    visible_ = true;
    minimized_ = false;
    maximized_ = false;
}

bool FakeWindow::IsFramed() const { return framed_; }

void FakeWindow::SetFramed(bool framed) { framed_ = framed; }

// Unlike SetSize, refuses sizes below 1 x 1 with nothing changed, and ends the maximized state.
bool FakeWindow::SetClientSize(int32_t width, int32_t height) {
    if (width < 1 || height < 1) return false;
    maximized_ = false;
    SetSize(width, height);
    return true;
}

}  // namespace win32
