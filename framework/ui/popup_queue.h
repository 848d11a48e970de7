#pragma once

// The screen (id 13) at the top of every mode that draws the first open
// popup box and gives it input before the screens below. One exists, made
// first by Run; boxes are not owned.

#include "framework/app/screen.h"

#include <vector>

class PopupBox;

class PopupQueue : public Screen {
public:
    PopupQueue();
    // Clears the global pointer: boxes that leave later find no queue.
    ~PopupQueue() override;

    int GetID() override;
    bool Init() override;
    bool Cleanup() override;
    bool Update(float dt) override;
    bool Render() override;
    bool OnActivate(bool on) override;
    bool OnKey(KeyboardDevice* keyboard, int key, bool down) override;
    bool OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released) override;

    // Moves a queued box to the end.
    void Add(PopupBox* box);
    void Remove(PopupBox* box);
    // Forgets every box without closing it.
    void Clear();
    void MoveAll(float pageLeft, float pageTop);
    int Count() const { return static_cast<int>(boxes_.size()); }
    PopupBox* First() const { return boxes_.empty() ? nullptr : boxes_.front(); }

    // The queue that exists, or null.
    static PopupQueue* Current();

private:
    std::vector<PopupBox*> boxes_;
};

// The application's hooks onto the queue that exists (nothing without one).
void ClearPopupQueue();
bool IsPopupBoxOpen();
