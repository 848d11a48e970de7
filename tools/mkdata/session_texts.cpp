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
    // A saved game's first line: when, what kind, where, the cash; by
    // difficulty.
    {5636, 5636, "SaveLineEasy", "%s: %s in %s, $%d, easy"},
    {5637, 5637, "SaveLineNormal", "%s: %s in %s, $%d, normal"},
    {5638, 5638, "SaveLineHard", "%s: %s in %s, $%d, hard"},
    // Its second line is these pieces one after another: "The tycoon on
    // normal with $1800 in a campaign - Seattle: shops 1 (reputation 80),
    // rivals 2, girls 1, staff 0". The words end in their own space.
    {10240, 10240, "SaveTycoon", "tycoon "},
    {10241, 10241, "SaveStylist", "stylist "},
    {10242, 10242, "SaveCharmer", "charmer "},
    {10243, 10243, "SaveEasy", "on easy "},
    {10244, 10244, "SaveNormal", "on normal "},
    {10245, 10245, "SaveHard", "on hard "},
    {10246, 10246, "SaveOpening", "The "},
    {10247, 10247, "SaveCash", "with $%d "},
    {10248, 10248, "SaveCampaign", "in a campaign "},
    {10249, 10249, "SaveScenario", "in a scenario "},
    {10250, 10250, "SaveAttrition", "(attrition) "},
    {10251, 10251, "SaveDDay", "(D-Day) "},
    {10252, 10252, "SaveInvasion", "(invasion) "},
    {10253, 10253, "SaveOpenMarket", "(open market) "},
    {10254, 10255, "SaveOther", "(another kind) "},
    {10256, 10256, "SaveVigilante", "(vigilante) "},
    {10257, 10257, "SaveSummary",
     "- %s: shops %d (reputation %.0f), rivals %d, girls %d, staff %d"},
    // The kind of game a save's first line names.
    {10258, 10259, "GameKind", "Game"},
    {10260, 10260, "GameAttrition", "Attrition"},
    {10261, 10261, "GameDDay", "D-Day"},
    {10262, 10262, "GameFullCampaign", "Full campaign"},
    {10263, 10263, "GameInvasion", "Invasion"},
    {10264, 10264, "GameOpenMarket", "Open market"},
    {10265, 10265, "GameQuickCampaign", "Quick campaign"},
    {10266, 10266, "GameVigilante", "Vigilante"},
    // A leaving customer's comment in the shop's log.
    {5894, 5894, "CommentGiveAway", "Something for free, lovely!"},
    {5895, 5895, "CommentOvercharged", "They charged me twice!"},
    {5896, 5896, "CommentGaveUp", "I waited and waited, and gave up."},
    {5897, 5897, "CommentNotServed", "Nobody served me."},
    {5898, 5898, "CommentMoraleUp", "The staff were so cheerful."},
    {5899, 5899, "CommentMoraleDown", "The staff looked miserable."},
    {5900, 5900, "CommentExposureLoved", "Now that is a uniform!"},
    {5901, 5901, "CommentExposureUp", "Nice outfits."},
    {5902, 5902, "CommentExposureWanting", "They could show a bit more."},
    {5903, 5903, "CommentExposureDown", "Those outfits were too much."},
    {5904, 5904, "CommentServiceUp", "Great service."},
    {5905, 5905, "CommentServiceDown", "Poor service."},
    {5906, 5906, "CommentStyleUp", "What a stylish place."},
    {5907, 5907, "CommentStyleDown", "The place looks shabby."},
    {5908, 5908, "CommentWaitUp", "Served in no time."},
    {5909, 5909, "CommentWaitDown", "That took far too long."},
    {5910, 5913, "CommentPrice", "Far too expensive!"},
    // A girl's notices, with her name: nothing but a break from her menu
    // rests her, and a rest lifts her mood.
    {13316, 13316, "GirlWalkOut",
     "%s is unhappy and will walk out soon: click her and pick Break."},
    {13334, 13334, "GirlTired",
     "%s is tired out: click her and pick Break before she is exhausted."},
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
