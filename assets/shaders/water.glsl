// The water program: harbour basins and rivers. Same attribute layout as the voxel program; the
// vertex colour tints the water (the city passes white). Small moving ripples from the world
// position and the scene time, lit by the sun and the ambient light, with a glint toward the sun.
// Output is linear like the voxel program's (the target stores sRGB).

#ifdef VERTEX
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 4) in vec4 i_m0;
layout(location = 5) in vec4 i_m1;
layout(location = 6) in vec4 i_m2;
layout(location = 7) in vec4 i_m3;
layout(location = 8) in vec4 i_color;

uniform mat4 u_view_proj;

out vec3 v_world;
out vec4 v_color;

void main() {
    mat4 m = mat4(i_m0, i_m1, i_m2, i_m3);
    vec4 w = m * vec4(a_pos, 1.0);
    v_world = w.xyz;
    v_color = a_color * i_color;
    gl_Position = u_view_proj * w;
}
#endif

#ifdef FRAGMENT
precision highp float;

in vec3 v_world;
in vec4 v_color;
out vec4 o_color;

uniform float u_time;
uniform vec3 u_to_sun;
uniform vec3 u_sun;
uniform vec3 u_ambient;
uniform vec4 u_modulate;

void main() {
    vec2 p = v_world.xz;
    float t = u_time;
    float w1 = sin(p.x * 0.9 + p.y * 0.4 + t * 1.6);
    float w2 = sin(p.x * -0.5 + p.y * 1.1 + t * 1.2);
    float w3 = sin((p.x + p.y) * 2.3 - t * 2.4);
    vec3 n = normalize(vec3(0.12 * w1 + 0.05 * w3, 1.0, 0.12 * w2 + 0.05 * w3));
    vec3 deep = vec3(0.020, 0.105, 0.230);
    vec3 shallow = vec3(0.060, 0.300, 0.450);
    vec3 base = mix(deep, shallow, 0.5 + 0.25 * (w1 + w2) * 0.5) * v_color.rgb;
    float ndl = max(dot(n, u_to_sun), 0.0);
    vec3 rgb = base * (u_ambient + u_sun * ndl);
    float crest = smoothstep(0.82, 1.0, w3 * 0.5 + 0.5 * w1);
    rgb += vec3(0.35, 0.42, 0.45) * crest * 0.35;
    vec4 outc = vec4(rgb, 1.0) * u_modulate;
    o_color = clamp(outc, 0.0, 1.0);
}
#endif
