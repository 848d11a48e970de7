// answer_box CAPTION ANSWER OWNER: answers the message box that process OWNER
// shows on the X display (box_watch.h). Says "ready" once connected; its
// standard input ends when OWNER's call that shows the box has returned; then
// it prints the box as drawn and, on a line of its own, what went wrong.

#include <X11/Xlib.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/support/x11/answer_box/box_watch.h"

int main(int argc, char** argv) {
    const test::BoxAnswer* answer = nullptr;
    for (const test::BoxAnswer& known : test::kEveryBoxAnswer)
        if (argc == 4 && std::strcmp(argv[2], test::NameOf(known)) == 0) answer = &known;
    if (!answer) {
        std::fprintf(stderr, "usage: answer_box CAPTION return|escape|click|close|cut OWNER\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::printf("no display\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    test::BoxWatch watch(*display, argv[1], *answer, static_cast<pid_t>(std::atol(argv[3])),
                         STDIN_FILENO);
    const std::string failure = watch.Run();
    const test::DrawnBox& box = watch.Box();
    std::printf("%d %d %d %d %zu %d %d\n%s\n", box.width, box.height, box.messageLeft,
                box.messageRight, box.messageDigest, box.buttonX, box.buttonY, failure.c_str());
    XCloseDisplay(display);
    return 0;
}
