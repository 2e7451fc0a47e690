/*
 * Draws the frame's GUI passes with OpenGL. Create builds the shader, the vertex layout and a
 * white texel; Draw then joins the passes into one list, brings the glyph texture up to date,
 * uploads the geometry and issues the commands in order. User textures are uploaded on first use
 * by TextureFor and dropped by Draw once they go unused. The GL names belong to the renderer, so
 * creation, drawing and destruction need the same context to be current.
 */
#include "engine/gui/internal/gui_renderer.h"

#include "engine/gui/internal/gui_system.h"
#include "engine/platform/internal/gl.h"

#include <cstddef>

namespace engine {

namespace {

// The common subset of GLSL 330 core and GLSL ES 300; the version line is added per context.
const char* kVertex = R"(
uniform vec2 uScreen;
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// One formula serves the three sources: the white texel leaves the vertex colour as it is, a glyph
// texel scales its alpha by coverage, and a picture is tinted.
const char* kFragment = R"(
uniform sampler2D uTex;
in vec2 vUV;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = texture(uTex, vUV) * vColor;
}
)";

unsigned MakeTexture(int w, int h, GLenum format, const void* pixels, bool glyphs) {
    GLuint t;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    // Rows are tightly packed. With the default alignment of 4, a one-byte-per-pixel picture whose
    // width is not a multiple of 4 would be read skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, format == GL_RED ? GL_R8 : GL_RGBA8, w, h, 0, format, GL_UNSIGNED_BYTE, pixels);
    // The default minifying filter expects mipmaps; with none uploaded, the texture would be
    // incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (glyphs) {
        // Coverage in red becomes white with that alpha.
        GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, swizzle[0]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, swizzle[1]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, swizzle[2]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, swizzle[3]);
    }
    return t;
}

}  // namespace

// On a failed compile the half-built renderer is destroyed with its GL names still zero, which the
// destructor skips.
std::unique_ptr<GuiRenderer> GuiRenderer::Create(std::string& error) {
    std::unique_ptr<GuiRenderer> r(new GuiRenderer());
    if (!r->program_.Compile("GUI", kVertex, kFragment, CurrentContextIsGLES(), error)) return nullptr;
    r->screenLoc_ = r->program_.Location("uScreen");
    r->texLoc_ = r->program_.Location("uTex");

    glGenVertexArrays(1, &r->vao_);
    glGenBuffers(1, &r->vbo_);
    glGenBuffers(1, &r->ebo_);
    glBindVertexArray(r->vao_);
    glBindBuffer(GL_ARRAY_BUFFER, r->vbo_);
    // The element buffer binding is stored in the vertex array, so it has to be made while vao_ is
    // bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, r->ebo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(GuiVertex), reinterpret_cast<void*>(offsetof(GuiVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(GuiVertex), reinterpret_cast<void*>(offsetof(GuiVertex, u)));
    glEnableVertexAttribArray(2);
    // Normalised, so a byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GuiVertex),
                          reinterpret_cast<void*>(offsetof(GuiVertex, color)));
    glBindVertexArray(0);

    const unsigned char white[4] = {255, 255, 255, 255};
    r->white_ = MakeTexture(1, 1, GL_RGBA, white, false);
    return r;
}

GuiRenderer::~GuiRenderer() {
    for (auto& [t, u] : textures_) glDeleteTextures(1, &u.name);
    if (glyphs_) glDeleteTextures(1, &glyphs_);
    if (white_) glDeleteTextures(1, &white_);
    if (ebo_) glDeleteBuffers(1, &ebo_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

// Uploads are keyed by the texture's address and checked against its version. A changed version
// replaces the GL texture, and a hit resets the count that Draw uses to expire it.
unsigned GuiRenderer::TextureFor(const GUITexture& t) {
    auto it = textures_.find(&t);
    if (it != textures_.end() && it->second.version == t.version()) {
        it->second.unusedFrames = 0;
        return it->second.name;
    }
    if (it != textures_.end()) glDeleteTextures(1, &it->second.name);
    unsigned name = MakeTexture(t.width(), t.height(), GL_RGBA, t.pixels().data(), false);
    textures_[&t] = {name, t.version(), 0};
    return name;
}

void GuiRenderer::Draw(const std::vector<GuiPass>& passes, GlyphAtlas& atlas, unsigned framebuffer, int width,
                       int height) {
    DrawList& all = all_;
    all.Clear();
    for (auto& p : passes) all.Append(p.geometry);
    // Textures not drawn for a while are given back (they may have been freed).
    for (auto it = textures_.begin(); it != textures_.end();) {
        // TextureFor sets the count to 0 on use, so a texture goes in the 121st Draw after its
        // last one. The key is never dereferenced here, as its texture may be gone. The sweep
        // comes before the early return, so frames with nothing to draw count as well.
        if (++it->second.unusedFrames > 120) {
            glDeleteTextures(1, &it->second.name);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
    // Returning here leaves the atlas marked dirty, so its new rows are still uploaded by a later
    // Draw.
    if (all.indices.empty() || width <= 0 || height <= 0) return;

    // A texture of another size cannot take a partial update, so a new or grown atlas is uploaded
    // whole.
    if (!glyphs_ || glyphSize_ != atlas.size()) {
        if (glyphs_) glDeleteTextures(1, &glyphs_);
        glyphs_ = MakeTexture(atlas.size(), atlas.size(), GL_RED, atlas.pixels().data(), true);
        glyphSize_ = atlas.size();
        atlas.ClearDirty();
    } else if (atlas.dirty) {
        // Only the rows new glyphs went into: the whole atlas is up to 4 MiB.
        const int first = atlas.dirtyFirstRow(), rows = atlas.dirtyEndRow() - first;
        if (rows > 0) {
            glBindTexture(GL_TEXTURE_2D, glyphs_);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, atlas.size(), rows, GL_RED, GL_UNSIGNED_BYTE,
                            atlas.pixels().data() + static_cast<size_t>(first) * static_cast<size_t>(atlas.size()));
        }
        atlas.ClearDirty();
    }

    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    // Alpha gets its own factors so that coverage builds up in the target: 0.5 over 0.5 gives 0.5
    // + 0.5 * 0.5 = 0.75, where the colour factors would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program_.Use();
    glUniform2f(screenLoc_, static_cast<float>(width), static_cast<float>(height));
    glUniform1i(texLoc_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.vertices.size() * sizeof(GuiVertex)), all.vertices.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.indices.size() * sizeof(uint32_t)),
                 all.indices.data(), GL_STREAM_DRAW);
    for (auto& c : all.commands) {
        if (!c.indexCount) continue;
        // A Texture command dereferences its pointer, so the picture must outlive this call.
        unsigned tex = c.source == GuiDrawCommand::Source::Glyphs   ? glyphs_
                       : c.source == GuiDrawCommand::Source::Texture ? TextureFor(*c.texture)
                                                                     : white_;
        glBindTexture(GL_TEXTURE_2D, tex);
        // The offset is in bytes, so firstIndex 6 becomes 24. No base vertex is passed: the
        // indices must already refer to the joined vertex list.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(c.firstIndex) * sizeof(uint32_t)));
    }
    // Blending is switched off again, but depth test, culling and scissor stay disabled for
    // whatever draws next.
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_BLEND);
}

}  // namespace engine
