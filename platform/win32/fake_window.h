#pragma once

// A window without a display for tests: its calls change only its own state,
// and a test plays the user or the system through the setters below.

#include "platform/win32/window.h"

namespace win32 {

class FakeWindow : public Window {
public:
    // The frame a framed fake adds around its client area.
    static constexpr RECT kFrame = {8, 31, 8, 8};

    // Visible, framed and focused, its client area's top-left corner at (0, 0) on screen.
    FakeWindow(int32_t width, int32_t height);

    // A size of 0 x 0 stands for a window shrunk to nothing.
    void SetSize(int32_t width, int32_t height);
    void SetMinimized(bool minimized);
    void SetMaximized(bool maximized);
    void SetInputFocus(bool focused);
    bool IsMaximized() const;

    void GetClientSize(int32_t& width, int32_t& height) const override;
    RECT GetFrameRect() const override;
    bool IsMinimized() const override;
    bool IsVisible() const override;
    void SetVisible(bool visible) override;
    void Restore() override;
    bool IsFramed() const override;
    void SetFramed(bool framed) override;
    bool SetClientSize(int32_t width, int32_t height) override;
    void GetClientOrigin(int32_t& x, int32_t& y) const override;
    void MoveClientTo(int32_t x, int32_t y) override;
    bool HasInputFocus() const override;
    bool SetMouseCaptured(bool captured) override;
    bool IsMouseCaptured() const override;

private:
    int32_t x_ = 0;
    int32_t y_ = 0;
    int32_t width_;
    int32_t height_;
    bool minimized_ = false;
    bool maximized_ = false;
    bool visible_ = true;
    bool framed_ = true;
    bool focused_ = true;
    bool captured_ = false;
};

}  // namespace win32
