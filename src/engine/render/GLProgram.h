#pragma once

#include <string>

namespace engine {

// A linked GLSL ES 1.00 program with the attribute layout of RenderVertex. Needs a current context.
class GLProgram {
public:
    // Attribute locations bound before linking.
    enum Attribute { kPosition = 0, kColor = 1, kTexCoord = 2, kSlot = 3 };

    GLProgram() = default;
    ~GLProgram();
    GLProgram(const GLProgram&) = delete;
    GLProgram& operator=(const GLProgram&) = delete;

    // Compiles both stages with `defines` prepended to each; logs the compiler's message and
    // returns false on failure.
    bool build(const char* vertexSource, const char* fragmentSource, const std::string& defines = "");
    void release();

    unsigned int name() const { return mProgram; }
    int uniform(const char* uniformName) const;
    void use() const;

private:
    unsigned int mProgram = 0;
};

}  // namespace engine
