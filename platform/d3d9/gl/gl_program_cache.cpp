/*
 * Keeps linked programs in a hash map and deletes their GL side when the cache goes or when a
 * shader they were made from does.
 */
#include "platform/d3d9/gl/gl_program_cache.h"

#include <cstring>
#include <type_traits>

namespace d3d9 {

static_assert(std::has_unique_object_representations_v<GlProgramKey>,
              "program keys are compared and hashed as bytes");

// Padding bytes count too, so callers must fill the whole key, unused parts included, the same way
// each time.
bool operator==(const GlProgramKey& a, const GlProgramKey& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

size_t GlProgramKeyHash::operator()(const GlProgramKey& key) const {
    // FNV-1a over the key's bytes.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&key);
    uint64_t hash = 14695981039346656037ull;
    for (size_t i = 0; i < sizeof key; ++i) {
        hash ^= bytes[i];
        hash *= 1099511628211ull;
    }
    return static_cast<size_t>(hash);
}

GlProgramCache::~GlProgramCache() {
    for (auto& entry : programs_) GlProgram_Delete(entry.second);
}

GlProgram* GlProgramCache::Find(const GlProgramKey& key) {
    auto found = programs_.find(key);
    return found != programs_.end() ? &found->second : nullptr;
}

// An entry already under the key stays as it is and is returned. The pointer holds until
// ForgetShader erases that entry.
GlProgram* GlProgramCache::Add(const GlProgramKey& key, GlProgram program) {
    auto [at, added] = programs_.emplace(key, std::move(program));
    return &at->second;
}

void GlProgramCache::ForgetShader(uint32_t vertexShader, uint32_t pixelShader) {
    for (auto it = programs_.begin(); it != programs_.end();) {
        const GlProgramKey& key = it->first;
        // Zero stands for a fixed-function stage; without this test ForgetShader(5, 0) would also
        // drop the programs with a fixed-function fragment stage.
        const bool made = (vertexShader != 0 && key.vertexShader == vertexShader) ||
                          (pixelShader != 0 && key.pixelShader == pixelShader);
        if (made) {
            GlProgram_Delete(it->second);
            it = programs_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace d3d9
