/*
 * Gives the staff pages one place to read and change staff data without knowing which table a
 * member lives in. An id below kFirstStaffId is looked up among the girls, any other among the
 * general staff, and negative ids are turned away first. A missing company, record, shop or
 * organiser yields an empty or false result.
 */
#include "game/screens/organiser/staff_records.h"

#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_tables.h"
#include "game/model/girl_def.h"
#include "game/model/shop.h"
#include "game/model/shop_view.h"
#include "game/model/table_records.h"
#include "game/screens/organiser/pda_screen.h"
#include "game/screens/organiser/wholesale_page.h"

namespace {

constexpr int32_t kSalaryStep = 500;
constexpr int32_t kShiftSalaryStep = 1000;

// Shift is read at the moment of the call, so each press of a salary button picks its own step.
int32_t SalaryStep() { return Wholesale_ShiftHeld() ? kShiftSalaryStep : kSalaryStep; }

// The pages get their own list, which stays valid while the company's changes.
std::vector<int> Copy(const std::vector<int32_t>& ids) { return {ids.begin(), ids.end()}; }

Shop* ShopOf(int staffId) {
    if (staffId < kFirstStaffId) {
        const GirlDef* girl = GetGirlDef(staffId);
        return girl ? girl->shop : nullptr;
    }
    const StaffDef* member = FindStaffDef(staffId);
    return member ? member->shop : nullptr;
}

}  // namespace

std::vector<int> Staff_HiredIds(int kind) {
    Company* company = GetGame().company.get();
    if (!company) return {};
    if (kind == StaffKind::Girls) return Copy(company->GetHiredGirlIds());
    if (kind == StaffKind::General) return Copy(company->GetHiredStaffIds());
    return {};
}

std::vector<int> Staff_OfferedIds(int kind) {
    Company* company = GetGame().company.get();
    if (!company) return {};
    if (kind == StaffKind::Girls) return Copy(company->GetAvailableGirlIds());
    if (kind == StaffKind::General) return Copy(company->GetAvailableStaffIds());
    return {};
}

bool Staff_OfKind(int staffId, int kind) {
    if (staffId < 0) return false;
    if (kind == StaffKind::Girls) return staffId < kFirstStaffId;
    return kind == StaffKind::General && staffId >= kFirstStaffId;
}

bool Staff_RaiseSalary(GirlDef& girl) {
    const int32_t before = girl.salary;
    girl.SetSalary(girl.salary + SalaryStep());
    // SetSalary may hold the value back, so success is judged by comparing the salary before and
    // after.
    return girl.salary != before;
}

bool Staff_LowerSalary(GirlDef& girl) {
    const int32_t lowered = girl.salary - SalaryStep();
    // A step that would go too low is refused whole, not shortened: with 10400 paid, 10000 asked
    // and a step of 500, 9900 is too low and the salary stays 10400.
    if (lowered < girl.askingSalary) return false;
    girl.SetSalary(lowered);
    return true;
}

std::u16string Staff_About(int staffId) {
    if (staffId < 0) return {};
    if (staffId < kFirstStaffId) {
        const GirlDef* girl = GetGirlDef(staffId);
        return girl ? girl->about : std::u16string();
    }
    const StaffDef* member = FindStaffDef(staffId);
    return member ? member->about : std::u16string();
}

bool Staff_LeaveScene(int staffId) {
    if (staffId < 0) return false;
    const Shop* shop = ShopOf(staffId);
    ShopSimulation* scene = shop && shop->GetView() ? shop->GetView()->GetScene() : nullptr;
    return scene && scene->RemoveWorker(staffId);
}

const PdaTextures& Staff_Textures() {
    // Static, so the returned reference stays valid after the call.
    static const PdaTextures kNone;
    const PdaScreen* organiser = GetOrganiser();
    return organiser ? organiser->Textures() : kNone;
}
