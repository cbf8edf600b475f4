// Keys held down from before a window opened (pressed on another window, auto-repeating): the
// window takes such a key only once it has seen it go down after it opened.
#pragma once
#include <initializer_list>
#include <vector>

class HeldKeys {
public:
    // The window opens: it watches these keys and has seen none of them go down yet.
    void Reset(std::initializer_list<unsigned short> watched);
    // A key going down (repeat: it was down before this message). True when it is to be
    // ignored: a watched key whose going down this window has not seen.
    bool IgnoreDown(unsigned short key, bool repeat);
    // A key coming up. True when it is to be ignored: a watched key whose going down this
    // window has not seen.
    bool IgnoreUp(unsigned short key);

private:
    std::vector<unsigned short> watched_;
    std::vector<unsigned short> seenDown_;
};
