/*
 * Declares the contracts for mouse, keyboard and the manager that joins them, with pure virtual
 * calls that a concrete class must supply. An owner enables input, updates it with the frame time
 * and then reads positions and keys from the devices.
 */
#pragma once

// The abstract input devices screens and the application talk to.

class ScreenContainer;
// Forward declarations suffice because the manager hands out pointers; callers that use a device
// include its own header.
class MouseDevice;
class KeyboardDevice;

// SetX and SetY impose a position, which is how the cursor code restores or forces the mouse.
class MouseInterface {
public:
    virtual ~MouseInterface() = default;
    virtual bool SetAcquired(bool on) = 0;
    // The window keeps the mouse while a drag leaves it.
    virtual bool SetCaptured(bool on) = 0;
    virtual void Update(float frameTime) = 0;
    virtual void Flush() = 0;
    virtual void SetClampRect(int left, int top, int right, int bottom) = 0;
    virtual void SetSpeed(float speed) = 0;
    virtual void SetWrap(int wrap) = 0;
    virtual void SetX(int x) = 0;
    virtual void SetY(int y) = 0;
    virtual int GetX() = 0;
    virtual int GetY() = 0;
    virtual int GetDeltaX() = 0;
    virtual int GetDeltaY() = 0;
    virtual int GetWheel() = 0;
    virtual int IsLeftDown() = 0;
    virtual int IsMiddleDown() = 0;
    virtual int IsRightDown() = 0;
    virtual int WasLeftPressed() = 0;
    virtual int WasMiddlePressed() = 0;
    virtual int WasRightPressed() = 0;
};

// Keys are keyboard scan codes, not characters: space is 57. Callers treat the answers as true or
// false.
class KeyboardInterface {
public:
    virtual ~KeyboardInterface() = default;
    virtual bool SetAcquired(bool on) = 0;
    virtual void Update(float frameTime) = 0;
    virtual void Flush() = 0;
    virtual int IsDown(int key) = 0;
    virtual int WasPressed(int key) = 0;
    virtual int WasReleased(int key) = 0;
};

// GetMouse and GetKeyboard may answer null, so callers test the pointer before using a device.
class InputInterface {
public:
    virtual ~InputInterface() = default;
    virtual bool SetEnabled(bool on) = 0;
    virtual void Update(float frameTime) = 0;
    virtual void Flush() = 0;
    virtual void SetReceiver(ScreenContainer* receiver) = 0;
    // Kept in its slot; it answers 0 and nothing relies on it.
    virtual int Reserved(int value) = 0;
    virtual MouseDevice* GetMouse() = 0;
    virtual KeyboardDevice* GetKeyboard() = 0;
};
