// Lit and textured scenery whose hatching stays fixed to the surface (tiles).
VERTEX
#version 110
INCLUDE
sketchvertex
PIXEL
#version 110
#define SKETCH_LIT
#define SKETCH_TEXTURED
#define SKETCH_MESH_HATCH
#define SKETCH_DIRECT
const int numLights=0;
INCLUDE
sketchpixel
