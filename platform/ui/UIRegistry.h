#pragma once

// Registers every component kind of the toolkit, with its template fields, in the host's
// component registry (done by UISystem::Install; calling it again does no harm).
//
// Field names are the properties' names ("color", "sprite", "fillAmount", ...); nested
// records are objects ("colors": {"normalColor": ...}); references to nodes and components of the
// same template use the registry's {"node": path} form; assets (sprites, textures, materials)
// are keys given to the resolver; fonts are file paths or the names "DejaVuSans" and
// "DejaVuSans-Bold".

namespace host {

void RegisterUIComponentKinds();

}  // namespace host
