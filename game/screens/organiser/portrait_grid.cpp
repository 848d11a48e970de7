/*
 * Builds a four-row window onto a list of staff ids, starting at index first, with the position,
 * pictures and hired flag of each row. The portrait and button pointers are borrowed from
 * PdaTextures, so the rows must not be used after its textures are freed.
 */
#include "game/screens/organiser/portrait_grid.h"

#include "game/model/company.h"
#include "game/model/game_tables.h"
#include "game/model/girl_def.h"
#include "game/model/table_records.h"
#include "game/screens/organiser/pda_textures.h"

namespace {

constexpr float kGridRowX = 70.0f;
constexpr float kGridFirstRowY = 206.0f;
constexpr float kGridRowStep = 64.0f;

// An id without a record counts as not hired.
uint8_t HiredFlag(int id) {
    if (id < kFirstStaffId) {
        const GirlDef* girl = GetGirlDef(id);
        return girl ? girl->hired : 0;
    }
    const StaffDef* member = FindStaffDef(id);
    return member ? member->hired : 0;
}

}  // namespace

std::array<PortraitRow, 4> BuildPortraitGrid(const std::vector<int>& ids, int first,
                                             const PdaTextures& textures) {
    std::array<PortraitRow, 4> rows;
    for (size_t k = 0; k < rows.size(); ++k) {
        PortraitRow& row = rows[k];
        row.x = kGridRowX;
        // The rows stand at y 206, 270, 334 and 398.
        row.y = kGridFirstRowY + kGridRowStep * float(k);
        const long at = long(first) + long(k);
        // Signed arithmetic lets a negative first be caught here. With six ids and first at 4,
        // rows 0 and 1 show ids[4] and ids[5]; rows 2 and 3 keep their defaults apart from the
        // position.
        if (at < 0 || at >= long(ids.size())) continue;
        const int id = ids[size_t(at)];
        row.staffId = int16_t(id);
        row.button = textures.Button(id);
        row.portrait = textures.Portrait(id);
        row.hired = HiredFlag(id);
    }
    return rows;
}
