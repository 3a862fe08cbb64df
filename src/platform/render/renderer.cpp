#include "platform/render/renderer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/files.h"
#include "platform/render/gl.h"
#include "platform/render/gl_context.h"

namespace zb {

namespace {

constexpr GLuint A_POS = 0, A_NORMAL = 1, A_COLOR = 2, A_UV = 3, A_M0 = 4, A_ICOLOR = 8;
constexpr int VERTEX_FLOATS = 12;  // position 3, normal 3, colour 4, uv 2
constexpr float SHADOW_FILTER_REACH = 2.0f;  // texels from a lookup to the farthest depth sample it reads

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

}  // namespace

// ---- GPU objects hung on the CPU meshes ----

struct GpuGraveyard {
    std::mutex m;
    std::vector<GLuint> buffers, vaos, textures, fbos, rbos;
    void flush() {
        std::lock_guard<std::mutex> lock(m);
        if (!buffers.empty()) glDeleteBuffers(GLsizei(buffers.size()), buffers.data());
        if (!vaos.empty()) glDeleteVertexArrays(GLsizei(vaos.size()), vaos.data());
        if (!textures.empty()) glDeleteTextures(GLsizei(textures.size()), textures.data());
        if (!fbos.empty()) glDeleteFramebuffers(GLsizei(fbos.size()), fbos.data());
        if (!rbos.empty()) glDeleteRenderbuffers(GLsizei(rbos.size()), rbos.data());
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

// Bytes of vertex, index and instance buffers alive on the GPU, for the crash context.
static std::atomic<int64_t> g_buffer_bytes{0};

struct GpuMesh {
    struct Surf {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei count = 0;
        int64_t bytes = 0;
        glm::vec3 centre{0.0f}, half{0.0f};  // bounding box in the mesh's frame
    };
    std::vector<Surf> surfs;
    uint32_t version = 0;
    const void* owner = nullptr;
    std::weak_ptr<GpuGraveyard> ctx;
    ~GpuMesh() {
        for (auto& s : surfs) {
            bury(ctx, {s.vbo, s.ibo}, {s.vao});
            g_buffer_bytes -= s.bytes;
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
        vaos.clear();
    }
    ~GpuInstances() {
        bury(ctx, {buf}, vaos);
        g_buffer_bytes -= bytes;
    }
};

// ---- programs ----

struct Program {
    GLuint id = 0;
    GLint view_proj = -1, view = -1, albedo = -1, modulate = -1, srgb_in = -1, lit = -1, textured = -1, tex = -1;
    GLint to_sun = -1, sun = -1, ambient = -1, shadows = -1, shadow_map = -1, light_vp = -1, shadow_opacity = -1,
          shadow_bias = -1, normal_offset = -1, texel = -1, viewport = -1, time = -1;
    GLint xray_pos = -1, xray_depth = -1, xray_mode = -1, xray_radius = -1, cam_proj = -1;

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
    bool shadow;  // casts a shadow
    bool bounded; // centre and half hold its world box (instanced meshes are never culled)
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

struct Renderer::Impl {
    Program voxel, water, shadow, copy;
    GLuint copy_vao = 0;  // the screen copy draws one triangle from gl_VertexID alone
    std::shared_ptr<GpuGraveyard> alive;
    const void* owner = nullptr;
    GLuint shadow_fbo = 0, shadow_tex = 0;
    int shadow_size = 0;
    int max_samples = 4;
    struct Tex {
        std::weak_ptr<const Image> img;
        GLuint id = 0;
        uint32_t version = 0;
    };
    std::map<const Image*, Tex> textures;
    std::vector<DrawItem> items;
    std::vector<float> scratch;
    int64_t instances_uploaded = 0;  // instance entries sent to the GPU this frame

    ~Impl() {
        for (auto& [k, t] : textures) glDeleteTextures(1, &t.id);
        if (shadow_tex) glDeleteTextures(1, &shadow_tex);
        if (shadow_fbo) glDeleteFramebuffers(1, &shadow_fbo);
        for (Program* p : {&voxel, &water, &shadow, &copy})
            if (p->id) glDeleteProgram(p->id);
        if (copy_vao) glDeleteVertexArrays(1, &copy_vao);
    }

    GpuMesh* upload(Mesh& mesh) {
        GpuMesh* g = mesh.gpu.get();
        if (g && g->owner == owner && !g->ctx.expired() && g->version == mesh.version && g->surfs.size() == mesh.surfaces.size())
            return g;
        auto fresh = std::make_shared<GpuMesh>();
        fresh->ctx = alive;
        fresh->owner = owner;
        fresh->version = mesh.version;
        for (const Surface& s : mesh.surfaces) {
            GpuMesh::Surf gs;
            const size_t nv = s.v.size();
            scratch.assign(nv * VERTEX_FLOATS, 0.0f);
            for (size_t i = 0; i < nv; ++i) {
                float* d = &scratch[i * VERTEX_FLOATS];
                d[0] = s.v[i].x, d[1] = s.v[i].y, d[2] = s.v[i].z;
                glm::vec3 n = i < s.n.size() ? s.n[i] : glm::vec3(0, 1, 0);
                d[3] = n.x, d[4] = n.y, d[5] = n.z;
                glm::vec4 c = i < s.c.size() ? s.c[i] : glm::vec4(1);
                d[6] = c.r, d[7] = c.g, d[8] = c.b, d[9] = c.a;
                glm::vec2 uv = i < s.uv.size() ? s.uv[i] : glm::vec2(0);
                d[10] = uv.x, d[11] = uv.y;
            }
            // Indices that point past the vertex arrays would read outside the buffer: such
            // triangles are dropped.
            std::vector<uint32_t> idx;
            if (s.idx.empty()) {
                // A plain triangle list.
                idx.resize(nv - nv % 3);
                for (size_t i = 0; i < idx.size(); ++i) idx[i] = uint32_t(i);
            } else {
                idx.reserve(s.idx.size());
                for (size_t t = 0; t + 2 < s.idx.size(); t += 3)
                    if (s.idx[t] < nv && s.idx[t + 1] < nv && s.idx[t + 2] < nv)
                        idx.insert(idx.end(), {s.idx[t], s.idx[t + 1], s.idx[t + 2]});
            }
            glGenVertexArrays(1, &gs.vao);
            glGenBuffers(1, &gs.vbo);
            glGenBuffers(1, &gs.ibo);
            glBindVertexArray(gs.vao);
            glBindBuffer(GL_ARRAY_BUFFER, gs.vbo);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(scratch.size() * sizeof(float)), scratch.data(), GL_STATIC_DRAW);
            bind_vertex_layout();
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gs.ibo);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(), GL_STATIC_DRAW);
            glBindVertexArray(0);
            gs.count = GLsizei(idx.size());
            gs.bytes = int64_t(scratch.size() * sizeof(float) + idx.size() * sizeof(uint32_t));
            g_buffer_bytes += gs.bytes;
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
        return fresh.get();
    }

    static void bind_vertex_layout() {
        const GLsizei stride = VERTEX_FLOATS * sizeof(float);
        glEnableVertexAttribArray(A_POS);
        glVertexAttribPointer(A_POS, 3, GL_FLOAT, GL_FALSE, stride, (void*)0);
        glEnableVertexAttribArray(A_NORMAL);
        glVertexAttribPointer(A_NORMAL, 3, GL_FLOAT, GL_FALSE, stride, (void*)(3 * sizeof(float)));
        glEnableVertexAttribArray(A_COLOR);
        glVertexAttribPointer(A_COLOR, 4, GL_FLOAT, GL_FALSE, stride, (void*)(6 * sizeof(float)));
        glEnableVertexAttribArray(A_UV);
        glVertexAttribPointer(A_UV, 2, GL_FLOAT, GL_FALSE, stride, (void*)(10 * sizeof(float)));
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
                glBindBuffer(GL_ARRAY_BUFFER, g->buf);
                if (total > g->capacity) {
                    g->capacity = total;
                    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(g->capacity * 20 * sizeof(float)), nullptr, GL_DYNAMIC_DRAW);
                    g_buffer_bytes += int64_t(g->capacity * 20 * sizeof(float)) - g->bytes;
                    g->bytes = int64_t(g->capacity * 20 * sizeof(float));
                }
                if (hi > lo)
                    glBufferSubData(GL_ARRAY_BUFFER, GLintptr(lo * 20 * sizeof(float)),
                                    GLsizeiptr((hi - lo) * 20 * sizeof(float)), scratch.data());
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
            g->free_vaos();
            g->vaos.resize(gm->surfs.size());
            glGenVertexArrays(GLsizei(g->vaos.size()), g->vaos.data());
            for (size_t s = 0; s < gm->surfs.size(); ++s) {
                glBindVertexArray(g->vaos[s]);
                glBindBuffer(GL_ARRAY_BUFFER, gm->surfs[s].vbo);
                bind_vertex_layout();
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
                glBindVertexArray(0);
            }
            g->mesh = gm;
            g->mesh_version = mesh.version;
        }
        return g;
    }

