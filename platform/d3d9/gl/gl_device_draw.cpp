// Draws of the OpenGL device: what changed since the last draw goes to GL (framebuffer,
// viewport, raster state, program, uniforms, constants, textures, vertex input), then
// the GL draw call.
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "platform/d3d9/draw_rules.h"
#include "platform/d3d9/gl/gl_device.h"
#include "platform/d3d9/primitive_info.h"

namespace d3d9 {

namespace {

// Draws from user memory larger than this are refused.
constexpr uint64_t kLargestUserDraw = 64u << 20;

// The triangle list has no case of its own: it shares the default with values outside the
// enumeration, so this function cannot report a bad type and leaves that to the checks made before
// Draw.
GLenum Mode(D3DPRIMITIVETYPE type) {
    switch (type) {
        case D3DPT_POINTLIST:
            return GL_POINTS;
        case D3DPT_LINELIST:
            return GL_LINES;
        case D3DPT_LINESTRIP:
            return GL_LINE_STRIP;
        case D3DPT_TRIANGLESTRIP:
            return GL_TRIANGLE_STRIP;
        case D3DPT_TRIANGLEFAN:
            return GL_TRIANGLE_FAN;
        default:
            return GL_TRIANGLES;
    }
}

// The row-vector product a x b of two row-major matrices.
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b) {
    // The braces zero the matrix, which the loops below rely on because they add each product into
    // out.
    D3DMATRIX out{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k) out.m[i][j] += a.m[i][k] * b.m[k][j];
    return out;
}

// Normals go through the inverse transpose of the upper 3 x 3, which for row vectors is
// the cofactor matrix over the determinant.
void NormalMatrix(const D3DMATRIX& m, float* out) {
    // Writes nine floats, row by row. A world-view matrix that scales x by 2 and leaves y and z
    // alone has determinant 2 and gives 0.5, 1, 1 on the diagonal, so normals stay perpendicular
    // to stretched surfaces.
    const auto& a = m.m;
    float cofactor[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // Taking the two other rows and columns in cyclic order builds the sign of the
            // cofactor in. For i = 0, j = 1 the rows are 1, 2 and the columns 2, 0, which is
            // already the negated minor, so no separate sign factor is needed.
            const int r0 = (i + 1) % 3, r1 = (i + 2) % 3, c0 = (j + 1) % 3, c1 = (j + 2) % 3;
            cofactor[i][j] = a[r0][c0] * a[r1][c1] - a[r0][c1] * a[r1][c0];
        }
    }
    // Expansion along the first row reuses the cofactors just computed.
    const float det =
        a[0][0] * cofactor[0][0] + a[0][1] * cofactor[0][1] + a[0][2] * cofactor[0][2];
    // A determinant of zero has no inverse, so the upper 3 x 3 is passed on as it is instead of
    // dividing by zero.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out[i * 3 + j] = det != 0.0f ? cofactor[i][j] / det : a[i][j];
}

// The caller chooses w: UpdateLights stores 1 for positions and 0 for directions.
void Store(float* out, const D3DVECTOR& v, float w) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
    out[3] = w;
}

// Row-vector convention: the translation sits in the fourth row and is added to the sum. The
// fourth column is not read and there is no divide by w, so this suits affine matrices such as a
// view, not a projection.
D3DVECTOR TransformPoint(const D3DVECTOR& p, const D3DMATRIX& m) {
    const auto& a = m.m;
    return {p.x * a[0][0] + p.y * a[1][0] + p.z * a[2][0] + a[3][0],
            p.x * a[0][1] + p.y * a[1][1] + p.z * a[2][1] + a[3][1],
            p.x * a[0][2] + p.y * a[1][2] + p.z * a[2][2] + a[3][2]};
}

