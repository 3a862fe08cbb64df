#include "platform/render/renderer.h"

#include <EGL/egl.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/files.h"
#include "platform/render/gl.h"
#include "platform/render/gl_context.h"
#include "platform/render/gl_state.h"
#include "platform/render/gpu_stats.h"
#include "platform/render/texture_store.h"

namespace zb {

namespace {

constexpr GLuint A_POS = 0, A_NORMAL = 1, A_COLOR = 2, A_UV = 3, A_M0 = 4, A_ICOLOR = 8;
constexpr float SHADOW_FILTER_REACH = 2.0f;  // texels from a lookup to the farthest depth sample it reads
// The cached map of the fixed casters covers the view's shadow window grown by this fraction on
// every side, so it is drawn again only after the view has moved that far (or what it holds
// changed). Its size grows with it, so a texel covers as much ground as in the moving casters' map.
constexpr float FIXED_MARGIN = 0.25f;

// Moving meshes up to this many vertices may be placed on the CPU and sent in a frame's stream
// (a car body has about a thousand).
constexpr size_t STREAM_MAX_VERTICES = 4096;

constexpr GLenum FRAMEBUFFER_SRGB_EXT = 0x8DB9;
constexpr GLenum MAX_SAMPLES_EXT = 0x8D57;
using FramebufferTexture2DMultisampleFn = void (*)(GLenum, GLenum, GLenum, GLuint, GLint, GLsizei);
using RenderbufferStorageMultisampleFn = void (*)(GLenum, GLsizei, GLenum, GLsizei, GLsizei);

float srgb_to_linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
glm::vec4 decode(const glm::vec4& c) { return {srgb_to_linear(c.r), srgb_to_linear(c.g), srgb_to_linear(c.b), c.a}; }

bool is_lit(const Material& m) {
    switch (m.kind) {
        case Material::Kind::Voxel:
        case Material::Kind::Particle:
        case Material::Kind::Burnt: return true;
        case Material::Kind::Flat: return !m.unshaded;
        default: return false;
    }
}
// Colours are authored in sRGB; only the additive light material takes them as linear values.
bool reads_srgb(const Material& m) {
    if (m.kind == Material::Kind::Light) return m.srgb_vertex_colors;
    if (m.kind == Material::Kind::Voxel || m.kind == Material::Kind::Particle || m.kind == Material::Kind::Burnt)
        return true;
    return m.srgb_vertex_colors || m.kind == Material::Kind::Text || m.kind == Material::Kind::Flat;
}

// The material parameters the renderer reads, by handle.
struct Params {
    Material::ParamId billboard = Material::param_id("billboard");
    Material::ParamId no_depth_test = Material::param_id("no_depth_test");
    Material::ParamId xray_pos = Material::param_id("xray_pos");
    Material::ParamId xray_depth = Material::param_id("xray_depth");
    Material::ParamId xray_mode = Material::param_id("xray_mode");
    Material::ParamId xray_radius = Material::param_id("xray_radius");
    Material::ParamId cam_proj = Material::param_id("cam_proj");
};
const Params& params() {
    static const Params p;
    return p;
}

bool has_extension(const char* name) {
    GLint n = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &n);
    for (GLint i = 0; i < n; ++i) {
        const char* e = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
        if (e && std::strcmp(e, name) == 0) return true;
    }
    return false;
}

}  // namespace

FramePath choose_frame_path(const FrameCaps& c) {
    const bool ms = c.want_samples > 1;
    // The window itself, when it stores sRGB (so the scene blends in linear light there) and its
    // encoding can be switched off for the interface, which blends the bytes as they are.
    if (c.window_srgb && c.srgb_write_control && c.window_depth &&
        (ms ? c.window_samples >= c.want_samples : c.window_samples <= 1))
        return FramePath::Direct;
    if (!ms) return FramePath::Single;
    if (c.msrtt && c.msrtt_max_samples >= 2) return FramePath::TileTexture;
    return FramePath::Resolve;
}

const char* frame_path_name(FramePath p) {
    switch (p) {
        case FramePath::Direct: return "direct";
        case FramePath::TileTexture: return "tile-texture";
        case FramePath::Resolve: return "resolve";
        case FramePath::Single: return "single";
    }
    return "?";
}

// ---- GPU objects hung on the CPU meshes ----

struct GpuGraveyard {
    std::mutex m;
    std::vector<GLuint> buffers, vaos, textures, fbos, rbos;
    void flush() {
        std::lock_guard<std::mutex> lock(m);
        gpu::Driver d;  // the deletes are the driver's work
        if (!buffers.empty()) glDeleteBuffers(GLsizei(buffers.size()), buffers.data());
        if (!vaos.empty()) glDeleteVertexArrays(GLsizei(vaos.size()), vaos.data());
        if (!textures.empty()) glDeleteTextures(GLsizei(textures.size()), textures.data());
        if (!fbos.empty()) glDeleteFramebuffers(GLsizei(fbos.size()), fbos.data());
        if (!rbos.empty()) glDeleteRenderbuffers(GLsizei(rbos.size()), rbos.data());
        for (GLuint v : vaos) gl::forget_vao(v);
        for (GLuint t : textures) gl::forget_texture(t);
        if (!fbos.empty()) gl::forget();  // a bound framebuffer name may be reused
        buffers.clear();
        vaos.clear();
        textures.clear();
        fbos.clear();
        rbos.clear();
    }
};

static void bury(const std::weak_ptr<GpuGraveyard>& where, std::initializer_list<GLuint> buffers,
                 const std::vector<GLuint>& vaos) {
    auto g = where.lock();
    if (!g) return;  // the renderer and its context are gone: nothing left to release
    std::lock_guard<std::mutex> lock(g->m);
    for (GLuint b : buffers)
        if (b) g->buffers.push_back(b);
    for (GLuint v : vaos)
        if (v) g->vaos.push_back(v);
}

static void hold_buffers(int64_t b) { gpu::hold(gpu::Held::Buffers, b); }

// Several draws of one surface in one material merged into one instanced draw: the places of
// the copies streamed into a buffer of the surface's own (one per pass, sent again only when
// what they hold changed).
struct GpuBatch {
    GLuint buf = 0, vao = 0;
    size_t capacity = 0;
    uint64_t sig = 0;
    bool filled = false;
    int64_t bytes = 0;
    std::weak_ptr<GpuGraveyard> ctx;
    ~GpuBatch() {
        bury(ctx, {buf}, {vao});
        hold_buffers(-bytes);
    }
};
constexpr int BATCH_PASSES = 3;  // colour, moving shadows, fixed shadows

// Different small meshes in one draw: their vertices placed in the world on the CPU and sent
// together, positions alone (the moving shadow casters) or positions and colours (the glow and
// light layers of vehicles). The buffers keep the largest size they needed and take new storage
// at every send, so a draw still reading the last contents never waits.
struct GpuStream {
    GLuint vbo = 0, ibo = 0, vao = 0;
    size_t vcap = 0, icap = 0;  // bytes
    int64_t bytes = 0;
    int floats = 3;             // per vertex: 3 (position) or 7 (position and colour)
    std::vector<float> verts;
    std::vector<uint16_t> idx16;  // while the vertices fit 16-bit indices (the usual case)
    std::vector<uint32_t> idx32;
    void release() {  // on the render thread
        if (vao) {
            glDeleteVertexArrays(1, &vao);
            gl::forget_vao(vao);
        }
        if (vbo) glDeleteBuffers(1, &vbo);
        if (ibo) glDeleteBuffers(1, &ibo);
        vao = vbo = ibo = 0;
        vcap = icap = 0;
        gpu::hold(gpu::Held::Buffers, -bytes);
        bytes = 0;
    }
};

struct GpuMesh {
    struct Surf {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei count = 0;
        size_t nv = 0;  // vertices
        int64_t bytes = 0;
        glm::vec3 centre{0.0f}, half{0.0f};  // bounding box in the mesh's frame
        bool streamable = false;  // small, and every index points into its arrays
        mutable std::shared_ptr<GpuBatch> batch[BATCH_PASSES];
    };
    std::vector<Surf> surfs;
    uint32_t version = 0;
    const void* owner = nullptr;
    std::weak_ptr<GpuGraveyard> ctx;
    ~GpuMesh() {
        for (auto& s : surfs) {
            bury(ctx, {s.vbo, s.ibo}, {s.vao});
            hold_buffers(-s.bytes);
        }
    }
};

struct GpuInstances {
    GLuint buf = 0;
    std::vector<GLuint> vaos;  // one per surface of the mesh
    size_t capacity = 0, uploaded = ~size_t(0);
    int64_t bytes = 0;
    int seen_visible = -2;
    uint32_t version = ~0u;
    glm::mat4 model{1.0f};  // the node transform the uploaded instances were placed under
    const GpuMesh* mesh = nullptr;
    uint32_t mesh_version = 0;
    const void* owner = nullptr;
    std::weak_ptr<GpuGraveyard> ctx;
    void free_vaos() {  // on the render thread only
        if (!vaos.empty()) glDeleteVertexArrays(GLsizei(vaos.size()), vaos.data());
        for (GLuint v : vaos) gl::forget_vao(v);
        vaos.clear();
    }
    ~GpuInstances() {
        bury(ctx, {buf}, vaos);
        hold_buffers(-bytes);
    }
};

// ---- programs ----

