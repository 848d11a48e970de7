#pragma once

// The plain records of the game tables: stock items, facilities, general
// staff, gifts, trainings and accessories. Money is in hundredths of a dollar;
// texts shown to the player are wide, paths and file names stay byte strings.

#include <cstdint>
#include <string>

class Shop;

struct StockDef {
    int32_t id = 0;  // "type": the key of the stock table
    std::u16string name;
    int32_t value = 0;  // as written in the file
    std::string texturePath;
    std::u16string description;
    std::u16string allows;
    int32_t category = 0;
    int32_t level = 0;
    std::string clump;

    int32_t GetId() const { return id; }
    const std::u16string& GetName() const { return name; }
    const std::string& GetTexturePath() const { return texturePath; }
};

struct FacilityDef {
    std::string filename;
    std::string dirtPath;
    std::u16string about;
    int32_t price = 0;  // hundredths
    uint8_t spareFlag = 0;
    std::string audiopath;
    std::string locator;
    int32_t type = 0;  // what products name in "u1" to "u4"
    std::u16string name;
    int32_t levelreq = 0;
    std::string spareText;
    int32_t category = -1;
    int32_t city = -1;

    const std::string& GetAudioPath() const { return audiopath; }
};

// A general staff member and the live state of that person.
struct StaffDef {
    std::u16string name;
    int32_t id = 0;  // 200 and above
    int32_t age = 0;
    int32_t stamina = 0;  // the file's values times 10
    int32_t cooking = 0;
    int32_t delivery = 0;
    uint8_t hired = 0;
    int32_t salary = 25000;
    int32_t viewId = 0;
    std::string portraitName;
    std::string buttonImg;
    std::string rwsFileName;
    std::string overridePath;
    std::u16string about;
    std::u16string nationality;
    int32_t duty = -1;
    Shop* shop = nullptr;
};

struct GiftDef {
    int32_t type = 0;
    std::u16string name;
    int32_t value = 0;  // as written
    float morale = 0.0f;
    std::string texName;
};

struct TrainingDef {
    int32_t type = 0;
    std::u16string name;
    int32_t value = 0;  // as written
    std::string texName;
};

// A clothing item or accessory; its id is its position in the table.
struct AccessoryDef {
    int16_t id = 0;
    uint8_t type = 0;
    std::u16string name;
    int8_t style = 0;   // "style" times 10
    int32_t value = 0;  // "value" times 100
    std::string path;
    std::string iconLargePath;
    int32_t accessorySlot = 0;
    float u0 = 0.0f;
    float v0 = 0.0f;
    float u1 = 0.0f;
    float v1 = 0.0f;
    int32_t coversHair = 0;
    int32_t coversFeet = 0;
    // Statistic bonuses: the file's values times 10.
    int32_t charisma = 0;
    int32_t delivery = 0;
    int32_t confrontation = 0;
    int32_t exposure = 0;
    int32_t stamina = 0;
};
