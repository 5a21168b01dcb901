// Decals and wind: as sketchshader, the texture moved along v by "scroll".
VERTEX
#version 110
#define SKETCH_SCROLL
INCLUDE
sketchvertex
PIXEL
#version 110
#define SKETCH_LIT
#define SKETCH_RIM
#define SKETCH_TEXTURED
const int numLights=0;
INCLUDE
sketchpixel
