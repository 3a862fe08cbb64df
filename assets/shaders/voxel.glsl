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
// The see-through cut: fragments within xray_radius pixels of xray_pos on screen, nearer to the
// camera than xray_depth (by a margin that grows toward the rim) and above the ground layers, are
// discarded, with a clean edge. In
// portrait (xray_mode 1) the cut reaches further below the player, where the buildings in front
// of it stand in that framing. A radius of 0 turns it off. Never applied in the shadow pass.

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

void xray_cut() {
    // Ground layers (roads, lawns, parcel tops up to 0.165, skid marks at 0.18) stay, so the
    // player never stands over a hole.
    if (xray_radius <= 0.0 || v_world.y < 0.2) return;
    vec2 px = vec2(gl_FragCoord.x, u_viewport.y - gl_FragCoord.y);
    vec2 d = px - xray_pos;
    if (xray_mode == 1 && d.y > 0.0) d.y *= 0.7;
    float r = length(d);
    if (r >= xray_radius) return;
    // What hides the player is nearer to the camera than the player's point. The cut opens like
    // a cone toward the camera: over the player anything nearer goes, toward the rim only what
    // stands well in front, so a tree or a lamp beside the player (its canopy a little nearer
    // than the player only because it is taller) is left whole instead of being hollowed out.
    // cam_proj maps world height to clip height, so this gives pixels per world unit.
    float px_per_unit = max(cam_proj * u_viewport.y * 0.5, 1e-3);
    float reach = 0.6 + 0.5 * r / px_per_unit;
    if (v_depth < xray_depth - reach) discard;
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
