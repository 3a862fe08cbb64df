// The voxel program: every lit and unshaded mesh of the game (city blocks, props, vehicles,
// particles, skid marks, glow and additive light, texts) goes through it. The renderer puts
// "#version 300 es" and the pass defines in front (SHADOW_PASS for the depth-only shadow pass);
// the VERTEX / FRAGMENT sections are compiled from this one file.
//
// Colour convention of the whole game: colours are authored as "#rrggbb" values (sRGB). Lighting
// runs in linear space: vertex, instance, material and texture colours are decoded from sRGB once
// here (u_srgb_in; the additive light material passes its colours as linear values) and lit; the
// result is written as a linear value (linear tone mapping: plain clamping) into an sRGB target,
// which blends in linear space and stores sRGB. So additive light adds light energy, as lighting
// does: three stacked lamp-pool quads add their linear colours before the encoding, not after.
//
// COPY_PASS: the finished picture of a view copied onto a window framebuffer that stores plain
// bytes (sampling the sRGB texture decodes it; the copy encodes again).
//
// Instancing: attributes 4..7 are the model matrix and 8 the colour of one instance. Meshes drawn
// alone give the same attributes as constant values, so one program serves both.
//
// The see-through cut opens only what stands between the camera and the player. Around the
// player's ground point lies a protected patch of street (an ellipse on the ground, up to a little
// over a car's height): a fragment is opened when the line of sight behind it, continued away from
// the camera, reaches that patch, and the fragment stands in front of the player, above what
// cars, people and benches reach, and clear of the street props right beside the player. So nothing behind or beside
// the player is ever opened, nor anything above it on screen that hides nothing, and every
// fragment on one line of sight gets the same verdict: an opened building shows the street under
// the player through it, never its own hollow inside or its dark floor. The patch's size is the
// radius (xray_radius in pixels, turned into world units with cam_proj): the camera gives it only
// while the player is hidden, and keeps it within the open ground around the player. The rim
// fades out through an ordered dither. In portrait (xray_mode 1) the patch reaches further toward
// the camera, where the buildings in front of the player stand in that framing. A radius of 0
// turns it off. Never applied in the shadow pass.

#ifdef COPY_PASS
#ifdef VERTEX
void main() {
    // One triangle covering the viewport.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D u_tex;
out vec4 o_color;
vec3 linear_to_srgb(vec3 c) {
    c = clamp(c, 0.0, 1.0);
    return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(vec3(0.0031308), c));
}
void main() {
    vec4 c = texelFetch(u_tex, ivec2(gl_FragCoord.xy), 0);
    o_color = vec4(linear_to_srgb(c.rgb), c.a);
}
#endif
#else

#ifdef VERTEX
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_uv;
layout(location = 4) in vec4 i_m0;
layout(location = 5) in vec4 i_m1;
layout(location = 6) in vec4 i_m2;
layout(location = 7) in vec4 i_m3;
layout(location = 8) in vec4 i_color;

uniform mat4 u_view_proj;
uniform mat4 u_view;

out vec3 v_world;
out vec3 v_normal;
out vec4 v_color;
out vec2 v_uv;
out float v_depth;

void main() {
    mat4 m = mat4(i_m0, i_m1, i_m2, i_m3);
    vec4 w = m * vec4(a_pos, 1.0);
    v_world = w.xyz;
    v_normal = mat3(m) * a_normal;
    v_color = a_color * i_color;
    v_uv = a_uv;
    v_depth = -(u_view * w).z;
    gl_Position = u_view_proj * w;
}
#endif

#ifdef FRAGMENT
precision highp float;
precision highp sampler2DShadow;

in vec3 v_world;
in vec3 v_normal;
in vec4 v_color;
in vec2 v_uv;
in float v_depth;

out vec4 o_color;

#ifndef SHADOW_PASS
uniform vec4 u_albedo;     // linear
uniform vec4 u_modulate;   // linear, per node
uniform int u_srgb_in;
uniform int u_lit;
uniform int u_textured;
uniform sampler2D u_tex;

uniform vec3 u_to_sun;     // unit vector toward the light
uniform vec3 u_sun;        // colour x energy
uniform vec3 u_ambient;    // colour x energy

uniform int u_shadows;
uniform float u_shadow_opacity;
// The sun's two depth maps: the fixed casters (the city, cached) and the moving ones (drawn
// every frame; u_shadows_dyn 0 when there are none). Each has its own window and precision.
uniform sampler2DShadow u_shadow_map;
uniform mat4 u_light_vp;
uniform float u_shadow_bias;     // in shadow-map depth units
uniform float u_normal_offset;   // world units
uniform float u_texel;           // shadow-map texel in texture coordinates
uniform int u_shadows_dyn;
uniform sampler2DShadow u_shadow_dyn;
uniform mat4 u_light_vp_dyn;
uniform float u_shadow_bias_dyn;
uniform float u_normal_offset_dyn;
uniform float u_texel_dyn;

uniform vec2 u_viewport;
uniform mat4 u_view;
uniform vec2 xray_pos;
uniform float xray_depth;
uniform int xray_mode;
uniform float xray_radius;
uniform float cam_proj;

