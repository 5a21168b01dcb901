// As sketchshader for blended or alpha-tested surfaces: coloured by "alphaCol".
VERTEX
#version 110
INCLUDE
sketchvertex
PIXEL
#version 110
#define SKETCH_LIT
#define SKETCH_RIM
#define SKETCH_TEXTURED
#define SKETCH_ALPHA
#define SKETCH_DIRECT
const int numLights=0;
INCLUDE
sketchpixel
