#include "engine/core/core_modules.h"

#include "engine/core/fault.h"
#include "engine/core/matrix.h"
#include "engine/core/vector.h"

namespace {

using AttachFn = bool (*)();

// Registration order is the order of the blocks in the engine instance and of
// the modules' open callbacks at start.
constexpr AttachFn kCoreModules[] = {
    RwFault_AttachModule,
    RwVecMath_AttachModule,
    RwXformMatrix_AttachModule,
};

}  // namespace

bool RwCoreModules_Attach() {
    bool ok = true;
    for (AttachFn attach : kCoreModules) ok = attach() && ok;
    return ok;
}