    GLuint texture(const std::shared_ptr<const Image>& img) {
        if (!img || img->width <= 0 || img->height <= 0 ||
            img->rgba.size() != size_t(img->width) * size_t(img->height) * 4)
            return 0;
        Tex& t = textures[img.get()];
        if (t.id && t.img.lock() == img && t.version == img->version) return t.id;
        if (!t.id) glGenTextures(1, &t.id);
        t.img = img;
        t.version = img->version;
        glBindTexture(GL_TEXTURE_2D, t.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img->width, img->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img->rgba.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        return t.id;
    }

    void drop_dead_textures() {
        for (auto it = textures.begin(); it != textures.end();) {
            if (it->second.img.expired()) {
                glDeleteTextures(1, &it->second.id);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
    }

    bool ensure_shadow_map(int size) {
        if (shadow_tex && shadow_size == size) return true;
        if (!shadow_tex) glGenTextures(1, &shadow_tex);
        if (!shadow_fbo) glGenFramebuffers(1, &shadow_fbo);
        glBindTexture(GL_TEXTURE_2D, shadow_tex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_tex, 0);
        GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        shadow_size = ok ? size : 0;
        return ok;
    }

    void collect(Node& node, const glm::mat4& parent, const Camera& cam, const glm::mat4& view) {
        if (!node.visible) return;
        const glm::mat4 m = parent * node.local_matrix();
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
        auto add = [&](Mesh& mesh, Instances* inst) {
            if (mesh.surfaces.empty()) return;
            GpuMesh* gm = upload(mesh);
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
                const bool turn = !node.billboard && mat->kind == Material::Kind::Text && mat->get<int>("billboard", 0) == 1;
                const glm::mat4 mm = turn ? facing() : model;
                const GpuMesh::Surf& g = gm->surfs[s];
                const glm::mat3 r(mm);
                const glm::vec3 wc = glm::vec3(mm * glm::vec4(g.centre, 1.0f));
                const glm::vec3 wh(std::abs(r[0][0]) * g.half.x + std::abs(r[1][0]) * g.half.y + std::abs(r[2][0]) * g.half.z,
                                   std::abs(r[0][1]) * g.half.x + std::abs(r[1][1]) * g.half.y + std::abs(r[2][1]) * g.half.z,
                                   std::abs(r[0][2]) * g.half.x + std::abs(r[1][2]) * g.half.y + std::abs(r[2][2]) * g.half.z);
                DrawItem it{&surf, &g, mat, mm, node.modulate, inst, gi, s, count, depth, node.render_priority,
                            mat->kind == Material::Kind::Water ? 1 : 0, node.cast_shadow, inst == nullptr, wc, wh,
                            uint32_t(items.size())};
                items.push_back(it);
            }
        };
        if (node.mesh) add(*node.mesh, nullptr);
        if (node.instances && node.instances->mesh) add(*node.instances->mesh, node.instances.get());
        for (const auto& c : node.children()) collect(*c, m, cam, view);
    }
};

static bool depth_tested(const Material& m) {
    return m.depth_test && !(m.kind == Material::Kind::Text && m.get<int>("no_depth_test", 0) == 1);
}

static int bucket_of(const Material& m) {
    if (m.kind == Material::Kind::Text || !m.depth_test) return 2;
    if (m.transparent || m.additive) return 1;
    return 0;
}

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
    GLint samples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &samples);
    impl_->max_samples = std::max(0, int(samples));
    ready_ = true;
    return true;
}

static void set_instance_constants(const glm::mat4& m) {
    for (GLuint k = 0; k < 4; ++k) glVertexAttrib4fv(A_M0 + k, glm::value_ptr(m[int(k)]));
    glVertexAttrib4f(A_ICOLOR, 1, 1, 1, 1);
}

static void issue(const DrawItem& it) {
    if (it.inst) {
        glBindVertexArray(it.ginst->vaos[it.surf_index]);
        glDrawElementsInstanced(GL_TRIANGLES, it.gpu->count, GL_UNSIGNED_INT, nullptr, it.instances);
    } else {
        glBindVertexArray(it.gpu->vao);
        set_instance_constants(it.model);
        glDrawElements(GL_TRIANGLES, it.gpu->count, GL_UNSIGNED_INT, nullptr);
    }
}

void Renderer::render(Scene& scene, const Camera& camera_in, View& target) {
    stats_.clear();
    if (!ready_ || target.width() <= 0 || target.height() <= 0) return;
    alive_->flush();
    if (target.ctx_.lock() != alive_) target.release();  // made by another renderer: start afresh
    target.ctx_ = alive_;
    if (!target.prepare(impl_->max_samples)) return;
    Impl& I = *impl_;

    Camera cam = camera_in;
    cam.viewport = {target.width(), target.height()};
    const glm::mat4 view = cam.view_matrix();
    const glm::mat4 proj = cam.projection();
    const glm::mat4 view_proj = proj * view;

    I.items.clear();
    I.instances_uploaded = 0;
    I.collect(*scene.root, glm::mat4(1.0f), cam, view);

    // Sort: opaque by program and material; blended far to near; texts by priority, far to near.
    std::sort(I.items.begin(), I.items.end(), [](const DrawItem& a, const DrawItem& b) {
        const int ba = bucket_of(*a.mat), bb = bucket_of(*b.mat);
        if (ba != bb) return ba < bb;
        if (ba == 0) {
            if (a.program != b.program) return a.program < b.program;
            if (a.mat != b.mat) return a.mat < b.mat;
            return a.order < b.order;
        }
        if (ba == 2 && a.priority != b.priority) return a.priority < b.priority;
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.order < b.order;
    });

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);  // the voxel builder winds front faces clockwise
    glCullFace(GL_BACK);

