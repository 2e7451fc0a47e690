#pragma once
// A linked GL program from vertex and fragment sources written in the common subset of
// GLSL 330 core and GLSL ES 300. The sources carry no #version line: Compile adds the
// desktop or the ES prelude, so the same text builds on both.

#include "engine/math/math.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // False with `error` naming the program and quoting the driver's log.
    bool Compile(std::string_view name, std::string_view vertex, std::string_view fragment, bool gles,
                 std::string& error);
    void Use() const;
    unsigned id() const { return program_; }

    int Location(const char* uniform);
    void Set(const char* uniform, float v);
    void Set(const char* uniform, int v);
    void Set(const char* uniform, Vec2 v);
    void Set(const char* uniform, Vec3 v);
    void Set(const char* uniform, Vec4 v);
    void Set(const char* uniform, const Mat4& m);

    // The text a stage is compiled from: the prelude for the API, then the source.
    static std::string Prelude(bool gles);

private:
    unsigned program_ = 0;
    struct Uniform {
        const char* address;  // of the text last asked for, see Location
        std::string name;
        int location;
    };
    std::vector<Uniform> locations_;
};

// True when the current context is OpenGL ES.
bool CurrentContextIsGLES();

}  // namespace engine
