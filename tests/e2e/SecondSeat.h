#pragma once

#include <QString>

struct _XDisplay;

namespace varno::e2e {

/// A second seat of the user's: an XInput master pointer and keyboard of their own, made by the
/// test (XIChangeHierarchy) and removed with it. Its keys and clicks go through that seat's own
/// XTEST devices (the connection's client pointer is the seat's pointer), so that they come
/// from a keyboard and a pointer that are not the ones our key sender types through.
class SecondSeat final {
public:
    SecondSeat();
    ~SecondSeat();
    SecondSeat(const SecondSeat&) = delete;
    SecondSeat& operator=(const SecondSeat&) = delete;

    /// Whether the seat was made.
    bool IsReady() const { return pointer_ != 0 && keyboard_ != 0; }
    /// Gives the seat's keyboard focus to `window` (each seat's keyboard has a focus of its own).
    void FocusOn(unsigned long window);
    /// Presses and releases the key of `keysymName` on the seat's keyboard.
    void TapKey(const char* keysymName);
    /// Clicks the seat's pointer at (x, y) on the screen.
    void Click(int x, int y);
    /// Moves the seat's pointer to (x, y), no button pressed.
    void MovePointer(int x, int y);

private:
    _XDisplay* display_ = nullptr;
    int pointer_ = 0;
    int keyboard_ = 0;
};

} // namespace varno::e2e
