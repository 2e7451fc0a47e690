#pragma once
// The GL batcher of the GUI: one shader, one vertex buffer, a draw call per run of triangles
// that share a texture. Needs a current GL 3.3 core or GLES 3.0 context.

#include "engine/gui/internal/draw_list.h"
#include "engine/render/internal/shader.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct GuiPass;

class GuiRenderer {
public:
    // Null with `error` set when the shader does not build.
    static std::unique_ptr<GuiRenderer> Create(std::string& error);
    ~GuiRenderer();

    // Draws the passes in order into the framebuffer, over what is there.
    void Draw(const std::vector<GuiPass>& passes, GlyphAtlas& atlas, unsigned framebuffer, int width, int height);

private:
    GuiRenderer() = default;
    unsigned TextureFor(const GUITexture& t);

    ShaderProgram program_;
    unsigned vao_ = 0, vbo_ = 0, ebo_ = 0;
    unsigned white_ = 0, glyphs_ = 0;
    int glyphSize_ = 0;
    int screenLoc_ = -1, texLoc_ = -1;
    struct Uploaded {
        unsigned name;
        uint64_t version;
        int unusedFrames;
    };
    std::map<const GUITexture*, Uploaded> textures_;
    // The frame's passes joined for one upload; kept so that its storage serves every frame.
    DrawList all_;
};

}  // namespace engine
