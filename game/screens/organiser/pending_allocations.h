#pragma once

// The staff moves the staff pages queue: each member joins the shop of a
// view only when the organiser is left through PdaExit. Girls (ids below
// 200) and general staff (200 and up) are kept apart, in the order added.

#include <cstdint>
#include <vector>

struct PendingAllocation {
    int16_t staffId = 0;
    int32_t viewId = 0;  // the shop view's screen id, 0x2000..0x2003
};

namespace PendingResult {
inline constexpr int GirlRefused = 0;
inline constexpr int AlreadyPending = 1;
inline constexpr int AlreadyWorking = 2;
inline constexpr int Added = 3;
inline constexpr int StaffRefused = 5;
}  // namespace PendingResult

class PendingAllocations {
public:
    // Checks the member against the view's shop (nothing when the view is
    // gone) and queues it; one of PendingResult. A girl pending for a shop
    // counts as working there, so the shop is never overfilled.
    int AddPendingAllocation(int staffId, int viewId);
    // The first entry of that id removed, the order kept; false for none.
    bool RemovePendingGirl(int staffId);
    bool RemovePendingStaff(int staffId);
    bool Empty() const { return girls_.empty() && staff_.empty(); }
    const std::vector<PendingAllocation>& Girls() const { return girls_; }
    const std::vector<PendingAllocation>& Staff() const { return staff_; }
    void Clear();

private:
    std::vector<PendingAllocation> girls_;
    std::vector<PendingAllocation> staff_;
};
