// Fuzz target: the game table readers. The input is loaded as one table file
// and every reader runs over it (each looks for its own elements), into one
// tables object that is then cleared; the girls' lookups run over the result.

#include "framework/scene/xml_document.h"
#include "game/model/game_tables.h"
#include "game/model/table_readers.h"
#include "harness.h"

namespace {

constexpr char kTableFileName[] = "table.xml";

void readGameTables(const uint8_t* data, size_t size) {
    fuzz::WriteFile(kTableFileName, data, size);
    XmlDocument document;
    if (!document.Load(kTableFileName)) return;
    auto tables = std::make_unique<GameTables>();
    std::string failure;
    ReadStockTable(document, *tables);
    ReadProductTable(document, *tables);
    ReadFacilityTable(document, *tables);
    ReadGirlTable(document, *tables, failure);
    ReadStaffTable(document, *tables);
    ReadCustomerTable(document, *tables);
    ReadGiftTable(document, *tables);
    ReadAccessoryTable(document, *tables, failure);
    InstallGameTables(std::move(tables));
    for (const auto& girl : GetGameTables().girls) {
        girl->RecomputeOutfitBonuses();
        girl->RaiseStat(kStatCharisma);
        girl->GetLevel();
    }
    InstallGameTables(nullptr);
}

}  // namespace

VELLORAN_FUZZ_TARGET(game_tables) { return fuzz::Run(data, size, readGameTables); }
