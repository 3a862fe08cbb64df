#pragma once
// OpenGL ES 3.0 entry points (GLSL "#version 300 es").
#include <GLES3/gl3.h>
