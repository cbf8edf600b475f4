#include "app/HeldKeys.h"

#include <algorithm>

namespace {
bool Holds(const std::vector<unsigned short>& keys, unsigned short key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}
} // namespace

void HeldKeys::Reset(std::initializer_list<unsigned short> watched) {
    watched_.assign(watched);
    seenDown_.clear();
}

bool HeldKeys::IgnoreDown(unsigned short key, bool repeat) {
    if (!Holds(watched_, key))
        return false;
    if (!repeat && !Holds(seenDown_, key))
        seenDown_.push_back(key);
    return !Holds(seenDown_, key);
}

bool HeldKeys::IgnoreUp(unsigned short key) {
    if (!Holds(watched_, key))
        return false;
    auto it = std::find(seenDown_.begin(), seenDown_.end(), key);
    if (it == seenDown_.end())
        return true;
    seenDown_.erase(it);
    return false;
}
