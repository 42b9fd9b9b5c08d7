#include "game/data/GameDataModule.h"

#include "game/data/ReferenceCollector.h"

namespace game {

void AddGameDataTypes(fw::TypeList& list) {
  (void)list;
  RegisterGameDataComponentKinds();
}

void RegisterGameDataComponentKinds() { ReferenceCollector::RegisterKind(); }

}  // namespace game
