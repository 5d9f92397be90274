#pragma once
// The OpenGL headers as the engine uses them: GLEW for the extension entry
// points (it must come before any other GL header), then GLU.

#include <GL/glew.h>
#include <GL/glu.h>
