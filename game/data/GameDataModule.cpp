/*
 * Lists the game's configuration tables for the type registry, each with its file path, and
 * registers the component kind that node templates use.
 */
#include "game/data/GameDataModule.h"

#include "game/data/FillColorData.h"
#include "game/data/ImageData.h"
#include "game/data/ReferenceCollector.h"
#include "game/data/SkinConfig.h"

namespace game {

namespace {

// Table must have a static Path; adding a table takes one more call below, placed where it should
// load.
template <class Table>
void AddTable(fw::TypeList& list) {
  list.Add<Table>(fw::ConfigAttribute::Of<Table>(std::string(Table::Path)));
}

}  // namespace

void AddGameDataTypes(fw::TypeList& list) {
  // Load order of the tables.
  AddTable<ImageDataFactory>(list);
  AddTable<ImageLevelDataFactory>(list);
  AddTable<FillColorDataFactory>(list);
  AddTable<FillColorLevelDataFactory>(list);
  AddTable<BrushDataFactory>(list);
  AddTable<SkinDataFactory>(list);
  AddTable<HeadConfigFactory>(list);
  AddTable<HeadNameConfigFactory>(list);
  RegisterGameDataComponentKinds();
}

void RegisterGameDataComponentKinds() { ReferenceCollector::RegisterKind(); }

}  // namespace game
