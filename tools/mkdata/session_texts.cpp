#include "tools/mkdata/session_texts.h"

namespace {

struct TextRange {
    int first;
    int last;
    const char* name;
    const char* text;
};

// Keys are group x 256 + entry; ranges of one form share a text.
constexpr TextRange kTexts[] = {
    {1536, 1542, "ScenarioMessage", "Scenario message"},
    {1543, 1543, "DonReport", "The Don's report"},
    {1544, 1548, "RivalLevel", "Rival level"},
    {1549, 1549, "RivalActed", "It moved against you"},
    {1550, 1550, "RivalAdvertises", "It advertises"},
    {1551, 1551, "RivalSpecial", "The Don watches it"},
    {1552, 1553, "ScenarioRival", "Rival chain"},
    {1554, 1555, "ScenarioMessage", "Scenario message"},
    {1556, 1556, "GameWon", "You won"},
    {1557, 1557, "ScenarioMessage", "Scenario message"},
    {1558, 1558, "Bankrupt", "You ran out of cash"},
    {1559, 1559, "ReputationGone", "Your shops lost their name"},
    {1560, 1560, "DonAngry", "The Don lost his patience"},
    {5636, 5638, "SaveLine", "%s %s %s $%d"},
    {10240, 10246, "SaveDetail", "detail "},
    {10247, 10247, "SaveCash", "$%d "},
    {10248, 10256, "SaveDetail", "detail "},
    {10257, 10257, "SaveSummary", "%s: %d shops (%.0f), %d rivals, %d girls, %d staff"},
    {10258, 10266, "GameKind", "game"},
    {13332, 13332, "DonStrikeFailed", "The Don's men failed"},
    {13333, 13333, "DonStrikeDone", "The Don's men closed the rival"},
    {17191, 17193, "ContactIntro", "Contact"},
    {17194, 17200, "JobOutcome", "%s: %s"},
    {17201, 17201, "JobNewsGood", "%s: good news"},
    {17202, 17202, "JobOutcome", "%s: %s"},
    {17203, 17203, "JobNewsBad", "%s: bad news"},
    {17204, 17204, "JobOutcome", "%s: %s"},
    {18944, 18945, "ScenarioIntro", "Scenario introduction"},
};

}  // namespace

std::vector<std::string> Mkdata_SessionTextLines() {
    std::vector<std::string> lines;
    for (const TextRange& range : kTexts) {
        for (int key = range.first; key <= range.last; ++key) {
            lines.push_back(std::to_string(key / 256) + " " + std::to_string(key % 256) + " " +
                            range.name + std::to_string(key) + " " + range.text);
        }
    }
    return lines;
}
