#pragma once

// Reading the eight table files into a GameTables object. Each reader takes
// one parsed document and appends to the tables; a document whose records
// cannot be used is refused with a text naming the file and the entries.

#include <cstdint>
#include <string>
#include <vector>

class GameTables;
class XmlDocument;
class XmlNode;
struct GirlDef;

// The table files, relative to the data directory, in reading order.
inline constexpr char kStockFile[] = "Food/stocklist.xml";
inline constexpr char kProductFile[] = "Food/productlist.xml";
inline constexpr char kFacilityFile[] = "Facilities/facilities.xml";
inline constexpr char kGirlFile[] = "Girls/girls.xml";
inline constexpr char kStaffFile[] = "GeneralStaff/generalStaff.xml";
inline constexpr char kCustomerFile[] = "Customers/customer.xml";
inline constexpr char kGiftFile[] = "Girls/gifts.xml";
inline constexpr char kAccessoryFile[] = "Girls/accessories.xml";

// A repeated stock or product type replaces the earlier record.
void ReadStockTable(const XmlDocument& document, GameTables& tables);
void ReadProductTable(const XmlDocument& document, GameTables& tables);
void ReadFacilityTable(const XmlDocument& document, GameTables& tables);
// False (failure set) when a girl's id is not her position.
bool ReadGirlTable(const XmlDocument& document, GameTables& tables, std::string& failure);
void ReadStaffTable(const XmlDocument& document, GameTables& tables);
void ReadCustomerTable(const XmlDocument& document, GameTables& tables);
void ReadGiftTable(const XmlDocument& document, GameTables& tables);
// False (failure set) when an accessory's id is not its position.
bool ReadAccessoryTable(const XmlDocument& document, GameTables& tables, std::string& failure);

// A girl's six statistics from her element (the file's 0..12, times 10) and
// an accessory's value from its element (times 100): the tables' reading,
// shared with the re-read of a new game.
void ReadGirlStats(const XmlNode& element, GirlDef& girl);
int32_t ReadAccessoryValue(const XmlNode& element);

// Reads the eight files in order into tables. False at the first file that
// cannot be loaded or is refused (the tables read before it stay filled), or
// when a product id 0..43 is missing; failure then names the file and the
// entries, for the boot's message.
bool ReadGameTables(GameTables& tables, std::string& failure);

// Girls offered for hire (every girl but id 12) and general staff offered
// (every member), in table order.
void ListOfferedStaff(const GameTables& tables, std::vector<int>& girlIds,
                      std::vector<int>& staffIds);
