#pragma once

// What the player can own or see besides pictures: pen skins, artboard skins, player heads and
// head names. Head and head-name ids are drawn as 1 to the record count, so those two tables keep
// only ids that run from 1 without gaps.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/ConfigTable.h"

namespace game {

enum class UnlockType : std::int32_t { Free = 0, Level = 1, Ad = 2 };
FW_ENUM(UnlockType, Free, Level, Ad)

class BrushData : public fw::BaseConfig {
 public:
  int ID = 0;
  game::UnlockType UnlockType = game::UnlockType::Free;
  int UnlockLevel = 0;
  std::string IconPath;
  std::string ProgressPath;
  std::string GamePath;
  FW_RECORD(BrushData, ID, UnlockType, UnlockLevel, IconPath, ProgressPath, GamePath)
};

class SkinData : public fw::BaseConfig {
 public:
  int ID = 0;
  game::UnlockType UnlockType = game::UnlockType::Free;
  std::string IconPath;
  std::string GamePath;
  // Used only while a skin of id 2 or above is in use.
  std::string GameIconPath;
  FW_RECORD(SkinData, ID, UnlockType, IconPath, GamePath, GameIconPath)
};

class HeadConfig : public fw::BaseConfig {
 public:
  int ID = 0;
  std::string Name;
  std::string IconPath;
  FW_RECORD(HeadConfig, ID, Name, IconPath)
};

class HeadNameConfig : public fw::BaseConfig {
 public:
  int ID = 0;
  std::string Name;
  FW_RECORD(HeadNameConfig, ID, Name)
};

class BrushDataFactory final : public ConfigTable<BrushDataFactory, BrushData> {
 public:
  static constexpr std::string_view Path = "Assets/Res/Config/BrushData.json";
  static constexpr std::string_view RecordName = "BrushData";
  static Dict Parse(std::string_view json, const TableCheck& check, std::vector<std::string>& messages);
};

class SkinDataFactory final : public ConfigTable<SkinDataFactory, SkinData> {
 public:
  static constexpr std::string_view Path = "Assets/Res/Config/SkinData.json";
  static constexpr std::string_view RecordName = "SkinData";
  static Dict Parse(std::string_view json, const TableCheck& check, std::vector<std::string>& messages);
};

class HeadConfigFactory final : public ConfigTable<HeadConfigFactory, HeadConfig> {
 public:
  static constexpr std::string_view Path = "Assets/Res/Config/HeadConfig.json";
  static constexpr std::string_view RecordName = "HeadConfig";
  static Dict Parse(std::string_view json, const TableCheck& check, std::vector<std::string>& messages);
};

class HeadNameConfigFactory final : public ConfigTable<HeadNameConfigFactory, HeadNameConfig> {
 public:
  static constexpr std::string_view Path = "Assets/Res/Config/HeadNameConfig.json";
  static constexpr std::string_view RecordName = "HeadNameConfig";
  static Dict Parse(std::string_view json, const TableCheck& check, std::vector<std::string>& messages);
};

}  // namespace game
