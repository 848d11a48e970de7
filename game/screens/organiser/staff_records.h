#pragma once

// What the staff pages read and change of the staff: the id lists by list
// kind (1 the franchise girls, 0 the general staff, any other kind none),
// the salary steps, the about texts, a member's leaving of a shop's scene
// and the organiser's shared pictures.

#include <string>
#include <vector>

struct GirlDef;
struct PdaTextures;

namespace StaffKind {
inline constexpr int General = 0;
inline constexpr int Girls = 1;
}  // namespace StaffKind

// The company's hired ids of the kind, in its order.
std::vector<int> Staff_HiredIds(int kind);
// Everyone the company can employ of the kind, hired or not.
std::vector<int> Staff_OfferedIds(int kind);
// Whether the id belongs to the kind's list (girls below 200).
bool Staff_OfKind(int staffId, int kind);

// 500 hundredths, 1000 while either Shift key is held. Up never passes
// the ceiling; down never goes below her asking salary. Whether it changed.
bool Staff_RaiseSalary(GirlDef& girl);
bool Staff_LowerSalary(GirlDef& girl);

// The member's about text; empty for an id with no record.
std::u16string Staff_About(int staffId);
// A member whose record is in a shop with a view leaves its scene;
// whether one did.
bool Staff_LeaveScene(int staffId);

// The organiser's shared pictures; empty ones without an organiser.
const PdaTextures& Staff_Textures();
