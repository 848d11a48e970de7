#pragma once

// The appliances the facilities page offers on one tab: for each facility
// type the record shown and a preview model (a clone the catalogue owns),
// ascending by type, and the item being looked at.

#include <map>

struct FacilityDef;
struct RpClump;

class FacilitiesCatalogue {
public:
    enum Tab : int { kShopFloor = 0, kKitchen = 1 };

    struct Entry {
        const FacilityDef* record = nullptr;
        RpClump* model = nullptr;
    };

    FacilitiesCatalogue() = default;
    ~FacilitiesCatalogue() { Clear(); }
    FacilitiesCatalogue(const FacilitiesCatalogue&) = delete;
    FacilitiesCatalogue& operator=(const FacilitiesCatalogue&) = delete;

    // The tab's records of the facility table in its order (the shop floor
    // skips the first record and takes plants of that city only) whose model
    // file holds a clump; a later record of a type replaces the earlier one.
    // The current item is the lowest type.
    void Build(int tab, int cityId);
    // Destroys every model.
    void Clear();

    // The current item; null when the catalogue is empty.
    const Entry* Current() const;
    // Forward, staying on the last item; false when empty.
    bool Next();
    // Back; false on the first item or when empty.
    bool Previous();
    bool Empty() const { return entries_.empty(); }
    int Size() const { return int(entries_.size()); }

private:
    void Add(const FacilityDef& record);

    std::map<int, Entry> entries_;
    std::map<int, Entry>::iterator current_ = entries_.end();
};

// Whether the record is a plant (its model file's name says so).
bool Facility_IsPlant(const FacilityDef& record);