    // ---- shadow pass ----
    const DirectionalLight& sun = scene.sun;
    glm::vec3 light_dir = glm::length(sun.direction) > 0 ? glm::normalize(sun.direction) : glm::vec3(0, -1, 0);
    glm::mat4 light_vp(1.0f);
    float texel_world = 0, depth_range = 1;
    bool shadows = sun.shadows && sun.energy > 0 && sun.shadow_opacity > 0;
    if (shadows) {
        const int size = std::clamp(sun.shadow_map_size, 256, 4096);
        shadows = I.ensure_shadow_map(size);
        if (shadows) {
            // Cover the ground the view shows (its rectangle stretched along the view's tilt),
            // never beyond the shadow distance.
            const glm::vec2 ext = cam.extent();
            const float tilt = std::max(0.3f, std::abs(cam.forward().y));
            float radius = 0.5f * std::sqrt(ext.x * ext.x + (ext.y / tilt) * (ext.y / tilt)) + 4.0f;
            radius = std::min(radius, std::max(1.0f, sun.shadow_distance));
            // The view's centre on the ground.
            glm::vec3 f = cam.forward();
            glm::vec3 centre = cam.center;
            if (std::abs(f.y) > 1e-4f) centre = cam.eye + f * (-cam.eye.y / f.y);
            const glm::vec3 up = std::abs(light_dir.y) > 0.99f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
            const float back = radius + 80.0f;
            glm::mat4 lview = glm::lookAt(centre - light_dir * back, centre, up);
            // Snap the centre to whole texels so shadows do not crawl while the camera moves.
            texel_world = 2.0f * radius / float(size);
            glm::vec4 c = lview * glm::vec4(centre, 1.0f);
            glm::vec2 snap = glm::vec2(std::floor(c.x / texel_world) * texel_world, std::floor(c.y / texel_world) * texel_world);
            glm::mat4 shift = glm::translate(glm::mat4(1.0f), glm::vec3(snap.x - c.x, snap.y - c.y, 0));
            const float near_p = 1.0f, far_p = back + radius + 60.0f;
            depth_range = far_p - near_p;
            light_vp = glm::ortho(-radius, radius, -radius, radius, near_p, far_p) * shift * lview;

            glBindFramebuffer(GL_FRAMEBUFFER, I.shadow_fbo);
            glViewport(0, 0, size, size);
            glDepthMask(GL_TRUE);
            glClear(GL_DEPTH_BUFFER_BIT);
            glDisable(GL_BLEND);
            glDisable(GL_CULL_FACE);  // thin one-sided parts (signs, panels) still cast
            glUseProgram(I.shadow.id);
            glUniformMatrix4fv(I.shadow.view_proj, 1, GL_FALSE, glm::value_ptr(light_vp));
            glUniformMatrix4fv(I.shadow.view, 1, GL_FALSE, glm::value_ptr(view));
            for (const DrawItem& it : I.items) {
                if (!it.shadow || bucket_of(*it.mat) != 0 || it.program != 0) continue;
                if (it.bounded && !in_view(light_vp, it.centre, it.half)) continue;
                issue(it);
                ++stats_.draw_calls;
                ++stats_.shadow_draw_calls;
            }
        }
    }

