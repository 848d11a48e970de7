// Fuzz target: matrix chunks, into a new matrix and into one of the caller's.

#include "engine/core/chunk.h"
#include "engine/core/kernel.h"
#include "engine/core/matrix.h"
#include "engine/core/matrix_stream.h"
#include "harness.h"

namespace {

void readMatrix(const uint8_t* data, size_t size) {
    fuzz::InputStream input(data, size);
    if (!fuzz::FindChunk(input.get(), RW_CHUNK_MATRIX)) return;
    RwXformMatrix own{};
    if (data[0] & 1) {
        RwXformMatrix_ReadChunk(input.get(), &own);
    } else if (RwXformMatrix* matrix = RwXformMatrix_ReadChunk(input.get(), nullptr)) {
        RwXformMatrix_Destroy(matrix);
    }
}

}  // namespace

VELLORAN_FUZZ_TARGET(matrix) { return fuzz::Run(data, size, readMatrix); }
