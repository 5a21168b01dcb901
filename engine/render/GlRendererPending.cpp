// Renderer operations whose full forms arrive with mesh drawing, transforms, lights and particles.
// Until then they keep the renderer usable: nothing is drawn and nothing is created.
#include "engine/render/GlRenderer.h"

namespace Quorvan {

void GlRenderer::setCamera(Camera*) {}
void GlRenderer::renderMesh(SubMeshInstance*, Unit*) {}
void GlRenderer::pushTransform(Vec3, Quat, Vec3) {}
void GlRenderer::popTransform(Vec3, Quat, Vec3) {}
void GlRenderer::setLights(Scene*, Camera*, Unit*) {}
int GlRenderer::createMeshBuffer(SubMesh*) { return -1; }
void GlRenderer::setViewTransform(Camera*) {}
void GlRenderer::renderParticles(ParticleSystem*, Vec3, Vec3, Vec3) {}

}  // namespace Quorvan