// The fourth row is left out because a direction must not move with the camera. The result is
// scaled to unit length, which also removes any scale in the matrix; a zero vector stays zero
// instead of being divided by its length.
D3DVECTOR TransformDirection(const D3DVECTOR& d, const D3DMATRIX& m) {
    const auto& a = m.m;
    D3DVECTOR out = {d.x * a[0][0] + d.y * a[1][0] + d.z * a[2][0],
                     d.x * a[0][1] + d.y * a[1][1] + d.z * a[2][1],
                     d.x * a[0][2] + d.y * a[1][2] + d.z * a[2][2]};
    const float length = std::sqrt(out.x * out.x + out.y * out.y + out.z * out.z);
    if (length > 0.0f) out = {out.x / length, out.y / length, out.z / length};
    return out;
}

}  // namespace

void GlDevice::UpdateTransforms() {
    // With row vectors the matrix applied first stands on the left, so this is world, then view.
    // Swapping the operands would give a different transform.
    const D3DMATRIX worldView = Multiply(world_, view_);
    std::copy_n(&worldView.m[0][0], 16, uniforms_.worldView);
    std::copy_n(&projection_.m[0][0], 16, uniforms_.projection);
    NormalMatrix(worldView, uniforms_.normalMatrix);
    uniforms_.Touch(GlUniformGroup::Transform);
    // Fog runs on w for a perspective projection, on the depth otherwise.
    const float fogOnW = projection_.m[2][3] != 0.0f ? 1.0f : 0.0f;
    // The fourth fog slot belongs to this method, while RefreshUniforms fills the first three from
    // render states. The group is touched only when the choice changes, so moving an object does
    // not resend the fog values.
    if (uniforms_.fog[3] != fogOnW) {
        uniforms_.fog[3] = fogOnW;
        uniforms_.Touch(GlUniformGroup::Fog);
    }
    dirty_ &= ~kDirtyTransforms;
}

// Packs the enabled lights into consecutive slots: slot i holds the light whose table index is
// activeLights_.At(i). If lights 2 and 7 are the enabled ones, they take two neighbouring slots
// and the rest of the table is not visited. Slots past the count keep what they had.
void GlDevice::UpdateLights() {
    for (uint32_t i = 0; i < activeLights_.Count(); ++i) {
        const D3DLIGHT9& light = lights_[activeLights_.At(i)];
        // SelectProgram hands these types to the program key, so this method has to run before it
        // in a draw.
        lightTypes_[i] = static_cast<uint8_t>(light.Type);
        std::copy_n(&light.Diffuse.r, 4, uniforms_.lightDiffuse[i]);
        std::copy_n(&light.Ambient.r, 4, uniforms_.lightAmbient[i]);
        // Positions and directions are stored in view space. That is why setting the view
        // transform marks the lights dirty, while setting the world transform does not.
        Store(uniforms_.lightPosition[i], TransformPoint(light.Position, view_), 1.0f);
        Store(uniforms_.lightDirection[i], TransformDirection(light.Direction, view_), 0.0f);
        float* attenuation = uniforms_.lightAttenuation[i];
        attenuation[0] = light.Attenuation0;
        attenuation[1] = light.Attenuation1;
        attenuation[2] = light.Attenuation2;
        attenuation[3] = light.Range;
        float* spot = uniforms_.lightSpot[i];
        // Theta and Phi are full cone angles, so half of each is measured from the axis. A Phi of
        // 90 degrees gives cos 45, about 0.707. The narrower cone has the larger cosine.
        spot[0] = std::cos(light.Theta * 0.5f);
        spot[1] = std::cos(light.Phi * 0.5f);
        spot[2] = light.Falloff;
        spot[3] = 0.0f;
    }
    uniforms_.Touch(GlUniformGroup::Lighting);
    dirty_ &= ~kDirtyLights;
}