    // ---- colour pass ----
    const bool ms = target.msaa_ > 1 && target.ms_fbo_;
    glBindFramebuffer(GL_FRAMEBUFFER, ms ? target.ms_fbo_ : target.fbo_);
    glViewport(0, 0, target.width(), target.height());
    // The target stores sRGB and takes linear values (clears included).
    const glm::vec4 bg = decode(scene.env.background);
    glClearColor(bg.r, bg.g, bg.b, scene.env.transparent ? 0.0f : 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const glm::vec3 to_sun = -light_dir;
    const glm::vec3 sun_rgb = glm::vec3(decode(glm::vec4(sun.color, 1))) * sun.energy;
    const glm::vec3 amb_rgb = glm::vec3(decode(glm::vec4(scene.env.ambient_color, 1))) * scene.env.ambient_energy;
    const float cam_proj = proj[1][1];

    auto setup_program = [&](Program& p) {
        glUseProgram(p.id);
        glUniformMatrix4fv(p.view_proj, 1, GL_FALSE, glm::value_ptr(view_proj));
        glUniformMatrix4fv(p.view, 1, GL_FALSE, glm::value_ptr(view));
        glUniform3fv(p.to_sun, 1, glm::value_ptr(to_sun));
        glUniform3fv(p.sun, 1, glm::value_ptr(sun_rgb));
        glUniform3fv(p.ambient, 1, glm::value_ptr(amb_rgb));
        glUniform1f(p.time, scene.time);
        glUniform2f(p.viewport, float(target.width()), float(target.height()));
        glUniform1i(p.shadows, shadows ? 1 : 0);
        glUniformMatrix4fv(p.light_vp, 1, GL_FALSE, glm::value_ptr(light_vp));
        glUniform1f(p.shadow_opacity, std::clamp(sun.shadow_opacity, 0.0f, 1.0f));
        glUniform1f(p.shadow_bias, sun.shadow_bias / depth_range);
        // One unit of normal bias moves the receiver out by the reach of the shadow filter (four
        // taps 0.75 texel out, each a 2x2 comparison: about two texels), so no tap of a lit
        // surface compares against the surface itself; a single texel left roofs within a hair
        // of speckling wherever the depth is stored less precisely.
        glUniform1f(p.normal_offset, sun.normal_bias * texel_world * SHADOW_FILTER_REACH);
        glUniform1f(p.texel, I.shadow_size ? 1.0f / float(I.shadow_size) : 0.0f);
        glUniform1i(p.shadow_map, 1);
        glUniform1i(p.tex, 0);
    };
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadows ? I.shadow_tex : 0);
    glActiveTexture(GL_TEXTURE0);

