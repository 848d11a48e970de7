// Fuzz target: the tutorial's script, its events and the help document, run
// as a player would. The input is the script, a zero byte, the events, a
// zero byte, the help document, a zero byte, then the operations, a byte
// each (at most kMostOperations; a report takes the next byte for its key
// and district): every tutorial number started, Next, Back, every action
// key with districts -1 and 0 to 6, the skip, the icon's
// pending actions, the cross and the quit question, the event messages, the
// proceed pair; finally every help topic. The newspaper's headline walk
// reads the same events. Nothing may crash, leak or walk
// without end.

#include <iterator>
#include <new>
#include <string>
#include <string_view>

#include "framework/app/text_format.h"
#include "framework/app/text_table.h"
#include "framework/scene/xml_document.h"
#include "framework/scene/xml_node.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/screens/help_screen.h"
#include "game/screens/newspaper_headlines.h"
#include "game/screens/tutorial_screen.h"
#include "harness.h"

namespace {

constexpr size_t kMostOperations = 512;

constexpr const char* kKeys[] = {"SelectDistrict",
                                 "CameraRotate",
                                 "CameraPen",
                                 "Competitor",
                                 "ShopCameraTab",
                                 "ClickPDA",
                                 "SelectRadialMenu",
                                 "ClickCityShop",
                                 "FacilitiesPage",
                                 "SelectRecruitment",
                                 "SelectStaff",
                                 "ClickShop0",
                                 "BuyMicrowave",
                                 "InventoryPage",
                                 "AllocateStaff",
                                 "ConfirmOutfit",
                                 "SelectShopAllocation",
                                 "RecruitStaff",
                                 "Checkout",
                                 "AddToCart",
                                 "PurchaseExit",
                                 "BuyRuradaro",
                                 "PurchaseAndExit",
                                 "WSFClickShop0",
                                 "EnterFoodWholesaler",
                                 "auto"};
constexpr const char* kEvents[] = {"halt", "sabotage", "poison", "headline", "events"};

// The next part of the input up to a zero byte (or its end).
std::string_view TakePart(std::string_view& input) {
    const size_t end = input.find('\0');
    const std::string_view part = input.substr(0, end);
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    return part;
}

void Write(const char* name, std::string_view bytes) {
    fuzz::WriteFile(name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

void Report(TutorialScreen& screen, uint8_t choice) {
    std::u16string key;
    Text_Widen(key, kKeys[choice % std::size(kKeys)]);
    // -1 and the districts 0 to 6.
    screen.OnPlayerAction(key, static_cast<int>(choice / std::size(kKeys) % 8) - 1);
}

// One operation from the input's front, which it consumes.
void Operate(TutorialScreen& screen, std::string_view& input) {
    const auto operation = static_cast<uint8_t>(input.front());
    input.remove_prefix(1);
    switch (operation % 12) {
        case 0: {
            Company& company = *GetGame().company;
            company.ChooseForNewGame(NewGameChoice::GameType, GameType::Tutorial);
            company.ChooseForNewGame(NewGameChoice::Scenario, operation / 12 % 6 - 1);
            screen.OnActivate(false);
            screen.OnActivate(true);
            break;
        }
        case 1:
        case 2:
            screen.Next();
            break;
        case 3:
            screen.Back();
            break;
        case 4:
        case 5:
            if (input.empty()) break;
            Report(screen, static_cast<uint8_t>(input.front()));
            input.remove_prefix(1);
            break;
        case 6:
            screen.SkipTwoSteps();
            break;
        case 7:
            screen.ServeIconPending();
            break;
        case 8:
            screen.OnCross();
            screen.Update(0.0f);
            break;
        case 9:
            screen.ShowEventMessage(kEvents[operation / 12 % std::size(kEvents)]);
            break;
        case 10:
            screen.ShowCurrentText();
            screen.ShowStep();
            break;
        default:
            screen.OnProceed();
            break;
    }
}

// Every element's name asked as a topic.
void ShowTopics(HelpScreen& help, const XmlNode* node) {
    for (; node; node = node->GetNextSibling()) {
        help.ShowTopic(node->GetName(), u"12", ";storecost;");
        help.Box().Reset();
        ShowTopics(help, node->GetFirstChildRaw());
    }
}

void runTutorial(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    Write(TutorialScreen::kScriptFile, TakePart(input));
    Write(TutorialScreen::kEventsFile, TakePart(input));
    Write(HelpScreen::kFile, TakePart(input));
    GetGame().company.reset(new (std::nothrow) Company(u"Tutorial", false));
    if (!GetGame().company) fuzz::Fail("no company");
    {
        TutorialScreen screen;
        if (screen.ReadDocuments()) {
            // The newspaper walks the same events document for its headlines.
            for (const std::string& name : Newspaper_ReadHeadlineNames(screen.Events()))
                Unicode::GetTextByName(name);
            for (size_t i = 0; i < kMostOperations && !input.empty(); ++i) Operate(screen, input);
        }
        HelpScreen help;
        if (help.Init()) ShowTopics(help, help.Document().GetRoot());
    }
    DestroyCompany();
}

}  // namespace

VELLORAN_FUZZ_TARGET(tutorial) { return fuzz::Run(data, size, runTutorial); }