// Finds or builds the GL program for the current states, shaders, texture kinds and lights, and
// makes it current. On false the program bit in dirty_ stays set, so the next draw comes here
// again and is refused again until something in the key changes.
bool GlDevice::SelectProgram(D3DPRIMITIVETYPE type) {
    std::array<uint8_t, kTextureStageCount> textures{};
    for (uint32_t s = 0; s < kTextureStageCount; ++s)
        textures[s] = textures_[s] == nullptr                       ? kTextureNone
                      : textures_[s]->target == GL_TEXTURE_CUBE_MAP ? kTextureCube
                                                                    : kTexture2D;
    // The fixed-function generators see the whole draw through this struct. It points at live
    // device state, so it is only good for the length of this call.
    const FfDrawInputs draw = {&states_,           &layout_,         activeLights_.Count(),
                               lightTypes_.data(), textures,         type == D3DPT_POINTLIST,
                               vertexShader_ != 0, pixelShader_ != 0};
    GlProgramKey key{};
    key.vertexShader = vertexShader_;
    key.pixelShader = pixelShader_;
    key.flat = states_.render[D3DRS_SHADEMODE] == D3DSHADE_FLAT;
    // With a vertex shader the vertex part of the key stays zero, so fixed-function vertex
    // settings do not split one shader into several programs.
    if (vertexShader_ == 0) key.vertex = FixedFunction_VertexKey(draw);
    // Built even with a pixel shader, because the fragment prelude below still takes its fog mode
    // and alpha test from this key.
    key.fragment = FixedFunction_FragmentKey(draw);
    std::array<uint8_t, 4> pixelTextures{};
    if (pixelShader_ != 0) {
        // A pixel shader's sampler declarations depend on what is bound to the first four stages.
        // Writing those kinds into the key gives the same shader separate programs for, say, a 2D
        // and a cube texture on stage 0.
        std::copy_n(textures.begin(), pixelTextures.size(), pixelTextures.begin());
        for (uint32_t s = 0; s < pixelTextures.size(); ++s)
            key.fragment.stages[s].texture = pixelTextures[s];
    }
    // Draw compares this with the next primitive type, to notice a change between points and other
    // primitives when no state was set.
    pointsProgram_ = draw.points;
    GlProgram* program = programs_.Find(key);
    if (program == nullptr) {
        std::string vertex, fragment;
        std::vector<GlProgramInput> inputs;
        if (vertexShader_ != 0) {
            const auto found = translated_.find(vertexShader_);
            // The id comes from SetVertexShader and the entry from CreateVertexShader; without a
            // translation there is nothing to link.
            if (found == translated_.end()) return false;
            vertex = GlProgram_VertexPrelude(key.flat) + found->second.body;
            inputs = found->second.inputs;
        } else {
            vertex = FixedFunction_VertexSource(key.vertex, key.flat, &inputs);
        }
        if (pixelShader_ != 0) {
            const auto found = translatedPixel_.find(pixelShader_);
            if (found == translatedPixel_.end()) return false;
            fragment =
                GlProgram_FragmentPrelude(key.flat, key.fragment.fog, key.fragment.alphaFunc) +
                GlShader_PixelSamplers(pixelTextures) + found->second.body;
        } else {
            fragment = FixedFunction_FragmentSource(key.fragment, key.flat);
        }
        GlProgram linked;
        // A program that does not build is kept too, so that it is not tried every draw.
        GlProgram_Link(vertex, fragment, std::move(inputs), &linked);
        program = programs_.Add(key, std::move(linked));
    }
    // A zero name marks the cached failure described above, and the draw is refused without
    // another build.
    if (program->name == 0) return false;
    // Attribute locations come from the program's own input list, so a change of program means the
    // vertex attributes must be set up again even if the layout and streams are the same.
    if (program != program_) {
        glUseProgram(program->name);
        program_ = program;
        dirty_ |= kDirtyInputs;
    }
    dirty_ &= ~kDirtyProgram;
    return true;
}

// Sends only the registers written since the last upload. A register is four floats, or 16 bytes:
// for the range 10 to 14, end excluded, 64 bytes go to byte offset 160, read from float 40 of the
// copy. SetVertexShaderConstantF starts a new range once the dirty bit is cleared here.
void GlDevice::UploadVertexConstants() {
    glBindBuffer(GL_UNIFORM_BUFFER, constantBuffer_);
    glBufferSubData(GL_UNIFORM_BUFFER, static_cast<GLintptr>(constantsBegin_) * 16,
                    static_cast<GLsizeiptr>(constantsEnd_ - constantsBegin_) * 16,
                    &vertexConstants_[size_t{constantsBegin_} * 4]);
    dirty_ &= ~kDirtyVertexConstants;
}

