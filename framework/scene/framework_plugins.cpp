// Registration of the framework's records with the engine.

#include "framework/scene/fw_records.h"
#include "framework/scene/fw_registration.h"
#include "framework/scene/uv_step_scheme.h"

FwRecordOffsets gFwOffsets;

int RegisterFrameworkPlugins(std::initializer_list<uint32_t> ids) {
    int32_t lastStream = 0;  // the material's stream registration, when listed
    for (const uint32_t id : ids) {
        if (id == 0) break;
        switch (id) {
            case FW_ID_WORLD:
                if (FwWorldData_Register() < 0) return 0;
                break;
            case FW_ID_CLUMP:
                if (FwClumpData_Register() < 0) return 0;
                break;
            case FW_ID_ATOMIC:
                if (FwAtomicData_Register() < 0) return 0;
                break;
            case FW_ID_GEOMETRY:
                if (FwGeometryData_Register() < 0) return 0;
                break;
            case FW_ID_MATERIAL:
                // Neither result is examined here; the camera looks at the stream's.
                FwMaterialStyle_Register();
                lastStream = FwMaterialStyle_RegisterStream();
                break;
            case FW_ID_CAMERA:
                if (FwCameraData_Register() < 0 || lastStream < 0) return 0;
                break;
            case FW_ID_XFORM:
                if (FwXformData_Register() < 0) return 0;
                break;
            case FW_ID_RASTER:
                FwRasterRegistry_Register();
                break;
            default:
                break;
        }
    }
    // A refused scheme leaves stepped materials on the engine's interpolation.
    RegisterUVStepScheme();
    return 1;
}
