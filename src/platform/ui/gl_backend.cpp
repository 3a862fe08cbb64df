#include "platform/ui/gl_backend.h"

#include "platform/render/gl.h"
#include "platform/text/glyph_atlas.h"

namespace zb::ui {

namespace {
const char* VS = R"(#version 300 es
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_col;
uniform vec2 u_target;
out vec2 v_uv;
out vec4 v_col;
void main() {
    vec2 p = a_pos / u_target * 2.0 - 1.0;
    gl_Position = vec4(p.x, -p.y, 0.0, 1.0);
    v_uv = a_uv;
    v_col = a_col;
}
)";
const char* FS = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_col;
uniform sampler2D u_tex;
uniform int u_mode;  // 0: atlas; 1: premultiplied picture; 2: the same, sampled linear
out vec4 o_col;
vec3 encode(vec3 c) {
    vec3 lo = c * 12.92;
    vec3 hi = 1.055 * pow(max(c, vec3(0.0)), vec3(1.0 / 2.4)) - 0.055;
    return mix(lo, hi, step(vec3(0.0031308), c));
}
void main() {
    vec4 t = texture(u_tex, v_uv);
    if (u_mode == 0) {
        o_col = v_col * t;
        return;
    }
    if (u_mode == 2 && t.a > 0.0) t.rgb = encode(t.rgb / t.a) * t.a;
    // Premultiplied: the modulate's alpha scales every channel.
    o_col = vec4(t.rgb * v_col.rgb, t.a) * v_col.a;
}
)";

unsigned compile(GLenum type, const char* src, std::string* err) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        *err = log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

GlBackend::~GlBackend() {
    for (auto& p : pages_)
        if (p.tex) glDeleteTextures(1, &p.tex);
    for (auto& p : pictures_)
        if (p.tex) glDeleteTextures(1, &p.tex);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (prog_) glDeleteProgram(prog_);
}

bool GlBackend::init() {
    GLuint vs = compile(GL_VERTEX_SHADER, VS, &error_);
    if (!vs) return false;
    GLuint fs = compile(GL_FRAGMENT_SHADER, FS, &error_);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    prog_ = glCreateProgram();
    glAttachShader(prog_, vs);
    glAttachShader(prog_, fs);
    glLinkProgram(prog_);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(prog_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetProgramInfoLog(prog_, sizeof log, nullptr, log);
        error_ = log;
        return false;
    }
    u_target_ = glGetUniformLocation(prog_, "u_target");
    u_tex_ = glGetUniformLocation(prog_, "u_tex");
    u_mode_ = glGetUniformLocation(prog_, "u_mode");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, pos)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, rgba)));
    glBindVertexArray(0);
    return true;
}

void GlBackend::draw(const DrawList& dl, glm::ivec2 px) {
    last_calls_ = 0;
    if (!prog_ || dl.commands().empty()) return;
    const auto& atlas_pages = text::GlyphAtlas::shared().pages();
    if (pages_.size() < atlas_pages.size()) pages_.resize(atlas_pages.size());
    for (size_t i = 0; i < atlas_pages.size(); ++i) {
        const Image& img = *atlas_pages[i];
        Page& p = pages_[i];
        if (p.tex && p.version == img.version) continue;
        if (!p.tex) {
            glGenTextures(1, &p.tex);
            glBindTexture(GL_TEXTURE_2D, p.tex);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
        glBindTexture(GL_TEXTURE_2D, p.tex);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
        p.version = img.version;
    }
    glViewport(0, 0, px.x, px.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(prog_);
    glUniform2f(u_target_, float(px.x), float(px.y));
    glUniform1i(u_tex_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(dl.vertices().size() * sizeof(Vertex)), dl.vertices().data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(dl.indices().size() * sizeof(uint32_t)), dl.indices().data(),
                 GL_STREAM_DRAW);
    glUniform1i(u_mode_, 0);
    int bound = -1, mode = 0;
    bool scissor = false;
    for (const DrawCmd& c : dl.commands()) {
        if (c.count == 0) continue;
        if (c.clip.z >= 0) {
            if (!scissor) glEnable(GL_SCISSOR_TEST);
            scissor = true;
            glScissor(c.clip.x, px.y - (c.clip.y + c.clip.w), c.clip.z, c.clip.w);
        } else if (scissor) {
            glDisable(GL_SCISSOR_TEST);
            scissor = false;
        }
        if (c.page < 0) {
            const size_t k = size_t(-c.page - 1);
            if (k >= dl.textures().size()) continue;
            const TexRef& t = dl.textures()[k];
            const unsigned tex = t.gl ? t.gl : picture_texture(t.image);
            if (!tex) continue;
            glBindTexture(GL_TEXTURE_2D, tex);
            bound = -1;
            const int m = t.linear ? 2 : 1;
            if (mode != m) {
                if (mode == 0) glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                glUniform1i(u_mode_, m);
                mode = m;
            }
        } else {
            if (mode != 0) {
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                glUniform1i(u_mode_, 0);
                mode = 0;
            }
            if (c.page != bound && size_t(c.page) < pages_.size()) {
                glBindTexture(GL_TEXTURE_2D, pages_[size_t(c.page)].tex);
                bound = c.page;
            }
        }
        glDrawElements(GL_TRIANGLES, GLsizei(c.count), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(uintptr_t(c.first) * sizeof(uint32_t)));
        ++last_calls_;
    }
    if (scissor) glDisable(GL_SCISSOR_TEST);
    if (mode != 0) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(0);
    // Pictures nobody holds any more give their textures back.
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        if (it->image.expired()) {
            if (it->tex) glDeleteTextures(1, &it->tex);
            it = pictures_.erase(it);
        } else {
            ++it;
        }
    }
}

unsigned GlBackend::picture_texture(const std::shared_ptr<const Image>& img) {
    if (!img || img->width <= 0 || img->height <= 0 || img->rgba.size() < size_t(img->width) * size_t(img->height) * 4)
        return 0;
    Picture* p = nullptr;
    for (auto& q : pictures_)
        if (q.key == img.get() && !q.image.expired()) p = &q;
    if (!p) {
        pictures_.push_back(Picture{img.get(), img, 0, ~0u});
        p = &pictures_.back();
        glGenTextures(1, &p->tex);
        glBindTexture(GL_TEXTURE_2D, p->tex);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    if (p->version != img->version) {
        glBindTexture(GL_TEXTURE_2D, p->tex);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img->width, img->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img->rgba.data());
        p->version = img->version;
    }
    return p->tex;
}

}  // namespace zb::ui
