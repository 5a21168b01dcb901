// As sketchshader, faded toward the paper for things far behind the level.
VERTEX
#version 110
INCLUDE
sketchvertex
PIXEL
#version 110
#define SKETCH_LIT
#define SKETCH_TEXTURED
#define SKETCH_BACKGROUND
const int numLights=0;
INCLUDE
sketchpixel