void GlDevice::PrepareTextures() {
    for (uint32_t s = 0; s < kTextureStageCount; ++s) {
        GlTexture* texture = textures_[s];
        if (texture == nullptr) continue;
        // Runs before the binding test, so a texture that stays bound between draws is still
        // prepared for this one.
        resources_.Prepare(*texture);
        // Comparing names is enough, since a GL texture name keeps its target for life. A stage
        // with no texture leaves its unit alone, as the program key already records that nothing
        // is bound there.
        if (boundTextures_[s] == texture->name) continue;
        boundTextures_[s] = texture->name;
        glActiveTexture(GL_TEXTURE0 + s);
        glBindTexture(texture->target, texture->name);
    }
}

// Points each input of the current program at its vertex data. It starts from the program, not the
// layout, so elements the program does not read cost nothing, and an input without data has its
// array disabled and reads the constant attribute value instead.
void GlDevice::BindInputs(const DrawSource& source) {
    uint32_t enabled = 0;
    int32_t packed = 0;
    for (const GlProgramInput& input : program_->inputs) {
        const GlVertexElement* element = layout_.Find(input.usage, input.usageIndex);
        if (element == nullptr) continue;
        // Only stream 0 can come from user memory; other streams in the layout still read their
        // bound buffers.
        const bool user = source.userMemory && element->stream == 0;
        GlBuffer* buffer = user ? nullptr : streamBuffers_[element->stream];
        if (!user && buffer == nullptr) continue;
        const StreamSource& stream = bindings_.Stream(element->stream);
        const uint32_t stride = user ? source.userStride : stream.stride;
        // With a buffer bound, GL takes the pointer argument as a byte offset. A stream offset of
        // 256 and an element offset of 12 give 268. User vertices start at the beginning of their
        // buffer, so there only the element offset counts.
        const uintptr_t offset = (user ? 0 : stream.offset) + uintptr_t{element->offset};
        const GlAttribFormat format = GlAttrib_Format(element->type);
        // glVertexAttribPointer records the buffer bound at the time of the call, so this bind has
        // to come first for each input.
        glBindBuffer(GL_ARRAY_BUFFER, user ? userVertices_ : buffer->name);
        glVertexAttribPointer(input.location, format.size, format.type,
                              format.normalized ? GL_TRUE : GL_FALSE, static_cast<GLsizei>(stride),
                              reinterpret_cast<const void*>(offset));
        enabled |= 1u << input.location;
        if (format.packed) packed |= 1 << input.location;
    }
    for (uint32_t location = 0; location < 16; ++location) {
        const uint32_t bit = 1u << location;
        // Only locations whose state differs are switched. Going from locations 0 and 1 to
        // locations 0 and 2 makes two calls: disable 1 and enable 2.
        if ((enabled & bit) == (enabledAttributes_ & bit)) continue;
        (enabled & bit ? glEnableVertexAttribArray : glDisableVertexAttribArray)(location);
    }
    enabledAttributes_ = enabled;
    // The program learns from this mask which inputs arrive packed. It is a uniform, so Draw has
    // to bind inputs before it uploads uniforms.
    if (packed != uniforms_.packedInputs) {
        uniforms_.packedInputs = packed;
        uniforms_.Touch(GlUniformGroup::PackedInputs);
    }
    dirty_ &= ~kDirtyInputs;
}

void GlDevice::PrepareBuffers(const DrawSource& source) {
    // Stream 0 is skipped for user memory, where FillUserBuffer has already loaded the data. The
    // layout's stream mask keeps bound but unread buffers out of the work.
    for (uint32_t stream = source.userMemory ? 1 : 0; stream < kStreamCount; ++stream) {
        if ((layout_.streams >> stream & 1) && streamBuffers_[stream] != nullptr)
            resources_.Prepare(*streamBuffers_[stream]);
    }
    if (source.indexBytes != 0 && !source.userMemory) resources_.Prepare(*indexBuffer_);
}