struct Program {
    GLuint id = 0;
    GLint view_proj = -1, view = -1, albedo = -1, modulate = -1, srgb_in = -1, lit = -1, textured = -1, tex = -1;
    GLint to_sun = -1, sun = -1, ambient = -1, shadows = -1, shadow_map = -1, light_vp = -1, shadow_opacity = -1,
          shadow_bias = -1, normal_offset = -1, texel = -1, viewport = -1, time = -1;
    GLint xray_pos = -1, xray_depth = -1, xray_mode = -1, xray_radius = -1, cam_proj = -1;
    // The second shadow map, of the moving casters.
    GLint shadows_dyn = -1, shadow_dyn = -1, light_vp_dyn = -1, shadow_bias_dyn = -1, normal_offset_dyn = -1,
          texel_dyn = -1;
    // Values last written, by location, so a uniform is sent only when it changes.
    static constexpr int CACHED = 64;
    std::array<std::array<float, 16>, CACHED> last{};
    std::array<bool, CACHED> known{};
    bool same(GLint loc, const float* v, int n) {
        if (loc < 0) return true;
        if (loc >= CACHED) return false;
        auto& l = last[size_t(loc)];
        if (known[size_t(loc)] && std::memcmp(l.data(), v, sizeof(float) * size_t(n)) == 0) return true;
        std::memcpy(l.data(), v, sizeof(float) * size_t(n));
        known[size_t(loc)] = true;
        return false;
    }
    void set1i(GLint loc, int v) {
        const float f = float(v);
        if (same(loc, &f, 1)) return;
        glUniform1i(loc, v);
        gl::counted();
    }
    void set1f(GLint loc, float v) {
        if (same(loc, &v, 1)) return;
        glUniform1f(loc, v);
        gl::counted();
    }
    void set2f(GLint loc, float x, float y) {
        const float v[2] = {x, y};
        if (same(loc, v, 2)) return;
        glUniform2f(loc, x, y);
        gl::counted();
    }
    void set3fv(GLint loc, const glm::vec3& v) {
        if (same(loc, glm::value_ptr(v), 3)) return;
        glUniform3fv(loc, 1, glm::value_ptr(v));
        gl::counted();
    }
    void set4fv(GLint loc, const glm::vec4& v) {
        if (same(loc, glm::value_ptr(v), 4)) return;
        glUniform4fv(loc, 1, glm::value_ptr(v));
        gl::counted();
    }
    void setm4(GLint loc, const glm::mat4& m) {
        if (same(loc, glm::value_ptr(m), 16)) return;
        glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(m));
        gl::counted();
    }

    void locate() {
        auto u = [&](const char* n) { return glGetUniformLocation(id, n); };
        view_proj = u("u_view_proj");
        view = u("u_view");
        albedo = u("u_albedo");
        modulate = u("u_modulate");
        srgb_in = u("u_srgb_in");
        lit = u("u_lit");
        textured = u("u_textured");
        tex = u("u_tex");
        to_sun = u("u_to_sun");
        sun = u("u_sun");
        ambient = u("u_ambient");
        shadows = u("u_shadows");
        shadow_map = u("u_shadow_map");
        light_vp = u("u_light_vp");
        shadow_opacity = u("u_shadow_opacity");
        shadow_bias = u("u_shadow_bias");
        normal_offset = u("u_normal_offset");
        texel = u("u_texel");
        viewport = u("u_viewport");
        time = u("u_time");
        xray_pos = u("xray_pos");
        xray_depth = u("xray_depth");
        xray_mode = u("xray_mode");
        xray_radius = u("xray_radius");
        cam_proj = u("cam_proj");
        shadows_dyn = u("u_shadows_dyn");
        shadow_dyn = u("u_shadow_dyn");
        light_vp_dyn = u("u_light_vp_dyn");
        shadow_bias_dyn = u("u_shadow_bias_dyn");
        normal_offset_dyn = u("u_normal_offset_dyn");
        texel_dyn = u("u_texel_dyn");
    }
};

static GLuint compile(GLenum type, const std::string& src, std::string* err) {
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {0};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        *err = log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

static bool build_program(const std::string& body, const std::string& defines, Program* out, std::string* err) {
    const std::string head = "#version 300 es\n" + defines;
    GLuint vs = compile(GL_VERTEX_SHADER, head + "#define VERTEX\n" + body, err);
    if (!vs) return false;
    GLuint fs = compile(GL_FRAGMENT_SHADER, head + "#define FRAGMENT\n" + body, err);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {0};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        *err = log;
        glDeleteProgram(p);
        return false;
    }
    out->id = p;
    out->locate();
    return true;
}

// ---- the renderer's state ----

struct DrawItem {
    const Surface* surf;
    const GpuMesh::Surf* gpu;
    Material* mat;
    glm::mat4 model;
    glm::vec4 modulate;
    const Instances* inst;
    GpuInstances* ginst;
    size_t surf_index;
    GLsizei instances;
    float depth;
    int priority;
    int program;  // 0 voxel, 1 water
    int bucket;   // 0 opaque, 1 blended, 2 texts and anything drawn without depth test
    bool shadow;  // casts a shadow
    bool fixed;   // never moves: its shadow goes into the cached map
    bool bounded; // centre and half hold its world box (instanced meshes are never culled)
    bool stream;  // goes out in the colour pass's stream with the others of its material
    glm::vec3 centre, half;
    uint32_t order; // collection order, the tie-break of sorting
};

// Whether a world box can show in an (orthographic or perspective) clip space: its clip-space
// box overlaps the unit cube. Exact enough for culling; never drops something visible.
static bool in_view(const glm::mat4& vp, const glm::vec3& c, const glm::vec3& h) {
    const glm::vec4 cc = vp * glm::vec4(c, 1.0f);
    if (cc.w <= 0.0f) return true;  // not an affine view: keep it
    const glm::mat3 a(vp);
    const glm::vec3 ext(std::abs(a[0][0]) * h.x + std::abs(a[1][0]) * h.y + std::abs(a[2][0]) * h.z,
                        std::abs(a[0][1]) * h.x + std::abs(a[1][1]) * h.y + std::abs(a[2][1]) * h.z,
                        std::abs(a[0][2]) * h.x + std::abs(a[1][2]) * h.y + std::abs(a[2][2]) * h.z);
    const glm::vec3 p = glm::vec3(cc) / cc.w;
    const glm::vec3 q = ext / cc.w;
    return p.x - q.x <= 1.0f && p.x + q.x >= -1.0f && p.y - q.y <= 1.0f && p.y + q.y >= -1.0f &&
           p.z - q.z <= 1.0f && p.z + q.z >= -1.0f;
}

static bool depth_tested(const Material& m) {
    return m.depth_test && !(m.kind == Material::Kind::Text && m.get<int>(params().no_depth_test, 0) == 1);
}

static int bucket_of(const Material& m) {
    if (m.kind == Material::Kind::Text || !m.depth_test) return 2;
    if (m.transparent || m.additive) return 1;
    return 0;
}

// Additive draws that write no depth add up to the same picture in any order.
static bool commutes(const Material& m) { return m.additive && !m.depth_write; }

// The colour pass streams the moving glow and light layers (lamps, light bars, beams, lamp
// pools): unlit, untextured, and drawn in any order among themselves.
static bool colour_streamed(const Material& m, bool streamable, bool instanced, bool fixed) {
    if (instanced || fixed || !streamable || !m.use_vertex_color || m.texture) return false;
    return m.kind == Material::Kind::Glow || (m.kind == Material::Kind::Light && commutes(m));
}

// Opaque surfaces by program and material, the streamed ones of a material together, copies of
// one surface next to each other, then in the order they were met.
static bool grouped_before(const DrawItem& a, const DrawItem& b) {
    if (a.program != b.program) return a.program < b.program;
    if (a.mat != b.mat) return a.mat < b.mat;
    if (a.stream != b.stream) return a.stream;
    if (a.gpu != b.gpu) return a.gpu < b.gpu;
    return a.order < b.order;
}

// One depth map of the sun and the light-space window it covers.
struct ShadowMap {
    GLuint fbo = 0, tex = 0;
    int size = 0;
    int64_t bytes = 0;
    glm::mat4 vp{1.0f};
    float texel_world = 0, depth_range = 1;
    void release() {
        if (tex) {
            glDeleteTextures(1, &tex);
            gl::forget_texture(tex);
        }
        if (fbo) glDeleteFramebuffers(1, &fbo);
        gl::forget();
        tex = fbo = 0;
        gpu::hold(gpu::Held::Targets, -bytes);
        bytes = 0;
        size = 0;
    }
    bool ensure(int want) {
        if (tex && size == want) return true;
        if (!tex) glGenTextures(1, &tex);
        if (!fbo) glGenFramebuffers(1, &fbo);
        gl::bind_texture(0, tex);
        // 16 bits hold the sun's depth range (about 230 units) in steps near 1/300 of a unit,
        // a tenth of the shadow bias: as exact as 24 bits for these shadows, in half the memory.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, want, want, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        gl::bind_framebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, tex, 0);
        GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        gl::counted(8);
        const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        const int64_t b = ok ? int64_t(want) * want * 2 : 0;
        gpu::hold(gpu::Held::Targets, b - bytes);
        bytes = b;
        size = ok ? want : 0;
        return ok;
    }
};

// A light-space window: centre (light view x, y) and half side, both in world units.
struct LightWindow {
    glm::vec2 centre{0.0f};
    float radius = 0;
};

static void issue(const DrawItem& it) {
    if (it.inst) {
        gl::bind_vao(it.ginst->vaos[it.surf_index]);
        {
            gpu::Driver d;
            glDrawElementsInstanced(GL_TRIANGLES, it.gpu->count, GL_UNSIGNED_INT, nullptr, it.instances);
        }
    } else {
        gl::bind_vao(it.gpu->vao);
        // The node's transform and a white instance colour as constant attributes.
        for (GLuint k = 0; k < 4; ++k) gl::attrib4fv(A_M0 + k, glm::value_ptr(it.model[int(k)]));
        gl::attrib4f(A_ICOLOR, 1, 1, 1, 1);
        gpu::Driver d;
        glDrawElements(GL_TRIANGLES, it.gpu->count, GL_UNSIGNED_INT, nullptr);
    }
    gpu::count_draw();
}

