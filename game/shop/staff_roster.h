#pragma once
// The scene's staff: the franchise girls in the order they were added and
// the general staff, each owned by the roster until removed; the lead girl
// and lead member orders go to; the ids kept across a reload.

#include <cstdint>
#include <vector>

class GeneralStaff;
class Worker;
class Zinnet;

class StaffRoster {
public:
    struct KeptIds {
        std::vector<int32_t> girls;
        std::vector<int32_t> staff;
    };

    StaffRoster() = default;
    StaffRoster(const StaffRoster&) = delete;
    StaffRoster& operator=(const StaffRoster&) = delete;
    ~StaffRoster();

    // Owned; Release hands one back to the caller.
    const std::vector<Zinnet*>& Girls() const { return girls_; }
    const std::vector<GeneralStaff*>& General() const { return general_; }
    void Add(Zinnet* girl) { girls_.push_back(girl); }
    void Add(GeneralStaff* member) { general_.push_back(member); }
    // Out of the roster (and no lead any more); the caller deletes it.
    void Release(const Worker* member);

    Zinnet* LeadGirl() const { return leadGirl_; }
    GeneralStaff* LeadStaff() const { return leadStaff_; }
    void AppointLeadGirl(Zinnet* girl) { leadGirl_ = girl; }
    void AppointLeadStaff(GeneralStaff* member) { leadStaff_ = member; }

    // The ids of the members now here, or none, are kept; every member is
    // taken out of its world and deleted.
    void DismissAll(bool keepIds);
    const KeptIds& Kept() const { return kept_; }
    void Keep(const KeptIds& ids) { kept_ = ids; }

private:
    friend class ShopSceneTestSeam;

    std::vector<Zinnet*> girls_;
    std::vector<GeneralStaff*> general_;
    Zinnet* leadGirl_ = nullptr;         // one of girls_
    GeneralStaff* leadStaff_ = nullptr;  // one of general_
    KeptIds kept_;
};
