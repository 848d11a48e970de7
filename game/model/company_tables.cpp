#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_tables.h"
#include "game/model/table_readers.h"

#include <new>
#include <utility>

Company::Company(const std::u16string& companyName, bool flag) {
    this->name = companyName;
    creationFlag = flag;
    InstallGameTables(std::make_unique<GameTables>());
    ResetCustomerSerial();
    BuildMonthTable();
}

bool Company::LoadGameTables() {
    offeredGirlIds.clear();
    offeredStaffIds.clear();
    ClearHiredLists();
    DeleteLoans();
    wardrobe.clear();
    auto tables = std::make_unique<GameTables>();
    const bool read = ReadGameTables(*tables, tablesFailure);
    ListOfferedStaff(*tables, offeredGirlIds, offeredStaffIds);
    // What was read before a failure stays, as it would have in place.
    InstallGameTables(std::move(tables));
    return read;
}

bool Company::ClearGameTables() {
    // Shops go before the girls and staff that point at them.
    DestroyCity();
    DeleteLoans();
    GetGameTables().Clear();
    settings.Clear();
    return true;
}

Company::Company(const CompanyState& stored) : CompanyState(stored) {}

void Company::RestoreStaffLists(std::vector<int32_t> offered, std::vector<int32_t> hired) {
    offeredStaffIds = std::move(offered);
    hiredStaffIds = std::move(hired);
}

// The Don's count of give-away offers belongs to the game left: a loaded
// game starts it again, as a new one does.
void Company::KeepUnsavedState(const Company& running) {
    reputationCap = running.reputationCap;
    tablesFailure = running.tablesFailure;
}

bool CreateCompanyAndTables() {
    if (!InstallFirstGame()) return false;
    DestroyCompany();
    GetGame().company.reset(new (std::nothrow) Company(u"New company", false));
    return GetGame().company && GetGame().company->LoadGameTables();
}

void DestroyCompany() {
    Game& game = GetGame();
    if (game.company) game.company->ClearGameTables();
    game.company.reset();
}