struct Renderer::Impl {
    Program voxel, water, shadow, copy;
    GLuint copy_vao = 0;  // the screen copy draws one triangle from gl_VertexID alone
    std::shared_ptr<GpuGraveyard> alive;
    const void* owner = nullptr;
    // The sun's two maps: the fixed casters (the city), drawn again only when its window moves
    // or what it holds changes, and the moving ones (vehicles, figures), drawn every frame.
    ShadowMap fixed_map, moving_map;
    bool fixed_valid = false;
    uint64_t fixed_sig = 0;
    LightWindow fixed_window;
    glm::vec3 fixed_light{0.0f};
    float fixed_depth = 0;
    int fixed_redraws = 0;
    int max_samples = 4;
    FrameCaps caps;
    FramebufferTexture2DMultisampleFn fb_tex_ms = nullptr;
    RenderbufferStorageMultisampleFn rb_ms = nullptr;
    TextureStore textures;
    std::vector<DrawItem> items;
    std::vector<const DrawItem*> pass_list;  // the items one pass draws, in order
    std::vector<float> scratch;
    int64_t instances_uploaded = 0;  // instance entries sent to the GPU this frame
    GpuStream shadow_stream, colour_stream;

    Impl() { colour_stream.floats = 7; }
    ~Impl() {
        fixed_map.release();
        moving_map.release();
        shadow_stream.release();
        colour_stream.release();
        for (Program* p : {&voxel, &water, &shadow, &copy})
            if (p->id) glDeleteProgram(p->id);
        if (copy_vao) glDeleteVertexArrays(1, &copy_vao);
        gl::forget();
    }

    // Small meshes built again with the same contents (the figures of officers, made anew for
    // each) share one upload: fewer bytes, and their copies merge into one instanced draw.
    static constexpr size_t SHARE_MAX_VERTICES = 4096;
    struct Shared {
        std::weak_ptr<GpuMesh> gpu;
        std::weak_ptr<const Mesh> like;  // a mesh it was made from, to compare contents with
    };
    std::unordered_map<uint64_t, Shared> shared_uploads;

    static bool same_contents(const Mesh& a, const Mesh& b) {
        if (a.surfaces.size() != b.surfaces.size()) return false;
        for (size_t i = 0; i < a.surfaces.size(); ++i) {
            const Surface &x = a.surfaces[i], &y = b.surfaces[i];
            if (x.material != y.material || x.v != y.v || x.n != y.n || x.c != y.c || x.idx != y.idx || x.uv != y.uv)
                return false;
        }
        return true;
    }
    static uint64_t contents_hash(const Mesh& m) {
        uint64_t h = 1469598103934665603ull;
        // Eight bytes a step: a car's arrays (some 50 KB) hash in a few microseconds.
        auto mix = [&](const void* p, size_t bytes) {
            const unsigned char* c = static_cast<const unsigned char*>(p);
            size_t k = 0;
            for (; k + 8 <= bytes; k += 8) {
                uint64_t w;
                std::memcpy(&w, c + k, 8);
                h = (h ^ w) * 1099511628211ull;
                h ^= h >> 29;
            }
            for (; k < bytes; ++k) h = (h ^ c[k]) * 1099511628211ull;
        };
        for (const Surface& s : m.surfaces) {
            const uintptr_t mat = reinterpret_cast<uintptr_t>(s.material.get());
            mix(&mat, sizeof mat);
            mix(s.v.data(), s.v.size() * sizeof(glm::vec3));
            mix(s.c.data(), s.c.size() * sizeof(glm::vec4));
            mix(s.idx.data(), s.idx.size() * sizeof(uint32_t));
        }
        return h;
    }

