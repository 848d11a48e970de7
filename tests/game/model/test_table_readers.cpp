/*
 * Feeds small XML documents to the table readers and checks the records they leave in the game's
 * tables. Each document is built from elements in memory by the fixture, and the helpers here give
 * every product, girl or customer its basic attributes, so a test names only what it is about.
 * Between them the cases cover absent and empty attributes, numbers that don't parse or don't fit,
 * repeated types, elements without a name and ids out of order. Products, stock and customers are
 * keyed by type, so a later record replaces an earlier one, while facilities, gifts and staff are
 * lists in file order. The girl and accessory readers can refuse a table and then say why.
 */
#include "game/model/table_readers.h"

#include "engine/core/image/texture.h"
#include "tables_test.h"
#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/loading_pictures.h"

namespace test {
namespace {

using Attributes = std::vector<std::pair<std::string, std::string>>;

// Each test starts with empty tables and an empty failure text; the directory tree and the record
// of live surfaces used below come from the base fixture.
class TableReadersTest : public TablesTest {
protected:
    GameTables tables;
    std::string failure;
};

// A product with name, type and a price of 199; further attributes are added after these.
XmlElement Product(int type, Attributes more = {}) {
    XmlElement product{"product",
                       {{"name", "Burger"}, {"type", std::to_string(type)}, {"price", "199"}}};
    for (auto& attribute : more) product.attributes.push_back(std::move(attribute));
    return product;
}

TEST_F(TableReadersTest, ProductSlotsAbsentReadMinusOneAndAreNotCounted) {
    ReadProductTable(
        Document(
            "p.xml",
            {Product(0, {{"u1", "3"},
                         {"u2", "4"},
                         {"u4", "9"},
                         {"lvl", "2"},
                         {"isFood", "1"},
                         {"category", "1"}}),
             Product(1, {{"u1", "5"}, {"i1", "2"}, {"i2", ""}, {"i3", "7"}, {"isFood", "2"}})}),
        tables);
    ASSERT_EQ(tables.products.size(), 2u);
    const ProductDef& burger = *tables.products.at(0);
    // The getters count from 0 while the attributes count from 1, so this is the absent u3 and
    // index 3 is u4.
    EXPECT_EQ(burger.GetRequiredFacility(2), -1);
    EXPECT_EQ(burger.GetRequiredFacility(3), 9);
    // Only the filled slots are counted: u1, u2 and u4.
    EXPECT_EQ(burger.facilityCount, 3);
    EXPECT_EQ(burger.GetIngredientCount(), 0);
    EXPECT_EQ(burger.GetLevel(), 2);
    EXPECT_EQ(burger.GetBasePrice(), 199);
    EXPECT_EQ(burger.GetCategory(), 1);
    EXPECT_TRUE(burger.isFood);
    const ProductDef& second = *tables.products.at(1);
    // i2 is empty, so two ingredients are counted, but the gap stays: index 1 is -1 and index 2
    // holds the 7. The count is therefore not an end for walking the slots; a loop to 2 would miss
    // the 7.
    EXPECT_EQ(second.GetIngredientCount(), 2);
    EXPECT_EQ(second.GetIngredient(1), -1);
    EXPECT_EQ(second.GetIngredient(2), 7);
    // An index past the slots answers -1 as well.
    EXPECT_EQ(second.GetIngredient(6), -1);
    // Only the value 1 makes it food; 2 does not.
    EXPECT_FALSE(second.isFood);
}

TEST_F(TableReadersTest, ProductIconsAreReadWithFilterTwoAndARepeatedTypeReleasesTheEarlierRecord) {
    ASSERT_TRUE(Mkdata_WriteXmlElements(tree.path("unused.xml").string(), "root", {}));
    // An 8 x 8 PNG written by the sample data's own writer.
    Picture icon{8, 8, 3, std::vector<uint8_t>(192, 90)};
    ASSERT_TRUE(Mkdata_WritePng(tree.path("icons/a.png").string(), icon));
    ASSERT_TRUE(Mkdata_WritePng(tree.path("icons/b.png").string(), icon));
    // Type 5 is listed twice with different pictures, and type 6 names a picture that is not
    // there. The texture attribute carries no extension.
    ReadProductTable(Document("p.xml", {Product(5, {{"texture", "icons/a"}}),
                                        Product(5, {{"texture", "icons/b"}}),
                                        Product(6, {{"texture", "icons/none"}})}),
                     tables);
    ASSERT_EQ(tables.products.size(), 2u);
    const ProductDef& kept = *tables.products.at(5);
    EXPECT_EQ(kept.texture, "icons/b");
    ASSERT_TRUE(kept.icon);
    // The filter shares its field with the addressing bits, so it is masked out before comparing.
    EXPECT_EQ(kept.icon->filterAddressing & RW_TEX_FILTER_MASK, 2u);
    // A missing picture costs the product its icon, not its record.
    EXPECT_FALSE(tables.products.at(6)->icon);
    // The record owns its icon. Replacing the first type 5 released the surface of icons/a, which
    // leaves only that of icons/b, and clearing the tables releases that too.
    EXPECT_EQ(surfaces->surfaces.size(), 1u);
    tables.Clear();
    EXPECT_TRUE(surfaces->surfaces.empty());
}

TEST_F(TableReadersTest, StockOfARepeatedTypeKeepsTheLaterRecord) {
    ReadStockTable(
        Document("s.xml", {{"stock", {{"name", "Bun"}, {"type", "3"}, {"value", "40"}}},
                           {"stock", {{"name", ""}, {"type", "4"}}},
                           {"stock", {{"name", "Roll"}, {"type", "3"}, {"level", "2"}}}}),
        tables);
    // The element with the empty name is skipped, and the two of type 3 end as one record.
    ASSERT_EQ(tables.stock.size(), 1u);
    EXPECT_EQ(tables.stock.at(3)->GetName(), u"Roll");
    // The later record replaces the earlier one whole: Roll gives no value, so it reads 0 and does
    // not inherit the 40 of Bun.
    EXPECT_EQ(tables.stock.at(3)->value, 0);
    EXPECT_EQ(tables.stock.at(3)->level, 2);
}

TEST_F(TableReadersTest, FacilityPricesAreReadAsExactDecimalsInHundredths) {
    // In binary floating point 19.99 x 100 comes out just under 1999 and would be cut to 1998.
    // Digits past the second are dropped, not rounded: 12.999 gives 1299. Text without a number
    // reads as 0, and a price too large stops at the most an int32_t holds.
    const std::pair<const char*, int32_t> cases[] = {
        {"12.5", 1250},  {"99", 9900},
        {"19.99", 1999}, {"12.999", 1299},
        {" 0.07", 7},    {"-1.5", -150},
        {"", 0},         {"abc", 0},
        {".5", 50},      {"99999999999", 2147483647},
    };
    std::vector<XmlElement> elements;
    for (const auto& [price, expected] : cases)
        elements.push_back({"facility", {{"name", "Grill"}, {"price", price}}});
    ReadFacilityTable(Document("f.xml", elements), tables);
    // None of these rows gives a type, and still each keeps its own record: facilities are not
    // keyed by type, so index i is row i.
    ASSERT_EQ(tables.facilities.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(tables.facilities[i]->price, cases[i].second) << '"' << cases[i].first << '"';
}

TEST_F(TableReadersTest, FacilityCategoryAndCityDefaultToMinusOne) {
    ReadFacilityTable(
        Document("f.xml", {{"facility", {{"name", "Grill"}, {"type", "7"}, {"audiopath", "hum"}}},
                           {"facility", {{"name", "Fridge"}, {"category", "1"}, {"city", "2"}}}}),
        tables);
    ASSERT_EQ(tables.facilities.size(), 2u);
    // For category and city 0 is a real value, so an absent one has to read as -1 to be told
    // apart.
    EXPECT_EQ(tables.facilities[0]->category, -1);
    EXPECT_EQ(tables.facilities[0]->city, -1);
    EXPECT_EQ(tables.facilities[0]->type, 7);
    EXPECT_EQ(tables.facilities[0]->GetAudioPath(), "hum");
    EXPECT_EQ(tables.facilities[1]->category, 1);
    EXPECT_EQ(tables.facilities[1]->city, 2);
    // An absent audio path is an empty string.
    EXPECT_EQ(tables.facilities[1]->GetAudioPath(), "");
}

// A girl whose name is made from her id, which lets a failure message show which row it means.
XmlElement Girl(int id, Attributes more = {}) {
    XmlElement girl{"zinnet", {{"name", "Girl " + std::to_string(id)}, {"id", std::to_string(id)}}};
    for (auto& attribute : more) girl.attributes.push_back(std::move(attribute));
    return girl;
}

TEST_F(TableReadersTest, GirlStatisticsAreTimesTenWithTheFileValueKeptWithinZeroToTwelve) {
    ASSERT_TRUE(ReadGirlTable(Document("g.xml", {Girl(0, {{"intel", "7"},
                                                          {"stamina", "12"},
                                                          {"charisma", "13"},
                                                          {"delivery", "-3"},
                                                          {"confront", "200"},
                                                          {"hairID1", "2"},
                                                          {"hairID2", "5"},
                                                          {"clothingID", "26"},
                                                          {"shoesID", "131"},
                                                          {"age", "22"}})}),
                              tables, failure));
    const GirlDef& girl = *tables.girls.at(0);
    // The value is held within 0 to 12 first and then multiplied: 13 and 200 both become 12 and
    // give 120, -3 becomes 0, and the sixth statistic, which the element lacks, is 0 too.
    const uint32_t expected[kGirlStatCount] = {70, 120, 120, 0, 120, 0};
    for (int i = 0; i < kGirlStatCount; ++i) EXPECT_EQ(girl.stats[i], expected[i]) << i;
    // The outfit maps a slot to an item: the first hair goes to slot 0, the clothing to 4 and the
    // shoes to 7. Parts not given make no entry. The second hair id stays out of the map and has a
    // field of its own.
    EXPECT_EQ(girl.GetOutfit(), (std::map<int, int>{{0, 2}, {4, 26}, {7, 131}}));
    EXPECT_EQ(girl.hairId2, 5);
    EXPECT_EQ(girl.age, 22);
    // Salary, morale and duty are not in the element, so these are the values every new girl
    // starts with.
    EXPECT_EQ(girl.salary, 25000);
    EXPECT_EQ(girl.morale, 150.0f);
    EXPECT_EQ(girl.duty, -1);
}

TEST_F(TableReadersTest, GirlTwelveIsNotOfferedAndEveryStaffMemberIs) {
    std::vector<XmlElement> girls;
    // Ids 0 to 13 in order, as the reader demands. The list has to leave out 12 and still go on to
    // 13.
    for (int id = 0; id < 14; ++id) girls.push_back(Girl(id));
    ASSERT_TRUE(ReadGirlTable(Document("g.xml", girls), tables, failure));
    ReadStaffTable(
        Document("s.xml", {{"staffmember", {{"name", "Al"}, {"id", "201"}, {"cooking", "4"}}},
                           {"staffmember", {{"name", "Bo"}, {"id", "200"}}}}),
        tables);
    std::vector<int> girlIds, staffIds;
    ListOfferedStaff(tables, girlIds, staffIds);
    EXPECT_EQ(girlIds, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13}));
    // Staff are listed in the order of the file, not sorted by id, and their ids need not match
    // their positions as those of girls must.
    EXPECT_EQ(staffIds, (std::vector<int>{201, 200}));
    // Staff skills are scaled by 10, like the girls' statistics.
    EXPECT_EQ(tables.staff[0]->cooking, 40);
    EXPECT_EQ(tables.staff[0]->salary, 25000);
}

TEST_F(TableReadersTest, AGirlOrAccessoryWhoseIdIsNotItsPositionRefusesTheTable) {
    // Ids have to run 0, 1, 2 without gaps. Id 2 in second place refuses the table, and the
    // message names the file, the girl, her id and the position counted from 0.
    EXPECT_FALSE(ReadGirlTable(Document("g.xml", {Girl(0), Girl(2)}), tables, failure));
    EXPECT_EQ(failure, "\"Girls/girls.xml\": the girl \"Girl 2\" has the id 2 at position 1.");
    EXPECT_FALSE(ReadAccessoryTable(
        Document("a.xml",
                 {{"accessory", {{"name", "Hat"}, {"id", "0"}}}, {"accessory", {{"name", "Cap"}}}}),
        tables, failure));
    // Cap has no id, which reads as 0 and so clashes with position 1. The message replaces the
    // earlier one in the same string.
    EXPECT_EQ(failure,
              "\"Girls/accessories.xml\": the accessory \"Cap\" has the id 0 at position 1.");
}

TEST_F(TableReadersTest, AccessoriesScaleTheirValuesAndReadAbsentNumbersAsZero) {
    ASSERT_TRUE(ReadAccessoryTable(
        Document("a.xml", {{"accessory",
                            {{"name", "Hat"},
                             {"id", "0"},
                             {"type", "3"},
                             {"style", "-4"},
                             {"value", "25"},
                             {"accessorySlot", "1"},
                             {"u0", "0.25"},
                             {"v0", "x"},
                             {"u1", "1e40"},
                             {"v1", "nan"},
                             {"coversHair", "1"},
                             {"charisma", "2"},
                             {"delivery", "3"},
                             {"confrontation", "4"},
                             {"exposure", "5"},
                             {"stamina", "6"},
                             {"path", "hat.rws"}}},
                           {"accessory", {{"name", "Shoe"}, {"id", "1"}, {"style", "13"}}}}),
        tables, failure));
    const AccessoryDef& hat = *tables.accessories.at(0);
    // Negative styles are allowed and scaled by 10 like the rest: -4 gives -40.
    EXPECT_EQ(hat.style, -40);
    // The value is scaled by 100, not by 10.
    EXPECT_EQ(hat.value, 2500);
    EXPECT_EQ(hat.accessorySlot, 1);
    EXPECT_EQ(hat.u0, 0.25f);
    // A coordinate that is no number, is not finite or is too large for a float reads as 0: x, nan
    // and 1e40, against a float's most of about 3.4e38.
    EXPECT_EQ(hat.v0, 0.0f);
    EXPECT_EQ(hat.u1, 0.0f);
    EXPECT_EQ(hat.v1, 0.0f);
    EXPECT_EQ(hat.coversHair, 1);
    EXPECT_EQ(hat.coversFeet, 0);
    EXPECT_EQ((std::vector<int32_t>{hat.charisma, hat.delivery, hat.confrontation, hat.exposure,
                                    hat.stamina}),
              (std::vector<int32_t>{20, 30, 40, 50, 60}));
    const AccessoryDef& shoe = *tables.accessories.at(1);
    EXPECT_EQ(shoe.value, 0);
    // The style is a signed byte: 130 wraps.
    EXPECT_EQ(shoe.style, -126);
}

TEST_F(TableReadersTest, GiftsAndTrainingsInOneChainAreEachReadByTheirOwnPass) {
    // Both kinds stand mixed in one file, and each pass steps over the other's elements. Their
    // types overlap too, as type 1 is both a gift and a training, so the two lists must stay
    // apart.
    ReadGiftTable(
        Document("gifts.xml",
                 {{"training", {{"name", "Tact"}, {"type", "0"}, {"value", "300"}}},
                  {"gift", {{"name", "Rose"}, {"type", "1"}, {"morale", "7"}, {"tex_name", "r"}}},
                  {"training", {{"name", "Poise"}, {"type", "1"}}},
                  {"gift", {{"name", ""}, {"type", "2"}}},
                  {"gift", {{"name", "Ring"}, {"type", "65539"}, {"value", "900"}}}}),
        tables);
    // Rose and Ring; the gift with the empty name between them is skipped without leaving a gap.
    ASSERT_EQ(tables.gifts.size(), 2u);
    EXPECT_EQ(tables.gifts[0]->name, u"Rose");
    EXPECT_EQ(tables.gifts[0]->morale, 7.0f);
    EXPECT_EQ(tables.gifts[0]->texName, "r");
    EXPECT_EQ(tables.gifts[1]->value, 900);
    ASSERT_EQ(tables.trainings.size(), 2u);
    EXPECT_EQ(tables.trainings[0]->value, 300);
    EXPECT_EQ(tables.trainings[1]->name, u"Poise");
}

// A customer with the three attributes that decide whether and where it is listed; the name may be
// empty to show that such a row is skipped.
XmlElement Customer(const char* name, int type, int district, Attributes more = {}) {
    XmlElement customer{"customer",
                        {{"name", name},
                         {"type", std::to_string(type)},
                         {"districtpref", std::to_string(district)}}};
    for (auto& attribute : more) customer.attributes.push_back(std::move(attribute));
    return customer;
}

TEST_F(TableReadersTest,
       ACustomerTypeListedTwiceKeepsTheLaterProfileWhileBothReachTheDistrictList) {
    // The order of the elements matters: the eating sound in front of the first customer is not
    // read, while those after it are. Sound 28 and bubbles 14 and -1 lie just outside the arrays
    // and must be dropped without writing past them.
    ReadCustomerTable(Document("c.xml", {{"eating", {{"sound", "1"}, {"path", "before"}}},
                                         Customer("Student", 4, 1),
                                         {"eating", {{"sound", "0"}, {"path", "munch"}}},
                                         {"drinking", {{"sound", "27"}, {"path", "slurp"}}},
                                         {"eating", {{"sound", "28"}, {"path", "past"}}},
                                         {"thoughtBubble", {{"id", "13"}, {"path", "angry"}}},
                                         {"thoughtBubble", {{"id", "14"}, {"path", "past"}}},
                                         {"thoughtBubble", {{"id", "-1"}, {"path", "past"}}},
                                         Customer("Tourist", 4, 1, {{"exposurepref", "2"}}),
                                         Customer("Nobody", 5, 3),
                                         Customer("", 6, 0),
                                         {"shopper", {{"name", "Ghost"}, {"type", "7"}}}}),
                      tables);
    // Types 4 and 5 only: the customer without a name and the element called shopper make no
    // profile.
    ASSERT_EQ(tables.customers.size(), 2u);
    const CustomerProfile& kept = *tables.customers.at(4);
    EXPECT_EQ(kept.GetName(), u"Tourist");
    EXPECT_EQ(kept.GetExposurePref(), 2);
    EXPECT_EQ(kept.GetSerial(), -1);
    // The type is added once for each row, so 4 stands here twice although one profile is left.
    // Whoever walks this list must expect repeats.
    EXPECT_EQ(tables.districtCustomers[1], (std::vector<int16_t>{4, 4}));
    EXPECT_TRUE(tables.districtCustomers[0].empty());
    EXPECT_TRUE(tables.districtCustomers[2].empty());
    // A district outside 0..2 lists nowhere, but the profile is kept.
    EXPECT_EQ(tables.customers.at(5)->GetName(), u"Nobody");
    EXPECT_EQ(tables.eatingSounds[0], "eating sounds/munch");
    // Drinking sounds go into the same array as eating sounds and get the same folder in front; 27
    // is the last index taken.
    EXPECT_EQ(tables.eatingSounds[27], "eating sounds/slurp");
    EXPECT_EQ(tables.eatingSounds[1], "");
    EXPECT_EQ(tables.thoughtBubbles[13], "angry");
    EXPECT_EQ(tables.thoughtBubbles[0], "");
}

TEST_F(TableReadersTest, ACustomerProfileCarriesItsSoundsAndFavourites) {
    ReadCustomerTable(Document("c.xml", {Customer("Student", 4, 1,
                                                  {{"soundNoOrder", "huh"},
                                                   {"soundNoFav", "meh"},
                                                   {"fav1", "3"},
                                                   {"fav3", "9"},
                                                   {"fav4", "x"},
                                                   {"path", "student.rws"},
                                                   {"soundFootStep", "step"},
                                                   {"moralepred", "2"}})}),
                      tables);
    const CustomerProfile& student = *tables.customers.at(4);
    // Here gaps are closed, unlike a product's ingredients: the absent fav2 and the unreadable
    // fav4 leave no -1 behind.
    EXPECT_EQ(student.GetFavourites(), (std::vector<int16_t>{3, 9}));
    EXPECT_EQ(student.sounds[1], "characters/huh");
    EXPECT_EQ(student.sounds[2], "characters/meh");
    // An absent sound stays empty and does not become a bare folder name, so an empty string still
    // means there is none.
    EXPECT_EQ(student.sounds[0], "");
    // The footstep sound and the model path are kept as written, without the folder that the
    // spoken sounds get.
    EXPECT_EQ(student.footstepSound, "step");
    EXPECT_EQ(student.GetModelPath(), "student.rws");
    EXPECT_EQ(student.GetMoralePred(), 2);
    EXPECT_EQ(student.GetDistrictPref(), 1);
}

}  // namespace
}  // namespace test
