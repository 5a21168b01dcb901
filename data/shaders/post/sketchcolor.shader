// Lit and untextured coloured pencil: a strong wash of the material and vertex colours, hatched
// where dark, with contour ink.
VERTEX
#version 110
INCLUDE
sketchvertex
PIXEL
#version 110
#define SKETCH_LIT
#define SKETCH_RIM
#define SKETCH_VERTEX_COLOUR
#define SKETCH_KEEP_COLOUR
const int numLights=0;
INCLUDE
sketchpixel
