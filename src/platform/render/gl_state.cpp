/*
 * Each setter compares its arguments with one CPU-side cache, returns early on a match, and
 * otherwise updates the cache, calls GL and counts the change. The cache describes a single
 * context and has no locking, so the calls belong on the thread where that context is current. A
 * GL change made elsewhere leaves the cache stale, and a later setter may then skip a call that
 * was needed, until one of the forget functions clears the entry.
 */
#include "platform/render/gl_state.h"

#include <array>
#include <cstring>

#include "platform/render/gpu_stats.h"

namespace zb::gl {

namespace {
constexpr int UNITS = 8, ATTRIBS = 16;
// The defaults mean unknown, so that the first call reaches GL: flags are stored as 0 or 1 and
// never match -1, and 0 is neither a depth function nor a winding.
struct Cache {
    int blend = -1, depth_test = -1, cull = -1, scissor = -1, depth_mask = -1;
    GLenum depth_fn = 0, front = 0;
    GLenum bsrc = 0, bdst = 0, basrc = 0, badst = 0;
    // Zero is a legal blend factor (GL_ZERO) and a legal texture binding, so these entries need a
    // separate known flag instead of a reserved value.
    bool blend_known = false;
    GLuint program = ~0u, vao = ~0u, read_fbo = ~0u, draw_fbo = ~0u;
    int active = -1;
    std::array<GLuint, UNITS> tex{};
    std::array<bool, UNITS> tex_known{};
    int vx = -1, vy = -1, vw = -1, vh = -1;
    float cc[4] = {-1, -1, -1, -1};
    std::array<std::array<float, 4>, ATTRIBS> attr{};
    std::array<bool, ATTRIBS> attr_known{};
};
Cache c;

// Returns null for a capability that is not cached; enable() then calls GL and counts it every
// time.
int* slot(GLenum cap) {
    switch (cap) {
        case GL_BLEND: return &c.blend;
        case GL_DEPTH_TEST: return &c.depth_test;
        case GL_CULL_FACE: return &c.cull;
        case GL_SCISSOR_TEST: return &c.scissor;
        default: return nullptr;
    }
}
}  // namespace

void counted(int64_t n) { gpu::count_state(n); }

void enable(GLenum cap, bool on) {
    int* s = slot(cap);
    if (s && *s == int(on)) return;
    if (s) *s = int(on);
    if (on) glEnable(cap);
    else glDisable(cap);
    gpu::count_state();
}

void depth_mask(bool on) {
    if (c.depth_mask == int(on)) return;
    c.depth_mask = int(on);
    glDepthMask(on ? GL_TRUE : GL_FALSE);
    gpu::count_state();
}

void depth_func(GLenum f) {
    if (c.depth_fn == f) return;
    c.depth_fn = f;
    glDepthFunc(f);
    gpu::count_state();
}

void front_face(GLenum f) {
    if (c.front == f) return;
    c.front = f;
    glFrontFace(f);
    gpu::count_state();
}

void blend_func(GLenum s, GLenum d, GLenum sa, GLenum da) {
    if (c.blend_known && c.bsrc == s && c.bdst == d && c.basrc == sa && c.badst == da) return;
    c.blend_known = true;
    c.bsrc = s, c.bdst = d, c.basrc = sa, c.badst = da;
    glBlendFuncSeparate(s, d, sa, da);
    gpu::count_state();
}

void use_program(GLuint id) {
    if (c.program == id) return;
    c.program = id;
    glUseProgram(id);
    gpu::count_state();
}

void bind_vao(GLuint id) {
    if (c.vao == id) return;
    c.vao = id;
    glBindVertexArray(id);
    gpu::count_state();
}

void bind_texture(int unit, GLuint tex) {
    // A unit outside the cache is ignored: nothing is bound and nothing is counted.
    if (unit < 0 || unit >= UNITS) return;
    if (c.tex_known[size_t(unit)] && c.tex[size_t(unit)] == tex) return;
    // glBindTexture acts on the active unit, so the switch must come first. A bind on another unit
    // therefore counts as two changes.
    if (c.active != unit) {
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        c.active = unit;
        gpu::count_state();
    }
    glBindTexture(GL_TEXTURE_2D, tex);
    c.tex[size_t(unit)] = tex;
    c.tex_known[size_t(unit)] = true;
    gpu::count_state();
}

void bind_framebuffer(GLenum target, GLuint fbo) {
    const bool read = target == GL_FRAMEBUFFER || target == GL_READ_FRAMEBUFFER;
    const bool draw = target == GL_FRAMEBUFFER || target == GL_DRAW_FRAMEBUFFER;
    if ((!read || c.read_fbo == fbo) && (!draw || c.draw_fbo == fbo)) return;
    // With read at 0 and draw at 5, binding 5 to GL_FRAMEBUFFER narrows to the read target.
    if (target == GL_FRAMEBUFFER && (c.read_fbo != fbo) != (c.draw_fbo != fbo)) {
        // Only one of the two differs: bind that one alone.
        target = c.read_fbo != fbo ? GL_READ_FRAMEBUFFER : GL_DRAW_FRAMEBUFFER;
    }
    glBindFramebuffer(target, fbo);
    // The two flags still describe the target the caller asked for. After a narrowed bind the
    // other entry already holds this name, so storing both stays correct.
    if (read) c.read_fbo = fbo;
    if (draw) c.draw_fbo = fbo;
    gpu::count_state();
}

void viewport(int x, int y, int w, int h) {
    if (c.vx == x && c.vy == y && c.vw == w && c.vh == h) return;
    c.vx = x, c.vy = y, c.vw = w, c.vh = h;
    glViewport(x, y, w, h);
    gpu::count_state();
}

void clear_color(float r, float g, float b, float a) {
    if (c.cc[0] == r && c.cc[1] == g && c.cc[2] == b && c.cc[3] == a) return;
    c.cc[0] = r, c.cc[1] = g, c.cc[2] = b, c.cc[3] = a;
    glClearColor(r, g, b, a);
    gpu::count_state();
}

void attrib4f(GLuint index, float x, float y, float z, float w) {
    const float v[4] = {x, y, z, w};
    attrib4fv(index, v);
}

void attrib4fv(GLuint index, const float* v) {
    // Indices from 16 up bypass the cache and go straight to GL.
    if (index < ATTRIBS) {
        auto& a = c.attr[index];
        // The comparison is by bytes, so 0.0 and -0.0 count as different and cost at most one
        // extra call.
        if (c.attr_known[index] && std::memcmp(a.data(), v, sizeof(float) * 4) == 0) return;
        std::memcpy(a.data(), v, sizeof(float) * 4);
        c.attr_known[index] = true;
    }
    glVertexAttrib4fv(index, v);
    gpu::count_state();
}

// Resets every entry to unknown, so the next call of each setter reaches GL again.
void forget() { c = Cache{}; }

// GL can hand a deleted name out again. Without this, binding the new texture would look like a
// repeat and be skipped.
void forget_texture(GLuint tex) {
    for (int u = 0; u < UNITS; ++u)
        if (c.tex[size_t(u)] == tex) c.tex_known[size_t(u)] = false;
}

void forget_vao(GLuint vao) {
    // The same reuse applies to vertex arrays; the all-ones value stands for unknown.
    if (c.vao == vao) c.vao = ~0u;
}

}  // namespace zb::gl
