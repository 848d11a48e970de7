/*
 * Finds a shown dialog by caption and owning process, waits until its picture holds still, sends
 * one answer and waits for it to go. Run() takes these stages in order, each relying on the last:
 * AwaitBox gives the window, and AwaitDrawing leaves in drawn_ the button position that a click
 * needs. Between looks the watch sleeps on two descriptors, the display connection and the one
 * that signals the end of the owner's call. A stage that fails leaves its reason in failure_, and
 * if there is a box its client is disconnected.
 */
#include "tests/support/x11/answer_box/box_watch.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>
#include <X11/keysym.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

namespace test {

namespace {

// Once the box shows, each stage (drawn, gone after the answer) has this many
// polls of the display; a box draws and goes within a few.
constexpr int kMostPolls = 100;
// A stage therefore sleeps for at most 100 times 20 ms, two seconds in all, and for less when
// events wake it early.
constexpr int kPollMilliseconds = 20;

// Windows of other clients may go while they are looked at: the call then
// fails instead of ending the process.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

std::string WindowText(Display* display, Window window, const char* property, Atom type) {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // The length is in 32-bit units, so 1024 reads up to 4096 bytes. A property that is missing or
    // of another type still gives Success, but with no items, so the text comes out empty and
    // CaptionOf can fall back to the old name.
    if (XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, 1024, False,
                           type, &actualType, &format, &count, &after, &data) != Success)
        return {};
    std::string text;
    if (data && format == 8) text.assign(reinterpret_cast<char*>(data), count);
    if (data) XFree(data);
    return text;
}

// The caption a window manager would show: the UTF-8 name, else the old one.
std::string CaptionOf(Display* display, Window window) {
    const std::string name =
        WindowText(display, window, "_NET_WM_NAME", XInternAtom(display, "UTF8_STRING", False));
    return name.empty() ? WindowText(display, window, "WM_NAME", AnyPropertyType) : name;
}

bool IsDialog(Display* display, Window window) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), 0,
                           8, False, XA_ATOM, &type, &format, &count, &after, &data) != Success)
        return false;
    const Atom dialog = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    bool found = false;
    // Xlib hands over the items of a 32-bit property as longs, even where a long has 64 bits,
    // which is why the data can be read as Atoms. A window may list several types; one match is
    // enough.
    for (unsigned long i = 0; data && i < count; ++i)
        found = found || reinterpret_cast<Atom*>(data)[i] == dialog;
    if (data) XFree(data);
    return found;
}

// The process of the window's X client, as the server knows it; -1 if unknown.
pid_t ClientProcess(Display* display, Window window) {
    XResClientIdSpec spec{window, XRES_CLIENT_ID_PID_MASK};
    long count = 0;
    XResClientIdValue* values = nullptr;
    if (XResQueryClientIds(display, 1, &spec, &count, &values) != Success) return -1;
    pid_t pid = -1;
    for (long i = 0; i < count; ++i)
        if (XResGetClientIdType(&values[i]) == XRES_CLIENT_ID_PID)
            pid = XResGetClientPid(&values[i]);
    XResClientIdsDestroy(count, values);
    return pid;
}

pid_t ParentProcess(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // "pid (name) state ppid ...": the name may hold spaces and parentheses.
    const size_t nameEnd = line.rfind(')');
    // A process that has ended has no stat file: the line stays empty, no parenthesis is found and
    // the parent is unknown.
    if (nameEnd == std::string::npos) return -1;
    char state = 0;
    int parent = -1;
    // For "12 (a) b) S 7 ..." the last parenthesis leaves " S 7 ...", so the state reads S and the
    // parent 7.
    std::istringstream rest(line.substr(nameEnd + 1));
    rest >> state >> parent;
    return parent;
}

XEvent KeyOf(Display* display, Window window, int type, KeySym key) {
    XEvent event{};
    event.xkey.type = type;
    event.xkey.display = display;
    event.xkey.window = window;
    event.xkey.root = DefaultRootWindow(display);
    event.xkey.same_screen = True;
    // The keycode comes from the server's current keyboard mapping, because the receiver turns it
    // back into a key symbol by that mapping.
    event.xkey.keycode = XKeysymToKeycode(display, key);
    return event;
}