// Every draw ends here. The order matters: lights come before the program, whose key reads their
// types; the program comes before the inputs, which follow its attribute list; the inputs come
// before the uniform upload, which carries the packed-input mask. A failure returns before any GL
// draw call.
HRESULT GlDevice::Draw(const DrawSource& source) {
    // Set when the last FVF could not be turned into a layout or the declaration was null; the
    // setters accept both, and the refusal comes here.
    if (!layoutValid_) return D3DERR_INVALIDCALL;
    if (dirty_ & kDirtyFramebuffer) AttachTargets();
    if (dirty_ & kDirtyViewport) {
        const D3DVIEWPORT9& view = bindings_.Viewport();
        glViewport(static_cast<GLint>(view.X), static_cast<GLint>(view.Y),
                   static_cast<GLsizei>(view.Width), static_cast<GLsizei>(view.Height));
        glDepthRange(view.MinZ, view.MaxZ);
        dirty_ &= ~kDirtyViewport;
    }
    if (dirty_ & kDirtyRaster) {
        raster_.Apply(states_);
        dirty_ &= ~kDirtyRaster;
    }
    if (dirty_ & kDirtyTransforms) UpdateTransforms();
    if (dirty_ & kDirtyLights) UpdateLights();
    // A point list needs a different program from other primitives. A triangle draw right after a
    // point draw therefore selects again even with no dirty bit set.
    if ((dirty_ & kDirtyProgram) || pointsProgram_ != (source.type == D3DPT_POINTLIST)) {
        if (!SelectProgram(source.type)) return D3DERR_INVALIDCALL;
    }
    // Draws from user memory rebind each time, since buffer and stride come from the call and not
    // from the stream bindings.
    if ((dirty_ & kDirtyInputs) || source.userMemory) BindInputs(source);
    PrepareBuffers(source);
    GlProgram_Upload(*program_, uniforms_);
    if (dirty_ & kDirtyVertexConstants) UploadVertexConstants();
    PrepareTextures();
    const GLenum mode = Mode(source.type);
    const auto count = static_cast<GLsizei>(source.vertexCount);
    if (source.indexBytes == 0) {
        glDrawArrays(mode, static_cast<GLint>(source.firstVertex), count);
    } else {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER,
                     source.userMemory ? userIndices_ : indexBuffer_->name);
        // The offset is in bytes, and the base is added to each index after it is read: index 5
        // with a base of 100 fetches vertex 105.
        glDrawElementsBaseVertex(
            mode, count, source.indexBytes == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
            reinterpret_cast<const void*>(uintptr_t{source.indexOffset}), source.baseVertex);
    }
    // Drawing into a texture outdates its smaller levels, which matters only when they are
    // generated automatically.
    if (targetTexture_ != nullptr) targetTexture_->mipsStale = targetTexture_->autoMips;
    return D3D_OK;
}

HRESULT GlDevice::DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t startVertex,
                                uint32_t primitiveCount) {
    HRESULT hr = DrawRules_DrawPrimitive(inScene_, bindings_, type, startVertex, primitiveCount);
    const uint32_t vertices = Primitive_VertexCount(type, primitiveCount);
    // A count of zero is not an error: the result of the rules is returned and nothing is drawn.
    if (FAILED(hr) || vertices == 0) return hr;
    // The zero index size is what sends Draw down the glDrawArrays path.
    return Draw({type, vertices, startVertex, 0, 0, 0, false, 0});
}

HRESULT GlDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int32_t baseVertexIndex,
                                       uint32_t minIndex, uint32_t numVertices, uint32_t startIndex,
                                       uint32_t primitiveCount) {
    HRESULT hr = DrawRules_DrawIndexed(inScene_, bindings_, type, baseVertexIndex, minIndex,
                                       numVertices, startIndex, primitiveCount);
    const MemIndexBuffer* indices = bindings_.Indices();
    const uint32_t count = Primitive_VertexCount(type, primitiveCount);
    // Draw reads the name of indexBuffer_ without a test. SetIndices sets it from the same
    // argument as the binding, so this check also covers the use of indices below.
    if (SUCCEEDED(hr) && indexBuffer_ == nullptr) hr = D3DERR_INVALIDCALL;
    if (FAILED(hr) || count == 0) return hr;
    // Draw wants a byte offset: start index 30 with 2-byte indices becomes 60.
    return Draw({type, count, 0, baseVertexIndex, startIndex * indices->IndexBytes(),
                 indices->IndexBytes(), false, 0});
}

