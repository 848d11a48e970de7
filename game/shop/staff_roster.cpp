/*
 * Ends the lives of the scene's staff: Release drops a member without deleting it, while
 * DismissAll, also run by the destructor, takes the remaining ones out of their world and deletes
 * them, clearing the lead pointers with them.
 */
#include "game/shop/staff_roster.h"

#include <algorithm>

#include "framework/scene/scene_clumps.h"
#include "game/shop/franchise_girl.h"
#include "game/shop/general_staff.h"

namespace {

template <class T>
void DeleteMembers(std::vector<T*>* members) {
    for (T* member : *members) {
        RemoveClumpFromWorld(member->clump);
        delete member;
    }
    members->clear();
}

template <class T>
void Erase(std::vector<T*>* members, const Worker* member) {
    const auto found = std::find(members->begin(), members->end(), member);
    if (found != members->end()) members->erase(found);
}

}  // namespace

StaffRoster::~StaffRoster() { DismissAll(false); }

void StaffRoster::Release(const Worker* member) {
    Erase(&girls_, member);
    Erase(&general_, member);
    if (leadGirl_ == member) leadGirl_ = nullptr;
    if (leadStaff_ == member) leadStaff_ = nullptr;
}

void StaffRoster::DismissAll(bool keepIds) {
    // Ids of an earlier dismissal are dropped first; the new ones are read before the members they
    // come from are deleted.
    kept_ = KeptIds{};
    if (keepIds) {
        for (const Zinnet* girl : girls_) kept_.girls.push_back(girl->RecordId());
        for (const GeneralStaff* member : general_) kept_.staff.push_back(member->RecordId());
    }
    DeleteMembers(&girls_);
    DeleteMembers(&general_);
    leadGirl_ = nullptr;
    leadStaff_ = nullptr;
}
