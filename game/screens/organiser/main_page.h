#pragma once

// The organiser's home page (0x8001): opens the reputation, accounts,
// products, facilities, recruitment and staff pages and leaves the
// organiser (back and exit both carry out the pending staff moves). Tab and
// Return walk and press its eight buttons. It draws only its animation.

#include "framework/ui/pda_page.h"

class MainPage : public PdaPage {
public:
    MainPage();

    int GetID() override;
    // The animation is loaded at the first activation that finds none; a
    // failed load answers false and changes nothing else.
    bool OnActivate(bool active) override;
    void RegisterHandlers(Rt2dPlayer* player) override;

private:
    void Reputation(Rt2dMessage*);
    void Accounts(Rt2dMessage*);
    void Products(Rt2dMessage*);
    void Facilities(Rt2dMessage*);
    void Recruitment(Rt2dMessage*);
    void Staff(Rt2dMessage*);
    void Exit(Rt2dMessage*);
};
