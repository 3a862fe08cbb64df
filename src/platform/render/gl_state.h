#pragma once
// The GL state the game's drawing code changes, kept on the CPU so that a call that would set
// what is already set is never made, and every call that is made is counted (gpu_stats.h). The
// renderer and the interface backend share the one context of the process and go through here;
// code that changes GL state behind its back calls forget().
#include <cstdint>

#include "platform/render/gl.h"

namespace zb::gl {

void enable(GLenum cap, bool on);  // GL_BLEND, GL_DEPTH_TEST, GL_CULL_FACE, GL_SCISSOR_TEST
void depth_mask(bool on);
void depth_func(GLenum f);
void front_face(GLenum f);
void blend_func(GLenum src_rgb, GLenum dst_rgb, GLenum src_a, GLenum dst_a);
void use_program(GLuint id);
void bind_vao(GLuint id);
// Binds a texture on a unit (0..7); the active unit is switched only when needed.
void bind_texture(int unit, GLuint tex);
void bind_framebuffer(GLenum target, GLuint fbo);  // GL_FRAMEBUFFER sets both read and draw
void viewport(int x, int y, int w, int h);
void clear_color(float r, float g, float b, float a);
// A constant vertex attribute (used while the attribute's array is off).
void attrib4f(GLuint index, float x, float y, float z, float w);
void attrib4fv(GLuint index, const float* v);
// A GL call that set state in passing (every bind is counted, cached or not).
void counted(int64_t n = 1);
// After a texture, VAO, program or framebuffer name was deleted, or GL was used directly.
void forget();
void forget_texture(GLuint tex);
void forget_vao(GLuint vao);

}  // namespace zb::gl
