#pragma once
// OpenGL 3.3 core entry points. On desktop Linux libGL (GLVND) exports every core function
// and dispatches to the current context, EGL ones included, so no loader is needed. Shaders
// are written in the common subset of GLSL 330 core and GLSL ES 300.

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
