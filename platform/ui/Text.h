#pragma once

// Texts: the plain text and the rich text component, both drawn from the shared glyph atlas,
// with alignment, wrapping, line spacing and the rich-text tags <color=...>, <b>, <i>, <size=N>;
// the rich text adds outline and underlay read from its material; Shadow and Outline are mesh
// effects for any graphic.
// Characters the font lacks (the DejaVu faces have no Chinese) draw nothing and take no room.
//
// Components here live on their nodes (owned by them, copied by template clones); the widgets
// they point at are held by weak handles, so a destroyed target is simply gone.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Utf8.h"  // the texts decode through it
#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Layout.h"

namespace host {

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

// What the texts share: the string, the face and how it is set.
class TextGraphic : public MaskableGraphic, public ILayoutElement {
 public:
  const std::string& text() const { return text_; }
  virtual void SetText(std::string t);
  // Raises UIError naming the path when the font cannot be opened.
  void SetFontPath(const std::string& path);
  const FontPtr& font() const { return font_; }
  void SetFont(FontPtr f);
  int fontSize() const { return fontSize_; }
  void SetFontSize(int s);
  FontStyle fontStyle() const { return fontStyle_; }
  void SetFontStyle(FontStyle s);
  TextAnchor alignment() const { return alignment_; }
  void SetAlignment(TextAnchor a);
  float lineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float s);
  bool supportRichText() const { return richText_; }
  void SetSupportRichText(bool v);
  HorizontalWrapMode horizontalOverflow() const { return hOverflow_; }
  void SetHorizontalOverflow(HorizontalWrapMode m);
  VerticalWrapMode verticalOverflow() const { return vOverflow_; }
  void SetVerticalOverflow(VerticalWrapMode m);

  std::shared_ptr<const Texture> mainTexture() const override;

  // Size of the laid-out text: unwrapped width, and height when wrapped at the current width.
  float preferredWidth() const override;
  float preferredHeight() const override;
  float minWidth() const override { return 0.0f; }
  float minHeight() const override { return 0.0f; }
  // Number of lines drawn at the current rectangle.
  int lineCount();

  // One laid-out glyph: position of its cell's lower-left corner in local units.
  struct PlacedGlyph {
    Font::Glyph glyph;
    float x = 0, y = 0, scale = 1;
    Color32 color;
  };
  std::vector<PlacedGlyph> Layout(const Rect& rect, bool wrap) const;

 protected:
  TextGraphic();
  TextGraphic(const TextGraphic& o) = default;
  void OnPopulateMesh(VertexHelper& vh) override;
  // Draws the glyph quads; the rich text draws underlay and outline copies first.
  virtual void AddGlyphs(VertexHelper& vh, const std::vector<PlacedGlyph>& glyphs);
  static void AddGlyphQuad(VertexHelper& vh, const PlacedGlyph& g, Vector2 offset, Color32 color);

  // Layout asks for sizes many times a frame: measure once per change.
  void Changed() { ++version_, SetVerticesDirty(); }
  float MeasureWidth() const;
  float MeasureHeight() const;
  std::uint64_t version_ = 1;
  mutable std::uint64_t cachedWidthVersion_ = 0, cachedHeightVersion_ = 0;
  mutable float cachedWidth_ = 0, cachedHeight_ = 0, cachedHeightFor_ = -1;
  mutable float cachedWidthScale_ = 0, cachedHeightScale_ = 0;
  float meshScale_ = 0;
  std::uint64_t meshAtlas_ = 0;  // the atlas generation the mesh's texture coordinates are for
  // Screen pixels per canvas unit of the canvas this text draws in.
  float RasterScale() const;
  bool MeshOutdated() const override {
    return RasterScale() != meshScale_ || meshAtlas_ != Font::AtlasGeneration();
  }

  std::string text_;
  FontPtr font_;
  int fontSize_ = 14;
  FontStyle fontStyle_ = FontStyle::Normal;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  float lineSpacing_ = 1.0f;
  bool richText_ = true;
  HorizontalWrapMode hOverflow_ = HorizontalWrapMode::Wrap;
  VerticalWrapMode vOverflow_ = VerticalWrapMode::Truncate;
};

class Text : public TextGraphic {
 public:
  Text() { SetColor(Color(50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 1.0f)); }
  std::shared_ptr<Component> Clone() const override { return std::make_shared<Text>(*this); }
  std::string TypeName() const override { return "Text"; }
};

// The rich text component: outline colour and width on the text; underlay (drop shadow) and
// face dilation from its material's "_UnderlayColor", "_UnderlayOffsetX", "_UnderlayOffsetY",
// "_UnderlayDilate", "_UnderlaySoftness" and "_FaceDilate"; the underlay is drawn only while
// the material's keyword "UNDERLAY_ON" is enabled.
class RichText : public TextGraphic {
 public:
  RichText() { SetColor(Color::white()), SetFontSize(36); }
  Color32 outlineColor() const { return outlineColor_; }
  void SetOutlineColor(Color32 c);
  float outlineWidth() const { return outlineWidth_; }
  void SetOutlineWidth(float w);

  // The shared material, and this text's own instance made from it on first use.
  const MaterialPtr& fontSharedMaterial() const { return material(); }
  void SetFontSharedMaterial(MaterialPtr m) { SetMaterial(std::move(m)), ownsMaterial_ = false; }
  const MaterialPtr& fontMaterial();
  void SetFontMaterial(MaterialPtr m) { SetMaterial(std::move(m)), ownsMaterial_ = true; }
  bool hasOwnMaterial() const { return ownsMaterial_; }
  // Rebuilds after the material's properties changed.
  void UpdateMeshPadding() { SetVerticesDirty(); }

  std::shared_ptr<Component> Clone() const override { return std::make_shared<RichText>(*this); }
  std::string TypeName() const override { return "RichText"; }

 protected:
  void AddGlyphs(VertexHelper& vh, const std::vector<PlacedGlyph>& glyphs) override;

 private:
  Color32 outlineColor_{0, 0, 0, 255};
  float outlineWidth_ = 0.0f;
  bool ownsMaterial_ = false;
};

// Copies of the mesh behind it, offset by effectDistance, in effectColor.
class Shadow : public Cloneable<Shadow, BaseMeshEffect> {
 public:
  Color effectColor{0, 0, 0, 0.5f};
  Vector2 effectDistance{1, -1};
  bool useGraphicAlpha = true;
  void ModifyMesh(VertexHelper& vh) override;
  std::string TypeName() const override { return "Shadow"; }

 protected:
  void ApplyShadow(std::vector<UIVertex>& stream, std::size_t start, std::size_t end, Vector2 d) const;
};

class Outline final : public Shadow {
 public:
  void ModifyMesh(VertexHelper& vh) override;
  std::shared_ptr<Component> Clone() const override { return std::make_shared<Outline>(*this); }
  std::string TypeName() const override { return "Outline"; }
};

}  // namespace host
