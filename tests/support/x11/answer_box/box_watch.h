#pragma once

// Watches an X display for a message box of one process and answers it as
// the player would, whichever box it is: a shown dialog window with the
// caption, whose X client is the process or a child of it (a library may draw
// its box from a child), answered once it shows a message above its button.
// It waits on the display's connection until the box shows or the process
// says the call that shows it has returned; from the box's showing on, each
// stage (drawn, gone after the answer) has a bounded count of polls. A box
// that draws no message, or stays after the answer, has its connection cut by
// the server, so that the process's wait ends.

#include <sys/types.h>

#include <string>

#include "tests/support/x11/box_answer.h"

struct _XDisplay;

namespace test {

class BoxWatch {
public:
    // finished: a descriptor that becomes readable once the call has returned.
    BoxWatch(_XDisplay& display, const std::string& caption, BoxAnswer answer, pid_t owner,
             int finished);

    // Empty when the box was shown, drawn, answered and gone; else what went
    // wrong.
    std::string Run();
    // The box as it was when answered.
    const DrawnBox& Box() const { return drawn_; }

private:
    enum class Woken { Display, Finished, Nothing };

    unsigned long AwaitBox();
    bool AwaitDrawing(unsigned long box);
    bool AwaitGone(unsigned long box);
    Woken Wait(int milliseconds);
    unsigned long FindBox();
    bool Shown(unsigned long window);
    bool OfOwner(unsigned long window);
    bool ReadDrawing(unsigned long box, DrawnBox& drawn);
    void Answer(unsigned long box);
    void GiveUp(unsigned long box, const std::string& why);

    _XDisplay* const display_;
    const std::string caption_;
    const BoxAnswer answer_;
    const pid_t owner_;
    const int finished_;
    std::string failure_;
    DrawnBox drawn_;
};

}  // namespace test