XEvent ButtonOf(Display* display, Window window, int type, int x, int y) {
    XEvent event{};
    event.xbutton.type = type;
    event.xbutton.display = display;
    event.xbutton.window = window;
    event.xbutton.root = DefaultRootWindow(display);
    event.xbutton.same_screen = True;
    event.xbutton.button = Button1;
    event.xbutton.x = x;
    event.xbutton.y = y;
    // In X the state holds the buttons down just before the event, so the release names button 1
    // and the press does not.
    if (type == ButtonRelease) event.xbutton.state = Button1Mask;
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

void Send(Display* display, Window window, long mask, XEvent event) {
    XSendEvent(display, window, False, mask, &event);
}

// XDestroyImage is a macro, so unique_ptr needs this wrapper to call it; it frees the pixel data
// along with the image.
struct ImageDeleter {
    void operator()(XImage* image) const { XDestroyImage(image); }
};

// The rows of an image holding ink: pixels other than the box's background,
// which its corner shows.
class Ink {
public:
    // Only a reference is kept, so the image must outlive this object. The top left pixel has to
    // be background, or ink and background would be swapped.
    explicit Ink(XImage& image) : image_(image), background_(XGetPixel(&image, 0, 0)) {}

    bool InRow(int y) const {
        for (int x = 0; x < image_.width; ++x)
            if (XGetPixel(&image_, x, y) != background_) return true;
        return false;
    }
    // The leftmost and rightmost inked columns of rows [top, bottom).
    void Columns(int top, int bottom, int& left, int& right) const {
        // These starting values mark the case of no ink: for an image 200 wide, left stays 200 and
        // right -1. ReadDrawing tells an absent message by right being less than left.
        left = image_.width;
        right = -1;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < image_.width; ++x)
                if (XGetPixel(&image_, x, y) != background_) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
    }
    size_t Digest(int top, int bottom) const {
        // Background pixels are included, so a message that only shifts changes the digest too.
        // The comma keeps neighbouring values apart: without it 1, 23 and 12, 3 would both read
        // 123.
        std::string pixels;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < image_.width; ++x)
                pixels += std::to_string(XGetPixel(&image_, x, y)) + ',';
        return std::hash<std::string>{}(pixels);
    }

private:
    XImage& image_;
    const unsigned long background_;
};

}  // namespace

BoxWatch::BoxWatch(Display& display, const std::string& caption, BoxAnswer answer, pid_t owner,
                   int finished)
    : display_(&display), caption_(caption), answer_(answer), owner_(owner), finished_(finished) {}

std::string BoxWatch::Run() {
    // The handler holds for the whole process and has to be in place before the first look at
    // another client's window.
    XSetErrorHandler(IgnoreError);
    // Woken whenever a top-level window comes, shows or goes.
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    // The server has taken the event selection once this returns, so a box that appears after the
    // first search is sure to raise an event and cannot slip by between searching and waiting.
    XSync(display_, False);
    const Window box = AwaitBox();
    if (box && AwaitDrawing(box)) {
        Answer(box);
        AwaitGone(box);
    }
    return failure_;
}

// Waits on the display, without a bound, until the box shows or the call that
// would have shown it has returned.
unsigned long BoxWatch::AwaitBox() {
    for (;;) {
        // The search comes before the wait, since a box that is already up might raise no further
        // event.
        if (const Window box = FindBox()) return box;
        if (Wait(-1) == Woken::Finished) break;
    }
    // The box may have come up between the last search and the end of the call, so one more search
    // decides.
    if (const Window box = FindBox()) return box;
    failure_ = "no box of this process captioned \"" + caption_ + "\" was shown";
    return 0;
}

bool BoxWatch::AwaitDrawing(unsigned long box) {
    DrawnBox last;
    for (int poll = 0; poll < kMostPolls; ++poll) {
        DrawnBox now;
        // The same on two polls running: not caught halfway through.
        if (ReadDrawing(box, now) && now == last) {
            drawn_ = now;
            return true;
        }
        last = now;
        Wait(kPollMilliseconds);
    }
    GiveUp(box, "the box drew no message above a button within " + std::to_string(kMostPolls) +
                    " polls of the display");
    return false;
}

bool BoxWatch::AwaitGone(unsigned long box) {
    for (int poll = 0; poll < kMostPolls; ++poll) {
        // A destroyed window fails the attribute query and so counts as not shown; hiding the box
        // and destroying it both end the wait.
        if (!Shown(box)) return true;
        Wait(kPollMilliseconds);
    }
    GiveUp(box, "the box was still shown " + std::to_string(kMostPolls) +
                    " polls of the display after the answer");
    return false;
}

BoxWatch::Woken BoxWatch::Wait(int milliseconds) {
    // Xlib may already have read events from the socket into its own queue, where poll() would not
    // see them. XPending also sends out buffered requests before the sleep.
    if (XPending(display_) == 0) {
        pollfd waited[] = {{ConnectionNumber(display_), POLLIN, 0}, {finished_, POLLIN, 0}};
        poll(waited, 2, milliseconds);
        // Any flag counts, as a pipe whose other end is closed may report only POLLHUP. When both
        // descriptors are ready the finish wins, and the display's events are left for the next
        // call.
        if (waited[1].revents) return Woken::Finished;
        if (!waited[0].revents) return Woken::Nothing;
    }
    // The events only wake the watch: what they say is read from the server.
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
    }
    return Woken::Display;
}

