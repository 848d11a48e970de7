#pragma once

// Saved games: numbered slots "Saved/game0N.dat" holding the company, the
// staff, the current city's sites with their shops and rivals, the loans,
// the game mode and the clock. A save is built in memory and replaces the
// slot at once; a load reads and checks the whole file, the tables and the
// stored city aside before it changes the running game.

#include "game/model/city_def.h"
#include "game/model/company.h"
#include "game/model/game_tables.h"
#include "game/model/loan.h"
#include "game/model/rival_shop.h"
#include "game/model/shop.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

inline constexpr int kSaveSlots = 7;

enum class SaveResult {
    Ok,
    BadSlot,     // outside 0..6
    NoCity,      // nothing to save
    NotWritten,  // the folder or file could not be written; the slot is unchanged
    Missing,     // the slot's file cannot be read
    Foreign,     // no "PLMR" at the start
    Damaged,     // truncated, or a value the game cannot hold
    NoTables,    // the game tables or the stored city cannot be read
    NoMemory,    // the saved game could not be built; the running one is unchanged
};

struct SavedGirl {
    int32_t id = 0;
    std::map<int32_t, int32_t> outfit;
    bool hasDetails = false;
    int32_t salary = 0;
    float morale = 0.0f;
    float secondGauge = 0.0f;
    float experience = 0.0f;
    int32_t level = 0;
    uint8_t hired = 0;
    int32_t askingSalary = GirlDef::kStartSalary;
    int32_t counters[2] = {};
    bool hasStats = false;
    uint8_t stats[kGirlStatCount] = {};
};

struct SavedStaff {
    int32_t id = 0;
    int32_t cooking = 0;
    int32_t stamina = 0;
    int32_t delivery = 0;
    uint8_t hired = 0;
};

struct SavedSite {
    uint8_t hasShop = 0;
    uint8_t hasRival = 0;
    int32_t viewIndex = -1;
    std::unique_ptr<Shop> shop;
    std::vector<int32_t> shopGirls;
    std::vector<int32_t> shopStaff;
    std::unique_ptr<RivalShop> rival;
    // Present from the stored versions 16 and 8.
    int32_t billboardDays = 0;
    int32_t adverts[3] = {};  // active, own, rival's
};

// Where a record of the file starts, and which one it is ("company",
// "site 2", "girl 0", ...): a difference between two files can be named.
struct SaveRecordStart {
    size_t offset = 0;
    std::string name;
};

// A save file read and checked, with the tables and city it needs.
struct SaveImage {
    int32_t version = 0;
    std::u16string description1;
    std::u16string description2;
    int32_t cityId = -1;
    CompanyState company;
    int32_t companySite = -1;
    size_t companyOffset = 0;  // where table C starts, for the load to read it again
    uint8_t blimpBought = 0;
    int32_t landmarkDays = 0;
    std::vector<int32_t> girlDuties;
    std::vector<int32_t> staffDuties;
    std::vector<SavedSite> sites;
    std::vector<std::unique_ptr<Loan>> loans;
    std::vector<int32_t> offeredGirlIds;
    std::vector<int32_t> offeredStaffIds;
    std::vector<SavedGirl> girls;
    bool hasStaff = false;
    std::vector<SavedStaff> staff;
    int32_t mode = 0;
    int32_t shopSite = -1;
    float gameTime = 0.0f;
    int32_t dayOfWeek = 0;
    int32_t dayOfMonth = 0;
    int32_t month = 0;
    std::unique_ptr<GameTables> tables;
    std::unique_ptr<CityDef> city;
    // The file as read, for the apply to read the company's table again.
    std::vector<uint8_t> bytes;
    // In file order, as far as the file was read.
    std::vector<SaveRecordStart> records;
    // Why a file was not Ok: the first field refused and its record.
    std::string refused;
};

// Where a load takes the tables and the stored city from.
struct SaveSources {
    // Null: the table files are read into the image.
    const GameTables* tables = nullptr;
    // Null: the cities file.
    std::unique_ptr<CityDef> (*readCity)(int32_t cityId) = nullptr;
};

// Reads bytes into image and checks every value against the tables and the
// stored city; Ok only when the whole file can be applied.
SaveResult ParseSaveGame(const uint8_t* bytes, size_t size, SaveImage& image,
                         const SaveSources& sources = {});

// The file of the running game.
std::vector<uint8_t> BuildSaveBytes();
SaveResult SaveGame(int slot);
// A load in two steps, so a caller can clean up for the new game once the
// slot is known to load: the slot read and checked into image (the running
// game untouched), then the checked image put in place of the running game
// (NoMemory, the running game unchanged, when it cannot be built; Damaged
// for an image that was not read by ReadSaveGame).
SaveResult ReadSaveGame(int slot, SaveImage& image);
SaveResult ApplySaveGame(SaveImage& image);
// Both steps.
SaveResult LoadGame(int slot);
// The slot's descriptions; one the file does not hold keeps its value.
// False when the file is missing or not a save.
bool ProbeSaveSlot(int slot, std::u16string* description1, std::u16string* description2);
std::u16string BuildSaveDescription();
// "Saved/game0N.dat".
std::string SaveSlotPath(int slot);
