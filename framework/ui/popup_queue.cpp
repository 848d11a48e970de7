/*
 * Holds the open popup boxes in the order they were shown and publishes itself through the UI
 * context, where Current finds it. Every box is updated, but only the front one is drawn and gets
 * input. Boxes add and remove themselves, so the array can change during a call into a box.
 */
#include "framework/ui/popup_queue.h"

#include "framework/app/main_framework.h"
#include "framework/app/mouse_device.h"
#include "framework/ui/popup_box.h"
#include "framework/ui/ui_context_internal.h"

#include <algorithm>

PopupQueue::PopupQueue() { GetUiContext().popupQueue = this; }

PopupQueue::~PopupQueue() {
    // Leaves the pointer alone if another queue has taken it over.
    if (GetUiContext().popupQueue == this) GetUiContext().popupQueue = nullptr;
}

PopupQueue* PopupQueue::Current() { return GetUiContext().popupQueue; }

int PopupQueue::GetID() { return ScreenId::PopupQueue; }

bool PopupQueue::Init() {
    active = visible = true;
    return true;
}

bool PopupQueue::Cleanup() { return true; }
bool PopupQueue::OnActivate(bool) { return true; }

bool PopupQueue::Update(float dt) {
    // A box that closes itself leaves the array: the next one moved into its
    // place.
    for (size_t i = 0; i < boxes_.size();) {
        PopupBox* box = boxes_[i];
        // With boxes A and B, A closing puts B at index 0, so i stays and B is updated next. A box
        // that answers false but is still in place is stepped over, or the loop would never end.
        if (box->Update(dt) || (i < boxes_.size() && boxes_[i] == box)) ++i;
    }
    return true;
}

bool PopupQueue::Render() {
    if (boxes_.empty()) return true;
    boxes_.front()->Draw();
    if (MainFramework* app = GetApplication()) {
        app->ForceMousePosition(-1, -1);
        app->SetCursorTexture(nullptr);
    }
    return true;
}

bool PopupQueue::OnKey(KeyboardDevice* keyboard, int key, bool down) {
    if (boxes_.empty()) return false;
    PopupBox* box = boxes_.front();
    const bool handled = box->OnKey(keyboard, key, down);
    // A modal box also keeps keys it did not use from the screens below.
    return handled || box->modal;
}

bool PopupQueue::OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released) {
    if (boxes_.empty()) return false;
    PopupBox* box = boxes_.front();
    box->HandleMouse(mouse, dx, dy, wheel, pressed, released);
    return box->modal != 0;
}

void PopupQueue::Add(PopupBox* box) {
    // Keeps each box in the array at most once.
    Remove(box);
    boxes_.push_back(box);
}

void PopupQueue::Remove(PopupBox* box) {
    const auto it = std::find(boxes_.begin(), boxes_.end(), box);
    if (it != boxes_.end()) boxes_.erase(it);
}

void PopupQueue::Clear() { boxes_.clear(); }

void PopupQueue::MoveAll(float pageLeft, float pageTop) {
    for (PopupBox* box : boxes_) box->Relayout(pageLeft, pageTop);
}

void ClearPopupQueue() {
    if (PopupQueue* queue = PopupQueue::Current()) queue->Clear();
}

bool IsPopupBoxOpen() {
    const PopupQueue* queue = PopupQueue::Current();
    return queue && queue->Count() > 0;
}
