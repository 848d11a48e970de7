#pragma once

// The organiser's accounts and loans pages: their animations (800 x 600,
// every label the pages bind, the buttons their keyboard focus walks),
// the accounts tab highlight, the loans amount panel, the tick beside a
// loan held, and the loans page's texts with the money format and digits
// both pages share.

#include <string>
#include <vector>

#include "tools/mkdata/pda_page_writer.h"

inline constexpr char kMkdataAccountsPage[] = "Menus/PDA/Accounts/Accounts.anm";
inline constexpr char kMkdataLoansPage[] = "Menus/PDA/Loans/Loans.anm";

const PdaPageSpec& Mkdata_AccountsPage();
const PdaPageSpec& Mkdata_LoansPage();
// Both pages and their pictures; an engine must be running.
bool Mkdata_WriteMoneyPages(const std::string& dir);
// Lines of the text table ("group entry name text").
std::vector<std::string> Mkdata_MoneyPageTexts();
