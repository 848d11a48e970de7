#pragma once

// Answers a message box this process shows on the X display, as the player
// would, whichever box the program uses (answer_box/box_watch.h says how).
// The answering runs in a program of its own, started here: a thread of this
// process could hold a lock of the sanitizer's allocator just as a library
// forks to draw its box, and the box's child would wait on it for ever.

#include <sys/types.h>

#include <string>

#include "tests/support/x11/box_answer.h"

namespace test {

class BoxAnswerer {
public:
    // Starts the answering program, which watches the display from then on.
    BoxAnswerer(const std::string& caption, BoxAnswer answer);
    ~BoxAnswerer();
    BoxAnswerer(const BoxAnswerer&) = delete;
    BoxAnswerer& operator=(const BoxAnswerer&) = delete;

    // False when the answering program could not reach the X display.
    bool Connected() const { return connected_; }
    // Called once the call that shows the box has returned: empty when the box
    // was shown, drawn, answered and gone; else what went wrong.
    std::string Finish();
    // The box as it was when answered.
    const DrawnBox& Box() const { return drawn_; }

private:
    std::string ReadLine();

    pid_t watcher_ = -1;
    // Closed when the call has returned; the program's answer comes on the other.
    int finished_ = -1;
    int answer_ = -1;
    bool connected_ = false;
    std::string failure_;
    DrawnBox drawn_;
};

}  // namespace test
