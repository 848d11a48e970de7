/*
 * Draws a fixed set of meshes off screen with direct OpenGL calls instead of the engine's
 * renderer. The constructor does the slow work once: it builds the shader program and the
 * framebuffer, and copies the camera's matrix and each geometry with its world matrix. Draw
 * replays those copies, so a camera or clump moved later changes nothing, and CoveredPixels reads
 * the result back. Each of these steps, like the destructor, holds a SavedState for its whole
 * scope and needs the engine's GL context to be current. Made() has to be true before anything is
 * drawn.
 */
#include "bench/raw_gl.h"

#include <epoxy/gl.h>

#include <cstring>

#include "engine/core/camera.h"
#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/material.h"

namespace bench {
namespace {

// Locations 0 to 2 are the attribute indexes the constructor sets up. A normal facing -z gets the
// full shade, 0.3 + 0.7 = 1.0, and one turned sideways or away keeps 0.3. The texture coordinates
// are passed on, but the fragment shader samples no texture.
constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 uv;
uniform mat4 viewProjection;
uniform mat4 world;
out float shade;
out vec2 texel;
void main() {
    gl_Position = viewProjection * world * vec4(position, 1.0);
    shade = 0.3 + 0.7 * max(dot(normalize(mat3(world) * normal), vec3(0.0, 0.0, -1.0)), 0.0);
    texel = uv;
})";

constexpr const char* kFragmentShader = R"(#version 330 core
uniform vec3 colour;
in float shade;
in vec2 texel;
out vec4 result;
void main() { result = vec4(colour * shade, 1.0); })";

GLuint Compile(GLenum kind, const char* source) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    // Compile errors show up only in this status. Zero is never a shader's name, so it can stand
    // for failure.
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    return ok ? shader : 0;
}

// Column-major, row vectors of the engine turned into column vectors.
void WorldColumns(const RwXformMatrix& m, float out[16]) {
    // The fourth component of each column is written here, not read from the engine's matrix: 0
    // for the three axes, and 1 for the position so that it moves points.
    const float columns[16] = {m.right.x, m.right.y, m.right.z, 0, m.up.x,  m.up.y,  m.up.z,  0,
                               m.at.x,    m.at.y,    m.at.z,    0, m.pos.x, m.pos.y, m.pos.z, 1};
    std::memcpy(out, columns, sizeof columns);
}

// The camera's view (inverse of its rigid frame) times a perspective of its
// view window and clip distances.
void ViewProjection(const RwCamera* camera, float out[16]) {
    RwXformMatrix frame = *RwXform_GetWorldMatrix(camera->object.xform);
    // Transposed axes undo the rotation only while they are perpendicular and of unit length; a
    // scaled camera frame would give a wrong view.
    const RwVec3 r = frame.right, u = frame.up, a = frame.at, p = frame.pos;
    // Rows of the view matrix (the frame's axes) with the eye moved to the origin.
    const float view[16] = {r.x,
                            u.x,
                            a.x,
                            0,
                            r.y,
                            u.y,
                            a.y,
                            0,
                            r.z,
                            u.z,
                            a.z,
                            0,
                            -RwVec3_Dot(r, p),
                            -RwVec3_Dot(u, p),
                            -RwVec3_Dot(a, p),
                            1};
    // Clip w takes the depth along the frame's `at` axis, and depths n to f land on -1 to 1. With
    // n = 1 and f = 3 the terms are 2 and -3: depth 1 gives (2 - 3) / 1 = -1, depth 3 gives (6 -
    // 3) / 3 = 1. A view window of 0.5 gives a scale of 2, so x = 2 at depth 4 lands on the edge,
    // 4 / 4 = 1.
    const float n = camera->nearClip, f = camera->farClip;
    const float sx = 1.0f / camera->viewWindow.x, sy = 1.0f / camera->viewWindow.y;
    const float projection[16] = {
        sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, (f + n) / (f - n), 1, 0, 0, -2 * f * n / (f - n), 0};
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            // Projection times view, both column-major, so a world point meets the view first.
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += projection[k * 4 + row] * view[c * 4 + k];
            out[c * 4 + row] = sum;
        }
}

RpDrawable* FirstDrawable(RpClump* clump) {
    // Stays null for a clump without drawables, which the constructor then skips.
    RpDrawable* first = nullptr;
    RpClump_ForAllDrawables(
        clump,
        [](RpDrawable* drawable, void* data) -> RpDrawable* {
            *static_cast<RpDrawable**>(data) = drawable;
            // Each call overwrites the stored pointer, so the result is the first drawable only
            // because this null ends the walk.
            return nullptr;
        },
        &first);
    return first;
}

