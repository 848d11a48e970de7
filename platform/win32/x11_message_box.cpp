/*
 * Runs a modal message box on plain Xlib over a display connection of its own. ShowX11MessageBox
 * opens the connection and the font and hands both to an X11Box, which wraps the text as it is
 * built and frees everything when it goes out of scope. Open has to run before Wait: it fixes the
 * layout, then creates and maps the window. Wait then feeds events to Handle until one closes the
 * box or the turn callback gives up; drawing and the button's hit test both read the layout fixed
 * in Open.
 */
#include "platform/win32/x11_message_box.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace win32 {

namespace {

constexpr int kMargin = 16;
// Longer lines break at a space; a single longer word (a path) widens the box.
constexpr int kWidestLine = 480;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 24;
constexpr char kButtonText[] = "OK";

// Xlib's default handler ends the process on an error; this one lets the program go on.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

int TextWidth(XFontStruct* font, const std::string& text) {
    return XTextWidth(font, text.data(), static_cast<int>(text.size()));
}

// The paragraph's words on lines no wider than the widest line.
void WrapParagraph(XFontStruct* font, const std::string& paragraph,
                   std::vector<std::string>& lines) {
    std::string line;
    size_t start = 0;
    for (;;) {
        const size_t space = paragraph.find(' ', start);
        const size_t end = space == std::string::npos ? paragraph.size() : space;
        const std::string word = paragraph.substr(start, end - start);
        const std::string joined = line.empty() ? word : line + ' ' + word;
        // At 400 pixels a line whose next word would make it 500 is stored, and the word starts
        // the next line; exactly 480 still fits. The empty check keeps a word that is too wide by
        // itself from leaving a blank line before it.
        if (!line.empty() && TextWidth(font, joined) > kWidestLine) {
            lines.push_back(line);
            line = word;
        } else {
            line = joined;
        }
        if (space == std::string::npos) break;
        start = space + 1;
    }
    // Stored even when empty, so an empty paragraph still takes up one blank line.
    lines.push_back(line);
}

std::vector<std::string> WrapText(XFontStruct* font, const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t lineBreak = text.find('\n', start);
        // At the last paragraph lineBreak is npos, and the huge count is cut by substr to the rest
        // of the text. "a\n\nb" gives three lines, the middle one blank.
        WrapParagraph(font, text.substr(start, lineBreak - start), lines);
        if (lineBreak == std::string::npos) return lines;
        start = lineBreak + 1;
    }
}

// The open box: its display connection, window and drawing state.
class X11Box {
public:
    // Takes ownership of the display and the font; the destructor releases both.
    X11Box(Display* display, XFontStruct* font, const char* text)
        : display_(display), font_(font), lines_(WrapText(font, text)) {}
    ~X11Box();
    X11Box(const X11Box&) = delete;
    X11Box& operator=(const X11Box&) = delete;

    void Open(const char* caption);
    X11BoxResult Wait(X11BoxTurn turn);

private:
    int LineHeight() const { return font_->ascent + font_->descent; }
    void Place();
    void Name(const char* caption);
    void Draw();
    void TakeKeyboard();
    bool InButton(int x, int y) const;
    // True when the event closes the box.
    bool Handle(XEvent& event);

    Display* const display_;
    XFontStruct* const font_;
    const std::vector<std::string> lines_;
    Window window_ = 0;
    GC gc_ = nullptr;
    Atom deleteWindow_ = 0;
    int width_ = 0;
    int height_ = 0;
    int buttonX_ = 0;
    int buttonY_ = 0;
    bool shown_ = false;
};

// The connection closes last because the other releases are requests sent over it. The context and
// the window exist only once Open has run.
X11Box::~X11Box() {
    if (gc_) XFreeGC(display_, gc_);
    if (window_) XDestroyWindow(display_, window_);
    XFreeFont(display_, font_);
    XCloseDisplay(display_);
}

// With two lines, the widest 200 pixels, and a line height of 13, the box is 232 wide and 26 + 24
// + 48 = 98 high. The button then starts at (76, 58), one margin below the text and one above the
// bottom edge.
void X11Box::Place() {
    int widest = kButtonWidth;
    for (const std::string& line : lines_) widest = std::max(widest, TextWidth(font_, line));
    width_ = widest + 2 * kMargin;
    height_ = static_cast<int>(lines_.size()) * LineHeight() + kButtonHeight + 3 * kMargin;
    buttonX_ = (width_ - kButtonWidth) / 2;
    buttonY_ = height_ - kMargin - kButtonHeight;
}