vec3 srgb_to_linear(vec3 c) {
    return mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), step(vec3(0.04045), c));
}
// Four lit fractions of one map, at the taps 0.75 texel out (1 outside the map's window).
vec4 shadow_taps(sampler2DShadow map, mat4 vp, float offset, float bias, float texel, vec3 n) {
    vec4 lc = vp * vec4(v_world + n * offset, 1.0);
    vec3 sc = lc.xyz / lc.w * 0.5 + 0.5;
    if (sc.x <= 0.0 || sc.x >= 1.0 || sc.y <= 0.0 || sc.y >= 1.0 || sc.z >= 1.0) return vec4(1.0);
    float z = sc.z - bias;
    float o = texel * 0.75;
    return vec4(texture(map, vec3(sc.xy + vec2(-o, -o), z)), texture(map, vec3(sc.xy + vec2(o, -o), z)),
                texture(map, vec3(sc.xy + vec2(-o, o), z)), texture(map, vec3(sc.xy + vec2(o, o), z)));
}
float sun_visibility(vec3 n) {
    vec4 s = shadow_taps(u_shadow_map, u_light_vp, u_normal_offset, u_shadow_bias, u_texel, n);
    // A tap is lit only where neither map shades it, as one map holding both would say.
    if (u_shadows_dyn == 1) s *= shadow_taps(u_shadow_dyn, u_light_vp_dyn, u_normal_offset_dyn, u_shadow_bias_dyn, u_texel_dyn, n);
    return dot(s, vec4(0.25));
}

// Ordered 4x4 dither threshold of a pixel, in (0, 1).
const float BAYER4[16] = float[16](0.0, 8.0, 2.0, 10.0, 12.0, 4.0, 14.0, 6.0, 3.0, 11.0, 1.0, 9.0, 15.0, 7.0, 13.0, 5.0);
float dither4(vec2 frag) {
    ivec2 q = ivec2(mod(frag, 4.0));
    return (BAYER4[q.x + 4 * q.y] + 0.5) / 16.0;
}

const float CUT_MIN_Y = 1.8;    // cars, people and small props stand lower: never opened
const float CUT_NEAR = 1.6;     // in front of the player by less than this and lower than
const float PROP_TOP = 7.0;     // the tallest street props: never opened (a lamp, a tree)
const float PATCH_TOP = 2.6;    // the protected patch reaches this high
const float PATCH_BACK = 1.2;   // and this far behind the player's point

void xray_cut() {
    // The ground and everything low (roads, lawns, cars, figures, benches) stays.
    if (xray_radius <= 0.0 || v_world.y < CUT_MIN_Y) return;
    // Pixels per world unit across the view (cam_proj maps view height to clip height).
    float ppu = max(cam_proj * u_viewport.y * 0.5, 1e-3);
    vec2 o = (vec2(gl_FragCoord.x, u_viewport.y - gl_FragCoord.y) - xray_pos) / ppu;
    // The fragment's ground offset from the player along the view's ground direction (negative:
    // toward the camera), from its offset up the screen and its depth in front of the player.
    float sp = clamp(u_view[1][2], 0.1, 1.0);  // sine of the view's pitch
    float cp = sqrt(1.0 - sp * sp);
    float a = -o.y * sp - (xray_depth - v_depth) * cp;
    float near_keep = v_world.y < PROP_TOP ? smoothstep(-CUT_NEAR - 0.5, -CUT_NEAR, a) : 0.0;
    if (a >= 0.0 || near_keep >= 1.0) return;
    // Follow the line of sight away from the camera down to the ground: over its stretch below
    // PATCH_TOP it crosses the ground offsets a + l, l in [l0, l1]; take its nearest approach to
    // the player in the patch's own measure.
    float k = cp / sp;
    float l = clamp(-a, max(0.0, (v_world.y - PATCH_TOP) * k), v_world.y * k);
    float ga = a + l;
    float r = xray_radius / ppu;
    float reach = (xray_mode == 1 ? 1.1 : 1.0) * r;
    float s = length(vec2(ga / (ga < 0.0 ? reach : min(r, PATCH_BACK)), o.x / r));
    // Fully open over the patch's middle, fading out toward its rim; the near limit fades in too.
    float keep = max(smoothstep(0.75, 1.0, s), near_keep);
    if (keep < dither4(gl_FragCoord.xy)) discard;
}
#endif

void main() {
#ifdef SHADOW_PASS
    o_color = vec4(1.0);
#else
    xray_cut();
    vec4 base = v_color;
    if (u_srgb_in == 1) base.rgb = srgb_to_linear(base.rgb);
    if (u_textured == 1) {
        vec4 t = texture(u_tex, v_uv);
        base *= vec4(srgb_to_linear(t.rgb), t.a);
    }
    base *= u_albedo;
    vec3 rgb = base.rgb;
    if (u_lit == 1) {
        vec3 n = normalize(v_normal);
        float ndl = max(dot(n, u_to_sun), 0.0);
        float vis = 1.0;
        if (u_shadows == 1 && ndl > 0.0) vis = mix(1.0, sun_visibility(n), u_shadow_opacity);
        rgb *= u_ambient + u_sun * (ndl * vis);
    }
    vec4 outc = vec4(rgb, base.a) * u_modulate;
    o_color = clamp(outc, 0.0, 1.0);
#endif
}
#endif
#endif  // COPY_PASS
