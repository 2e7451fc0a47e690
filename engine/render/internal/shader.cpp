/*
 * Builds GL programs from a vertex and a fragment source and sets their uniforms by name. Compile
 * puts the same prelude before both sources, links them and swaps the result in; the Set overloads
 * then find each uniform through a cache that lasts as long as that program. Everything but the
 * prelude needs a current GL context, and Use must come before Set.
 */
#include "engine/render/internal/shader.h"

#include "engine/platform/internal/gl.h"

#include <glm/gtc/type_ptr.hpp>

#include <cstring>

namespace engine {

namespace {

// On failure the shader object is deleted, `out` stays untouched and `log` holds the driver's
// message, cut to the buffer.
bool CompileStage(GLenum stage, const std::string& text, GLuint& out, std::string& log) {
    GLuint s = glCreateShader(stage);
    const char* src = text.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Zeroed, so it reads as an empty string even if the driver writes nothing.
        char buf[2048] = {};
        glGetShaderInfoLog(s, sizeof buf - 1, nullptr, buf);
        log = buf;
        glDeleteShader(s);
        return false;
    }
    out = s;
    return true;
}

}  // namespace

bool CurrentContextIsGLES() {
    const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // glGetString gives null on failure, which counts as desktop GL here.
    return v && std::strstr(v, "OpenGL ES") != nullptr;
}

// GLSL wants #version ahead of all other code, so the sources must not carry their own. ES
// fragment shaders have no default float precision, hence the precision lines.
std::string ShaderProgram::Prelude(bool gles) {
    if (gles) return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
    return "#version 330 core\n";
}

ShaderProgram::~ShaderProgram() {
    if (program_) glDeleteProgram(program_);
}

// The old program and its locations are replaced only after a successful link; on any failure they
// stay usable and `error` names the shader and the stage.
bool ShaderProgram::Compile(std::string_view name, std::string_view vertex, std::string_view fragment,
                            bool gles, std::string& error) {
    std::string prelude = Prelude(gles);
    GLuint vs = 0, fs = 0;
    std::string log;
    if (!CompileStage(GL_VERTEX_SHADER, prelude + std::string(vertex), vs, log)) {
        error = "shader " + std::string(name) + " (vertex): " + log;
        return false;
    }
    if (!CompileStage(GL_FRAGMENT_SHADER, prelude + std::string(fragment), fs, log)) {
        glDeleteShader(vs);
        error = "shader " + std::string(name) + " (fragment): " + log;
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Attached shaders are only marked for deletion here and go when the program does, so both
    // outcomes of the link are covered.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buf[2048] = {};
        glGetProgramInfoLog(p, sizeof buf - 1, nullptr, buf);
        error = "shader " + std::string(name) + " (link): " + buf;
        glDeleteProgram(p);
        return false;
    }
    if (program_) glDeleteProgram(program_);
    program_ = p;
    // Locations belong to one linked program; kept, they could point at other uniforms in the new
    // one.
    locations_.clear();
    return true;
}

void ShaderProgram::Use() const { glUseProgram(program_); }

// Asked dozens of times a frame, nearly always with the same literal: its address finds the
// entry without making a string or hashing one; the name is still compared, since an address
// may be reused for other text.
int ShaderProgram::Location(const char* uniform) {
    for (const Uniform& l : locations_)
        if (l.address == uniform && l.name == uniform) return l.location;
    for (Uniform& l : locations_)
        if (l.name == uniform) {
            // Remembers the latest address, so the next call with this literal hits the first
            // loop.
            l.address = uniform;
            return l.location;
        }
    // A name the linked program does not use gives -1, which is cached too; glUniform calls
    // silently ignore it.
    int loc = glGetUniformLocation(program_, uniform);
    locations_.push_back({uniform, uniform, loc});
    return loc;
}

// glUniform writes to the program in use, while Location asks `program_`: with another program
// bound, the value would go to the wrong one.
void ShaderProgram::Set(const char* u, float v) { glUniform1f(Location(u), v); }
void ShaderProgram::Set(const char* u, int v) { glUniform1i(Location(u), v); }
void ShaderProgram::Set(const char* u, Vec2 v) { glUniform2f(Location(u), v.x, v.y); }
void ShaderProgram::Set(const char* u, Vec3 v) { glUniform3f(Location(u), v.x, v.y, v.z); }
void ShaderProgram::Set(const char* u, Vec4 v) { glUniform4f(Location(u), v.x, v.y, v.z, v.w); }
void ShaderProgram::Set(const char* u, const Mat4& m) {
    // Not transposed, since glm stores matrices by column as GL expects.
    glUniformMatrix4fv(Location(u), 1, GL_FALSE, glm::value_ptr(m));
}

}  // namespace engine
