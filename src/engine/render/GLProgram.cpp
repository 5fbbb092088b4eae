/*
 * Turns two GLSL sources into one linked program object and owns its GL name until release or
 * destruction. build compiles both stages with the local helper, fixes the attribute locations and
 * links, and it stores the name only after linking has succeeded, so a failed build leaves the
 * object empty. Drawing needs a successful build before use.
 */
#include "engine/render/GLProgram.h"

#include <GLES2/gl2.h>

#include <vector>

#include "engine/base/Log.h"

namespace engine {

namespace {

GLuint compile(GLenum stage, const std::string& source) {
    GLuint shader = glCreateShader(stage);
    if (!shader) return 0;
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // The reported length counts the terminating zero; at least one byte is kept so that
        // data() is an empty string when there is no log.
        std::vector<char> message(static_cast<size_t>(length > 1 ? length : 1), '\0');
        glGetShaderInfoLog(shader, static_cast<GLsizei>(message.size()), nullptr, message.data());
        log("GLProgram: %s shader does not compile: %s", stage == GL_VERTEX_SHADER ? "vertex" : "fragment",
            message.data());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GLProgram::~GLProgram() { release(); }

void GLProgram::release() {
    if (mProgram) glDeleteProgram(mProgram);
    mProgram = 0;
}

bool GLProgram::build(const char* vertexSource, const char* fragmentSource, const std::string& defines) {
    release();
    GLuint vs = compile(GL_VERTEX_SHADER, defines + vertexSource);
    GLuint fs = compile(GL_FRAGMENT_SHADER, defines + fragmentSource);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Bindings take effect at the next link. The fixed numbers let a caller set its vertex
    // pointers without asking each program.
    glBindAttribLocation(program, kPosition, "a_position");
    glBindAttribLocation(program, kColor, "a_color");
    glBindAttribLocation(program, kTexCoord, "a_texCoord");
    glBindAttribLocation(program, kSlot, "a_slot");
    glLinkProgram(program);
    // While attached, the shaders are only flagged here; GL frees them together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char message[1024] = {0};
        glGetProgramInfoLog(program, sizeof(message), nullptr, message);
        log("GLProgram: program does not link: %s", message);
        glDeleteProgram(program);
        return false;
    }
    mProgram = program;
    return true;
}

// Gives -1 for an empty program as well as for a name the linker dropped; GL ignores uniform
// writes to -1.
int GLProgram::uniform(const char* uniformName) const {
    return mProgram ? glGetUniformLocation(mProgram, uniformName) : -1;
}

void GLProgram::use() const { glUseProgram(mProgram); }

}  // namespace engine