unsigned long BoxWatch::FindBox() {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // Only direct children of the root window are searched, so a box that a window manager has put
    // inside a frame of its own is not found. The list runs from the bottom of the stack to the
    // top, so of two matching boxes the lower one is taken.
    if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i)
        if (Shown(children[i]) && IsDialog(display_, children[i]) &&
            CaptionOf(display_, children[i]) == caption_ && OfOwner(children[i]))
            found = children[i];
    if (children) XFree(children);
    return found;
}

// The owner's, or its child's: a library may draw its box from a child.
bool BoxWatch::OfOwner(unsigned long window) {
    const pid_t pid = ClientProcess(display_, window);
    // An unknown process, -1, is turned away before any comparison. Only one generation is
    // followed: a grandchild of the owner does not match.
    return pid > 0 && (pid == owner_ || ParentProcess(pid) == owner_);
}

bool BoxWatch::Shown(unsigned long window) {
    XWindowAttributes attributes{};
    // IsViewable needs the window and all its ancestors to be mapped, which is also what XGetImage
    // requires in ReadDrawing.
    return XGetWindowAttributes(display_, window, &attributes) &&
           attributes.map_state == IsViewable;
}

// The button is the lowest band of inked rows; the message is ink above it.
bool BoxWatch::ReadDrawing(unsigned long box, DrawnBox& drawn) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display_, box, &attributes)) return false;
    const std::unique_ptr<XImage, ImageDeleter> image(
        XGetImage(display_, box, 0, 0, static_cast<unsigned>(attributes.width),
                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap));
    if (!image) return false;
    const Ink ink(*image);
    // Both edges are found by walking up from the bottom. With height 100 and ink in rows 20 to 29
    // and 70 to 89, buttonBottom stops at 90 and buttonTop at 70, so the button's middle row is 80
    // and rows 0 to 69 are searched for the message.
    int buttonBottom = attributes.height;
    while (buttonBottom > 0 && !ink.InRow(buttonBottom - 1)) --buttonBottom;
    int buttonTop = buttonBottom;
    while (buttonTop > 0 && ink.InRow(buttonTop - 1)) --buttonTop;
    int buttonLeft = 0;
    int buttonRight = 0;
    ink.Columns(buttonTop, buttonBottom, buttonLeft, buttonRight);
    drawn.width = attributes.width;
    drawn.height = attributes.height;
    // Inked columns 40 to 99 give 69, as the half is cut off.
    drawn.buttonX = (buttonLeft + buttonRight) / 2;
    drawn.buttonY = (buttonTop + buttonBottom) / 2;
    ink.Columns(0, buttonTop, drawn.messageLeft, drawn.messageRight);
    drawn.messageDigest = ink.Digest(0, buttonTop);
    // A blank box leaves both edges at 0, and a box with a single band of ink has no message
    // columns; either one counts as not drawn yet.
    return buttonBottom > buttonTop && drawn.messageRight >= drawn.messageLeft;
}

void BoxWatch::Answer(unsigned long box) {
    switch (answer_) {
        case BoxAnswer::Return:
        case BoxAnswer::Escape: {
            const KeySym key = answer_ == BoxAnswer::Return ? XK_Return : XK_Escape;
            Send(display_, box, KeyPressMask, KeyOf(display_, box, KeyPress, key));
            Send(display_, box, KeyReleaseMask, KeyOf(display_, box, KeyRelease, key));
            break;
        }
        case BoxAnswer::ClickOk:
            // The position is the one AwaitDrawing stored, so a click makes sense only after that
            // stage has succeeded.
            Send(display_, box, ButtonPressMask,
                 ButtonOf(display_, box, ButtonPress, drawn_.buttonX, drawn_.buttonY));
            Send(display_, box, ButtonReleaseMask,
                 ButtonOf(display_, box, ButtonRelease, drawn_.buttonX, drawn_.buttonY));
            break;
        case BoxAnswer::CloseFrame:
            // With an empty mask XSendEvent delivers to the client that created the window,
            // whatever events it selected. The message only asks for the close; the client itself
            // has to act on it.
            Send(display_, box, NoEventMask, CloseOf(display_, box));
            break;
        case BoxAnswer::CutDisplay:
            // The server closes the connection of the client that made the box, so all its windows
            // there go, while its process is not killed.
            XKillClient(display_, box);
            break;
    }
    // Sends the buffered requests and waits until the server has handled them, so that AwaitGone
    // starts counting polls only after the answer is out.
    XSync(display_, False);
}

// The reason is stored for Run() to return, and the client is cut off so that a call still waiting
// on the box can end.
void BoxWatch::GiveUp(unsigned long box, const std::string& why) {
    failure_ = why;
    XKillClient(display_, box);
    XSync(display_, False);
}

}  // namespace test
