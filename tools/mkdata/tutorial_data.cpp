/*
 * Builds the tutorial script and the events list as XML trees, saves each to its own file, and
 * lists the texts they show. The trees hold text names, not wording, so a name in a node must be
 * spelt as in kTutorialTexts. Each Add function appends one node to the script's root and fills it
 * in playing order, with Page for texts and Element for the other steps. BuildScript calls them in
 * the order that numbers the tutorials. The text lines are returned, not saved.
 */
#include "tools/mkdata/tutorial_data.h"

#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <utility>

#include "framework/scene/xml_node.h"
#include "tools/mkdata/city_layout.h"
#include "tools/mkdata/xml_files.h"

namespace {

using mkdata::Element;

// The tutorial's texts: numbered ones first (the icon, the tooltip switch,
// the quit question), then those the documents name, which the table finds
// by name.
constexpr int kGroup = 30;
struct TutorialText {
    int entry;
    const char* name;
    const char* text;
};
// Entries 16 to 61 have no gap, and each is named in one of the two documents, so renaming or
// dropping one needs the same change in the builders below. Entry 3 is followed by 16, so a text's
// entry is not its place in the array.
constexpr TutorialText kTutorialTexts[] = {
    {0, "TutorialIcon", "Help"},
    {1, "TooltipsOn", "Tooltips are on"},
    {2, "TooltipsOff", "Tooltips are off"},
    {3, "TutorialQuit", "Leave this game?"},
    {16, "TutNavigationWelcomeXml", "Welcome to the city."},
    {17, "TutNavigationRotateXml", "Hold the right button and move the mouse to turn."},
    {18, "TutNavigationDoneXml", "Well turned. Now drag with the left button to move."},
    {19, "TutStoreSetupWelcomeXml", "Time to open a shop."},
    {20, "TutStoreSetupSiteXml", "Click a free store site to buy it."},
    {21, "TutStoreSetupDoneXml", "Your first shop is yours."},
    {22, "TutStaffWelcomeXml", "Your shop needs staff."},
    {23, "TutStaffOpenXml", "Open the organiser from the radial menu."},
    {24, "TutStaffDoneXml", "You have hired your first member of staff."},
    {25, "TutInterfacesWelcomeXml", "The organiser runs your chain."},
    {26, "TutInterfacesOpenXml", "Open the facilities pages."},
    {27, "TutInterfacesDoneXml", "Buy what your kitchen lacks."},
    {28, "TutHelpCameraNameXml", "The camera"},
    {29, "TutHelpCameraXml", "Turn with the right button, zoom with the wheel."},
    {30, "TutDistrictZeroXml", "The harbour district: busy, and dear."},
    {31, "EventHaltXml", "A rival stopped your deliveries."},
    {32, "EventSabotageXml", "A rival wrecked one of your appliances."},
    {33, "EventPoisonXml", "A rival spoiled your stock."},
    {34, "HeadlineOpeningXml", "New shop opens downtown"},
    {35, "HeadlineQueuesXml", "Queues round the block"},
    {36, "HeadlineRivalsXml", "Rivals cut their prices"},
    {37, "TutNavigationPannedXml", "Now you can find your way round."},
    {38, "TutStoreSetupMapXml", "Press Next, then choose a city on the map and click OK."},
    {39, "TutStoreSetupCityXml", "This is the city you chose."},
    {40, "TutStoreSetupShopXml",
     "A shop with one girl sells 150 to 250 items a day as its name grows: save a standing "
     "order of 200 at the wholesaler, or it runs dry and loses its name."},
    {41, "TutStaffOrganiserXml", "This is the organiser. Open the recruitment page."},
    {42, "TutStaffRecruitXml", "Pick someone and hire them."},
    {43, "TutInterfacesHudXml", "The bar at the top shows the day and your cash."},
    {44, "TutFinishedXml", "That is all. Good luck!"},
    {45, "TutHelpStaffNameXml", "Staff"},
    {46, "TutHelpHireNameXml", "Hiring"},
    {47, "TutHelpHireXml", "The recruitment page lists who is looking for work."},
    {48, "TutHelpHireMoreXml",
     "Hire as many as your shops need. A girl tires as she serves: send her on a break from "
     "her menu every third day, or she loses heart and walks out."},
    {49, "TutHelpDutiesNameXml", "Duties"},
    {50, "TutHelpDutiesXml",
     "Give each member of staff a counter, upkeep or the kitchen, then leave the organiser by "
     "its Exit: only that puts them to work and opens the shop. A shop without customers "
     "loses its name by the minute."},
    {51, "TutHelpIntroNameXml", "Introduction"},
    {52, "TutHelpIntroXml", "You run a chain of food shops."},
    {53, "TutHelpIntroMoreXml", "Shall we go on?"},
    {54, "TutDistrictOneXml", "The market district: cheap, and crowded."},
    {55, "TutDistrictTwoXml", "The old town: few shops, loyal customers."},
    {56, "TutDistrictThreeXml", "The university: hungry students all day."},
    {57, "TutDistrictFourXml", "The business park: busy at lunch, empty at night."},
    {58, "TutDistrictFiveXml", "The suburbs: families at the weekend."},
    {59, "TutNavigationHelpXml", "The icon at the top opens help on everything."},
    {60, "TutStaffMoreXml",
     "Give them a duty on the allocation page, then leave the organiser by its Exit: that "
     "puts them to work."},
    {61, "TutHelpStockNameXml", "Stock"},
};

using Attributes = std::initializer_list<std::pair<const char*, std::string>>;

// Appends a paragraph whose text is the name of a table entry, then sets the extra attributes one
// by one. The list only points at the values in the caller's braces, which last until the call's
// full expression ends, so it is read here and not kept.
void Page(XmlNode* root, const char* text, Attributes more = {}) {
    XmlNode* page = Element(root, "paragraph", {{"text", text}});
    for (const auto& [name, value] : more) page->SetAttribute(name, value);
}

// Every tutorial ends on a closing text two pages after its last page with
// Next, then leaves for the title.
void FinishedPage(XmlNode* root) { Page(root, "TutFinishedXml", {{"finished", "true"}}); }

// Tutorial 0: turning, then (the box keeping its text) panning, the second
// action's highlight reached over an "auto" step and a break.
void AddNavigation(XmlNode* root) {
    XmlNode* node = Element(root, "navigation", {});
    Page(node, "TutNavigationWelcomeXml");
    Page(node, "TutNavigationRotateXml");
    // The action stands right after the page that explains it and before the one that praises the
    // result, so moving one of the three breaks the sense of the texts.
    Element(node, "action", {{"text", "CameraRotate"}, {"allowzoom", "true"}});
    Page(node, "TutNavigationDoneXml");
    Element(node, "action", {{"text", "auto"}});
    // The highlight's two attributes sit on the break and not on the CameraPen action after it.
    Element(node, "break", {{"hlbtn", "camera-btn"}, {"hlmenu", "3"}});
    Element(node, "action", {{"text", "CameraPen"}, {"allowzoom", "true"}});
    Page(node, "TutNavigationPannedXml");
    Page(node, "TutNavigationHelpXml");
    FinishedPage(node);
}

// Tutorial 1: two pages over the country map (the second folds the box away
// while a city is chosen; the city's load skips two steps), then a site
// bought, which walks past the shop marker.
void AddStoreSetup(XmlNode* root) {
    XmlNode* node = Element(root, "storesetup", {});
    Page(node, "TutStoreSetupWelcomeXml");
    // This text tells the player to press Next and then pick a city, so the page after it can
    // speak of the city as chosen.
    Page(node, "TutStoreSetupMapXml", {{"hide", "0"}});
    Page(node, "TutStoreSetupCityXml");
    Page(node, "TutStoreSetupSiteXml");
    Element(node, "action", {{"text", "SelectDistrict"}, {"allowzoom", "true"}});
    Element(node, "entershop", {});
    Page(node, "TutStoreSetupDoneXml");
    Page(node, "TutStoreSetupShopXml");
    FinishedPage(node);
}

// Tutorial 2: the organiser from the radial menu, its recruitment page, a
// hire; each step's button highlighted and the only one let through.
void AddStaffManagement(XmlNode* root) {
    XmlNode* node = Element(root, "staffmanagement", {});
    Page(node, "TutStaffWelcomeXml");
    Page(node, "TutStaffOpenXml");
    // The button goes by two names, pda-btn for the highlight and pda for the one let through, and
    // the next action pairs mm_recruit-btn with recruitment. One cannot be worked out from the
    // other, so both are written out.
    Element(node, "action",
            {{"text", "SelectRadialMenu"},
             {"hlbtn", "pda-btn"},
             {"hlmenu", "3"},
             {"allowedbutton", "pda"}});
    Page(node, "TutStaffOrganiserXml");
    Element(node, "action",
            {{"text", "SelectRecruitment"},
             {"hlbtn", "mm_recruit-btn"},
             {"allowedbutton", "recruitment"}});
    Page(node, "TutStaffRecruitXml");
    Element(node, "action",
            {{"text", "RecruitStaff"},
             {"hlbtn", "recruit"},
             {"hlmenu", "32781"},
             {"allowedbutton", "recruit"}});
    Page(node, "TutStaffDoneXml");
    Page(node, "TutStaffMoreXml");
    FinishedPage(node);
}

// Tutorial 3: the organiser opened by the script, the facilities button,
// the heads-up display shown, a closing text before the quit.
void AddInterfaces(XmlNode* root) {
    XmlNode* node = Element(root, "interfaces", {});
    // The number 32769 comes back as hlmenu in the action below; when one changes, check the
    // other.
    Page(node, "TutInterfacesWelcomeXml", {{"pdamodule", "32769"}});
    Page(node, "TutInterfacesOpenXml");
    Element(node, "action",
            {{"text", "FacilitiesPage"},
             {"hlbtn", "mm_facilities-btn"},
             {"hlmenu", "32769"},
             {"allowedbutton", "facilities"}});
    // The display is asked for on this page, one before the page that describes the bar at the
    // top.
    Page(node, "TutInterfacesDoneXml", {{"module", "hud"}});
    Page(node, "TutInterfacesHudXml");
    FinishedPage(node);
}

// Two plain topics, a group of two sub-topics and the introduction, whose
// last page offers the proceed pair.
void AddHelpList(XmlNode* root) {
    // Topics are not tutorials, so none ends in FinishedPage. A topic's title goes in fullname,
    // and its pages are its children.
    XmlNode* list = Element(root, "helplist", {});
    XmlNode* camera = Element(list, "camera",
                              {{"fullname", "TutHelpCameraNameXml"}, {"text", "TutHelpCameraXml"}});
    Page(camera, "TutHelpCameraXml");
    // The group has no page itself. Its pages sit in the subtut nodes, which carry a fullname but
    // no text attribute, unlike the topics.
    XmlNode* group =
        Element(list, "workforce", {{"fullname", "TutHelpStaffNameXml"}, {"text", ""}});
    XmlNode* hiring = Element(group, "subtut", {{"fullname", "TutHelpHireNameXml"}});
    Page(hiring, "TutHelpHireXml");
    Page(hiring, "TutHelpHireMoreXml");
    Page(Element(group, "subtut", {{"fullname", "TutHelpDutiesNameXml"}}), "TutHelpDutiesXml");
    // The same entry serves as the topic's text, its page and a page of the store tutorial, so its
    // wording must suit all three.
    XmlNode* stock = Element(
        list, "stock", {{"fullname", "TutHelpStockNameXml"}, {"text", "TutStoreSetupShopXml"}});
    Page(stock, "TutStoreSetupShopXml");
    XmlNode* introduction = Element(
        list, "introduction", {{"fullname", "TutHelpIntroNameXml"}, {"text", "TutHelpIntroXml"}});
    Page(introduction, "TutHelpIntroXml");
    Page(introduction, "TutHelpIntroMoreXml");
    Element(introduction, "action", {{"text", "auto"}});
}

// One text per district of the generated cities (a site's district).
constexpr const char* kDistrictTexts[] = {"TutDistrictZeroXml", "TutDistrictOneXml",
                                          "TutDistrictTwoXml",  "TutDistrictThreeXml",
                                          "TutDistrictFourXml", "TutDistrictFiveXml"};
// Six texts for six sites: a layout with more or fewer stops the build here rather than leave
// texts and districts out of step.
static_assert(std::size(kDistrictTexts) == mkdata::city::kSites);

// The tutorials are added as numbers 0 to 3, so a new one placed among them shifts those after it.
XmlNode* BuildScript() {
    auto* root = new XmlNode();
    root->SetName("tutorial");
    AddNavigation(root);
    AddStoreSetup(root);
    AddStaffManagement(root);
    AddInterfaces(root);
    AddHelpList(root);
    XmlNode* districts = Element(root, "districts", {});
    // The index is the id, so the array's order matters: index 2 gives id "2" with
    // TutDistrictTwoXml.
    for (size_t id = 0; id < std::size(kDistrictTexts); ++id)
        Element(districts, "district", {{"id", std::to_string(id)}, {"text", kDistrictTexts[id]}});
    return root;
}

// The three events are direct children told apart by node name, while the headlines share one node
// name under their own parent. A further headline therefore needs only its name in the loop and a
// text in the table.
XmlNode* BuildEvents() {
    auto* root = new XmlNode();
    root->SetName("events");
    Element(root, "halt", {{"text", "EventHaltXml"}});
    Element(root, "sabotage", {{"text", "EventSabotageXml"}});
    Element(root, "poison", {{"text", "EventPoisonXml"}});
    XmlNode* headlines = Element(root, "headlines", {});
    for (const char* text : {"HeadlineOpeningXml", "HeadlineQueuesXml", "HeadlineRivalsXml"})
        Element(headlines, "headline", {{"text", text}});
    return root;
}

}  // namespace

bool Mkdata_WriteTutorialDocuments(const std::string& dir) {
    const std::filesystem::path folder = std::filesystem::path(dir) / "Zedizovo";
    // events.xml is neither built nor saved when tutorial.xml fails, and the result is true only
    // if both were saved.
    return mkdata::SaveXml(folder / "tutorial.xml", BuildScript()) &&
           mkdata::SaveXml(folder / "events.xml", BuildEvents());
}

std::vector<std::string> Mkdata_TutorialTexts() {
    std::vector<std::string> lines;
    // Entry 16 becomes "30 16 TutNavigationWelcomeXml Welcome to the city."; the text goes last
    // because it holds spaces, while the names have none.
    for (const TutorialText& text : kTutorialTexts)
        lines.push_back(std::to_string(kGroup) + " " + std::to_string(text.entry) + " " +
                        text.name + " " + text.text);
    return lines;
}
