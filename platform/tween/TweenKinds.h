#pragma once

namespace host {

// Registers the template kind "TweenPath" (the path animation node templates carry); part of
// RegisterTweenKinds. Safe to call more than once.
void RegisterTweenPathKind();

}  // namespace host
