/*
 * Builds the list of facilities on offer for a tab and city, and steps through it with a cursor.
 * Each entry pairs a table record with its own clone of the model, which the catalogue destroys on
 * a rebuild. Build must run before browsing, as it fills the entries and places the cursor.
 */
#include "game/screens/organiser/facilities_catalogue.h"

#include <string>

#include "engine/world/clump.h"
#include "framework/scene/rws_file.h"
#include "game/model/game_tables.h"

namespace {

constexpr char kPlant[] = "plant";

bool Offered(const FacilityDef& record, int tab, int cityId) {
    if (tab == FacilitiesCatalogue::kKitchen) return record.category == 1;
    // Plants depend on the city: one with city 2 is offered there but not in city 3, while other
    // floor items appear in both.
    return record.category == 0 && (!Facility_IsPlant(record) || record.city == cityId);
}

}  // namespace

bool Facility_IsPlant(const FacilityDef& record) {
    return record.filename.find(kPlant) != std::string::npos;
}

void FacilitiesCatalogue::Clear() {
    for (auto& [type, entry] : entries_)
        if (entry.model) RpClump_Destroy(entry.model);
    entries_.clear();
    current_ = entries_.end();
}

void FacilitiesCatalogue::Add(const FacilityDef& record) {
    RWSfile* file = RWSfile::Load(record.filename.c_str(), 0);
    if (!file) return;
    // The clone is made before the file is released. A record whose file or model is missing gets
    // no entry.
    RpClump* clone = file->clumps.empty() ? nullptr : RpClump_Clone(file->clumps.front());
    file->Release();
    if (!clone) return;
    Entry& entry = entries_[record.type];
    // A later record of the same type replaces the earlier one, whose model would otherwise leak.
    if (entry.model) RpClump_Destroy(entry.model);
    entry = {&record, clone};
}

void FacilitiesCatalogue::Build(int tab, int cityId) {
    Clear();
    const auto& records = GetGameTables().facilities;
    // The table's first record is never offered on the shop floor.
    const size_t first = tab == kKitchen ? 0 : 1;
    for (size_t i = first; i < records.size(); ++i)
        if (Offered(*records[i], tab, cityId)) Add(*records[i]);
    // With nothing on offer this equals the end, and Current returns null.
    current_ = entries_.begin();
}

const FacilitiesCatalogue::Entry* FacilitiesCatalogue::Current() const {
    return current_ == entries_.end() ? nullptr : &current_->second;
}

bool FacilitiesCatalogue::Next() {
    if (entries_.empty()) return false;
    // Stepping past the last entry is undone, so the cursor stays there and the answer is still
    // true. Previous answers false at the first.
    if (++current_ == entries_.end()) --current_;
    return true;
}

bool FacilitiesCatalogue::Previous() {
    if (entries_.empty() || current_ == entries_.begin()) return false;
    --current_;
    return true;
}
