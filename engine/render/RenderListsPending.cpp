// The passes of a scene that draw its GUI workspaces and its particle effects. Both arrive with
// the GUI and the particle effects; until then a scene has neither, and these draw nothing.
#include "engine/render/Renderer.h"

namespace Quorvan {

void Renderer::renderSceneWorkspaces(Camera*, int) {}

void Renderer::renderSceneParticles(Scene*, Camera*) {}

}  // namespace Quorvan
