#pragma once

namespace host {

// Registers the template kind "TweenPath" (the path animation node templates carry). Safe to
// call more than once.
void RegisterTweenKinds();

}  // namespace host
