// The renderer operation whose full form arrives with the particle effects: until then it draws
// nothing.
#include "engine/render/GlRenderer.h"

namespace Quorvan {

void GlRenderer::renderParticles(ParticleSystem*, Vec3, Vec3, Vec3) {}

}  // namespace Quorvan