    int current_program = -1;
    const Material* current_mat = nullptr;
    uint32_t current_version = 0;
    for (const DrawItem& it : I.items) {
        if (it.bounded && !in_view(view_proj, it.centre, it.half)) {
            ++stats_.culled;
            continue;
        }
        Program& p = it.program == 1 ? I.water : I.voxel;
        if (it.program != current_program) {
            setup_program(p);
            current_program = it.program;
            current_mat = nullptr;
        }
        const Material& m = *it.mat;
        if (&m != current_mat || m.version != current_version) {
            current_mat = &m;
            current_version = m.version;
            glm::vec4 albedo = decode(m.albedo);
            glUniform4fv(p.albedo, 1, glm::value_ptr(albedo));
            glUniform1i(p.srgb_in, reads_srgb(m) && m.use_vertex_color ? 1 : 0);
            glUniform1i(p.lit, is_lit(m) ? 1 : 0);
            GLuint tex = m.texture ? I.texture(m.texture) : 0;
            glUniform1i(p.textured, tex ? 1 : 0);
            glBindTexture(GL_TEXTURE_2D, tex);
            const Material* cut = m.cut_from ? m.cut_from.get() : m.kind == Material::Kind::Voxel ? &m : nullptr;
            if (cut) {
                glm::vec2 xp = cut->get<glm::vec2>("xray_pos", glm::vec2(0));
                glUniform2f(p.xray_pos, xp.x, xp.y);
                glUniform1f(p.xray_depth, cut->get<float>("xray_depth", 0.0f));
                glUniform1i(p.xray_mode, cut->get<int>("xray_mode", 0));
                glUniform1f(p.xray_radius, cut->get<float>("xray_radius", 0.0f));
                glUniform1f(p.cam_proj, cut->get<float>("cam_proj", cam_proj));
            } else {
                glUniform1f(p.xray_radius, 0.0f);
            }
            if (m.cull_back) glEnable(GL_CULL_FACE);
            else glDisable(GL_CULL_FACE);
            if (depth_tested(m)) glEnable(GL_DEPTH_TEST);
            else glDisable(GL_DEPTH_TEST);
            glDepthMask(m.depth_write ? GL_TRUE : GL_FALSE);
            if (m.additive) {
                glEnable(GL_BLEND);
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            } else if (m.transparent || m.kind == Material::Kind::Text) {
                glEnable(GL_BLEND);
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            } else {
                glDisable(GL_BLEND);
            }
        }
        glm::vec4 mod = it.modulate;
        if (!m.use_vertex_color) {
            // The albedo alone: white vertices through the constant colour attribute.
            glVertexAttrib4f(A_COLOR, 1, 1, 1, 1);
        }
        glUniform4f(p.modulate, mod.r, mod.g, mod.b, mod.a);
        if (!m.use_vertex_color) {
            glBindVertexArray(it.inst ? it.ginst->vaos[it.surf_index] : it.gpu->vao);
            glDisableVertexAttribArray(A_COLOR);
            issue(it);
            glEnableVertexAttribArray(A_COLOR);
        } else {
            issue(it);
        }
        ++stats_.draw_calls;
        stats_.triangles += int64_t(it.gpu->count / 3) * it.instances;
        ++stats_.by_material[m.name];
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);

