#pragma once

// The stored layouts of the company, shop, rival and loan records.

#include "game/model/company.h"
#include "game/model/rival_shop.h"
#include "game/model/save_archive.h"
#include "game/model/shop.h"

#include <cstdint>
#include <map>
#include <vector>

inline constexpr int32_t kCompanyFormat = 31;
inline constexpr int32_t kShopFormat = 10;
inline constexpr int32_t kRivalFormat = 7;
inline constexpr int32_t kLoanFormat = 3;

// A map of ints: its count, then key and value per entry in key order.
void SerializeIntMap(SaveArchive& ar, std::map<int32_t, int32_t>& map);

// The company's stored fields; its version is the archive's (no Begin of
// its own). currentSite: the current shop's site index, -1 for none.
void SerializeCompany(SaveArchive& ar, CompanyState& c, int32_t& currentSite);

// The shop's record; girls and staff: the ids working in its scene.
void SerializeShop(SaveArchive& ar, ShopState& shop, std::vector<int32_t>& girls,
                   std::vector<int32_t>& staff);
void SerializeRival(SaveArchive& ar, RivalState& rival);
void SerializeLoan(SaveArchive& ar, Loan& loan);
