#pragma once
// Processor features and the transform routines chosen from them. The driver
// queries the features when it opens, installs the routines on its after-start
// request and restores the floating-point state on its stop request.

#include <cstdint>

struct RwCpuFeatures {
    uint8_t mmx;
    uint8_t sse;  // SSE or SSE2
    uint8_t sse2;
    uint8_t amd3dnow;
};

// Executes CPUID for a leaf: non-zero with the four registers filled when the
// processor answers that leaf.
using RwCpuIdFn = int (*)(uint32_t leaf, uint32_t* eax, uint32_t* ebx, uint32_t* ecx,
                          uint32_t* edx);

enum RwCpuTransformSet : int32_t {
    RW_CPU_TRANSFORMS_X87 = 0,         // the row-vector sums one component at a time
    RW_CPU_TRANSFORMS_SSE_PAIRED = 1,  // x and y stored together, then z
    RW_CPU_TRANSFORMS_SSE_SINGLE = 2,  // x, y and z stored one by one
};

// Null restores the processor's own CPUID.
void RwCpu_SetCpuId(RwCpuIdFn cpuid);
// Runs the feature tests through the CPUID in use and keeps the answer.
const RwCpuFeatures* RwCpu_QueryFeatures();
const RwCpuFeatures* RwCpu_GetFeatures();

// After start: single precision, flush-to-zero with SSE, the default matrix
// product and the transform set the kept features choose.
RwCpuTransformSet RwCpu_InstallTransforms();
// At stop: flush-to-zero cleared again (with SSE) and the saved control word back.
void RwCpu_RestoreFloatState();
RwCpuTransformSet RwCpu_GetTransformSet();