    if (ms) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target.ms_fbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target.fbo_);
        glBlitFramebuffer(0, 0, target.width(), target.height(), 0, 0, target.width(), target.height(),
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Leave the context as GL's defaults have it, for whatever draws next (the interface layer).
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glDisable(GL_DEPTH_TEST);
    glUseProgram(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glVertexAttrib4f(A_COLOR, 0, 0, 0, 1);
    target.drawn_ = true;
    stats_.instances_uploaded = I.instances_uploaded;
    I.drop_dead_textures();
}

void Renderer::render_to_screen(Scene& scene, const Camera& camera, int width, int height) {
    if (!ready_ || width <= 0 || height <= 0) return;
    if (!screen_) screen_ = std::make_unique<View>(width, height, msaa_);
    screen_->resize(width, height);
    screen_->set_msaa(msaa_);
    render(scene, camera, *screen_);
    if (!screen_->drawn()) return;
    // A blit from the sRGB picture would decode it on the way to a window framebuffer that keeps
    // plain bytes; the copy pass encodes it again.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glUseProgram(impl_->copy.id);
    glUniform1i(impl_->copy.tex, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, screen_->tex_);
    glBindVertexArray(impl_->copy_vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
}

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
}

void View::release() {  // on the render thread
    if (!ctx_.expired()) {
        if (fbo_) glDeleteFramebuffers(1, &fbo_);
        if (tex_) glDeleteTextures(1, &tex_);
        if (depth_) glDeleteRenderbuffers(1, &depth_);
        if (ms_fbo_) glDeleteFramebuffers(1, &ms_fbo_);
        if (ms_color_) glDeleteRenderbuffers(1, &ms_color_);
        if (ms_depth_) glDeleteRenderbuffers(1, &ms_depth_);
    }
    fbo_ = tex_ = depth_ = ms_fbo_ = ms_color_ = ms_depth_ = 0;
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

bool View::prepare(int max_samples) {
    const int samples = msaa_ > 1 ? std::min(msaa_, max_samples) : 0;
    if (fbo_ && built_w_ == w_ && built_h_ == h_ && built_samples_ == samples) return true;
    release();
    glGenTextures(1, &tex_);
    glBindTexture(GL_TEXTURE_2D, tex_);
    // sRGB storage: blending (additive light, alpha) happens in linear space, the bytes are sRGB.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, w_, h_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex_, 0);
    if (!samples) {
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w_, h_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    }
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (ok && samples) {
        glGenFramebuffers(1, &ms_fbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, ms_fbo_);
        glGenRenderbuffers(1, &ms_color_);
        glBindRenderbuffer(GL_RENDERBUFFER, ms_color_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_SRGB8_ALPHA8, w_, h_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, ms_color_);
        glGenRenderbuffers(1, &ms_depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, ms_depth_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w_, h_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, ms_depth_);
        ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    built_w_ = w_;
    built_h_ = h_;
    built_samples_ = samples;
    drawn_ = false;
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
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w_, h_, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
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

int64_t Renderer::gpu_buffer_bytes() { return g_buffer_bytes.load(); }

}  // namespace zb
