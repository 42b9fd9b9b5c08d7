#pragma once

// The start-up demo: a few sprites made in code (a sliced panel, a spinning tinted square, a
// masked picture, a particle burst) and a paint canvas that the pointer, or a scripted path
// when nobody draws, paints into.

namespace drawgame {

// Registers the host scene "Demo".
void RegisterDemoScene();

}  // namespace drawgame