// The caption for the frame, the pid and the dialog type for the window
// manager, and the frame's close button answered as a message.
void X11Box::Name(const char* caption) {
    XStoreName(display_, window_, caption);
    XChangeProperty(display_, window_, XInternAtom(display_, "_NET_WM_NAME", False),
                    XInternAtom(display_, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(caption),
                    static_cast<int>(std::strlen(caption)));
    // Xlib reads 32-bit format properties from an array of long, even where long has 64 bits, so
    // an int would not do here.
    const long pid = getpid();
    XChangeProperty(display_, window_, XInternAtom(display_, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
    const Atom dialog = XInternAtom(display_, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    XChangeProperty(display_, window_, XInternAtom(display_, "_NET_WM_WINDOW_TYPE", False), XA_ATOM,
                    32, PropModeReplace, reinterpret_cast<const unsigned char*>(&dialog), 1);
    deleteWindow_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display_, window_, &deleteWindow_, 1);
}

void X11Box::Open(const char* caption) {
    Place();
    const int screen = DefaultScreen(display_);
    XSetWindowAttributes attributes{};
    attributes.background_pixel = WhitePixel(display_, screen);
    // The frame's close message needs no bit here: client messages arrive whatever the mask.
    attributes.event_mask = ExposureMask | KeyPressMask | ButtonReleaseMask;
    window_ = XCreateWindow(
        display_, RootWindow(display_, screen), (DisplayWidth(display_, screen) - width_) / 2,
        (DisplayHeight(display_, screen) - height_) / 2, width_, height_, 0, CopyFromParent,
        InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &attributes);
    Name(caption);
    // A fixed size, centred; and the keyboard, so that Return answers it.
    XSizeHints* size = XAllocSizeHints();
    // Equal minimum and maximum sizes ask the window manager not to resize the box, whose layout
    // is computed only once.
    size->flags = PPosition | PMinSize | PMaxSize;
    size->min_width = size->max_width = width_;
    size->min_height = size->max_height = height_;
    XSetWMNormalHints(display_, window_, size);
    XFree(size);
    XWMHints* hints = XAllocWMHints();
    hints->flags = InputHint;
    hints->input = True;
    XSetWMHints(display_, window_, hints);
    XFree(hints);
    gc_ = XCreateGC(display_, window_, 0, nullptr);
    XSetFont(display_, gc_, font_->fid);
    XSetForeground(display_, gc_, BlackPixel(display_, screen));
    XMapRaised(display_, window_);
    // False keeps the events already received in the queue, so Wait still gets the first Expose.
    XSync(display_, False);
}

void X11Box::Draw() {
    int baseline = kMargin + font_->ascent;
    for (const std::string& line : lines_) {
        XDrawString(display_, window_, gc_, kMargin, baseline, line.data(),
                    static_cast<int>(line.size()));
        baseline += LineHeight();
    }
    // XDrawRectangle covers one pixel more than the width and height it is given, hence the - 1.
    XDrawRectangle(display_, window_, gc_, buttonX_, buttonY_, kButtonWidth - 1, kButtonHeight - 1);
    const std::string label = kButtonText;
    XDrawString(display_, window_, gc_, buttonX_ + (kButtonWidth - TextWidth(font_, label)) / 2,
                buttonY_ + (kButtonHeight + font_->ascent - font_->descent) / 2, label.data(),
                static_cast<int>(label.size()));
}

// The program's window, gone, may have left the keyboard to no window, and
// without a window manager nobody gives it to the box. Refused (the box
// hidden meanwhile), it stays where it was.
void X11Box::TakeKeyboard() {
    // Errors arrive asynchronously, so the XSync must come before the old handler returns;
    // otherwise a refused focus request would reach that one.
    const XErrorHandler previous = XSetErrorHandler(IgnoreError);
    XSetInputFocus(display_, window_, RevertToPointerRoot, CurrentTime);
    XSync(display_, False);
    XSetErrorHandler(previous);
}

bool X11Box::InButton(int x, int y) const {
    return x >= buttonX_ && x < buttonX_ + kButtonWidth && y >= buttonY_ &&
           y < buttonY_ + kButtonHeight;
}

bool X11Box::Handle(XEvent& event) {
    switch (event.type) {
        case Expose:
            // count tells how many Expose events are still to follow; Draw repaints everything, so
            // once at the last is enough.
            if (event.xexpose.count == 0) Draw();
            // The server refuses focus to a window that is not viewable, so the request waits for
            // the first Expose and is made once.
            if (!shown_) TakeKeyboard();
            shown_ = true;
            return false;
        case KeyPress: {
            // Index 0 is the key's unshifted symbol, so Shift or Caps Lock makes no difference.
            const KeySym key = XLookupKeysym(&event.xkey, 0);
            return key == XK_Return || key == XK_KP_Enter || key == XK_Escape || key == XK_space;
        }
        case ButtonRelease:
            return event.xbutton.button == Button1 && InButton(event.xbutton.x, event.xbutton.y);
        case ClientMessage:
            return static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow_;
        default:
            return false;
    }
}

X11BoxResult X11Box::Wait(X11BoxTurn turn) {
    for (;;) {
        // With a callback, XNextEvent is reached only when an event is queued, so it never blocks
        // the turns. The loop itself does not sleep: its pace is the callback's.
        if (turn) {
            if (!turn()) return X11BoxResult::Abandoned;
            if (XPending(display_) == 0) continue;
        }
        XEvent event;
        XNextEvent(display_, &event);
        if (Handle(event)) return X11BoxResult::Closed;
    }
}

}  // namespace

X11BoxResult ShowX11MessageBox(const char* text, const char* caption, X11BoxTurn turn) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return X11BoxResult::Unavailable;
    XFontStruct* font = XLoadQueryFont(display, "fixed");
    if (!font) {
        // No X11Box owns the connection yet, so it is closed by hand.
        XCloseDisplay(display);
        return X11BoxResult::Unavailable;
    }
    X11Box box(display, font, text);
    box.Open(caption);
    return box.Wait(turn);
}

}  // namespace win32