// The bindings and switches the program changes, put back afterwards.
class SavedState {
public:
    SavedState() {
        glGetIntegerv(GL_CURRENT_PROGRAM, &program_);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray_);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer_);
        // Binding GL_FRAMEBUFFER changes the draw and the read binding together, and the two may
        // differ beforehand, so each is kept on its own.
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer_);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer_);
        glGetIntegerv(GL_RENDERBUFFER_BINDING, &renderbuffer_);
        glGetIntegerv(GL_VIEWPORT, viewport_);
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour_);
        glGetFloatv(GL_DEPTH_CLEAR_VALUE, &clearDepth_);
        glGetIntegerv(GL_DEPTH_FUNC, &depthFunc_);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask_);
        glGetBooleanv(GL_COLOR_WRITEMASK, colourMask_);
        for (size_t i = 0; i < kSwitches; ++i) enabled_[i] = glIsEnabled(kSwitch[i]);
    }
    ~SavedState() {
        glUseProgram(GLuint(program_));
        // The element buffer binding is part of the vertex array's state, so it comes back with
        // this call and needs no field.
        glBindVertexArray(GLuint(vertexArray_));
        glBindBuffer(GL_ARRAY_BUFFER, GLuint(arrayBuffer_));
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(drawFramebuffer_));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(readFramebuffer_));
        glBindRenderbuffer(GL_RENDERBUFFER, GLuint(renderbuffer_));
        glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
        glClearColor(clearColour_[0], clearColour_[1], clearColour_[2], clearColour_[3]);
        glClearDepth(clearDepth_);
        glDepthFunc(GLenum(depthFunc_));
        glDepthMask(depthMask_);
        glColorMask(colourMask_[0], colourMask_[1], colourMask_[2], colourMask_[3]);
        for (size_t i = 0; i < kSwitches; ++i)
            enabled_[i] ? glEnable(kSwitch[i]) : glDisable(kSwitch[i]);
    }

private:
    // A further switch changed by Draw has to join this list, with the count raised, or its new
    // value stays behind in the engine's context.
    static constexpr size_t kSwitches = 5;
    static constexpr GLenum kSwitch[kSwitches] = {GL_DEPTH_TEST, GL_CULL_FACE, GL_BLEND,
                                                  GL_SCISSOR_TEST, GL_STENCIL_TEST};
    GLint program_ = 0, vertexArray_ = 0, arrayBuffer_ = 0, drawFramebuffer_ = 0,
          readFramebuffer_ = 0, renderbuffer_ = 0, depthFunc_ = 0;
    GLint viewport_[4] = {};
    GLfloat clearColour_[4] = {}, clearDepth_ = 1;
    GLboolean depthMask_ = GL_TRUE, colourMask_[4] = {};
    GLboolean enabled_[kSwitches] = {};
};

}  // namespace

