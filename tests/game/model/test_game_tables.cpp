/*
 * Checks that the game's data files load into GameTables, that broken files are refused with a
 * message naming them, and that the global lookups follow the installed tables. Each fixture test
 * starts from a full set of sample files in a temporary tree, which it may then delete, overwrite
 * or damage. ReadGameTables fills a table object and reports trouble through its return value and
 * the failure text; the lookups see that object only after it is installed. Reading runs file by
 * file and stops at the first bad one, so what was read before it stays.
 */
#include "game/model/game_tables.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "engine/core/image/texture.h"
#include "framework/scene/xml_document.h"
#include "framework/services/load_failures.h"
#include "game/model/table_readers.h"
#include "tables_test.h"
#include "tools/mkdata/game_table_files.h"

namespace test {
namespace {

class GameTablesTest : public TablesTest {
protected:
    // The base set-up comes first because the sample files are written into its tree. If writing
    // fails, the fatal assertion keeps the test body from running.
    void SetUp() override {
        TablesTest::SetUp();
        ASSERT_TRUE(Mkdata_WriteGameTables(tree.root()));
    }

    std::string failure;
};

TEST_F(GameTablesTest, TheSampleTablesLoadWhole) {
    GameTables tables;
    ASSERT_TRUE(ReadGameTables(tables, failure)) << failure;
    EXPECT_EQ(failure, "");
    EXPECT_EQ(tables.stock.size(), size_t(kMkdataStockCount));
    EXPECT_EQ(tables.products.size(), size_t(kMkdataProductCount));
    EXPECT_EQ(tables.facilities.size(), size_t(kMkdataFacilityRecords));
    EXPECT_EQ(tables.girls.size(), size_t(kMkdataGirlCount));
    EXPECT_EQ(tables.staff.size(), size_t(kMkdataStaffCount));
    EXPECT_EQ(tables.customers.size(), size_t(kMkdataCustomerCount));
    EXPECT_EQ(tables.gifts.size(), size_t(kMkdataGiftCount));
    EXPECT_EQ(tables.trainings.size(), size_t(kMkdataTrainingCount));
    EXPECT_EQ(tables.accessories.size(), size_t(kMkdataAccessoryCount));
    // One icon surface per product and no other surface: loading the tables makes no further
    // images.
    EXPECT_EQ(surfaces->surfaces.size(), size_t(kMkdataProductCount));
}

// What the shop, the company and old saves take for granted of the data.
TEST_F(GameTablesTest, TheSampleTablesHoldWhatTheGameAssumes) {
    // The tables are installed, not just read, because the Find and Get lookups below search the
    // installed ones. The lambda returns a value, so it can use EXPECT but not ASSERT.
    auto& tables = Install([this] {
        auto loaded = std::make_unique<GameTables>();
        EXPECT_TRUE(ReadGameTables(*loaded, failure)) << failure;
        return loaded;
    }());
    for (const auto& [id, product] : tables.products) {
        EXPECT_TRUE(product->icon) << id;
        // Each facility and ingredient that a product names must resolve to a record, or the
        // lookup would give null.
        for (int u = 0; u < product->facilityCount; ++u)
            EXPECT_TRUE(FindFacilityByType(product->GetRequiredFacility(u))) << id;
        for (int i = 0; i < product->GetIngredientCount(); ++i)
            EXPECT_TRUE(FindStockDef(product->GetIngredient(i))) << id;
    }
    int plants = 0;
    std::set<int> categories;
    // Types 0 to 32 must exist without a gap. The assertion is fatal because the pointer is used
    // right after it.
    for (int type = 0; type < 33; ++type) {
        const FacilityDef* facility = FindFacilityByType(type);
        ASSERT_TRUE(facility) << type;
        // The comparison counts as 0 or 1, so plants ends as the number of file names holding
        // "plant".
        plants += facility->filename.find("plant") != std::string::npos;
        categories.insert(facility->category);
    }
    EXPECT_EQ(plants, 3);
    EXPECT_EQ(categories, (std::set<int>{0, 1}));
    ASSERT_TRUE(GetAccessoryDef(26) && GetAccessoryDef(131));
    EXPECT_EQ(GetAccessoryDef(26)->accessorySlot, 4);
    EXPECT_EQ(GetAccessoryDef(131)->accessorySlot, 7);
    for (const auto& girl : tables.girls) {
        // The first hair style has to be an item of slot 0, and each girl starts with item 26 in
        // slot 4, the slot checked for that item above.
        EXPECT_EQ(GetAccessoryDef(static_cast<int16_t>(girl->hairId1))->accessorySlot, 0);
        EXPECT_EQ(girl->GetEquipped(4), 26);
    }
    for (int id = 200; id < 216; ++id) EXPECT_TRUE(FindStaffDef(id)) << id;
    for (const auto& list : tables.districtCustomers) EXPECT_FALSE(list.empty());
    for (const auto& bubble : tables.thoughtBubbles) EXPECT_FALSE(bubble.empty());
    // The bound is inclusive: sounds 0 to 26 make 27 lists, none of them empty.
    for (int sound = 0; sound <= 26; ++sound)
        EXPECT_FALSE(tables.eatingSounds[sound].empty()) << sound;
    EXPECT_EQ(tables.trainings.size(), 6u);
}

TEST_F(GameTablesTest, LookupsAnswerNullOutsideTheTables) {
    Install([this] {
        auto loaded = std::make_unique<GameTables>();
        EXPECT_TRUE(ReadGameTables(*loaded, failure)) << failure;
        return loaded;
    }());
    // Most pairs here test both sides of an edge: the last id that exists, such as girl 13, and
    // the first that does not, 14. A negative id gives null too and is not used as an index.
    EXPECT_EQ(GetGirlDef(13)->id, 13);
    EXPECT_FALSE(GetGirlDef(14));
    EXPECT_FALSE(GetGirlDef(-1));
    EXPECT_EQ(GetAccessoryDef(135)->id, 135);
    EXPECT_FALSE(GetAccessoryDef(136));
    EXPECT_FALSE(GetAccessoryDef(-1));
    EXPECT_EQ(GetProductDef(43)->GetId(), 43);
    EXPECT_FALSE(GetProductDef(44));
    EXPECT_FALSE(FindStockDef(-1));
    EXPECT_FALSE(FindFacilityByType(33));
    EXPECT_FALSE(FindStaffDef(199));
    EXPECT_EQ(FindGiftDef(8)->name, u"New hair style");
    EXPECT_FALSE(FindGiftDef(13));
    EXPECT_EQ(FindCustomerProfile(5)->GetType(), 5);
}

TEST_F(GameTablesTest, AMissingFileStopsTheLoadNamingItAndKeepsWhatWasRead) {
    std::filesystem::remove(tree.path("GeneralStaff/generalStaff.xml"));
    GameTables tables;
    EXPECT_FALSE(ReadGameTables(tables, failure));
    EXPECT_EQ(failure, "Cannot read \"GeneralStaff/generalStaff.xml\".");
    // Girls are read before the staff and stay in the tables; accessories come later and are not
    // reached.
    EXPECT_EQ(tables.girls.size(), size_t(kMkdataGirlCount));
    EXPECT_TRUE(tables.staff.empty());
    EXPECT_TRUE(tables.accessories.empty());
}

TEST_F(GameTablesTest, MissingProductIdsStopTheLoadNamingThem) {
    std::vector<XmlElement> products;
    // Writes ids 0 to 43 without 3 and 17. The message has to list both gaps, not just the first
    // one found.
    for (int id = 0; id < 44; ++id)
        if (id != 3 && id != 17)
            products.push_back({"product", {{"name", "P"}, {"type", std::to_string(id)}}});
    ASSERT_TRUE(Mkdata_WriteXmlElements(tree.path("Food/productlist.xml").string(), "productlist",
                                        products));
    GameTables tables;
    EXPECT_FALSE(ReadGameTables(tables, failure));
    EXPECT_EQ(failure, "\"Food/productlist.xml\" lacks the products 3, 17.");
    // Facilities are read after the products, so they stay empty.
    EXPECT_TRUE(tables.facilities.empty());
}

// A table the shop cannot run without is refused when it reads empty, and
// when its records sit deeper than the reader reads.
TEST_F(GameTablesTest, AnEmptyOrTooDeepTableStopsTheLoadNamingIt) {
    for (const char* file : {kStockFile, kFacilityFile, kGirlFile, kStaffFile, kCustomerFile}) {
        SCOPED_TRACE(file);
        const std::filesystem::path path = tree.path(file);
        std::ifstream in(path, std::ios::binary);
        // The extra parentheses keep this from being parsed as a function declaration; the empty
        // braces stand for the end iterator. The whole file is kept so that it can be put back.
        const std::string written((std::istreambuf_iterator<char>(in)), {});
        in.close();
        ASSERT_TRUE(Mkdata_WriteXmlElements(path.string(), "table", {}));
        GameTables empty;
        EXPECT_FALSE(ReadGameTables(empty, failure));
        EXPECT_EQ(failure, std::string("\"") + file + "\" holds no records.");

        // Cuts after the file's first tag and wraps the rest in kMaxDepth elements, which pushes
        // the records below the depth that is read. This is refused as unreadable, while a table
        // that is merely empty is told apart as holding no records.
        const size_t body = written.find('>') + 1;
        std::string deep = written.substr(0, body);
        for (int i = 0; i < XmlDocument::kMaxDepth; ++i) deep += "<wrap>";
        deep += written.substr(body);
        for (int i = 0; i < XmlDocument::kMaxDepth; ++i) deep += "</wrap>";
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the tables are read.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << deep;
        GameTables deepTables;
        EXPECT_FALSE(ReadGameTables(deepTables, failure));
        EXPECT_EQ(failure, std::string("Cannot read \"") + file + "\".");
        // The file must be restored, for reading stops at the first bad table and the next pass
        // would report this file again.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << written;
    }
}

// A table file without an element, empty or comments only, is refused as
// one that cannot be read, naming it, where it would have read as a table
// without records.
TEST_F(GameTablesTest, ATableFileWithoutAnElementStopsTheLoadNamingIt) {
    // Takes in the product, gift and accessory files as well, which the test for empty tables
    // above leaves out.
    const char* const files[] = {kStockFile, kProductFile,  kFacilityFile, kGirlFile,
                                 kStaffFile, kCustomerFile, kGiftFile,     kAccessoryFile};
    const char* const bodies[] = {"", "<?xml version=\"1.0\"?>\r\n<!-- no records -->\r\n"};
    for (const char* file : files) {
        const std::filesystem::path path = tree.path(file);
        std::ifstream in(path, std::ios::binary);
        const std::string written((std::istreambuf_iterator<char>(in)), {});
        in.close();
        for (const char* body : bodies) {
            SCOPED_TRACE(std::string(file) + " holding \"" + body + "\"");
            std::ofstream(path, std::ios::binary | std::ios::trunc) << body;
            // Both bodies use the same file name, so each pass starts with no remembered failure
            // and expects the full line on stderr again.
            ForgetLoadFailures();
            testing::internal::CaptureStderr();
            GameTables tables;
            EXPECT_FALSE(ReadGameTables(tables, failure));
            EXPECT_EQ(failure, std::string("\"") + file + "\" holds no element.");
            EXPECT_EQ(
                testing::internal::GetCapturedStderr(),
                std::string("Cannot load the XML file \"") + file + "\": it holds no element.\n");
        }
        std::ofstream(path, std::ios::binary | std::ios::trunc) << written;
    }
    // With each file put back, a last load shows that the refusals came from the contents alone.
    ForgetLoadFailures();
    GameTables tables;
    EXPECT_TRUE(ReadGameTables(tables, failure)) << failure;
}

TEST_F(GameTablesTest, ClearingThenLoadingAgainEqualsAFreshLoadAndReleasesTheIcons) {
    GameTables fresh;
    ASSERT_TRUE(ReadGameTables(fresh, failure));
    GameTables again;
    ASSERT_TRUE(ReadGameTables(again, failure));
    // Changes made in play must not outlive Clear: the second load has to bring back the values
    // from the file.
    again.girls[3]->hired = 1;
    again.girls[3]->morale = 20;
    again.Clear();
    EXPECT_TRUE(again.products.empty() && again.girls.empty() && again.eatingSounds[0].empty());
    // Only the fresh tables' icons are left.
    EXPECT_EQ(surfaces->surfaces.size(), size_t(kMkdataProductCount));
    ASSERT_TRUE(ReadGameTables(again, failure));
    ASSERT_EQ(again.girls.size(), fresh.girls.size());
    for (size_t i = 0; i < fresh.girls.size(); ++i) {
        EXPECT_EQ(again.girls[i]->hired, fresh.girls[i]->hired);
        EXPECT_EQ(again.girls[i]->morale, fresh.girls[i]->morale);
        EXPECT_EQ(again.girls[i]->GetOutfit(), fresh.girls[i]->GetOutfit());
    }
    ASSERT_EQ(again.products.size(), fresh.products.size());
    for (const auto& [id, product] : fresh.products) {
        EXPECT_EQ(again.products.at(id)->GetName(), product->GetName());
        // Equal pointers, not just equal pictures: both tables hold the same surface, so it goes
        // only when both are cleared.
        EXPECT_EQ(again.products.at(id)->icon, product->icon);  // shared by name
    }
    EXPECT_EQ(again.districtCustomers[2], fresh.districtCustomers[2]);
    EXPECT_EQ(again.eatingSounds[26], fresh.eatingSounds[26]);
    fresh.Clear();
    again.Clear();
    EXPECT_TRUE(surfaces->surfaces.empty());
}

TEST_F(GameTablesTest, InstallingSwapsTheTablesTheLookupsSee) {
    auto first = std::make_unique<GameTables>();
    first->girls.push_back(std::make_unique<GirlDef>());
    GirlDef* girl = first->girls[0].get();
    // Installing takes ownership and hands back the tables that were in place. The girl herself
    // does not move, so the plain pointer stays good for as long as some table object owns her.
    EXPECT_TRUE(InstallGameTables(std::move(first))->girls.empty());
    EXPECT_EQ(GetGirlDef(0), girl);
    std::unique_ptr<GameTables> previous = InstallGameTables(std::make_unique<GameTables>());
    EXPECT_EQ(previous->girls[0].get(), girl);
    EXPECT_FALSE(GetGirlDef(0));
}

// Needs no files and so no fixture. Months are keyed from 0, and key 1 has 28 days with no leap
// years.
TEST(GameTableGlobalsTest, SerialsCountFromZeroAndMonthsHaveFixedLengths) {
    ResetCustomerSerial();
    EXPECT_EQ(NextCustomerSerial(), 0);
    EXPECT_EQ(NextCustomerSerial(), 1);
    ResetCustomerSerial();
    EXPECT_EQ(NextCustomerSerial(), 0);
    BuildMonthTable();
    const std::map<int, int> expected = {{0, 31}, {1, 28}, {2, 31}, {3, 30}, {4, 31},  {5, 30},
                                         {6, 31}, {7, 31}, {8, 30}, {9, 31}, {10, 30}, {11, 31}};
    EXPECT_EQ(GetMonthLengths(), expected);
    CustomerProfile profile;
    // The mood is held within 0 to 300: adding 400 stops at 300, and taking 500 from that stops at
    // 0.
    profile.ChangeMood(400);
    EXPECT_EQ(profile.GetMood(), 300.0f);
    profile.ChangeMood(-500);
    EXPECT_EQ(profile.GetMood(), 0.0f);
    profile.SetFlag(7);
    EXPECT_EQ(profile.flags.at(7), 1);
}

}  // namespace
}  // namespace test
