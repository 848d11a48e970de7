/*
 * Loads the generated game tables through the company and checks what clearing, reloading and a
 * missing file do to its lists. Each test starts with the table files written to the tree and a
 * new company that has loaded nothing yet.
 */
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_tables.h"
#include "tables_test.h"
#include "tools/mkdata/game_table_files.h"

namespace test {
namespace {

// The company's side of the tables: its staff lists, loans, wardrobe, city
// and settings go with them and come back empty.
class CompanyTablesTest : public TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        ASSERT_TRUE(Mkdata_WriteGameTables(tree.root()));
        GetGame().company.reset(new Company(u"New company", false));
    }
    void TearDown() override {
        // The company goes before the base fixture is taken down.
        DestroyCompany();
        TablesTest::TearDown();
    }
};

TEST_F(CompanyTablesTest, ClearingThenLoadingAgainEmptiesTheCompanysListsAndOffersTheStaffAgain) {
    Company& company = *GetGame().company;
    ASSERT_TRUE(company.LoadGameTables());
    // One generated girl is not on offer, while all the staff are.
    EXPECT_EQ(company.GetAvailableGirlIds().size(), size_t(kMkdataGirlCount - 1));
    EXPECT_EQ(company.GetAvailableStaffIds().size(), size_t(kMkdataStaffCount));
    // A copy, because hiring and reloading change the company's own list.
    const std::vector<int32_t> offered = company.GetAvailableGirlIds();
    // Each of these steps leaves something behind, so the empty lists after the reload prove that
    // it was removed.
    ASSERT_TRUE(company.Hire(3));
    ASSERT_TRUE(company.Hire(200));
    ASSERT_TRUE(company.TakeLoan(0));
    company.AddToWardrobe(40, 1);
    company.SetCity(std::make_unique<CityDef>());
    company.ChooseForNewGame(NewGameChoice::GameType, 0);

    EXPECT_TRUE(company.ClearGameTables());
    EXPECT_EQ(GetGirlDef(0), nullptr);
    EXPECT_EQ(company.GetCity(), nullptr);
    EXPECT_TRUE(company.GetLoans().empty());
    EXPECT_EQ(company.GetSettings().gameType, -1);

    ASSERT_TRUE(company.LoadGameTables());
    EXPECT_EQ(company.GetAvailableGirlIds(), offered);
    EXPECT_TRUE(company.GetHiredGirlIds().empty());
    EXPECT_TRUE(company.GetHiredStaffIds().empty());
    EXPECT_TRUE(company.GetWardrobe().empty());
    EXPECT_FALSE(GetGirlDef(3)->hired);
}

TEST_F(CompanyTablesTest, AFailedLoadNamesTheFileForTheBoot) {
    std::filesystem::remove(tree.path("Girls/gifts.xml"));
    // Removes the company from SetUp so that CreateCompanyAndTables makes its own. It answers
    // false yet keeps that company, which carries the failure text, and the girls are loaded in
    // spite of the missing gifts.
    DestroyCompany();
    EXPECT_FALSE(CreateCompanyAndTables());
    ASSERT_NE(GetGame().company, nullptr);
    EXPECT_NE(GetGame().company->GetTablesFailure().find("Girls/gifts.xml"), std::string::npos);
    EXPECT_EQ(GetGame().company->GetAvailableGirlIds().size(), size_t(kMkdataGirlCount - 1));
}

}  // namespace
}  // namespace test