    GpuMesh* upload(Mesh& mesh, const MeshPtr& owner_ptr = nullptr) {
        GpuMesh* g = mesh.gpu.get();
        if (g && g->owner == owner && !g->ctx.expired() && mesh.gpu_version == mesh.version &&
            g->surfs.size() == mesh.surfaces.size())
            return g;
        size_t verts = 0;
        for (const Surface& s : mesh.surfaces) verts += s.v.size();
        uint64_t key = 0;
        if (owner_ptr && verts <= SHARE_MAX_VERTICES) {
            key = contents_hash(mesh);
            auto it = shared_uploads.find(key);
            if (it != shared_uploads.end()) {
                auto gpu = it->second.gpu.lock();
                auto like = it->second.like.lock();
                if (gpu && like && like.get() != &mesh && same_contents(*like, mesh)) {
                    mesh.gpu = gpu;
                    mesh.gpu_version = mesh.version;
                    return gpu.get();
                }
            }
        }
        auto fresh = std::make_shared<GpuMesh>();
        fresh->ctx = alive;
        fresh->owner = owner;
        fresh->version = mesh.version;
        for (const Surface& s : mesh.surfaces) {
            GpuMesh::Surf gs;
            const size_t nv = s.v.size();
            gs.nv = nv;
            // The four arrays go into one buffer back to back, straight from the mesh: nothing
            // is repacked on the CPU. A missing or short array is sent with its defaults.
            const size_t sizes[4] = {nv * 12, nv * 12, nv * 16, nv * 8};
            const size_t total = sizes[0] + sizes[1] + sizes[2] + sizes[3];
            {
                gpu::Driver d;  // the calls that make and fill the buffers are the driver's work
                glGenVertexArrays(1, &gs.vao);
                glGenBuffers(1, &gs.vbo);
                glGenBuffers(1, &gs.ibo);
                gl::bind_vao(gs.vao);
                glBindBuffer(GL_ARRAY_BUFFER, gs.vbo);
                glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(total), nullptr, GL_STATIC_DRAW);
                if (nv) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(sizes[0]), s.v.data());
            }
            auto section = [&](size_t offset, size_t bytes, const void* data, bool whole, auto fill) {
                if (!bytes) return;
                if (!whole) {
                    scratch.clear();
                    fill();
                    data = scratch.data();
                }
                gpu::Driver d;
                glBufferSubData(GL_ARRAY_BUFFER, GLintptr(offset), GLsizeiptr(bytes), data);
            };
            section(sizes[0], sizes[1], s.n.data(), s.n.size() == nv, [&] {
                for (size_t k = 0; k < nv; ++k) {
                    const glm::vec3 n = k < s.n.size() ? s.n[k] : glm::vec3(0, 1, 0);
                    scratch.insert(scratch.end(), {n.x, n.y, n.z});
                }
            });
            section(sizes[0] + sizes[1], sizes[2], s.c.data(), s.c.size() == nv, [&] {
                for (size_t k = 0; k < nv; ++k) {
                    const glm::vec4 c = k < s.c.size() ? s.c[k] : glm::vec4(1);
                    scratch.insert(scratch.end(), {c.r, c.g, c.b, c.a});
                }
            });
            section(sizes[0] + sizes[1] + sizes[2], sizes[3], s.uv.data(), s.uv.size() == nv, [&] {
                for (size_t k = 0; k < nv; ++k) {
                    const glm::vec2 uv = k < s.uv.size() ? s.uv[k] : glm::vec2(0);
                    scratch.insert(scratch.end(), {uv.x, uv.y});
                }
            });
            {
                gpu::Driver d;
                bind_vertex_layout(gs);
            }
            // Indices that point past the vertex arrays would read outside the buffer: such
            // triangles are dropped (the mesh's own array goes as it is when all are good).
            const uint32_t* idx_data = s.idx.data();
            size_t idx_count = s.idx.size() - s.idx.size() % 3;
            const bool good = s.idx.empty() || *std::max_element(s.idx.begin(), s.idx.end()) < nv;
            std::vector<uint32_t> idx;
            if (s.idx.empty()) {
                // A plain triangle list.
                idx.resize(nv - nv % 3);
                for (size_t k = 0; k < idx.size(); ++k) idx[k] = uint32_t(k);
            } else if (!good) {
                idx.reserve(s.idx.size());
                for (size_t t = 0; t + 2 < s.idx.size(); t += 3)
                    if (s.idx[t] < nv && s.idx[t + 1] < nv && s.idx[t + 2] < nv)
                        idx.insert(idx.end(), {s.idx[t], s.idx[t + 1], s.idx[t + 2]});
            }
            if (s.idx.empty() || !good) {
                idx_data = idx.data();
                idx_count = idx.size();
            }
            {
                gpu::Driver d;
                glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gs.ibo);
                glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx_count * sizeof(uint32_t)), idx_data, GL_STATIC_DRAW);
                gl::bind_vao(0);
            }
            gl::counted(12);
            gs.count = GLsizei(idx_count);
            gs.streamable = good && nv <= STREAM_MAX_VERTICES;
            gs.bytes = int64_t(total + idx_count * sizeof(uint32_t));
            hold_buffers(gs.bytes);
            gpu::count_upload(gs.bytes);
            if (nv) {
                glm::vec3 lo = s.v[0], hi = s.v[0];
                for (const auto& p : s.v) {
                    lo = glm::min(lo, p);
                    hi = glm::max(hi, p);
                }
                gs.centre = (lo + hi) * 0.5f;
                gs.half = (hi - lo) * 0.5f;
            }
            fresh->surfs.push_back(gs);
        }
        mesh.gpu = fresh;
        mesh.gpu_version = mesh.version;
        if (key) {
            // Entries of uploads that are gone make way now and then.
            if (shared_uploads.size() > 256)
                for (auto it = shared_uploads.begin(); it != shared_uploads.end();)
                    it = it->second.gpu.expired() ? shared_uploads.erase(it) : std::next(it);
            shared_uploads[key] = Shared{fresh, owner_ptr};
        }
        return fresh.get();
    }

    // The surface's buffer holds positions, normals, colours and uvs one after the other.
    static void bind_vertex_layout(const GpuMesh::Surf& gs) {
        const size_t nv = gs.nv;
        glEnableVertexAttribArray(A_POS);
        glVertexAttribPointer(A_POS, 3, GL_FLOAT, GL_FALSE, 0, (void*)0);
        glEnableVertexAttribArray(A_NORMAL);
        glVertexAttribPointer(A_NORMAL, 3, GL_FLOAT, GL_FALSE, 0, (void*)(nv * 12));
        glEnableVertexAttribArray(A_COLOR);
        glVertexAttribPointer(A_COLOR, 4, GL_FLOAT, GL_FALSE, 0, (void*)(nv * 24));
        glEnableVertexAttribArray(A_UV);
        glVertexAttribPointer(A_UV, 2, GL_FLOAT, GL_FALSE, 0, (void*)(nv * 40));
    }

    // Instance transforms are relative to their node, like the node's own mesh: they are uploaded
    // placed under the node's transform, and again when that transform changes.
    GpuInstances* upload(Instances& in, GpuMesh* gm, const Mesh& mesh, const glm::mat4& model) {
        GpuInstances* g = in.gpu.get();
        if (!g || g->owner != owner || g->ctx.expired()) {
            in.gpu = std::make_shared<GpuInstances>();
            g = in.gpu.get();
            g->ctx = alive;
            g->owner = owner;
            gpu::Driver d;
            glGenBuffers(1, &g->buf);
        }
        const bool moved = g->model != model;
        if (g->version != in.version || g->uploaded != in.size() || moved) {
            const size_t total = in.size();
            // A moved node re-places every instance, so it is a full upload.
            const bool partial = !moved && !in.all_dirty && g->uploaded == total && in.dirty_hi > in.dirty_lo &&
                                 in.dirty_hi <= total;
            const bool data_changed = moved || in.all_dirty || g->uploaded != total || in.dirty_hi > in.dirty_lo;
            // A change of the visible count alone needs no upload: every entry is on the GPU.
            const bool unexplained = !data_changed && g->version != in.version && g->seen_visible == in.visible;
            size_t lo = 0, hi = total;
            if (partial) lo = in.dirty_lo, hi = in.dirty_hi;
            if (data_changed || unexplained) {
                scratch.resize(std::max<size_t>(hi - lo, 1) * 20);
                const bool placed = model != glm::mat4(1.0f);
                for (size_t i = lo; i < hi; ++i) {
                    float* d = &scratch[(i - lo) * 20];
                    const glm::mat4 xf = placed ? model * in.xf[i] : in.xf[i];
                    std::memcpy(d, glm::value_ptr(xf), 16 * sizeof(float));
                    const glm::vec4 c = i < in.color.size() ? in.color[i] : glm::vec4(1);
                    std::memcpy(d + 16, glm::value_ptr(c), 4 * sizeof(float));
                }
                gpu::Driver d;
                glBindBuffer(GL_ARRAY_BUFFER, g->buf);
                if (total > g->capacity) {
                    g->capacity = total;
                    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(g->capacity * 20 * sizeof(float)), nullptr, GL_DYNAMIC_DRAW);
                    hold_buffers(int64_t(g->capacity * 20 * sizeof(float)) - g->bytes);
                    g->bytes = int64_t(g->capacity * 20 * sizeof(float));
                }
                if (hi > lo) {
                    gpu::Driver d;
                    glBufferSubData(GL_ARRAY_BUFFER, GLintptr(lo * 20 * sizeof(float)),
                                    GLsizeiptr((hi - lo) * 20 * sizeof(float)), scratch.data());
                    gpu::count_upload(int64_t((hi - lo) * 20 * sizeof(float)));
                }
                g->uploaded = total;
                instances_uploaded += int64_t(hi - lo);
            }
            in.all_dirty = false;
            in.dirty_lo = in.dirty_hi = 0;
            g->version = in.version;
            g->model = model;
            g->seen_visible = in.visible;
        }
        if (g->mesh != gm || g->mesh_version != mesh.version || g->vaos.size() != gm->surfs.size()) {
            gpu::Driver driver;
            g->free_vaos();
            g->vaos.resize(gm->surfs.size());
            glGenVertexArrays(GLsizei(g->vaos.size()), g->vaos.data());
            for (size_t s = 0; s < gm->surfs.size(); ++s) {
                gl::bind_vao(g->vaos[s]);
                glBindBuffer(GL_ARRAY_BUFFER, gm->surfs[s].vbo);
                bind_vertex_layout(gm->surfs[s]);
                glBindBuffer(GL_ARRAY_BUFFER, g->buf);
                const GLsizei stride = 20 * sizeof(float);
                for (GLuint k = 0; k < 4; ++k) {
                    glEnableVertexAttribArray(A_M0 + k);
                    glVertexAttribPointer(A_M0 + k, 4, GL_FLOAT, GL_FALSE, stride, (void*)(k * 4 * sizeof(float)));
                    glVertexAttribDivisor(A_M0 + k, 1);
                }
                glEnableVertexAttribArray(A_ICOLOR);
                glVertexAttribPointer(A_ICOLOR, 4, GL_FLOAT, GL_FALSE, stride, (void*)(16 * sizeof(float)));
                glVertexAttribDivisor(A_ICOLOR, 1);
                glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gm->surfs[s].ibo);
                gl::bind_vao(0);
            }
            g->mesh = gm;
            g->mesh_version = mesh.version;
        }
        return g;
    }

    void collect(Node& node, const glm::mat4& parent, const Camera& cam, const glm::mat4& view, bool fixed_above) {
        if (!node.visible) return;
        const glm::mat4 m = parent * node.local_matrix();
        const bool fixed = fixed_above || node.fixed;
        // Billboards keep their position and scale and take the camera's orientation.
        auto facing = [&]() {
            const glm::mat3 cam_rot = glm::transpose(glm::mat3(view));
            const glm::vec3 s(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2])));
            glm::mat4 b = glm::mat4(cam_rot);
            b[0] *= s.x;
            b[1] *= s.y;
            b[2] *= s.z;
            b[3] = m[3];
            return b;
        };
        const glm::mat4 model = node.billboard ? facing() : m;
        const float depth = cam.depth_of(glm::vec3(model[3]));
        auto add = [&](const MeshPtr& mesh_ptr, Instances* inst) {
            Mesh& mesh = *mesh_ptr;
            if (mesh.surfaces.empty()) return;
            GpuMesh* gm = upload(mesh, mesh_ptr);
            GpuInstances* gi = nullptr;
            GLsizei count = 1;
            if (inst) {
                count = GLsizei(inst->shown());
                if (count <= 0) return;
                gi = upload(*inst, gm, mesh, m);
            }
            for (size_t s = 0; s < mesh.surfaces.size(); ++s) {
                Surface& surf = mesh.surfaces[s];
                Material* mat = node.material_override ? node.material_override.get() : surf.material.get();
                if (!mat || gm->surfs[s].count == 0) continue;
                // Text materials may ask for facing the camera themselves.
                const bool turn = !node.billboard && mat->kind == Material::Kind::Text &&
                                  mat->get<int>(params().billboard, 0) == 1;
                const glm::mat4 mm = turn ? facing() : model;
                const GpuMesh::Surf& g = gm->surfs[s];
                const glm::mat3 r(mm);
                const glm::vec3 wc = glm::vec3(mm * glm::vec4(g.centre, 1.0f));
                const glm::vec3 wh(std::abs(r[0][0]) * g.half.x + std::abs(r[1][0]) * g.half.y + std::abs(r[2][0]) * g.half.z,
                                   std::abs(r[0][1]) * g.half.x + std::abs(r[1][1]) * g.half.y + std::abs(r[2][1]) * g.half.z,
                                   std::abs(r[0][2]) * g.half.x + std::abs(r[1][2]) * g.half.y + std::abs(r[2][2]) * g.half.z);
                DrawItem it{&surf, &g, mat, mm, node.modulate, inst, gi, s, count, depth, node.render_priority,
                            mat->kind == Material::Kind::Water ? 1 : 0, bucket_of(*mat), node.cast_shadow, fixed,
                            inst == nullptr, colour_streamed(*mat, g.streamable, inst != nullptr, fixed), wc, wh,
                            uint32_t(items.size())};
                items.push_back(it);
            }
        };
        if (node.mesh) add(node.mesh, nullptr);
        if (node.instances && node.instances->mesh) add(node.instances->mesh, node.instances.get());
        for (const auto& c : node.children()) collect(*c, m, cam, view, fixed);
    }

    static bool mergeable(const DrawItem& a, const DrawItem& b) {
        return a.gpu == b.gpu && a.mat == b.mat && a.program == b.program && a.bucket == 0 && b.bucket == 0 &&
               a.modulate == b.modulate && a.mat->use_vertex_color;
    }

    // In the colour pass, the items streamed with their material; in the moving casters' pass,
    // every small caster that is not instanced (positions are all a depth map needs).
    static bool streamed(const DrawItem& it, int pass) {
        if (pass == 0) return it.stream;
        return pass == 1 && !it.inst && it.gpu->streamable;
    }

    // Draws the list in order, each item after before(item, triangles); runs of copies of one
    // surface in one material (a prop type over several chunks, police cars of one model) go out
    // as one instanced draw, and runs of streamed items as one draw of the stream. Returns the
    // draw calls made.
    template <class Before>
    int draw_list(const std::vector<const DrawItem*>& list, int pass, Before&& before) {
        int draws = 0;
        for (size_t i = 0; i < list.size();) {
            const DrawItem& a = *list[i];
            size_t j = i + 1;
            const bool stream = streamed(a, pass);
            if (stream) {
                while (j < list.size() && streamed(*list[j], pass) &&
                       (pass != 0 || (list[j]->program == a.program && list[j]->mat == a.mat &&
                                      list[j]->modulate == a.modulate)))
                    ++j;
            } else {
                while (j < list.size() && mergeable(a, *list[j])) ++j;
            }
            int64_t tris = 0;
            for (size_t k = i; k < j; ++k) tris += int64_t(list[k]->gpu->count / 3) * int64_t(list[k]->instances);
            before(a, tris);
            if (stream) issue_stream(list, i, j, pass == 0 ? colour_stream : shadow_stream);
            else if (j - i == 1) issue_one(a);
            else issue_batch(list, i, j, pass);
            ++draws;
            i = j;
        }
        return draws;
    }

    // The items' vertices placed in the world (and their colours) into the stream, then one draw.
    void issue_stream(const std::vector<const DrawItem*>& list, size_t i0, size_t i1, GpuStream& st) {
        const size_t F = size_t(st.floats);
        size_t total = 0, count = 0;
        for (size_t k = i0; k < i1; ++k) {
            total += list[k]->surf->v.size();
            count += size_t(list[k]->gpu->count);
        }
        const bool small = total <= 65536;
        st.verts.resize(total * F);
        if (small) st.idx16.resize(count);
        else st.idx32.resize(count);
        float* d = st.verts.data();
        uint16_t* i16 = st.idx16.data();
        uint32_t* i32 = st.idx32.data();
        uint32_t base = 0;
        for (size_t k = i0; k < i1; ++k) {
            const DrawItem& it = *list[k];
            const Surface& s = *it.surf;
            const glm::mat4& m = it.model;
            const float m00 = m[0][0], m01 = m[0][1], m02 = m[0][2], m10 = m[1][0], m11 = m[1][1], m12 = m[1][2],
                        m20 = m[2][0], m21 = m[2][1], m22 = m[2][2], m30 = m[3][0], m31 = m[3][1], m32 = m[3][2];
            const size_t nv = s.v.size();
            const glm::vec3* p = s.v.data();
            if (F == 3) {
                for (size_t v = 0; v < nv; ++v, d += 3) {
                    d[0] = m00 * p[v].x + m10 * p[v].y + m20 * p[v].z + m30;
                    d[1] = m01 * p[v].x + m11 * p[v].y + m21 * p[v].z + m31;
                    d[2] = m02 * p[v].x + m12 * p[v].y + m22 * p[v].z + m32;
                }
            } else {
                for (size_t v = 0; v < nv; ++v, d += 7) {
                    d[0] = m00 * p[v].x + m10 * p[v].y + m20 * p[v].z + m30;
                    d[1] = m01 * p[v].x + m11 * p[v].y + m21 * p[v].z + m31;
                    d[2] = m02 * p[v].x + m12 * p[v].y + m22 * p[v].z + m32;
                    const glm::vec4 c = v < s.c.size() ? s.c[v] : glm::vec4(1.0f);
                    d[3] = c.r;
                    d[4] = c.g;
                    d[5] = c.b;
                    d[6] = c.a;
                }
            }
            // A surface without indices is a plain triangle list.
            const size_t n = size_t(it.gpu->count);
            const uint32_t* idx = s.idx.data();
            if (small && !s.idx.empty())
                for (size_t q = 0; q < n; ++q) *i16++ = uint16_t(base + idx[q]);
            else if (small)
                for (size_t q = 0; q < n; ++q) *i16++ = uint16_t(base + q);
            else
                for (size_t q = 0; q < n; ++q) *i32++ = base + (s.idx.empty() ? uint32_t(q) : idx[q]);
            base += uint32_t(nv);
        }
        const GLsizei stride = GLsizei(F * sizeof(float));
        if (!st.vao) {
            glGenVertexArrays(1, &st.vao);
            glGenBuffers(1, &st.vbo);
            glGenBuffers(1, &st.ibo);
            gl::bind_vao(st.vao);
            glBindBuffer(GL_ARRAY_BUFFER, st.vbo);
            glEnableVertexAttribArray(A_POS);
            glVertexAttribPointer(A_POS, 3, GL_FLOAT, GL_FALSE, stride, (void*)0);
            if (F == 7) {
                glEnableVertexAttribArray(A_COLOR);
                glVertexAttribPointer(A_COLOR, 4, GL_FLOAT, GL_FALSE, stride, (void*)(3 * sizeof(float)));
            }
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, st.ibo);
            gl::counted(8);
        }
        gl::bind_vao(st.vao);
        const size_t vb = st.verts.size() * sizeof(float), ib = small ? count * 2 : count * 4;
        const void* idx_data = small ? static_cast<const void*>(st.idx16.data()) : st.idx32.data();
        {
            gpu::Driver d;
            // New storage at every send: the draw before may still read the old.
            if (vb > st.vcap) st.vcap = (vb + vb / 2 + 4095) / 4096 * 4096;
            if (ib > st.icap) st.icap = (ib + ib / 2 + 4095) / 4096 * 4096;
            glBindBuffer(GL_ARRAY_BUFFER, st.vbo);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(st.vcap), nullptr, GL_STREAM_DRAW);
            glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vb), st.verts.data());
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(st.icap), nullptr, GL_STREAM_DRAW);
            glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(ib), idx_data);
        }
        gl::counted(3);
        gpu::count_upload(int64_t(vb + ib));
        const int64_t held = int64_t(st.vcap + st.icap);
        gpu::hold(gpu::Held::Buffers, held - st.bytes);
        st.bytes = held;
        // The vertices are in the world already: an identity transform and a white instance colour.
        static const glm::mat4 identity(1.0f);
        for (GLuint k = 0; k < 4; ++k) gl::attrib4fv(A_M0 + k, glm::value_ptr(identity[int(k)]));
        gl::attrib4f(A_ICOLOR, 1, 1, 1, 1);
        if (F == 3) gl::attrib4f(A_COLOR, 1, 1, 1, 1);
        {
            gpu::Driver d;
            glDrawElements(GL_TRIANGLES, GLsizei(count), small ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT, nullptr);
        }
        gpu::count_draw();
    }

    static void issue_one(const DrawItem& it) {
        if (it.mat->use_vertex_color) {
            issue(it);
            return;
        }
        // The albedo alone: white vertices through the constant colour attribute.
        gl::attrib4f(A_COLOR, 1, 1, 1, 1);
        gl::bind_vao(it.inst ? it.ginst->vaos[it.surf_index] : it.gpu->vao);
        glDisableVertexAttribArray(A_COLOR);
        issue(it);
        glEnableVertexAttribArray(A_COLOR);
        gl::counted(2);
    }

    void issue_batch(const std::vector<const DrawItem*>& list, size_t i0, size_t i1, int pass) {
        const DrawItem& first = *list[i0];
        std::shared_ptr<GpuBatch>& slot = first.gpu->batch[pass];
        if (!slot) {
            slot = std::make_shared<GpuBatch>();
            slot->ctx = alive;
        }
        GpuBatch& b = *slot;
        size_t n = 0;
        for (size_t k = i0; k < i1; ++k) n += list[k]->inst ? size_t(list[k]->instances) : 1;
        scratch.resize(n * 20);
        float* d = scratch.data();
        for (size_t k = i0; k < i1; ++k) {
            const DrawItem& it = *list[k];
            if (it.inst) {
                for (size_t q = 0; q < size_t(it.instances); ++q, d += 20) {
                    const glm::mat4 m = it.model * it.inst->xf[q];
                    std::memcpy(d, glm::value_ptr(m), 16 * sizeof(float));
                    const glm::vec4 c = q < it.inst->color.size() ? it.inst->color[q] : glm::vec4(1);
                    std::memcpy(d + 16, glm::value_ptr(c), 4 * sizeof(float));
                }
            } else {
                std::memcpy(d, glm::value_ptr(it.model), 16 * sizeof(float));
                d[16] = d[17] = d[18] = d[19] = 1.0f;
                d += 20;
            }
        }
        // Sent only when the copies moved or changed.
        uint64_t sig = 1469598103934665603ull ^ n;
        const size_t words = n * 10;
        const uint64_t* w = reinterpret_cast<const uint64_t*>(scratch.data());
        for (size_t k = 0; k < words; ++k) sig = (sig ^ w[k]) * 1099511628211ull;
        if (!b.buf) glGenBuffers(1, &b.buf);
        if (!b.vao) {
            glGenVertexArrays(1, &b.vao);
            gl::bind_vao(b.vao);
            glBindBuffer(GL_ARRAY_BUFFER, first.gpu->vbo);
            bind_vertex_layout(*first.gpu);
            glBindBuffer(GL_ARRAY_BUFFER, b.buf);
            const GLsizei stride = 20 * sizeof(float);
            for (GLuint k = 0; k < 4; ++k) {
                glEnableVertexAttribArray(A_M0 + k);
                glVertexAttribPointer(A_M0 + k, 4, GL_FLOAT, GL_FALSE, stride, (void*)(k * 4 * sizeof(float)));
                glVertexAttribDivisor(A_M0 + k, 1);
            }
            glEnableVertexAttribArray(A_ICOLOR);
            glVertexAttribPointer(A_ICOLOR, 4, GL_FLOAT, GL_FALSE, stride, (void*)(16 * sizeof(float)));
            glVertexAttribDivisor(A_ICOLOR, 1);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, first.gpu->ibo);
            gl::counted(16);
        }
        if (!b.filled || b.sig != sig) {
            gpu::Driver dr;
            glBindBuffer(GL_ARRAY_BUFFER, b.buf);
            const int64_t bytes = int64_t(n * 20 * sizeof(float));
            if (n > b.capacity) {
                b.capacity = n + n / 2;
                glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(b.capacity * 20 * sizeof(float)), nullptr, GL_DYNAMIC_DRAW);
                hold_buffers(int64_t(b.capacity * 20 * sizeof(float)) - b.bytes);
                b.bytes = int64_t(b.capacity * 20 * sizeof(float));
            }
            glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), scratch.data());
            gl::counted();
            gpu::count_upload(bytes);
            b.sig = sig;
            b.filled = true;
        }
        gl::bind_vao(b.vao);
        {
            gpu::Driver dr;
            glDrawElementsInstanced(GL_TRIANGLES, first.gpu->count, GL_UNSIGNED_INT, nullptr, GLsizei(n));
        }
        gpu::count_draw();
    }

    // What the fixed casters are now: their surfaces, instance contents and places. A change
    // (a chunk streamed in or out, a prop broken, anything moved) draws the cached map again.
    uint64_t fixed_signature() const {
        uint64_t h = 1469598103934665603ull;
        auto mix = [&](uint64_t v) {
            h ^= v;
            h *= 1099511628211ull;
        };
        for (const DrawItem& it : items) {
            if (!it.shadow || !it.fixed || it.bucket != 0 || it.program != 0) continue;
            mix(uint64_t(reinterpret_cast<uintptr_t>(it.gpu)));
            if (it.inst) {
                mix(it.inst->version);
                mix(uint64_t(it.instances));
            }
            uint32_t bits[3];
            std::memcpy(bits, &it.model[3][0], sizeof bits);
            mix(bits[0] | (uint64_t(bits[1]) << 32));
            mix(bits[2]);
        }
        return h;
    }
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()), alive_(std::make_shared<GpuGraveyard>()) {
    impl_->alive = alive_;
    impl_->owner = this;
}

