#include "framework/ui/UIKinds.h"

namespace fw {

void RegisterUIKinds() {}

}  // namespace fw
