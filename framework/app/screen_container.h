#pragma once

// The owner of screens: one list in drawing order (first drawn first, last
// on top), the reverse of the input order.

#include "framework/app/screen.h"

#include <vector>

class ScreenContainer {
public:
    ScreenContainer() = default;
    virtual ~ScreenContainer() = default;
    ScreenContainer(const ScreenContainer&) = delete;
    ScreenContainer& operator=(const ScreenContainer&) = delete;

    virtual bool Init() = 0;
    virtual bool Cleanup() = 0;
    virtual bool Update(float dt) = 0;
    virtual bool Render() = 0;
    // OnResize of each screen in order; the first false stops the walk.
    virtual bool ResizeAll(int width, int height);
    // False when the screen is in the list already.
    virtual bool AddChild(Screen* screen);
    // Unlinks without deleting; false when the screen is not in the list.
    virtual bool RemoveChild(Screen* screen);
    virtual Screen* FindChild(int id);

    const std::vector<Screen*>& Screens() const { return screens_; }

protected:
    bool Contains(const Screen* screen) const;
    void MoveToEnd(Screen* screen);

    std::vector<Screen*> screens_;
};