void GlDevice::FillUserBuffer(uint32_t name, uint32_t* capacity, const void* data, uint32_t bytes) {
    // The copy target is used so that loading data disturbs neither the vertex nor the index
    // buffer binding.
    glBindBuffer(GL_COPY_WRITE_BUFFER, name);
    // A fresh store each time: the previous draw may still read the old one.
    *capacity = std::max(*capacity, bytes);
    // The capacity only grows. With 4096 bytes held, a draw of 1000 bytes gets a new 4096-byte
    // store and fills its first 1000, while a draw of 6000 raises the capacity to 6000.
    glBufferData(GL_COPY_WRITE_BUFFER, *capacity, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_COPY_WRITE_BUFFER, 0, bytes, data);
}

HRESULT GlDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t primitiveCount,
                                  const void* vertices, uint32_t stride) {
    HRESULT hr = DrawRules_DrawUser(inScene_, bindings_, type, vertices, stride);
    // Held in 64 bits so that the product with the stride is compared with the limit before it is
    // narrowed to 32 bits for the upload.
    const uint64_t count = Primitive_VertexCount(type, primitiveCount);
    if (SUCCEEDED(hr) && (!layoutValid_ || count * stride > kLargestUserDraw))
        hr = D3DERR_INVALIDCALL;
    if (FAILED(hr)) return hr;
    // The platform leaves stream 0 unbound after a draw from user memory.
    SetStreamSource(0, nullptr, 0, 0);
    // Tested after the unbinding, so a call with no primitives still leaves stream 0 empty.
    if (count == 0) return D3D_OK;
    FillUserBuffer(userVertices_, &userVerticesCapacity_, vertices,
                   static_cast<uint32_t>(count * stride));
    return Draw({type, static_cast<uint32_t>(count), 0, 0, 0, 0, true, stride});
}

HRESULT GlDevice::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t minIndex,
                                         uint32_t numVertices, uint32_t primitiveCount,
                                         const void* indices, D3DFORMAT indexFormat,
                                         const void* vertices, uint32_t stride) {
    HRESULT hr = DrawRules_DrawIndexedUser(inScene_, bindings_, type, indices, indexFormat,
                                           vertices, stride);
    const uint32_t indexBytes = indexFormat == D3DFMT_INDEX32 ? 4 : 2;
    const uint64_t count = Primitive_VertexCount(type, primitiveCount);
    // Indices count from the start of the caller's vertex memory, so the copy starts there too and
    // not at minIndex. With minIndex 10, 20 vertices and a stride of 32, 960 bytes are copied and
    // the indices can be used unchanged.
    const uint64_t vertexBytes = (uint64_t{minIndex} + numVertices) * stride;
    if (SUCCEEDED(hr) &&
        (!layoutValid_ || vertexBytes > kLargestUserDraw || count * indexBytes > kLargestUserDraw))
        hr = D3DERR_INVALIDCALL;
    if (FAILED(hr)) return hr;
    // Stream 0 and the indices are left unbound, as on the platform.
    SetStreamSource(0, nullptr, 0, 0);
    // This clears only the device's own bindings. The caller's pointers stay in the arguments, and
    // Draw takes userIndices_ instead of indexBuffer_ for user memory.
    SetIndices(nullptr);
    if (count == 0) return D3D_OK;
    FillUserBuffer(userVertices_, &userVerticesCapacity_, vertices,
                   static_cast<uint32_t>(vertexBytes));
    FillUserBuffer(userIndices_, &userIndicesCapacity_, indices,
                   static_cast<uint32_t>(count * indexBytes));
    // Both offsets and the base vertex are zero because the two user buffers are filled from their
    // start.
    return Draw({type, static_cast<uint32_t>(count), 0, 0, 0, indexBytes, true, stride});
}

}  // namespace d3d9
