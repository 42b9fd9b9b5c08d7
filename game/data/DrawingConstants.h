#pragma once

// Shared drawing orders of the picture's sprites and the constant asset paths and sprite names
// several windows use.

#include <string_view>

namespace game {

// Higher draws on top.
struct SpriteSortHelper {
  static constexpr int DotLineSort = 100;
  static constexpr int LineSort = 103;
  static constexpr int StartTipsSort = 105;
  // The mask of region i acts on sorting orders up to PaintSpriteSortMax - i.
  static constexpr int PaintSpriteSortMax = 100;
  static constexpr int PenSort = 200;
};

struct ConstData {
  static constexpr std::string_view SpriteRendererGoPath = "Assets/Res/Tools/EmptySpriteRenderer.prefab";
  static constexpr std::string_view EmptyTexture = "Assets/Res/Tools/SnapShot.png";
  static constexpr std::string_view EmptySprite = "Assets/Res/Tools/EmptySprite.png";
  // A skinned button's sprite: this folder, the skin's folder, "/" and "1.png" or "2.png".
  static constexpr std::string_view GameSkinPath = "Assets/Res/LoadArt/UI/SkinBtn/";
  static constexpr std::string_view SettingBtnSprName = "zhu_shezhi";
  static constexpr std::string_view ReturnBtnSprName = "zhu_fanhui";
  static constexpr std::string_view SkinSprName = "zhu_huabi";
  static constexpr std::string_view FillColorBtnSprName = "zhu_meishu";
  static constexpr std::string_view RevocationBtnSprName = "zhu_shangyibu";
  static constexpr std::string_view NextLevelBtnSprName = "zhu_tiaoguan";
  static constexpr std::string_view HandbookBtnSprName = "zhu_tujian";
  static constexpr std::string_view AdReturnBtnSprName = "zhu_tuichu";
};

// The host layer the painted picture is drawn on and captured from.
class LayerTools {
 public:
  LayerTools() = delete;
  // The index of the layer named "Paint". A host without that layer is a set-up fault:
  // std::runtime_error naming the layer, at the first use and every later one.
  static int PaintLayer();
};

}  // namespace game
