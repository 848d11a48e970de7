#include "tests/support/x11/box_answerer.h"

#include "platform/win32/message_box.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <unistd.h>

namespace test {

namespace {

// Each turn looks the box up with a few round trips to the server; it shows
// and is drawn within a few turns.
constexpr int kMostTurns = 1000;
// How far above the button's lower edge the click goes.
constexpr int kInsideButton = 4;

// One at a time: the seam and the error handler are the process's.
BoxAnswerer* gAnswerer = nullptr;
XErrorHandler gPreviousHandler = nullptr;

// Other programs' windows on a shared display may go while they are looked
// at: the call fails instead of ending the process.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

bool OwnedByThisProcess(Display* display, Window window) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) != Success)
        return false;
    const bool owned = data && count == 1 && *reinterpret_cast<long*>(data) == getpid();
    if (data) XFree(data);
    return owned;
}

bool Named(Display* display, Window window, const std::string& caption) {
    char* name = nullptr;
    if (!XFetchName(display, window, &name) || !name) return false;
    const bool named = caption == name;
    XFree(name);
    return named;
}

XEvent KeyPressOf(Display* display, Window window, KeySym key) {
    XEvent event{};
    event.xkey.type = KeyPress;
    event.xkey.display = display;
    event.xkey.window = window;
    event.xkey.root = DefaultRootWindow(display);
    event.xkey.same_screen = True;
    event.xkey.keycode = XKeysymToKeycode(display, key);
    return event;
}

// The OK button is centred, and the lowest thing drawn.
XEvent OkClickOf(Display* display, Window window, int inkBottom) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    XEvent event{};
    event.xbutton.type = ButtonRelease;
    event.xbutton.display = display;
    event.xbutton.window = window;
    event.xbutton.root = DefaultRootWindow(display);
    event.xbutton.same_screen = True;
    event.xbutton.button = Button1;
    event.xbutton.x = attributes.width / 2;
    event.xbutton.y = inkBottom - kInsideButton;
    return event;
}

// What a window manager sends when the frame's close button is pressed.
XEvent CloseOf(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = display;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    return event;
}

}  // namespace

BoxAnswerer::BoxAnswerer(const std::string& caption, BoxAnswer answer)
    : display_(XOpenDisplay(nullptr)), caption_(caption), answer_(answer) {
    gPreviousHandler = XSetErrorHandler(IgnoreError);
    gAnswerer = this;
    win32::SetMessageBoxTurn(Turn);
}

BoxAnswerer::~BoxAnswerer() {
    win32::SetMessageBoxTurn(nullptr);
    gAnswerer = nullptr;
    if (display_) XCloseDisplay(display_);
    XSetErrorHandler(gPreviousHandler);
}

bool BoxAnswerer::Turn() {
    BoxAnswerer& self = *gAnswerer;
    if (!self.display_ || ++self.turns_ > kMostTurns) return false;
    if (self.answered_) return true;
    const Window box = self.FindBox();
    if (!box || !self.HoldsKeyboard(box)) return true;
    // Drawn, and the same on two turns running: not caught halfway through.
    const int inkBottom = self.InkBottom(box);
    if (inkBottom >= 0 && inkBottom == self.lastInkBottom_) self.Answer(box, inkBottom);
    self.lastInkBottom_ = inkBottom;
    return true;
}

unsigned long BoxAnswerer::FindBox() {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display_, children[i], &attributes) &&
            attributes.map_state == IsViewable && Named(display_, children[i], caption_) &&
            OwnedByThisProcess(display_, children[i]))
            found = children[i];
    }
    if (children) XFree(children);
    return found;
}

bool BoxAnswerer::BoxLeft() { return display_ && FindBox() != 0; }

// The lowest row with pixels in the text's colour, -1 when the box has drawn
// nothing yet: the OK button's lower edge, the last thing the box draws.
int BoxAnswerer::InkBottom(unsigned long window) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, window, &attributes);
    XImage* image = XGetImage(display_, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image) return -1;
    const unsigned long ink = BlackPixel(display_, DefaultScreen(display_));
    int bottom = -1;
    for (int y = attributes.height - 1; y >= 0 && bottom < 0; --y)
        for (int x = 0; x < attributes.width && bottom < 0; ++x)
            if (XGetPixel(image, x, y) == ink) bottom = y;
    XDestroyImage(image);
    return bottom;
}

// A key the player presses goes to the window holding the keyboard; the
// answerer sends its key to the box only when that is the box.
bool BoxAnswerer::HoldsKeyboard(unsigned long window) {
    if (answer_ != BoxAnswer::Return && answer_ != BoxAnswer::Escape) return true;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    return focus == window;
}

void BoxAnswerer::DropKeyboard() {
    if (!display_) return;
    XSetInputFocus(display_, None, RevertToNone, CurrentTime);
    XSync(display_, False);
}

void BoxAnswerer::Answer(unsigned long window, int inkBottom) {
    XEvent event{};
    long mask = NoEventMask;
    switch (answer_) {
        case BoxAnswer::Return:
        case BoxAnswer::Escape:
            event =
                KeyPressOf(display_, window, answer_ == BoxAnswer::Return ? XK_Return : XK_Escape);
            mask = KeyPressMask;
            break;
        case BoxAnswer::ClickOk:
            event = OkClickOf(display_, window, inkBottom);
            mask = ButtonReleaseMask;
            break;
        case BoxAnswer::CloseFrame:
            event = CloseOf(display_, window);
            break;
    }
    XSendEvent(display_, window, False, mask, &event);
    XSync(display_, False);
    answered_ = true;
}

}  // namespace test
