#pragma once

// A person's pace for the scripted players: she acts on what a frame showed
// a reaction time earlier, and her hands change the keys or buttons they
// hold at most so often. Times are the game's seconds, never the clock's.

#include <cstddef>
#include <deque>
#include <utility>

namespace minigames_test {

inline constexpr float kReactionSeconds = 0.25f;
inline constexpr float kKeyChangeSeconds = 0.15f;

// The frames shown, each kept until a later one has been seen.
template <class Sight>
class DelayedSight {
public:
    struct Shown {
        float time;
        Sight sight;
    };

    void Show(float time, Sight sight) { shown_.push_back({time, std::move(sight)}); }
    // The latest frame shown a reaction time or longer before `now`, and
    // the one shown `gap` seconds before that (for how things move); null
    // while none is that old.
    const Shown* Seen(float now) {
        while (shown_.size() > kKept && shown_[1].time <= now - kReactionSeconds - kMemory)
            shown_.pop_front();
        return At(now - kReactionSeconds);
    }
    const Shown* SeenBefore(float now, float gap) const { return At(now - kReactionSeconds - gap); }

private:
    // How far back she remembers past the frame she acts on.
    static constexpr float kMemory = 0.5f;
    static constexpr size_t kKept = 2;

    const Shown* At(float time) const {
        const Shown* latest = nullptr;
        for (const Shown& shown : shown_) {
            if (shown.time > time) break;
            latest = &shown;
        }
        return latest;
    }

    std::deque<Shown> shown_;
};

// Whether her hands may change what they hold yet.
class HandPace {
public:
    bool Ready(float now) const { return now - last_ >= kKeyChangeSeconds; }
    void Changed(float now) { last_ = now; }

private:
    float last_ = -kKeyChangeSeconds;
};

}  // namespace minigames_test
