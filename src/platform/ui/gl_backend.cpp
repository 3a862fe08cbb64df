/*
 * Builds one shader program and one vertex array in init(), then replays a draw list through them
 * in draw(): resolve textures, set GL state, upload vertices and indices whole, and issue the
 * commands in list order. Later commands blend over earlier ones, so that order is the stacking
 * order. The object remembers the shader mode and target size last sent, and resends those
 * uniforms when they change. init() has to run first, with the context current; without a program
 * draw() returns at once.
 */
#include "platform/ui/gl_backend.h"

#include "platform/render/gl.h"
#include "platform/render/gl_state.h"
#include "platform/render/gpu_stats.h"
#include "platform/render/texture_store.h"
#include "platform/text/glyph_atlas.h"

namespace zb::ui {

namespace {
// Maps target pixels with y growing downwards to clip space, where y grows upwards, hence the
// negated p.y. On a 1920 by 1080 target, (960, 270) gives p = (0, -0.5) and lands at (0, 0.5), in
// the upper half.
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
// Mode 2 divides by alpha before encoding because the curve is not linear: it has to see the
// straight colour. A premultiplied 0.25 at alpha 0.5 is straight 0.5, encodes to about 0.735 and
// is stored as about 0.368. The test on alpha avoids a division by zero. Mode 0 multiplies plainly
// and leaves alpha to the blend stage.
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

// Returns 0 on failure, which GL does not use as the name of a created shader, and fills err in
// that case alone.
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

GlBackend::GlBackend() = default;

// The context that owns these objects must still be current here. A shared store belongs to
// someone else and is left alone.
GlBackend::~GlBackend() {
    // A negative amount takes this backend's share back out of the running total of buffer memory.
    gpu::hold(gpu::Held::Buffers, -buffer_bytes_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (vao_) {
        glDeleteVertexArrays(1, &vao_);
        gl::forget_vao(vao_);
    }
    if (prog_) glDeleteProgram(prog_);
    own_.reset();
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
    // A shader attached to a program is only flagged by this call and stays until the program lets
    // go of it, so deleting both here covers the failed link as well.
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
    gl::use_program(prog_);
    // The sampler reads texture unit 0, the unit draw() binds to. Uniform calls act on the program
    // in use, so use_program has to come first.
    glUniform1i(u_tex_, 0);
    glUniform1i(u_mode_, 0);
    mode_ = 0;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    // The vertex array records the index buffer binding, the enabled attributes and, for each
    // attribute pointer, the vertex buffer bound at that moment. Both buffers must therefore be
    // bound after this line and before the pointers are set.
    gl::bind_vao(vao_);
    gl::counted(), glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    gl::counted(), glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    gl::counted(), glEnableVertexAttribArray(0);
    gl::counted(), glEnableVertexAttribArray(1);
    gl::counted(), glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, pos)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
    // Normalised bytes: 255 reaches the shader as 1.0 and 51 as 0.2.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, rgba)));
    gl::bind_vao(0);
    return true;
}

// The program must be in use when this is called. mode_ mirrors the uniform, so any other write to
// u_mode has to update it too, as init() does.
void GlBackend::set_mode(int m) {
    if (m == mode_) return;
    glUniform1i(u_mode_, m);
    gl::counted();
    mode_ = m;
}

void GlBackend::draw(const DrawList& dl, glm::ivec2 px) {
    // Reset before the early return, so an empty list reports zero calls.
    last_calls_ = 0;
    if (!prog_ || dl.commands().empty()) return;
    TextureStore* store = shared_;
    if (!store) {
        if (!own_) own_ = std::make_unique<TextureStore>();
        store = own_.get();
    }
    const auto& atlas_pages = text::GlyphAtlas::shared().pages();
    pages_.resize(atlas_pages.size());
    for (size_t i = 0; i < atlas_pages.size(); ++i) pages_[i] = store->get(atlas_pages[i], true);
    // Pictures (copied images) come from the same store, brought up to date before drawing; an
    // image nobody holds any more gives its texture back at the store's next sweep.
    pictures_.resize(dl.textures().size());
    for (size_t k = 0; k < dl.textures().size(); ++k) {
        const TexRef& t = dl.textures()[k];
        // A ready GL name wins over the image; the store is asked only when there is none.
        pictures_[k] = t.gl ? t.gl : store->get(t.image);
    }
    // Tests own_ rather than store: a private store made before a shared one was given still gets
    // its sweep.
    if (own_) own_->drop_dead();
    gl::viewport(0, 0, px.x, px.y);
    gl::enable(GL_DEPTH_TEST, false);
    gl::enable(GL_CULL_FACE, false);
    gl::enable(GL_BLEND, true);
    gl::use_program(prog_);
    if (px != last_px_) {
        glUniform2f(u_target_, float(px.x), float(px.y));
        gl::counted();
        last_px_ = px;
    }
    gl::bind_vao(vao_);
    // The index buffer is the vertex array's own; the vertex buffer binding is the context's.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    gl::counted();
    {
        gpu::Driver d;
        // Both buffers are replaced whole, so nothing from the previous draw has to be kept or
        // matched in size.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(dl.vertices().size() * sizeof(Vertex)), dl.vertices().data(), GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(dl.indices().size() * sizeof(uint32_t)), dl.indices().data(),
                     GL_STREAM_DRAW);
    }
    const int64_t bytes = int64_t(dl.vertices().size() * sizeof(Vertex) + dl.indices().size() * sizeof(uint32_t));
    gpu::count_upload(bytes);
    // Posts the difference from the last draw: going from 4000 to 3000 bytes posts -1000, which
    // keeps the total equal to what the buffers hold.
    gpu::hold(gpu::Held::Buffers, bytes - buffer_bytes_);
    buffer_bytes_ = bytes;
    bool scissor = false;
    for (const DrawCmd& c : dl.commands()) {
        if (c.count == 0) continue;
        // A negative clip width means no clipping, while a width of 0 is a real clip that hides
        // everything. The flag avoids switching the test for neighbouring commands that agree.
        if (c.clip.z >= 0) {
            if (!scissor) gl::enable(GL_SCISSOR_TEST, true);
            scissor = true;
            // GL measures the scissor box from the bottom edge. With a target 1080 high, a clip at
            // y 100 with height 50 starts at 1080 - 150 = 930.
            glScissor(c.clip.x, px.y - (c.clip.y + c.clip.w), c.clip.z, c.clip.w);
            gl::counted();
        } else if (scissor) {
            gl::enable(GL_SCISSOR_TEST, false);
            scissor = false;
        }
        if (c.page < 0) {
            // A picture: premultiplied colour, from an sRGB view texture (sampled linear, so
            // encoded again for the plain-byte target) or a copied image.
            const size_t k = size_t(-c.page - 1);
            // Page -1 is picture 0 and page -3 is picture 2. A picture with no texture yet is
            // skipped and not counted as a call.
            if (k >= pictures_.size() || !pictures_[k]) continue;
            gl::bind_texture(0, pictures_[k]);
            gl::blend_func(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            set_mode(dl.textures()[k].linear ? 2 : 1);
        } else {
            if (size_t(c.page) < pages_.size()) gl::bind_texture(0, pages_[size_t(c.page)]);
            // Glyph colour is not premultiplied, so the blend applies its alpha. The alpha channel
            // uses GL_ONE instead, so that alpha 0.5 over an empty target leaves 0.5 and not 0.25.
            gl::blend_func(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            set_mode(0);
        }
        {
            gpu::Driver d;
            // With an index buffer bound, the last argument is a byte offset: first = 6 becomes
            // 24.
            glDrawElements(GL_TRIANGLES, GLsizei(c.count), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(uintptr_t(c.first) * sizeof(uint32_t)));
        }
        gpu::count_draw();
        ++last_calls_;
    }
    if (scissor) gl::enable(GL_SCISSOR_TEST, false);
    gl::blend_func(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl::bind_vao(0);
}

}  // namespace zb::ui
