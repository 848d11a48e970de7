/*
 * Fills the help entries of the game services with small lambdas that need no help screen. Topic,
 * page and panel requests end as lines on stderr, except the purchase topic, which counts as
 * confirmed at once. That answer sits in one shared flag until the city takes it.
 */
#include "game/screens/help_stand_in.h"

#include <cstdio>
#include <string>

#include "game/model/game_services.h"

namespace {

constexpr char kPurchaseTopic[] = "purchasestore";

// The help screen's confirm flag, for the program's life.
struct HelpStandIn {
    bool purchaseConfirmed = false;
};

HelpStandIn& Help() {
    static HelpStandIn help;
    return help;
}

}  // namespace

void HelpStandIn_FillGameServices(GameServices& services) {
    services.helpShowTopic = [](const std::string& topic, const std::u16string&,
                                const std::string&) {
        if (topic == kPurchaseTopic) {
            Help().purchaseConfirmed = true;
            return;
        }
        std::fprintf(stderr, "velloran: help topic \"%s\"\n", topic.c_str());
    };
    services.helpTopicForPage = [](int pageId, int) {
        std::fprintf(stderr, "velloran: help topic of page %d\n", pageId);
    };
    services.helpShowPageHelp = [](int index) {
        std::fprintf(stderr, "velloran: help panel %d\n", index);
    };
    services.helpConfirmPurchase = [] { Help().purchaseConfirmed = true; };
    // The flag is copied before it is cleared, so a confirmation reads true once.
    services.helpTakePurchaseConfirmed = [] {
        const bool confirmed = Help().purchaseConfirmed;
        Help().purchaseConfirmed = false;
        return confirmed;
    };
}
