#pragma once

// The dropdown: a caption showing the chosen option and, when clicked, a list of the options
// drawn above everything else (its own canvas at a high sorting order) with a blocker behind it
// that closes the list.
//
// Components here live on their nodes (owned by them, copied by template clones); the widgets
// they point at are held by weak handles, so a destroyed target is simply gone.

#include <string>
#include <vector>

#include "platform/render/Sprite.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace host {

class Image;

class Dropdown : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  struct OptionData {
    std::string text;
    SpritePtr image;
    friend bool operator==(const OptionData&, const OptionData&) = default;
  };

  ComponentRef<TextGraphic> captionText;
  ComponentRef<Image> captionImage;
  // Height of one row of the list, and the list's colours.
  float itemHeight = 40.0f;
  Color listColor = Color::white();
  Color itemTextColor{0.2f, 0.2f, 0.2f, 1.0f};
  int itemFontSize = 20;

  std::vector<OptionData>& options() { return options_; }
  const std::vector<OptionData>& options() const { return options_; }
  void AddOptions(const std::vector<std::string>& texts);
  void AddOptions(const std::vector<OptionData>& opts);
  void ClearOptions();
  int value() const { return value_; }
  void SetValue(int v) { Set(v, true); }
  void SetValueWithoutNotify(int v) { Set(v, false); }
  UIEvent<int>& onValueChanged() { return onValueChanged_; }
  void RefreshShownValue();

  void Show();
  void Hide();
  bool IsExpanded() const { return list_.IsAlive(); }

  void OnPointerClick(PointerEventData& e) override;
  void OnSubmit(BaseEventData& e) override;
  void Start() override { RefreshShownValue(); }
  void OnDisable() override;
  void RemapReferences(const CloneMap& map) override;
  std::shared_ptr<Component> Clone() const override;
  std::string TypeName() const override { return "Dropdown"; }

 private:
  void Set(int v, bool notify);
  std::vector<OptionData> options_;
  int value_ = 0;
  NodeRef list_;
  NodeRef blocker_;
  UIEvent<int> onValueChanged_;
};

}  // namespace host
