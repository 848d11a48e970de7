#pragma once

// The popup queue until the user-interface toolkit's arrives.

#include "game/fakes/fake_screen.h"

class PopupQueue : public FakeScreen {
public:
    PopupQueue();
    ~PopupQueue() override;
    // The queue that exists, or null.
    static PopupQueue* Current();
    // Forgets every queued box.
    void Clear();
};
