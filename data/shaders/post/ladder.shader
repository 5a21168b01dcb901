// Ladders: lit and textured, the texture repeated "scaleY" times up the mesh.
VERTEX
#version 110
#define SKETCH_REPEAT_Y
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