Renderer::~Renderer() {
    screen_.reset();
    impl_.reset();
    alive_->flush();
    alive_.reset();  // meshes that outlive us no longer touch GL
}

bool Renderer::init() {
    if (ready_) return true;
    auto voxel = files::read_packed("shaders/voxel.glsl");
    auto water = files::read_packed("shaders/water.glsl");
    if (!voxel || !water) {
        error_ = "shader files missing under " + files::join(files::asset_dir(), "shaders");
        return false;
    }
    gpu::Driver d;
    std::string err;
    if (!build_program(*voxel, "", &impl_->voxel, &err)) {
        error_ = "voxel.glsl: " + err;
        return false;
    }
    if (!build_program(*voxel, "#define SHADOW_PASS\n", &impl_->shadow, &err)) {
        error_ = "voxel.glsl (shadow pass): " + err;
        return false;
    }
    if (!build_program(*voxel, "#define COPY_PASS\n", &impl_->copy, &err)) {
        error_ = "voxel.glsl (screen copy): " + err;
        return false;
    }
    glGenVertexArrays(1, &impl_->copy_vao);
    if (!build_program(*water, "", &impl_->water, &err)) {
        error_ = "water.glsl: " + err;
        return false;
    }
    // Samplers never change units: the picture's texture on 0, the two sun maps on 1 and 2.
    for (Program* p : {&impl_->voxel, &impl_->water, &impl_->copy}) {
        gl::use_program(p->id);
        p->set1i(p->tex, 0);
        p->set1i(p->shadow_map, 1);
        p->set1i(p->shadow_dyn, 2);
    }
    GLint samples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &samples);
    impl_->max_samples = std::max(0, int(samples));

    // What the driver offers for the frame (choose_frame_path).
    FrameCaps& c = impl_->caps;
    c.msrtt = has_extension("GL_EXT_multisampled_render_to_texture");
    if (c.msrtt) {
        impl_->fb_tex_ms = reinterpret_cast<FramebufferTexture2DMultisampleFn>(
            eglGetProcAddress("glFramebufferTexture2DMultisampleEXT"));
        impl_->rb_ms = reinterpret_cast<RenderbufferStorageMultisampleFn>(
            eglGetProcAddress("glRenderbufferStorageMultisampleEXT"));
        GLint n = 0;
        glGetIntegerv(MAX_SAMPLES_EXT, &n);
        c.msrtt_max_samples = int(n);
        if (!impl_->fb_tex_ms || !impl_->rb_ms) c.msrtt = false;
    }
    c.srgb_write_control = has_extension("GL_EXT_sRGB_write_control");
    gl::bind_framebuffer(GL_FRAMEBUFFER, 0);
    GLint ws = 0, enc = GL_LINEAR;
    glGetIntegerv(GL_SAMPLES, &ws);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK, GL_FRAMEBUFFER_ATTACHMENT_COLOR_ENCODING, &enc);
    GLint depth_bits = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depth_bits);
    while (glGetError() != GL_NO_ERROR) {
    }
    c.window_depth = depth_bits > 0;
    c.window_samples = int(ws);
    c.window_srgb = enc == GL_SRGB;
    ready_ = true;
    return true;
}

