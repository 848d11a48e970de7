/*
 * Picks which idle a worker plays and when. Choose returns null until the drawn interval has
 * passed, then draws a new one and picks at random among the names that are neither recent nor
 * missing from the model.
 */
#include "game/shop/worker_idles.h"

#include <algorithm>

#include "engine/world/random.h"
#include "framework/scene/scene_model.h"

namespace {

constexpr float kWorkerIdleBase = 20.0f;
constexpr float kWorkerIdleSpread = 0.00007629511f;  // 5 s over a 16-bit draw

constexpr const char* kIdles[] = {"idle01",         "idle02",       "idle03",
                                  "idleaction01",   "idleaction02", "idlereaction01",
                                  "idlereaction02", "cleancounter"};
constexpr int kIdleCount = int(sizeof kIdles / sizeof kIdles[0]);

float DrawIdleInterval() {
    // Gives 20 to 25 seconds; a draw of 32768 adds about 2.5.
    return kWorkerIdleBase + float(RpRandGen_Next() & 0xFFFFu) * kWorkerIdleSpread;
}

}  // namespace

void WorkerIdles::Restart() {
    lastChoice_ = 0.0f;
    interval_ = DrawIdleInterval();
}

void WorkerIdles::AddRecent(const char* name) {
    // Seven remembered names leave one of the eight idles to choose. The next addition empties the
    // list first, so it then holds only the new name.
    if (int(recent_.size()) >= kMostRecent) recent_.clear();
    recent_.emplace_back(name);
}

// Names the model lacks are passed over; when none is left the list of
// recent names starts again.
const char* WorkerIdles::Choose(float now, bool angry, const SceneModel& model) {
    if (!(now - lastChoice_ > interval_)) return nullptr;
    interval_ = DrawIdleInterval();
    if (angry) return "angry";
    const char* candidates[kIdleCount];
    int count = 0;
    for (const char* name : kIdles) {
        if (std::find(recent_.begin(), recent_.end(), name) != recent_.end()) continue;
        if (!model.HasAnim(name)) {
            AddRecent(name);
            continue;
        }
        candidates[count++] = name;
    }
    lastChoice_ = now;
    if (count == 0) {
        recent_.clear();
        return nullptr;
    }
    // The return above keeps count over zero, which the modulo needs.
    const char* chosen = candidates[RpRandGen_Next() % uint32_t(count)];
    AddRecent(chosen);
    return chosen;
}
