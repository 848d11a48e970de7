/*
 * Two tables feed both outputs: the XML tree, whose "line" elements carry only the names of texts,
 * and the list of text lines, which gives those names their words. Because both walk the same
 * tables, a name in the document has its text in the list. A new topic or line is therefore one
 * new row, but its position matters for the grouping into topics and for the entry numbers.
 */
#include "tools/mkdata/help_data.h"

#include <filesystem>

#include "framework/scene/xml_node.h"
#include "tools/mkdata/xml_files.h"

namespace {

using mkdata::Element;

constexpr int kHelpGroup = 31;

// One line of a topic: its element's content names the text.
struct HelpLine {
    const char* topic;
    const char* name;
    const char* text;
};

// The organiser pages' topics, in page order.
constexpr HelpLine kPageLines[] = {
    {"mainmenu", "HelpMainMenuXml", "The organiser's main page leads to every other."},
    {"reputation", "HelpReputationXml", "How the town sees your shops."},
    {"competitorreview", "HelpCompetitorsXml", "What your rivals own and how they are seen."},
    {"accountspage", "HelpAccountsXml", "Money in and money out, day by day."},
    {"loanspage", "HelpLoansXml", "Borrow to grow; pay back before the bank loses patience."},
    {"marketingpage", "HelpMarketingXml", "Adverts bring customers in."},
    {"products", "HelpProductsXml", "Choose what your shops sell."},
    {"productsreview", "HelpProductsReviewXml", "Which products sell and which do not."},
    {"facilities", "HelpFacilitiesXml", "Buy and place what your shops need."},
    {"shopdevelopment", "HelpShopDevelopmentXml", "Make a shop bigger and better."},
    {"staffreview", "HelpStaffReviewXml", "Everyone you employ at a glance."},
    {"recruitment", "HelpRecruitmentXml", "Hire new staff here."},
    {"wardrobe", "HelpWardrobeXml", "Dress your staff."},
    {"staffdevelopment", "HelpStaffDevelopmentXml", "Train your staff or give them gifts."},
    {"staffprofile", "HelpStaffProfileXml", "One member of staff in detail."},
    {"staffallocation", "HelpStaffAllocationXml", "Give each member of staff a duty."},
};

// The prompts' topics: the purchase question carries the price in place
// of its placeholder (the space ending its first line joins the two).
constexpr HelpLine kPromptLines[] = {
    {"hudmenu", "HelpHudMenuXml", "The bar shows the time, your cash and your shops."},
    {"radialmenu", "HelpRadialMenuXml", "Pick a duty or a page from the wheel."},
    {"noshop", "HelpNoShopXml", "You need a shop first."},
    {"nomoney", "HelpNoMoneyXml", "You cannot pay for that."},
    {"purchasestore", "HelpPurchaseXml", "Buy this site for $;storecost;? "},
    {"purchasestore", "HelpPurchaseLimitXml", "A chain has at most four shops."},
    {"playerstore", "HelpPlayerStoreXml", "A free site, for $;storecost;."},
};

// Rows are grouped by comparing each with the topic opened last, so the rows of one topic must be
// adjacent. The two "purchasestore" rows share one element with two lines; with another topic
// between them they would become two elements of the same name.
void AddLines(XmlNode* parent, const HelpLine* first, const HelpLine* last) {
    XmlNode* topic = nullptr;
    for (const HelpLine* line = first; line != last; ++line) {
        if (!topic || topic->GetName() != line->topic) topic = Element(parent, line->topic, {});
        Element(topic, "line", {{"content", line->name}});
    }
}

// The root is allocated with new and returned raw; Mkdata_WriteHelpDocument passes it straight to
// SaveXml and keeps no pointer to it.
XmlNode* BuildHelp() {
    auto* root = new XmlNode();
    root->SetName("help");
    AddLines(Element(root, "pages", {}), std::begin(kPageLines), std::end(kPageLines));
    AddLines(Element(root, "prompts", {}), std::begin(kPromptLines), std::end(kPromptLines));
    return root;
}

}  // namespace

bool Mkdata_WriteHelpDocument(const std::string& dir) {
    return mkdata::SaveXml(std::filesystem::path(dir) / "Misc" / "help.xml", BuildHelp());
}

std::vector<std::string> Mkdata_HelpTexts() {
    std::vector<std::string> lines;
    // One counter runs through both tables: the 16 page lines take entries 0..15 and the prompts
    // 16..22, so "HelpHudMenuXml" begins "31 16". A row added to the pages moves the number of
    // every prompt.
    int entry = 0;
    auto add = [&lines, &entry](const HelpLine& line) {
        // The text is appended untouched and last, so its own spaces, including one at the end,
        // survive.
        lines.push_back(std::to_string(kHelpGroup) + " " + std::to_string(entry++) + " " +
                        line.name + " " + line.text);
    };
    for (const HelpLine& line : kPageLines) add(line);
    for (const HelpLine& line : kPromptLines) add(line);
    return lines;
}