// The sun's view turned so that it looks along the light; world points map to (x, y, -depth).
static glm::mat4 light_rotation(const glm::vec3& light_dir) {
    const glm::vec3 up = std::abs(light_dir.y) > 0.99f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    return glm::lookAt(glm::vec3(0.0f), light_dir, up);
}

// The projection of a square light window of half side `radius` around the light-space point
// (x, y) whose depth along the light is d: the depth range reaches far enough toward the sun for
// every caster standing in the window.
static void place_window(ShadowMap& m, const glm::mat4& rot, glm::vec2 xy, float d, float radius) {
    const float back = radius + 80.0f;
    const float near_d = d - back + 1.0f, far_d = d + radius + 60.0f;
    m.depth_range = far_d - near_d;
    m.texel_world = 2.0f * radius / float(std::max(1, m.size));
    m.vp = glm::ortho(xy.x - radius, xy.x + radius, xy.y - radius, xy.y + radius, near_d, far_d) * rot;
}

// Draws the casters of one kind (fixed or moving) into a map.
static int draw_casters(Renderer::Impl& I, ShadowMap& m, bool fixed, const glm::mat4& view) {
    Program& prog = I.shadow;
    gl::bind_framebuffer(GL_FRAMEBUFFER, m.fbo);
    gl::viewport(0, 0, m.size, m.size);
    gl::depth_mask(true);
    {
        gpu::Driver d;
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    gl::enable(GL_BLEND, false);
    gl::enable(GL_CULL_FACE, false);  // thin one-sided parts (signs, panels) still cast
    gl::use_program(prog.id);
    prog.setm4(prog.view_proj, m.vp);
    prog.setm4(prog.view, view);
    I.pass_list.clear();
    const int pass = fixed ? 2 : 1;
    // The casters that go in the stream first, all of them one draw.
    for (int in_stream = 1; in_stream >= 0; --in_stream)
        for (const DrawItem& it : I.items) {
            if (!it.shadow || it.fixed != fixed || it.bucket != 0 || it.program != 0) continue;
            if (Renderer::Impl::streamed(it, pass) != bool(in_stream)) continue;
            if (it.bounded && !in_view(m.vp, it.centre, it.half)) continue;
            I.pass_list.push_back(&it);
        }
    return I.draw_list(I.pass_list, pass, [](const DrawItem&, int64_t) {});
}

void Renderer::render(Scene& scene, const Camera& camera_in, View& target) {
    stats_.clear();
    if (!ready_ || target.width() <= 0 || target.height() <= 0) return;
    alive_->flush();
    if (target.ctx_.lock() != alive_) target.release();  // made by another renderer: start afresh
    target.ctx_ = alive_;
    if (!target.prepare(impl_->max_samples, *this)) return;
    const bool ms = target.built_samples_ > 1;
    Target t;
    t.fbo = ms && target.ms_fbo_ ? target.ms_fbo_ : target.fbo_;
    t.w = target.width();
    t.h = target.height();
    t.discard = ms && target.ms_fbo_ ? Target::Discard::ColorDepth : Target::Discard::Depth;
    draw_scene(scene, camera_in, t);
    if (ms && target.ms_fbo_) {
        // Resolve the samples into the picture's texture; the samples themselves are not kept.
        gl::bind_framebuffer(GL_READ_FRAMEBUFFER, target.ms_fbo_);
        gl::bind_framebuffer(GL_DRAW_FRAMEBUFFER, target.fbo_);
        {
            gpu::Driver d;
            glBlitFramebuffer(0, 0, t.w, t.h, 0, 0, t.w, t.h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            const GLenum what[2] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT};
            glInvalidateFramebuffer(GL_READ_FRAMEBUFFER, 2, what);
        }
    }
    target.drawn_ = true;
}

void Renderer::draw_scene(Scene& scene, const Camera& camera_in, const Target& target, bool colour) {
    Impl& I = *impl_;
    Camera cam = camera_in;
    cam.viewport = {target.w, target.h};
    const glm::mat4 view = cam.view_matrix();
    const glm::mat4 proj = cam.projection();
    const glm::mat4 view_proj = proj * view;

    I.items.clear();
    I.instances_uploaded = 0;
    I.collect(*scene.root, glm::mat4(1.0f), cam, view, false);

    // Sort: opaque by program and material; blended far to near; texts by priority, far to near.
    std::sort(I.items.begin(), I.items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.bucket != b.bucket) return a.bucket < b.bucket;
        if (a.bucket == 0) return grouped_before(a, b);
        if (a.bucket == 2 && a.priority != b.priority) return a.priority < b.priority;
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.order < b.order;
    });
    // Between two other blended draws, the additive ones that write no depth go grouped as the
    // opaque ones do: in any order they add up to the same picture.
    for (size_t i = 0; i < I.items.size();) {
        auto adds = [&](size_t k) { return I.items[k].bucket == 1 && commutes(*I.items[k].mat); };
        if (!adds(i)) {
            ++i;
            continue;
        }
        size_t j = i + 1;
        while (j < I.items.size() && adds(j)) ++j;
        std::sort(I.items.begin() + ptrdiff_t(i), I.items.begin() + ptrdiff_t(j), grouped_before);
        i = j;
    }

    gl::enable(GL_DEPTH_TEST, true);
    gl::depth_func(GL_LEQUAL);
    gl::front_face(GL_CW);  // the voxel builder winds front faces clockwise
    gl::counted(), glCullFace(GL_BACK);

    // ---- shadow passes ----
    const DirectionalLight& sun = scene.sun;
    const glm::vec3 light_dir = glm::length(sun.direction) > 0 ? glm::normalize(sun.direction) : glm::vec3(0, -1, 0);
    bool shadows = sun.shadows && sun.energy > 0 && sun.shadow_opacity > 0;
    bool moving_shadows = false;
    const int draws_before = int(gpu::frame().draws);
    if (shadows) {
        const int size = std::clamp(sun.shadow_map_size, 256, 4096);
        // The fixed map keeps the moving map's texel on a window grown by the margin.
        const int fixed_size = std::min(4096, int(std::ceil(float(size) * (1.0f + FIXED_MARGIN) / 64.0f)) * 64);
        shadows = I.moving_map.ensure(size) && I.fixed_map.ensure(fixed_size);
        if (shadows) {
            // Cover the ground the view shows (its rectangle stretched along the view's tilt),
            // never beyond the shadow distance.
            const glm::vec2 ext = cam.extent();
            const float tilt = std::max(0.3f, std::abs(cam.forward().y));
            float radius = 0.5f * std::sqrt(ext.x * ext.x + (ext.y / tilt) * (ext.y / tilt)) + 4.0f;
            radius = std::min(radius, std::max(1.0f, sun.shadow_distance));
            // The view's centre on the ground, in the sun's frame.
            const glm::vec3 f = cam.forward();
            glm::vec3 centre = cam.center;
            if (std::abs(f.y) > 1e-4f) centre = cam.eye + f * (-cam.eye.y / f.y);
            const glm::mat4 rot = light_rotation(light_dir);
            const glm::vec3 lc = glm::vec3(rot * glm::vec4(centre, 1.0f));
            const glm::vec2 xy(lc.x, lc.y);
            const float depth = -lc.z;
            // Whole texels of a grid fixed in the sun's frame, so shadows do not crawl while the
            // camera moves.
            auto snapped = [](glm::vec2 p, float texel) { return glm::floor(p / texel) * texel; };

            // Moving casters: the view's window, every frame.
            const float texel = 2.0f * radius / float(size);
            place_window(I.moving_map, rot, snapped(xy, texel), depth, radius);

            // Fixed casters: kept while the view's window lies inside the cached one and nothing
            // in it changed.
            const uint64_t sig = I.fixed_signature();
            const LightWindow& w = I.fixed_window;
            const bool inside = I.fixed_valid && std::abs(xy.x - w.centre.x) + radius <= w.radius &&
                                std::abs(xy.y - w.centre.y) + radius <= w.radius &&
                                w.radius <= radius * (1.0f + 2.0f * FIXED_MARGIN) && light_dir == I.fixed_light &&
                                std::abs(depth - I.fixed_depth) < 20.0f;
            if (!inside || sig != I.fixed_sig) {
                const float r = radius * (1.0f + FIXED_MARGIN);
                I.fixed_window.radius = r;
                I.fixed_window.centre = snapped(xy, 2.0f * r / float(fixed_size));
                I.fixed_depth = depth;
                I.fixed_light = light_dir;
                I.fixed_sig = sig;
                place_window(I.fixed_map, rot, I.fixed_window.centre, depth, r);
                draw_casters(I, I.fixed_map, true, view);
                I.fixed_valid = true;
                ++I.fixed_redraws;
            }
            moving_shadows = colour && draw_casters(I, I.moving_map, false, view) > 0;
            if (!moving_shadows && colour) {
                // An empty map: nothing to keep of it.
                const GLenum what = GL_DEPTH_ATTACHMENT;
                glInvalidateFramebuffer(GL_FRAMEBUFFER, 1, &what);
            }
        }
    }
    stats_.shadow_draw_calls = int(gpu::frame().draws) - draws_before;
    stats_.draw_calls += stats_.shadow_draw_calls;
    stats_.fixed_shadow_redraws = I.fixed_redraws;
    if (!colour) {
        gl::enable(GL_CULL_FACE, false);
        gl::enable(GL_DEPTH_TEST, false);
        gl::front_face(GL_CCW);
        return;
    }

    // ---- colour pass ----
    gl::bind_framebuffer(GL_FRAMEBUFFER, target.fbo);
    gl::viewport(0, 0, target.w, target.h);
    // The target stores sRGB and takes linear values (clears included).
    const glm::vec4 bg = decode(scene.env.background);
    gl::clear_color(bg.r, bg.g, bg.b, scene.env.transparent ? 0.0f : 1.0f);
    gl::depth_mask(true);
    {
        gpu::Driver d;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    const glm::vec3 to_sun = -light_dir;
    const glm::vec3 sun_rgb = glm::vec3(decode(glm::vec4(sun.color, 1))) * sun.energy;
    const glm::vec3 amb_rgb = glm::vec3(decode(glm::vec4(scene.env.ambient_color, 1))) * scene.env.ambient_energy;
    const float cam_proj = proj[1][1];
    const ShadowMap& fm = I.fixed_map;
    const ShadowMap& mm = I.moving_map;

    auto setup_program = [&](Program& p) {
        gl::use_program(p.id);
        p.setm4(p.view_proj, view_proj);
        p.setm4(p.view, view);
        p.set3fv(p.to_sun, to_sun);
        p.set3fv(p.sun, sun_rgb);
        p.set3fv(p.ambient, amb_rgb);
        p.set1f(p.time, scene.time);
        p.set2f(p.viewport, float(target.w), float(target.h));
        p.set1i(p.shadows, shadows ? 1 : 0);
        p.set1f(p.shadow_opacity, std::clamp(sun.shadow_opacity, 0.0f, 1.0f));
        if (shadows) {
            // One unit of normal bias moves the receiver out by the reach of the shadow filter
            // (four taps 0.75 texel out, each a 2x2 comparison: about two texels), so no tap of a
            // lit surface compares against the surface itself; a single texel left roofs within
            // a hair of speckling wherever the depth is stored less precisely.
            p.setm4(p.light_vp, fm.vp);
            p.set1f(p.shadow_bias, sun.shadow_bias / fm.depth_range);
            p.set1f(p.normal_offset, sun.normal_bias * fm.texel_world * SHADOW_FILTER_REACH);
            p.set1f(p.texel, 1.0f / float(fm.size));
            p.set1i(p.shadows_dyn, moving_shadows ? 1 : 0);
            if (moving_shadows) {
                p.setm4(p.light_vp_dyn, mm.vp);
                p.set1f(p.shadow_bias_dyn, sun.shadow_bias / mm.depth_range);
                p.set1f(p.normal_offset_dyn, sun.normal_bias * mm.texel_world * SHADOW_FILTER_REACH);
                p.set1f(p.texel_dyn, 1.0f / float(mm.size));
            }
        }
    };
    gl::bind_texture(1, shadows ? fm.tex : 0);
    gl::bind_texture(2, moving_shadows ? mm.tex : 0);

    const Params& P = params();
    int current_program = -1;
    const Material* current_mat = nullptr;
    uint32_t current_version = 0;
    int mat_draws = 0;
    auto flush_material_count = [&]() {
        if (current_mat && mat_draws) stats_.by_material[current_mat->name] += mat_draws;
        mat_draws = 0;
    };
    I.pass_list.clear();
    for (const DrawItem& it : I.items) {
        if (it.bounded && !in_view(view_proj, it.centre, it.half)) {
            ++stats_.culled;
            continue;
        }
        I.pass_list.push_back(&it);
    }
    auto before = [&](const DrawItem& it, int64_t tris) {
        Program& p = it.program == 1 ? I.water : I.voxel;
        if (it.program != current_program) {
            flush_material_count();
            setup_program(p);
            current_program = it.program;
            current_mat = nullptr;
        }
        const Material& m = *it.mat;
        if (&m != current_mat || m.version != current_version) {
            if (&m != current_mat) flush_material_count();
            current_mat = &m;
            current_version = m.version;
            p.set4fv(p.albedo, decode(m.albedo));
            p.set1i(p.srgb_in, reads_srgb(m) && m.use_vertex_color ? 1 : 0);
            p.set1i(p.lit, is_lit(m) ? 1 : 0);
            const GLuint tex = m.texture ? I.textures.get(m.texture, m.kind == Material::Kind::Text) : 0;
            p.set1i(p.textured, tex ? 1 : 0);
            gl::bind_texture(0, tex);
            const Material* cut = m.cut_from ? m.cut_from.get() : m.kind == Material::Kind::Voxel ? &m : nullptr;
            if (cut) {
                const glm::vec2 xp = cut->get<glm::vec2>(P.xray_pos, glm::vec2(0));
                p.set2f(p.xray_pos, xp.x, xp.y);
                p.set1f(p.xray_depth, cut->get<float>(P.xray_depth, 0.0f));
                p.set1i(p.xray_mode, cut->get<int>(P.xray_mode, 0));
                p.set1f(p.xray_radius, cut->get<float>(P.xray_radius, 0.0f));
                p.set1f(p.cam_proj, cut->get<float>(P.cam_proj, cam_proj));
            } else {
                p.set1f(p.xray_radius, 0.0f);
            }
            gl::enable(GL_CULL_FACE, m.cull_back);
            gl::enable(GL_DEPTH_TEST, depth_tested(m));
            gl::depth_mask(m.depth_write);
            if (m.additive) {
                gl::enable(GL_BLEND, true);
                gl::blend_func(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            } else if (m.transparent || m.kind == Material::Kind::Text) {
                gl::enable(GL_BLEND, true);
                gl::blend_func(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            } else {
                gl::enable(GL_BLEND, false);
            }
        }
        p.set4fv(p.modulate, it.modulate);
        ++mat_draws;
        ++stats_.draw_calls;
        stats_.triangles += tris;
    };
    I.draw_list(I.pass_list, 0, before);
    flush_material_count();
    // Depth (and, for a multisampled target, the samples) need not reach memory.
    {
        gpu::Driver d;
        if (target.discard == Target::Discard::Depth || target.discard == Target::Discard::DepthStencil) {
            const GLenum what[2] = {GLenum(target.fbo ? GL_DEPTH_ATTACHMENT : GL_DEPTH), GLenum(GL_STENCIL)};
            glInvalidateFramebuffer(GL_FRAMEBUFFER, target.discard == Target::Discard::DepthStencil ? 2 : 1, what);
        }
    }
    gl::enable(GL_BLEND, false);
    gl::depth_mask(true);
    // Leave the context as the interface layer expects it.
    gl::enable(GL_CULL_FACE, false);
    gl::enable(GL_DEPTH_TEST, false);
    gl::front_face(GL_CCW);
    stats_.instances_uploaded = I.instances_uploaded;
    I.textures.drop_dead();
}

void Renderer::render_to_screen(Scene& scene, const Camera& camera, int width, int height, bool keep) {
    if (!ready_ || width <= 0 || height <= 0) return;
    alive_->flush();
    FrameCaps c = impl_->caps;
    c.want_samples = msaa_;
    path_ = choose_frame_path(c);
    kept_ = false;
    if (path_ == FramePath::Direct && keep) {
        // Drawn into the internal view this once, so that the picture outlives the frame.
        c.window_srgb = false;
        path_ = choose_frame_path(c);
    }
    if (path_ == FramePath::Direct) {
        // Straight into the window: it resolves its own samples, and nothing is copied.
        screen_.reset();
        stats_.clear();
        gl::bind_framebuffer(GL_FRAMEBUFFER, 0);
        glEnable(FRAMEBUFFER_SRGB_EXT);
        Target t;
        t.fbo = 0;
        t.w = width;
        t.h = height;
        t.discard = Target::Discard::DepthStencil;
        draw_scene(scene, camera, t);
        glDisable(FRAMEBUFFER_SRGB_EXT);  // the interface blends the window's bytes as they are
        gl::counted(2);
        return;
    }
    if (!screen_) screen_ = std::make_unique<View>(width, height, msaa_);
    screen_->resize(width, height);
    screen_->set_msaa(msaa_);
    render(scene, camera, *screen_);
    if (!screen_->drawn()) return;
    kept_ = keep;
    copy_to_window(width, height);
}

bool Renderer::show_kept(int width, int height) {
    if (!ready_ || !kept_ || !screen_ || !screen_->drawn() || screen_->width() != width || screen_->height() != height)
        return false;
    alive_->flush();
    stats_.clear();
    copy_to_window(width, height);
    return true;
}

void Renderer::copy_to_window(int width, int height) {
    // A blit from the sRGB picture would decode it on the way to a window framebuffer that keeps
    // plain bytes; the copy pass encodes it again. It covers every pixel, so the window's old
    // contents need not be loaded.
    gl::bind_framebuffer(GL_FRAMEBUFFER, 0);
    {
        gpu::Driver d;
        const GLenum what = GL_COLOR;
        glInvalidateFramebuffer(GL_FRAMEBUFFER, 1, &what);
    }
    gl::viewport(0, 0, width, height);
    gl::enable(GL_BLEND, false);
    gl::enable(GL_DEPTH_TEST, false);
    gl::enable(GL_CULL_FACE, false);
    gl::use_program(impl_->copy.id);
    gl::bind_texture(0, screen_->tex_);
    gl::bind_vao(impl_->copy_vao);
    {
        gpu::Driver d;
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    gpu::count_draw();
    ++stats_.draw_calls;
}

void Renderer::prepare(Scene& scene, const Camera& camera, int width, int height) {
    if (!ready_ || width <= 0 || height <= 0) return;
    alive_->flush();
    Target t;
    t.w = width;
    t.h = height;
    draw_scene(scene, camera, t, false);
}

void Renderer::upload_ahead(const MeshPtr& mesh) {
    if (mesh && !mesh->surfaces.empty()) impl_->upload(*mesh, mesh);
}

TextureStore& Renderer::textures() { return impl_->textures; }

void Renderer::release_now() {
    if (!ready_) return;
    alive_->flush();
    impl_->textures.drop_dead();
    gpu::Driver d;
    glFinish();
}

const FrameCaps& Renderer::caps() const { return impl_->caps; }

// ---- views ----

View::View(int width, int height, int msaa) : w_(std::max(0, width)), h_(std::max(0, height)), msaa_(msaa) {}

View::~View() {
    if (auto g = ctx_.lock()) {
        std::lock_guard<std::mutex> lock(g->m);
        for (GLuint f : {fbo_, ms_fbo_})
            if (f) g->fbos.push_back(f);
        for (GLuint r : {depth_, ms_color_, ms_depth_})
            if (r) g->rbos.push_back(r);
        if (tex_) g->textures.push_back(tex_);
    }
    gpu::hold(gpu::Held::Targets, -bytes_);
}

void View::release() {  // on the render thread
    if (!ctx_.expired()) {
        if (fbo_) glDeleteFramebuffers(1, &fbo_);
        if (tex_) {
            glDeleteTextures(1, &tex_);
            gl::forget_texture(tex_);
        }
        if (depth_) glDeleteRenderbuffers(1, &depth_);
        if (ms_fbo_) glDeleteFramebuffers(1, &ms_fbo_);
        if (ms_color_) glDeleteRenderbuffers(1, &ms_color_);
        if (ms_depth_) glDeleteRenderbuffers(1, &ms_depth_);
        gl::forget();
    }
    fbo_ = tex_ = depth_ = ms_fbo_ = ms_color_ = ms_depth_ = 0;
    gpu::hold(gpu::Held::Targets, -bytes_);
    bytes_ = 0;
    built_samples_ = -1;
    drawn_ = false;
}

void View::resize(int width, int height) {
    width = std::max(0, width);
    height = std::max(0, height);
    if (width == w_ && height == h_) return;
    w_ = width;
    h_ = height;
    drawn_ = false;
}

void View::set_msaa(int samples) { msaa_ = samples; }

bool View::prepare(int max_samples, const Renderer& r) {
    const Renderer::Impl& I = *r.impl_;
    // On tile-based GPUs the samples live in tile memory and resolve as the tile is written out.
    const bool on_tile = msaa_ > 1 && I.caps.msrtt;
    const int samples = msaa_ > 1 ? std::min(msaa_, on_tile ? I.caps.msrtt_max_samples : max_samples) : 0;
    if (fbo_ && built_w_ == w_ && built_h_ == h_ && built_samples_ == samples && built_on_tile_ == on_tile) return true;
    release();
    gpu::Driver d;
    glGenTextures(1, &tex_);
    gl::bind_texture(0, tex_);
    // sRGB storage: blending (additive light, alpha) happens in linear space, the bytes are sRGB.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, w_, h_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &fbo_);
    gl::bind_framebuffer(GL_FRAMEBUFFER, fbo_);
    const int64_t px = int64_t(w_) * h_;
    int64_t bytes = px * 4;  // the picture
    if (samples && on_tile) {
        I.fb_tex_ms(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex_, 0, samples);
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        I.rb_ms(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w_, h_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
        bytes += px * 4 * samples;  // as much as the driver may keep of the depth samples
    } else {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex_, 0);
    }
    if (!samples) {
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w_, h_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
        bytes += px * 4;
    }
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (ok && samples && !on_tile) {
        glGenFramebuffers(1, &ms_fbo_);
        gl::bind_framebuffer(GL_FRAMEBUFFER, ms_fbo_);
        glGenRenderbuffers(1, &ms_color_);
        glBindRenderbuffer(GL_RENDERBUFFER, ms_color_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_SRGB8_ALPHA8, w_, h_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, ms_color_);
        glGenRenderbuffers(1, &ms_depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, ms_depth_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w_, h_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, ms_depth_);
        ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        bytes += px * 4 * samples * 2;
    }
    gl::counted(6);
    gl::bind_framebuffer(GL_FRAMEBUFFER, 0);
    built_w_ = w_;
    built_h_ = h_;
    built_samples_ = samples;
    built_on_tile_ = on_tile;
    drawn_ = false;
    bytes_ = bytes;
    gpu::hold(gpu::Held::Targets, bytes_);
    if (!ok) {
        release();
        built_samples_ = -1;
    }
    return ok;
}

Image View::read_image() const {
    Image img;
    if (!drawn_ || !fbo_ || w_ <= 0 || h_ <= 0) return img;
    img = Image(w_, h_);
    std::vector<uint8_t> raw(img.rgba.size());
    gl::bind_framebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    {
        gpu::Driver d;
        glReadPixels(0, 0, w_, h_, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    }
    gl::bind_framebuffer(GL_READ_FRAMEBUFFER, 0);
    const size_t row = size_t(w_) * 4;
    for (int y = 0; y < h_; ++y)
        std::memcpy(&img.rgba[size_t(y) * row], &raw[size_t(h_ - 1 - y) * row], row);
    return img;
}

// ---- headless helper ----

Renderer* shared_renderer(std::string* error) {
    GlContext* ctx = GlContext::shared();
    if (!ctx) {
        if (error) *error = "no GLES 3.0 context (set SDL_VIDEODRIVER=offscreen)";
        return nullptr;
    }
    static Renderer* r = new Renderer();  // lives with the shared context for the process
    if (!r->ready() && !r->init()) {
        if (error) *error = r->error();
        return nullptr;
    }
    return r;
}

Image render_image(Scene& scene, Camera& camera, int width, int height, int msaa, std::string* error) {
    Renderer* r = shared_renderer(error);
    if (!r || width <= 0 || height <= 0) return Image();
    camera.viewport = {width, height};
    View view(width, height, msaa);
    r->render(scene, camera, view);
    if (!view.drawn()) {
        if (error) *error = "offscreen target could not be made";
        return Image();
    }
    return view.read_image();
}

int64_t Renderer::gpu_buffer_bytes() { return gpu::held(gpu::Held::Buffers); }

}  // namespace zb
