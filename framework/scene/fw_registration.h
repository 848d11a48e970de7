#pragma once
// The records' registrations with the engine, used by RegisterFrameworkPlugins.
// Each answers the engine's result: a negative offset or stream result on
// failure.

#include <cstdint>

int32_t FwWorldData_Register();
int32_t FwClumpData_Register();
int32_t FwAtomicData_Register();
int32_t FwGeometryData_Register();
int32_t FwMaterialStyle_Register();
int32_t FwMaterialStyle_RegisterStream();
int32_t FwCameraData_Register();
int32_t FwXformData_Register();
int32_t FwRasterRegistry_Register();
