/*
 * The newest queue registers itself as current; destroying an older one leaves that registration
 * alone.
 */
#include "game/fakes/popup_queue.h"

namespace {

PopupQueue* gCurrent = nullptr;

}  // namespace

PopupQueue::PopupQueue() : FakeScreen(ScreenId::PopupQueue) { gCurrent = this; }

PopupQueue::~PopupQueue() {
    if (gCurrent == this) gCurrent = nullptr;
}

PopupQueue* PopupQueue::Current() { return gCurrent; }

void PopupQueue::Clear() { Record("Clear"); }