RawGl::RawGl(const std::vector<RpClump*>& clumps, const RwCamera* camera, int32_t width,
             int32_t height)
    : width_(width), height_(height) {
    // Declared before any GL call, so the early returns below restore the context too.
    SavedState saved;
    GLuint vertex = Compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fragment = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
    // Leaving here or after a failed link keeps program_ at 0, which is what Made() tests.
    if (!vertex || !fragment) return;
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // An attached shader is only marked for deletion, and goes when the program does.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        glDeleteProgram(program);
        return;
    }
    // Uniform locations exist only once the program has linked.
    matrixSlot_ = glGetUniformLocation(program, "viewProjection");
    worldSlot_ = glGetUniformLocation(program, "world");
    colourSlot_ = glGetUniformLocation(program, "colour");

    glGenFramebuffers(1, &framebuffer_);
    glGenRenderbuffers(2, renderbuffers_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    // Entry i of both arrays describes renderbuffer i: colour first, then depth and stencil packed
    // in one.
    const GLenum formats[2] = {GL_RGBA8, GL_DEPTH24_STENCIL8};
    const GLenum attachments[2] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_STENCIL_ATTACHMENT};
    for (int i = 0; i < 2; ++i) {
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers_[i]);
        glRenderbufferStorage(GL_RENDERBUFFER, formats[i], width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachments[i], GL_RENDERBUFFER,
                                  renderbuffers_[i]);
    }
    ViewProjection(camera, viewProjection_);

    for (RpClump* clump : clumps) {
        RpDrawable* drawable = FirstDrawable(clump);
        RpGeomData* geometry = drawable ? drawable->geometry : nullptr;
        if (!geometry || !geometry->meshSet) continue;
        Item item{};
        WorldColumns(*RwXform_GetWorldMatrix(drawable->object.xform), item.world);
        // Only the first shape target is drawn. Its normals and the first texture-coordinate set
        // are read unconditionally, so the geometry must have both.
        const RpShapeTarget& target = geometry->shapeTargets[0];
        // Eight floats a vertex, interleaved: position, normal, texture coordinates.
        std::vector<float> vertices;
        for (int32_t v = 0; v < geometry->numVertices; ++v) {
            const RwVec3 p = target.positions[v], n = target.normals[v];
            const RwVec2 t = geometry->texCoords[0][v];
            vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, t.x, t.y});
        }
        std::vector<uint16_t> indices;
        const RpMeshSet* set = geometry->meshSet;
        for (uint32_t m = 0; m < set->numMeshes; ++m) {
            const RpMeshSlice& mesh = set->meshes[m];
            // glDrawElements takes a byte offset into the bound index buffer: after a first mesh
            // of 6 indices the second starts at 12.
            item.meshFirst.push_back(uint32_t(indices.size() * sizeof(uint16_t)));
            item.meshCount.push_back(int32_t(mesh.numIndices));
            indices.insert(indices.end(), mesh.indices, mesh.indices + mesh.numIndices);
            const RwColour32 c = mesh.material->colour;
            item.meshColour.insert(item.meshColour.end(),
                                   {c.red / 255.0f, c.green / 255.0f, c.blue / 255.0f});
        }
        glGenVertexArrays(1, &item.vertexArray);
        glBindVertexArray(item.vertexArray);
        glGenBuffers(2, item.buffers);
        glBindBuffer(GL_ARRAY_BUFFER, item.buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(),
                     GL_STATIC_DRAW);
        // Bound while the item's vertex array is current, which records it; Draw then needs to
        // bind only the vertex array.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, item.buffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)),
                     indices.data(), GL_STATIC_DRAW);
        const GLint sizes[3] = {3, 3, 2};
        // `offset` counts floats and grows by the size of the attribute just set, giving 0, 3 and
        // 6, or bytes 0, 12 and 24 of the 32-byte stride.
        for (GLuint a = 0, offset = 0; a < 3; offset += GLuint(sizes[a++])) {
            glEnableVertexAttribArray(a);
            glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                                  reinterpret_cast<const void*>(uintptr_t(offset * sizeof(float))));
        }
        // The copy carries only the GL names; the objects behind them are deleted once, by RawGl's
        // destructor.
        items_.push_back(item);
    }
    // Set last, so Made() turns true only after the items are uploaded.
    program_ = program;
}

RawGl::~RawGl() {
    SavedState saved;
    for (Item& item : items_) {
        glDeleteVertexArrays(1, &item.vertexArray);
        glDeleteBuffers(2, item.buffers);
    }
    if (program_) glDeleteProgram(program_);
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    // Needs no test, since GL ignores names that are 0.
    glDeleteRenderbuffers(2, renderbuffers_);
}

void RawGl::Draw() {
    SavedState saved;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, width_, height_);
    // glClear obeys the scissor box and the write masks, so these are set before it; otherwise the
    // engine's leftover state could keep part of the old frame.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // CoveredPixels compares against these same bytes, 32, 48 and 64, so the two places must
    // change together.
    glClearColor(32 / 255.0f, 48 / 255.0f, 64 / 255.0f, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(program_);
    glUniformMatrix4fv(matrixSlot_, 1, GL_FALSE, viewProjection_);
    for (const Item& item : items_) {
        glBindVertexArray(item.vertexArray);
        glUniformMatrix4fv(worldSlot_, 1, GL_FALSE, item.world);
        for (size_t m = 0; m < item.meshCount.size(); ++m) {
            glUniform3fv(colourSlot_, 1, &item.meshColour[3 * m]);
            glDrawElements(GL_TRIANGLES, item.meshCount[m], GL_UNSIGNED_SHORT,
                           reinterpret_cast<const void*>(uintptr_t(item.meshFirst[m])));
        }
    }
    // GL calls may return before the work is done; waiting here puts the rendering inside the time
    // a caller measures around Draw.
    glFinish();
}

uint32_t RawGl::CoveredPixels() const {
    SavedState saved;
    std::vector<uint8_t> pixels(size_t(width_) * size_t(height_) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    // Rows of four-byte pixels are always a multiple of four long, so the default pack alignment
    // adds no padding and the vector's size is exact.
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    uint32_t covered = 0;
    // Alpha is left out because both the clear and the shader write 1.0 there.
    for (size_t i = 0; i < pixels.size(); i += 4)
        covered += pixels[i] != 32 || pixels[i + 1] != 48 || pixels[i + 2] != 64;
    return covered;
}

}  // namespace bench
