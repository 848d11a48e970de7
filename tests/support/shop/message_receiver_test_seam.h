#pragma once

// Situations the shop's tests set up on any receiver of the per-frame entry:
// time left over from an earlier call, or a call that is a re-run for
// carried time rather than the frame's own update.

#include "game/shop/message_receiver.h"

class MessageReceiverTestSeam {
public:
    // As if an earlier call had left that much time over.
    static void Carrying(MessageReceiver& receiver, float carried) {
        receiver.carriedTime_ = carried;
    }
    // Its next calls are re-runs for carried time, until InMainUpdate.
    static void OutsideMainUpdate(MessageReceiver& receiver) { receiver.inMainUpdate_ = false; }
    static void InMainUpdate(MessageReceiver& receiver) { receiver.inMainUpdate_ = true; }
};
