#include "tools/mkdata/tutorial_data.h"

#include <filesystem>

#include "framework/scene/xml_node.h"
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
constexpr TutorialText kTexts[] = {
    {0, "TutorialIcon", "Tutorial"},
    {1, "TooltipsOn", "Tooltips are on"},
    {2, "TooltipsOff", "Tooltips are off"},
    {3, "TutorialQuit", "Leave this game?"},
    {16, "TutNavigationWelcomeXml", "Welcome to the city."},
    {17, "TutNavigationRotateXml", "Hold the right button and move the mouse to turn."},
    {18, "TutNavigationDoneXml", "Well turned."},
    {19, "TutStoreSetupWelcomeXml", "Time to open a shop."},
    {20, "TutStoreSetupSiteXml", "Click a free store site to buy it."},
    {21, "TutStoreSetupDoneXml", "Your first shop is yours."},
    {22, "TutStaffWelcomeXml", "Your shop needs staff."},
    {23, "TutStaffOpenXml", "Open the staff pages of the organiser."},
    {24, "TutStaffDoneXml", "Here are your staff."},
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
};

struct Lesson {
    const char* root;
    const char* welcome;
    const char* ask;
    const char* action;
    const char* done;
    // The button the arrow points at and lets through, on the page of that id.
    const char* button;
    const char* label;
    const char* menu;
};
// Tutorials 0 to 3: a greeting, a question the player answers in the game
// and a closing page.
constexpr Lesson kLessons[] = {
    {"navigation", "TutNavigationWelcomeXml", "TutNavigationRotateXml", "CameraRotate",
     "TutNavigationDoneXml", "", "", ""},
    {"storesetup", "TutStoreSetupWelcomeXml", "TutStoreSetupSiteXml", "SelectDistrict",
     "TutStoreSetupDoneXml", "", "", ""},
    {"staffmanagement", "TutStaffWelcomeXml", "TutStaffOpenXml", "SelectStaff", "TutStaffDoneXml",
     "mm_staff-btn", "staff", "32769"},
    {"interfaces", "TutInterfacesWelcomeXml", "TutInterfacesOpenXml", "FacilitiesPage",
     "TutInterfacesDoneXml", "mm_facilities-btn", "facilities", "32769"},
};

XmlNode* BuildScript() {
    auto* root = new XmlNode();
    root->SetName("tutorial");
    for (const Lesson& lesson : kLessons) {
        XmlNode* node = Element(root, lesson.root, {});
        Element(node, "paragraph", {{"text", lesson.welcome}});
        Element(node, "paragraph", {{"text", lesson.ask}, {"nonext", "true"}});
        XmlNode* action = Element(node, "action", {{"text", lesson.action}, {"allowzoom", "true"}});
        if (*lesson.button) {
            action->SetAttribute("hlbtn", lesson.button);
            action->SetAttribute("hlmenu", lesson.menu);
            action->SetAttribute("allowedbutton", lesson.label);
        }
        Element(node, "paragraph", {{"text", lesson.done}});
    }
    XmlNode* topic = Element(Element(root, "helplist", {}), "camera",
                             {{"fullname", "TutHelpCameraNameXml"}, {"text", "TutHelpCameraXml"}});
    Element(topic, "paragraph", {{"text", "TutHelpCameraXml"}});
    Element(Element(root, "districts", {}), "district",
            {{"id", "0"}, {"text", "TutDistrictZeroXml"}});
    return root;
}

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
    return mkdata::SaveXml(folder / "tutorial.xml", BuildScript()) &&
           mkdata::SaveXml(folder / "events.xml", BuildEvents());
}

std::vector<std::string> Mkdata_TutorialTexts() {
    std::vector<std::string> lines;
    for (const TutorialText& text : kTexts)
        lines.push_back(std::to_string(kGroup) + " " + std::to_string(text.entry) + " " +
                        text.name + " " + text.text);
    return lines;
}
