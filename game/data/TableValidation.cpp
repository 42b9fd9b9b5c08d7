#include "game/data/TableValidation.h"

#include <stdexcept>

#include "game/data/FillColorData.h"
#include "game/data/ImageData.h"
#include "game/data/SkinConfig.h"

namespace game {

namespace {

template <class Factory>
std::vector<std::string> Validate(std::string_view json, const TableCheck& check) {
  std::vector<std::string> messages;
  try {
    (void)Factory::Parse(json, check, messages);
  } catch (const std::runtime_error& e) {
    messages.emplace_back(e.what());
  }
  return messages;
}

}  // namespace

std::vector<std::string> ValidateImageDataTable(std::string_view json, const TableCheck& check) {
  return Validate<ImageDataFactory>(json, check);
}
std::vector<std::string> ValidateImageLevelDataTable(std::string_view json) { return ImageLevelDataFactory::Check(json); }
std::vector<std::string> ValidateFillColorDataTable(std::string_view json, const TableCheck& check) {
  return Validate<FillColorDataFactory>(json, check);
}
std::vector<std::string> ValidateFillColorLevelDataTable(std::string_view json) {
  return FillColorLevelDataFactory::Check(json);
}
std::vector<std::string> ValidateBrushDataTable(std::string_view json, const TableCheck& check) {
  return Validate<BrushDataFactory>(json, check);
}
std::vector<std::string> ValidateSkinDataTable(std::string_view json, const TableCheck& check) {
  return Validate<SkinDataFactory>(json, check);
}
std::vector<std::string> ValidateHeadConfigTable(std::string_view json, const TableCheck& check) {
  return Validate<HeadConfigFactory>(json, check);
}
std::vector<std::string> ValidateHeadNameConfigTable(std::string_view json, const TableCheck& check) {
  return Validate<HeadNameConfigFactory>(json, check);
}

std::vector<std::string> ValidateConfigTable(std::string_view path, std::string_view json, const TableCheck& check) {
  if (path == ImageDataFactory::Path) return ValidateImageDataTable(json, check);
  if (path == ImageLevelDataFactory::Path) return ValidateImageLevelDataTable(json);
  if (path == FillColorDataFactory::Path) return ValidateFillColorDataTable(json, check);
  if (path == FillColorLevelDataFactory::Path) return ValidateFillColorLevelDataTable(json);
  if (path == BrushDataFactory::Path) return ValidateBrushDataTable(json, check);
  if (path == SkinDataFactory::Path) return ValidateSkinDataTable(json, check);
  if (path == HeadConfigFactory::Path) return ValidateHeadConfigTable(json, check);
  if (path == HeadNameConfigFactory::Path) return ValidateHeadNameConfigTable(json, check);
  return {"\"" + std::string(path) + "\" is not a configuration table of the game"};
}

}  // namespace game
