#pragma once
// Cluster-flow analysis and compaction, the last stage of unlocking.

#include <cstddef>
#include <cstdint>

#include "engine/core/render_pipe.h"

// Distinct cluster definitions referenced by the pipeline's nodes.
uint32_t RwPipeClusters_Count(const RwRenderPipe* pipe);
// Bytes that compiling can need, kept layout and temporaries together.
size_t RwPipeClusters_Bound(const RwRenderPipe* pipe, uint32_t clusters);
// Over an ordered pipeline in a buffer of at least the bound: packs the
// outputs, analyses the clusters and writes the compiled layout. Answers 0 and
// the layout's size in *bytesInUse, or the failure code.
uint32_t RwPipeClusters_Compile(RwRenderPipe* pipe, uint32_t clusters, size_t* bytesInUse);
