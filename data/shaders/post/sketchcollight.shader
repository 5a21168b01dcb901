// Coloured pencil: lit and textured with a strong wash of the surface colour.
VERTEX
#version 110
INCLUDE
sketchvertex
PIXEL
#version 110
#define SKETCH_LIT
#define SKETCH_RIM
#define SKETCH_TEXTURED
#define SKETCH_KEEP_COLOUR
const int numLights=0;
INCLUDE
sketchpixel
