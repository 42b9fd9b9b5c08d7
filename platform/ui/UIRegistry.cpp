/*
 * Connects the text of UI templates to the UI components: for each component name it builds a
 * table from field names to setters, and gives both to ComponentRegistry. A setter receives the
 * component, the raw FieldValue and the TemplateContext, converts the value to the field's type
 * and stores it. Fields common to a family of components are added by the template helpers, which
 * call one another from general to specific. Values that name assets are looked up through the
 * context at once, while references to other components are delivered through a callback.
 * RegisterUIComponentKinds does all the registering, and repeated calls do nothing.
 */
#include "platform/ui/UIRegistry.h"

#include <fmt/format.h>

#include "platform/core/Template.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Layout.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIParticleSystem.h"

namespace host {

namespace {

// A table is typed by its component, so every setter in it gets the concrete class and needs no
// cast. It also means that two classes with the same fields each need a table of their own.
template <typename T>
using Table = FieldTable<T>;

// A reference to a component of the template, stored in a ComponentRef.
template <typename Owner, typename C>
typename Table<Owner>::Setter RefField(ComponentRef<C> Owner::*member) {
  // The returned setter captures the pointer to member by value, so one function serves every
  // reference field that is a plain ComponentRef. A reference that must go through a setter
  // method, such as a toggle's group, is written out by hand further down.
  return [member](Owner& o, const FieldValue& v, TemplateContext& ctx) {
    // The callback holds this ref and not `o` itself, since a plain C++ reference would dangle if
    // the component were destroyed before the callback ran.
    ComponentRef<Owner> self(&o);
    // C tells the context which component type to look for. The result comes as a callback
    // argument and not as a return value, so nothing after this call may count on the member being
    // set already.
    ctx.ResolveComponent<C>(v, [self, member](C* c) {
      // The owner is looked up again when the callback runs, and the result is dropped if it is
      // gone. The found component is passed on without a check here.
      if (Owner* owner = self.Get()) owner->*member = ComponentRef<C>(c);
    });
  };
}

// Turns a font name into a loaded font. Two short names stand for system fonts, and any other
// string goes to Font::Load as it is, so a template can also give a path.
FontPtr ReadFont(const FieldValue& v) {
  std::string name = v.AsString();
  // The match is exact and case-sensitive. "DejaVuSans-Bold" becomes
  // "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", while "dejavusans" is left alone and
  // handed to the loader under that name.
  if (name == "DejaVuSans" || name == "DejaVuSans-Bold")
    name = "/usr/share/fonts/truetype/dejavu/" + name + ".ttf";
  // A load failure is rethrown as FieldError with the same message, so a bad font is reported with
  // the same exception type as an unknown key in the nested objects below. Exceptions that are not
  // a UIError pass through unchanged.
  try {
    return Font::Load(name);
  } catch (const UIError& e) {
    throw FieldError(e.what());
  }
}

// Shared by the alignment of texts and the childAlignment of layout groups, so both accept the
// same nine names. A new anchor added to the enum cannot be used from a template until it is
// listed here.
TextAnchor ReadAnchor(const FieldValue& v) {
  return v.AsEnum<TextAnchor>({{"UpperLeft", TextAnchor::UpperLeft},
                               {"UpperCenter", TextAnchor::UpperCenter},
                               {"UpperRight", TextAnchor::UpperRight},
                               {"MiddleLeft", TextAnchor::MiddleLeft},
                               {"MiddleCenter", TextAnchor::MiddleCenter},
                               {"MiddleRight", TextAnchor::MiddleRight},
                               {"LowerLeft", TextAnchor::LowerLeft},
                               {"LowerCenter", TextAnchor::LowerCenter},
                               {"LowerRight", TextAnchor::LowerRight}});
}

// Shared by Slider and Scrollbar, which store the result differently: the slider through
// SetDirection, the scrollbar by writing its field.
SliderDirection ReadDirection(const FieldValue& v) {
  return v.AsEnum<SliderDirection>({{"LeftToRight", SliderDirection::LeftToRight},
                                    {"RightToLeft", SliderDirection::RightToLeft},
                                    {"BottomToTop", SliderDirection::BottomToTop},
                                    {"TopToBottom", SliderDirection::TopToBottom}});
}

// Fields common to everything drawn. T is deduced from the table, so T needs no particular base
// class, only members with these names. It is called directly for images, raw images and particle
// systems, and through TextFields for the two text classes.
template <typename T>
void GraphicFields(Table<T>& t) {
  // Colour, enabled state and material go through setter methods, so whatever those do on a change
  // also happens when a template is applied; the other three are plain fields. A template's
  // raycastTarget replaces the value from the constructor, which is how a UIParticleSystem, which
  // starts with false, can be made to take pointer rays.
  t.Add("color", [](T& g, const FieldValue& v, TemplateContext&) { g.SetColor(v.AsColor()); })
      .Add("raycastTarget", [](T& g, const FieldValue& v, TemplateContext&) { g.raycastTarget = v.AsBool(); })
      .Add("raycastPadding",
           [](T& g, const FieldValue& v, TemplateContext&) { g.raycastPadding = v.AsVector4(); })
      .Add("maskable", [](T& g, const FieldValue& v, TemplateContext&) { g.maskable = v.AsBool(); })
      .Add("enabled", [](T& g, const FieldValue& v, TemplateContext&) { g.SetEnabled(v.AsBool()); })
      .Add("material",
           [](T& g, const FieldValue& v, TemplateContext& ctx) { g.SetMaterial(ctx.Asset<Material>(v)); });
}

// Text and RichText share these fields because both offer the same setters. It adds the graphic
// fields itself, so a caller must not call GraphicFields as well.
template <typename T>
void TextFields(Table<T>& t) {
  GraphicFields(t);
  t.Add("text", [](T& x, const FieldValue& v, TemplateContext&) { x.SetText(v.AsString()); })
      .Add("font", [](T& x, const FieldValue& v, TemplateContext&) { x.SetFont(ReadFont(v)); })
      .Add("fontSize", [](T& x, const FieldValue& v, TemplateContext&) { x.SetFontSize(v.AsInt()); })
      .Add("fontStyle",
           [](T& x, const FieldValue& v, TemplateContext&) {
             // Bold and italic together are one value of the enum and have one name,
             // "BoldAndItalic"; the template cannot give a list of styles.
             x.SetFontStyle(v.AsEnum<FontStyle>({{"Normal", FontStyle::Normal},
                                                 {"Bold", FontStyle::Bold},
                                                 {"Italic", FontStyle::Italic},
                                                 {"BoldAndItalic", FontStyle::BoldAndItalic}}));
           })
      .Add("alignment", [](T& x, const FieldValue& v, TemplateContext&) { x.SetAlignment(ReadAnchor(v)); })
      .Add("lineSpacing", [](T& x, const FieldValue& v, TemplateContext&) { x.SetLineSpacing(v.AsFloat()); })
      .Add("richText", [](T& x, const FieldValue& v, TemplateContext&) { x.SetSupportRichText(v.AsBool()); })
      .Add("horizontalOverflow",
           [](T& x, const FieldValue& v, TemplateContext&) {
             // The two overflow fields have separate enums. "Overflow" is a valid name in both,
             // but "Wrap" belongs only to the horizontal one and "Truncate" only to the vertical
             // one.
             x.SetHorizontalOverflow(v.AsEnum<HorizontalWrapMode>(
                 {{"Wrap", HorizontalWrapMode::Wrap}, {"Overflow", HorizontalWrapMode::Overflow}}));
           })
      .Add("verticalOverflow", [](T& x, const FieldValue& v, TemplateContext&) {
        x.SetVerticalOverflow(v.AsEnum<VerticalWrapMode>(
            {{"Truncate", VerticalWrapMode::Truncate}, {"Overflow", VerticalWrapMode::Overflow}}));
      });
}

// Overlays the keys present in `v` on the block passed in and returns the result. `c` is a copy,
// so the caller's block changes only when it assigns the result: an object with only
// "fadeDuration" keeps all five colours and the multiplier, and a throw halfway leaves the
// component's colours as they were.
ColorBlock ReadColors(const FieldValue& v, ColorBlock c) {
  for (const auto& m : v.AsObject()) {
    if (m.key == "normalColor")
      c.normalColor = m.value.AsColor();
    else if (m.key == "highlightedColor")
      c.highlightedColor = m.value.AsColor();
    else if (m.key == "pressedColor")
      c.pressedColor = m.value.AsColor();
    else if (m.key == "selectedColor")
      c.selectedColor = m.value.AsColor();
    else if (m.key == "disabledColor")
      c.disabledColor = m.value.AsColor();
    else if (m.key == "colorMultiplier")
      c.colorMultiplier = m.value.AsFloat();
    else if (m.key == "fadeDuration")
      c.fadeDuration = m.value.AsFloat();
    else
      throw FieldError(fmt::format("unknown field '{}' in colors", m.key));
  }
  return c;
}

// Fields common to the interactive controls. Button, Toggle, Slider, Scrollbar and Dropdown call
// it directly, and the two input fields get it through InputFields. RefField is given its template
// arguments explicitly because &T::targetGraphic has the type of the class that declares the
// member; if that is a base of T, the pointer then converts to a member of T instead of failing
// deduction.
template <typename T>
void SelectableFields(Table<T>& t) {
  t.Add("interactable", [](T& s, const FieldValue& v, TemplateContext&) { s.SetInteractable(v.AsBool()); })
      .Add("transition",
           [](T& s, const FieldValue& v, TemplateContext&) {
             // This only selects the kind of transition. The data for it comes from separate
             // fields, "colors" and "spriteState", which can be set whatever the transition is.
             s.transition =
                 v.AsEnum<Selectable::Transition>({{"None", Selectable::Transition::None},
                                                   {"ColorTint", Selectable::Transition::ColorTint},
                                                   {"SpriteSwap", Selectable::Transition::SpriteSwap},
                                                   {"Animation", Selectable::Transition::Animation}});
           })
      .Add("colors", [](T& s, const FieldValue& v, TemplateContext&) { s.colors = ReadColors(v, s.colors); })
      .Add("spriteState",
           [](T& s, const FieldValue& v, TemplateContext& ctx) {
             // Writes straight into the component's spriteState, one key at a time, so states that
             // are not named keep the sprite they had. If a key is rejected, the ones read before
             // it have already been applied.
             for (const auto& m : v.AsObject()) {
               // Looked up once ahead of the key comparison, since all four keys take the same
               // kind of asset. An unknown key therefore reaches its error only after its value
               // has been looked up.
               auto sprite = ctx.Asset<Sprite>(m.value);
               if (m.key == "highlightedSprite")
                 s.spriteState.highlightedSprite = sprite;
               else if (m.key == "pressedSprite")
                 s.spriteState.pressedSprite = sprite;
               else if (m.key == "selectedSprite")
                 s.spriteState.selectedSprite = sprite;
               else if (m.key == "disabledSprite")
                 s.spriteState.disabledSprite = sprite;
               else
                 throw FieldError(fmt::format("unknown field '{}' in spriteState", m.key));
             }
           })
      .Add("targetGraphic", RefField<T, Graphic>(&T::targetGraphic));
}

Image::Type ReadImageType(const FieldValue& v) {
  return v.AsEnum<Image::Type>({{"Simple", Image::Type::Simple},
                                {"Sliced", Image::Type::Sliced},
                                {"Tiled", Image::Type::Tiled},
                                {"Filled", Image::Type::Filled}});
}

// Called for Image only, yet written as a template like the other helpers, so it could serve
// another class with the same setters. It includes the graphic fields.
template <typename T>
void ImageFields(Table<T>& t) {
  GraphicFields(t);
  t.Add("sprite", [](T& i, const FieldValue& v, TemplateContext& ctx) { i.SetSprite(ctx.Asset<Sprite>(v)); })
      .Add("type", [](T& i, const FieldValue& v, TemplateContext&) { i.SetType(ReadImageType(v)); })
      .Add("fillMethod",
           [](T& i, const FieldValue& v, TemplateContext&) {
             // The fill fields are independent entries, and none checks that the type is "Filled".
             // A template may therefore set a fill amount on a simple image, and the value is
             // simply handed to the image.
             i.SetFillMethod(v.AsEnum<Image::FillMethod>({{"Horizontal", Image::FillMethod::Horizontal},
                                                          {"Vertical", Image::FillMethod::Vertical},
                                                          {"Radial90", Image::FillMethod::Radial90},
                                                          {"Radial180", Image::FillMethod::Radial180},
                                                          {"Radial360", Image::FillMethod::Radial360}}));
           })
      .Add("fillAmount", [](T& i, const FieldValue& v, TemplateContext&) { i.SetFillAmount(v.AsFloat()); })
      .Add("fillOrigin", [](T& i, const FieldValue& v, TemplateContext&) { i.SetFillOrigin(v.AsInt()); })
      .Add("fillClockwise",
           [](T& i, const FieldValue& v, TemplateContext&) { i.SetFillClockwise(v.AsBool()); })
      .Add("fillCenter", [](T& i, const FieldValue& v, TemplateContext&) { i.SetFillCenter(v.AsBool()); })
      .Add("preserveAspect",
           [](T& i, const FieldValue& v, TemplateContext&) { i.SetPreserveAspect(v.AsBool()); })
      .Add("pixelsPerUnitMultiplier",
           [](T& i, const FieldValue& v, TemplateContext&) { i.SetPixelsPerUnitMultiplier(v.AsFloat()); });
}

template <typename T>
void LayoutGroupFields(Table<T>& t) {
  // Padding is a nested object of whole numbers, merged side by side into the current value:
  // {"left": 8} changes the left side and keeps the other three. A key other than the four sides
  // throws FieldError. RectMask2D has a field of the same name, but there it is a four-component
  // vector.
  t.Add("padding", [](T& g, const FieldValue& v, TemplateContext&) {
     for (const auto& m : v.AsObject()) {
       if (m.key == "left")
         g.padding.left = m.value.AsInt();
       else if (m.key == "right")
         g.padding.right = m.value.AsInt();
       else if (m.key == "top")
         g.padding.top = m.value.AsInt();
       else if (m.key == "bottom")
         g.padding.bottom = m.value.AsInt();
       else
         throw FieldError(fmt::format("unknown field '{}' in padding", m.key));
     }
   }).Add("childAlignment", [](T& g, const FieldValue& v, TemplateContext&) {
    g.childAlignment = ReadAnchor(v);
  });
}

// Fields common to the horizontal and vertical groups. GridLayoutGroup does not use this helper:
// its spacing is a Vector2, while here it is a single float, and it has none of the child control
// flags. It takes LayoutGroupFields directly instead.
template <typename T>
void HvFields(Table<T>& t) {
  LayoutGroupFields(t);
  t.Add("spacing", [](T& g, const FieldValue& v, TemplateContext&) { g.spacing = v.AsFloat(); })
      .Add("childForceExpandWidth",
           [](T& g, const FieldValue& v, TemplateContext&) { g.childForceExpandWidth = v.AsBool(); })
      .Add("childForceExpandHeight",
           [](T& g, const FieldValue& v, TemplateContext&) { g.childForceExpandHeight = v.AsBool(); })
      .Add("childControlWidth",
           [](T& g, const FieldValue& v, TemplateContext&) { g.childControlWidth = v.AsBool(); })
      .Add("childControlHeight",
           [](T& g, const FieldValue& v, TemplateContext&) { g.childControlHeight = v.AsBool(); })
      .Add("childScaleWidth",
           [](T& g, const FieldValue& v, TemplateContext&) { g.childScaleWidth = v.AsBool(); })
      .Add("childScaleHeight",
           [](T& g, const FieldValue& v, TemplateContext&) { g.childScaleHeight = v.AsBool(); })
      .Add("reverseArrangement",
           [](T& g, const FieldValue& v, TemplateContext&) { g.reverseArrangement = v.AsBool(); });
}

// Shared by InputField and RichInputField, and includes the selectable fields. The text is set by
// the call without notification, so that applying a template does not look like the user typing.
template <typename T>
void InputFields(Table<T>& t) {
  SelectableFields(t);
  t.Add("text", [](T& f, const FieldValue& v, TemplateContext&) { f.SetTextWithoutNotify(v.AsString()); })
      .Add("textComponent", RefField<T, TextGraphic>(&T::textComponent))
      .Add("placeholder", RefField<T, Graphic>(&T::placeholder))
      .Add("characterLimit",
           [](T& f, const FieldValue& v, TemplateContext&) { f.characterLimit = v.AsInt(); })
      .Add("contentType",
           [](T& f, const FieldValue& v, TemplateContext&) {
             using C = InputFieldBase::ContentType;
             // The enum is named through InputFieldBase and not through T, so both input classes
             // accept the same names and the alias needs no `typename`.
             f.contentType = v.AsEnum<C>({{"Standard", C::Standard},
                                          {"Autocorrected", C::Autocorrected},
                                          {"IntegerNumber", C::IntegerNumber},
                                          {"DecimalNumber", C::DecimalNumber},
                                          {"Alphanumeric", C::Alphanumeric},
                                          {"Name", C::Name},
                                          {"EmailAddress", C::EmailAddress},
                                          {"Password", C::Password},
                                          {"Pin", C::Pin},
                                          {"Custom", C::Custom}});
           })
      .Add("lineType", [](T& f, const FieldValue& v, TemplateContext&) {
        using L = InputFieldBase::LineType;
        f.lineType = v.AsEnum<L>({{"SingleLine", L::SingleLine},
                                  {"MultiLineSubmit", L::MultiLineSubmit},
                                  {"MultiLineNewline", L::MultiLineNewline}});
      });
}

// A table with no entries, for components that a template can add but that have no fields to set
// from here. T does not appear in a parameter, so the caller has to name it.
template <typename T>
Table<T> Empty() {
  return {};
}

}  // namespace

// Registers each UI component under the name that templates use for it. To add a component, fill a
// table and register it here; to add a field, add an entry to its table, or to the helper if the
// whole family should have it.
void RegisterUIComponentKinds() {
  // Makes the function harmless to call from several places. The flag is set before the work, so
  // if a registration throws, a later call does not try again. It is a plain bool with no lock, so
  // calls must not overlap on different threads.
  static bool done = false;
  if (done) return;
  done = true;

  Table<Canvas> canvas;
  canvas
      .Add("renderMode",
           [](Canvas& c, const FieldValue& v, TemplateContext&) {
             // The mode and the fields that go with it are separate entries: nothing here requires
             // a worldCamera when "ScreenSpaceCamera" is chosen.
             c.renderMode = v.AsEnum<RenderMode>({{"ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay},
                                                  {"ScreenSpaceCamera", RenderMode::ScreenSpaceCamera},
                                                  {"WorldSpace", RenderMode::WorldSpace}});
           })
      .Add("worldCamera", RefField<Canvas, Camera>(&Canvas::worldCamera))
      .Add("planeDistance",
           [](Canvas& c, const FieldValue& v, TemplateContext&) { c.planeDistance = v.AsFloat(); })
      .Add("overrideSorting",
           [](Canvas& c, const FieldValue& v, TemplateContext&) { c.overrideSorting = v.AsBool(); })
      .Add("sortingOrder",
           [](Canvas& c, const FieldValue& v, TemplateContext&) { c.sortingOrder = v.AsInt(); })
      .Add("sortingLayerName",
           [](Canvas& c, const FieldValue& v, TemplateContext&) {
             // Templates name a sorting layer, but the canvas stores its ID, so the name is
             // translated while the template is applied and is not kept.
             c.sortingLayerID = SortingLayers::NameToID(v.AsString());
           })
      .Add("referencePixelsPerUnit",
           [](Canvas& c, const FieldValue& v, TemplateContext&) { c.referencePixelsPerUnit = v.AsFloat(); });
  ComponentRegistry::Register<Canvas>("Canvas", canvas);

  Table<CanvasScaler> scaler;
  // Canvas and CanvasScaler both have a referencePixelsPerUnit. They are separate values on
  // separate components, and setting one here does not touch the other.
  scaler
      .Add("uiScaleMode",
           [](CanvasScaler& s, const FieldValue& v, TemplateContext&) {
             using M = CanvasScaler::ScaleMode;
             s.uiScaleMode = v.AsEnum<M>({{"ConstantPixelSize", M::ConstantPixelSize},
                                          {"ScaleWithScreenSize", M::ScaleWithScreenSize},
                                          {"ConstantPhysicalSize", M::ConstantPhysicalSize}});
           })
      .Add("scaleFactor",
           [](CanvasScaler& s, const FieldValue& v, TemplateContext&) { s.scaleFactor = v.AsFloat(); })
      .Add("referenceResolution", [](CanvasScaler& s, const FieldValue& v,
                                     TemplateContext&) { s.referenceResolution = v.AsVector2(); })
      .Add("screenMatchMode",
           [](CanvasScaler& s, const FieldValue& v, TemplateContext&) {
             using M = CanvasScaler::ScreenMatchMode;
             s.screenMatchMode = v.AsEnum<M>({{"MatchWidthOrHeight", M::MatchWidthOrHeight},
                                              {"Expand", M::Expand},
                                              {"Shrink", M::Shrink}});
           })
      .Add("matchWidthOrHeight",
           [](CanvasScaler& s, const FieldValue& v, TemplateContext&) { s.matchWidthOrHeight = v.AsFloat(); })
      .Add("referencePixelsPerUnit", [](CanvasScaler& s, const FieldValue& v, TemplateContext&) {
        s.referencePixelsPerUnit = v.AsFloat();
      });
  ComponentRegistry::Register<CanvasScaler>("CanvasScaler", scaler);

  Table<CanvasGroup> group;
  group.Add("alpha", [](CanvasGroup& g, const FieldValue& v, TemplateContext&) { g.alpha = v.AsFloat(); })
      .Add("interactable",
           [](CanvasGroup& g, const FieldValue& v, TemplateContext&) { g.interactable = v.AsBool(); })
      .Add("blocksRaycasts",
           [](CanvasGroup& g, const FieldValue& v, TemplateContext&) { g.blocksRaycasts = v.AsBool(); })
      .Add("ignoreParentGroups",
           [](CanvasGroup& g, const FieldValue& v, TemplateContext&) { g.ignoreParentGroups = v.AsBool(); });
  ComponentRegistry::Register<CanvasGroup>("CanvasGroup", group);

  // Registered with no fields, so that a template can still name the component.
  ComponentRegistry::Register<GraphicRaycaster>("GraphicRaycaster", Empty<GraphicRaycaster>());
  Table<RectMask2D> rmask;
  rmask.Add("padding",
            [](RectMask2D& m, const FieldValue& v, TemplateContext&) { m.padding = v.AsVector4(); });
  ComponentRegistry::Register<RectMask2D>("RectMask2D", rmask);
  Table<Mask> mask;
  mask.Add("showMaskGraphic",
           [](Mask& m, const FieldValue& v, TemplateContext&) { m.showMaskGraphic = v.AsBool(); });
  ComponentRegistry::Register<Mask>("Mask", mask);

  Table<Image> image;
  ImageFields(image);
  ComponentRegistry::Register<Image>("Image", image);

  Table<UIParticleSystem> particles;
  // Adds colour, material and the other graphic fields first, as for an image. The singular
  // "color" from there is the tint of the whole graphic, while "colors" below is the list that
  // particles pick from.
  GraphicFields(particles);
  using PS = UIParticleSystem;
  // The ranges lifetime, speed, size and angularSpeed are two-component vectors holding min and
  // max: a lifetime of [2, 3] gives x = 2 and y = 3. Neither their order nor the sign of a number
  // is checked here. The seed is read as 64 bits so that values above the int range fit, then cut
  // to its low 32 bits: 4294967295 is kept, and 4294967296 becomes 0.
  particles.Add("playOnEnable", [](PS& p, const FieldValue& v, TemplateContext&) { p.playOnEnable = v.AsBool(); })
      .Add("loop", [](PS& p, const FieldValue& v, TemplateContext&) { p.loop = v.AsBool(); })
      .Add("duration", [](PS& p, const FieldValue& v, TemplateContext&) { p.duration = v.AsFloat(); })
      .Add("burstCount", [](PS& p, const FieldValue& v, TemplateContext&) { p.burstCount = v.AsInt(); })
      .Add("rate", [](PS& p, const FieldValue& v, TemplateContext&) { p.rate = v.AsFloat(); })
      .Add("maxParticles", [](PS& p, const FieldValue& v, TemplateContext&) { p.maxParticles = v.AsInt(); })
      .Add("lifetime", [](PS& p, const FieldValue& v, TemplateContext&) { p.lifetime = v.AsVector2(); })
      .Add("speed", [](PS& p, const FieldValue& v, TemplateContext&) { p.speed = v.AsVector2(); })
      .Add("direction", [](PS& p, const FieldValue& v, TemplateContext&) { p.direction = v.AsFloat(); })
      .Add("spread", [](PS& p, const FieldValue& v, TemplateContext&) { p.spread = v.AsFloat(); })
      .Add("size", [](PS& p, const FieldValue& v, TemplateContext&) { p.size = v.AsVector2(); })
      .Add("aspect", [](PS& p, const FieldValue& v, TemplateContext&) { p.aspect = v.AsFloat(); })
      .Add("angularSpeed", [](PS& p, const FieldValue& v, TemplateContext&) { p.angularSpeed = v.AsVector2(); })
      .Add("gravity", [](PS& p, const FieldValue& v, TemplateContext&) { p.gravity = v.AsFloat(); })
      .Add("drag", [](PS& p, const FieldValue& v, TemplateContext&) { p.drag = v.AsFloat(); })
      .Add("fadeOut", [](PS& p, const FieldValue& v, TemplateContext&) { p.fadeOut = v.AsFloat(); })
      .Add("shape",
           [](PS& p, const FieldValue& v, TemplateContext&) {
             p.shape = v.AsEnum<PS::Shape>({{"Point", PS::Shape::Point}, {"Rect", PS::Shape::Rect}, {"TopEdge", PS::Shape::TopEdge}});
           })
      .Add("colors",
           [](PS& p, const FieldValue& v, TemplateContext&) {
             // The list replaces the current colours and is not added to them, so applying the
             // field twice does not double it. An empty array leaves no colours.
             p.colors.clear();
             for (const FieldValue& c : v.AsArray()) p.colors.push_back(c.AsColor());
           })
      .Add("seed", [](PS& p, const FieldValue& v, TemplateContext&) { p.seed = static_cast<std::uint32_t>(v.AsInt64()); })
      .Add("useUnscaledTime", [](PS& p, const FieldValue& v, TemplateContext&) { p.useUnscaledTime = v.AsBool(); })
      .Add("texture", [](PS& p, const FieldValue& v, TemplateContext& ctx) { p.texture = ctx.Asset<Texture>(v); });
  ComponentRegistry::Register<UIParticleSystem>("UIParticleSystem", particles);

  Table<RawImage> raw;
  GraphicFields(raw);
  raw.Add("texture",
          [](RawImage& r, const FieldValue& v, TemplateContext& ctx) { r.SetTexture(ctx.Asset<Texture>(v)); })
      .Add("uvRect", [](RawImage& r, const FieldValue& v, TemplateContext&) {
        // The rectangle is written as one vector of four numbers, and its components fill the rect
        // in the same order, x first and w last.
        Vector4 u = v.AsVector4();
        r.SetUvRect({u.x, u.y, u.z, u.w});
      });
  ComponentRegistry::Register<RawImage>("RawImage", raw);

  Table<Text> text;
  TextFields(text);
  ComponentRegistry::Register<Text>("Text", text);
  // RichText has all the fields of Text plus an outline of its own. For Text, an outline is a
  // separate component, registered further down.
  Table<RichText> rich;
  TextFields(rich);
  rich.Add("outlineColor",
           [](RichText& r, const FieldValue& v, TemplateContext&) { r.SetOutlineColor(v.AsColor()); })
      .Add("outlineWidth",
           [](RichText& r, const FieldValue& v, TemplateContext&) { r.SetOutlineWidth(v.AsFloat()); });
  ComponentRegistry::Register<RichText>("RichText", rich);

  Table<Shadow> shadow;
  shadow
      .Add("effectColor",
           [](Shadow& s, const FieldValue& v, TemplateContext&) { s.effectColor = v.AsColor(); })
      .Add("effectDistance",
           [](Shadow& s, const FieldValue& v, TemplateContext&) { s.effectDistance = v.AsVector2(); })
      .Add("useGraphicAlpha",
           [](Shadow& s, const FieldValue& v, TemplateContext&) { s.useGraphicAlpha = v.AsBool(); });
  ComponentRegistry::Register<Shadow>("Shadow", shadow);
  // Has the same three fields as Shadow, repeated because the setters are typed by component and a
  // Table<Shadow> cannot be registered for Outline.
  Table<Outline> outline;
  outline
      .Add("effectColor",
           [](Outline& s, const FieldValue& v, TemplateContext&) { s.effectColor = v.AsColor(); })
      .Add("effectDistance",
           [](Outline& s, const FieldValue& v, TemplateContext&) { s.effectDistance = v.AsVector2(); })
      .Add("useGraphicAlpha",
           [](Outline& s, const FieldValue& v, TemplateContext&) { s.useGraphicAlpha = v.AsBool(); });
  ComponentRegistry::Register<Outline>("Outline", outline);

  // A button adds nothing to the selectable fields. There is no field for what a click does, so
  // that has to be connected in code.
  Table<Button> button;
  SelectableFields(button);
  ComponentRegistry::Register<Button>("Button", button);

  Table<Toggle> toggle;
  SelectableFields(toggle);
  // isOn uses the call without notification, so applying a template does not report a change of
  // state as a user's tap would.
  toggle
      .Add("isOn",
           [](Toggle& t, const FieldValue& v, TemplateContext&) { t.SetIsOnWithoutNotify(v.AsBool()); })
      .Add("graphic", RefField<Toggle, Graphic>(&Toggle::graphic))
      .Add("group",
           [](Toggle& t, const FieldValue& v, TemplateContext& ctx) {
             // This is RefField written out by hand, because the group has to be set by calling
             // SetGroup and not by storing a reference. The ref to the toggle again guards against
             // the toggle being gone when the callback runs.
             ComponentRef<Toggle> self(&t);
             ctx.ResolveComponent<ToggleGroup>(v, [self](ToggleGroup* g) {
               if (Toggle* x = self.Get()) x->SetGroup(g);
             });
           })
      .Add("toggleTransition", [](Toggle& t, const FieldValue& v, TemplateContext&) {
        t.toggleTransition = v.AsEnum<Toggle::ToggleTransition>(
            {{"None", Toggle::ToggleTransition::None}, {"Fade", Toggle::ToggleTransition::Fade}});
      });
  ComponentRegistry::Register<Toggle>("Toggle", toggle);
  Table<ToggleGroup> tgroup;
  tgroup.Add("allowSwitchOff",
             [](ToggleGroup& g, const FieldValue& v, TemplateContext&) { g.allowSwitchOff = v.AsBool(); });
  ComponentRegistry::Register<ToggleGroup>("ToggleGroup", tgroup);

  Table<Slider> slider;
  SelectableFields(slider);
  // The range and the value all go through the slider's setters, and each is a separate entry:
  // this code neither compares minValue with maxValue nor checks that the value lies between them.
  slider.Add("fillRect", RefField<Slider, RectTransform>(&Slider::fillRect))
      .Add("handleRect", RefField<Slider, RectTransform>(&Slider::handleRect))
      .Add("direction",
           [](Slider& s, const FieldValue& v, TemplateContext&) { s.SetDirection(ReadDirection(v)); })
      .Add("minValue", [](Slider& s, const FieldValue& v, TemplateContext&) { s.SetMinValue(v.AsFloat()); })
      .Add("maxValue", [](Slider& s, const FieldValue& v, TemplateContext&) { s.SetMaxValue(v.AsFloat()); })
      .Add("wholeNumbers",
           [](Slider& s, const FieldValue& v, TemplateContext&) { s.SetWholeNumbers(v.AsBool()); })
      .Add("value",
           [](Slider& s, const FieldValue& v, TemplateContext&) { s.SetValueWithoutNotify(v.AsFloat()); });
  ComponentRegistry::Register<Slider>("Slider", slider);

  Table<Scrollbar> bar;
  SelectableFields(bar);
  // Similar to the slider, but direction and numberOfSteps are written straight to the fields,
  // while size and value go through methods.
  bar.Add("handleRect", RefField<Scrollbar, RectTransform>(&Scrollbar::handleRect))
      .Add("direction",
           [](Scrollbar& s, const FieldValue& v, TemplateContext&) { s.direction = ReadDirection(v); })
      .Add("value",
           [](Scrollbar& s, const FieldValue& v, TemplateContext&) { s.SetValueWithoutNotify(v.AsFloat()); })
      .Add("size", [](Scrollbar& s, const FieldValue& v, TemplateContext&) { s.SetSize(v.AsFloat()); })
      .Add("numberOfSteps",
           [](Scrollbar& s, const FieldValue& v, TemplateContext&) { s.numberOfSteps = v.AsInt(); });
  ComponentRegistry::Register<Scrollbar>("Scrollbar", bar);

  Table<ScrollRect> scroll;
  // One reader for both scrollbar visibility fields. The setters capture it by value because they
  // are kept in the table and run when templates are applied; a capture by reference would point
  // to a local of this function after it has returned.
  auto visibility = [](const FieldValue& v) {
    using V = ScrollRect::ScrollbarVisibility;
    return v.AsEnum<V>({{"Permanent", V::Permanent},
                        {"AutoHide", V::AutoHide},
                        {"AutoHideAndExpandViewport", V::AutoHideAndExpandViewport}});
  };
  // Content and viewport are plain references and use RefField. The two scrollbars are attached by
  // method calls and so have their own lambdas below.
  scroll.Add("content", RefField<ScrollRect, RectTransform>(&ScrollRect::content))
      .Add("viewport", RefField<ScrollRect, RectTransform>(&ScrollRect::viewport))
      .Add("horizontal",
           [](ScrollRect& s, const FieldValue& v, TemplateContext&) { s.horizontal = v.AsBool(); })
      .Add("vertical", [](ScrollRect& s, const FieldValue& v, TemplateContext&) { s.vertical = v.AsBool(); })
      .Add("movementType",
           [](ScrollRect& s, const FieldValue& v, TemplateContext&) {
             using M = ScrollRect::MovementType;
             s.movementType = v.AsEnum<M>(
                 {{"Unrestricted", M::Unrestricted}, {"Elastic", M::Elastic}, {"Clamped", M::Clamped}});
           })
      .Add("elasticity",
           [](ScrollRect& s, const FieldValue& v, TemplateContext&) { s.elasticity = v.AsFloat(); })
      .Add("inertia", [](ScrollRect& s, const FieldValue& v, TemplateContext&) { s.inertia = v.AsBool(); })
      .Add("decelerationRate",
           [](ScrollRect& s, const FieldValue& v, TemplateContext&) { s.decelerationRate = v.AsFloat(); })
      .Add("scrollSensitivity",
           [](ScrollRect& s, const FieldValue& v, TemplateContext&) { s.scrollSensitivity = v.AsFloat(); })
      .Add("horizontalScrollbarVisibility",
           [visibility](ScrollRect& s, const FieldValue& v, TemplateContext&) {
             s.horizontalScrollbarVisibility = visibility(v);
           })
      .Add("verticalScrollbarVisibility",
           [visibility](ScrollRect& s, const FieldValue& v, TemplateContext&) {
             s.verticalScrollbarVisibility = visibility(v);
           })
      .Add("horizontalScrollbar",
           [](ScrollRect& s, const FieldValue& v, TemplateContext& ctx) {
             // The same pattern as the toggle's group: hold a ref to the scroll view, wait for the
             // scrollbar, and attach it only if the view still exists.
             ComponentRef<ScrollRect> self(&s);
             ctx.ResolveComponent<Scrollbar>(v, [self](Scrollbar* b) {
               if (ScrollRect* x = self.Get()) x->SetHorizontalScrollbar(b);
             });
           })
      .Add("verticalScrollbar", [](ScrollRect& s, const FieldValue& v, TemplateContext& ctx) {
        ComponentRef<ScrollRect> self(&s);
        ctx.ResolveComponent<Scrollbar>(v, [self](Scrollbar* b) {
          if (ScrollRect* x = self.Get()) x->SetVerticalScrollbar(b);
        });
      });
  ComponentRegistry::Register<ScrollRect>("ScrollRect", scroll);

  Table<InputField> input;
  InputFields(input);
  ComponentRegistry::Register<InputField>("InputField", input);
  Table<RichInputField> richInput;
  // Both input classes take exactly the same fields, so a template can switch between them by
  // changing only the component name.
  InputFields(richInput);
  ComponentRegistry::Register<RichInputField>("RichInputField", richInput);

  Table<Dropdown> dropdown;
  SelectableFields(dropdown);
  dropdown.Add("captionText", RefField<Dropdown, TextGraphic>(&Dropdown::captionText))
      .Add("captionImage", RefField<Dropdown, Image>(&Dropdown::captionImage))
      .Add("itemHeight",
           [](Dropdown& d, const FieldValue& v, TemplateContext&) { d.itemHeight = v.AsFloat(); })
      .Add("itemFontSize",
           [](Dropdown& d, const FieldValue& v, TemplateContext&) { d.itemFontSize = v.AsInt(); })
      .Add("value",
           [](Dropdown& d, const FieldValue& v, TemplateContext&) { d.SetValueWithoutNotify(v.AsInt()); })
      .Add("options", [](Dropdown& d, const FieldValue& v, TemplateContext& ctx) {
        // The array replaces the whole list of options, so those already on the dropdown are gone
        // even when the new array is empty.
        d.options().clear();
        for (const auto& o : v.AsArray()) {
          // An option may be a bare string, short for an object with only a text. ["Easy",
          // {"text": "Hard", "image": ...}] gives two options, the first with a null image and the
          // second with both parts.
          if (o.IsString()) {
            d.options().push_back({o.AsString(), nullptr});
            continue;
          }
          // Declared inside the loop so that each option starts empty; otherwise an option without
          // an "image" would carry over the one before it.
          Dropdown::OptionData data;
          for (const auto& m : o.AsObject()) {
            if (m.key == "text")
              data.text = m.value.AsString();
            else if (m.key == "image")
              data.image = ctx.Asset<Sprite>(m.value);
            else
              throw FieldError(fmt::format("unknown field '{}' in an option", m.key));
          }
          // Appended only after all its keys have been read, so an option with an unknown key
          // never gets into the list, although those before it stay.
          d.options().push_back(std::move(data));
        }
      });
  ComponentRegistry::Register<Dropdown>("Dropdown", dropdown);

  Table<LayoutElement> element;
  // These setters write the members directly, without going through a method of the element, and
  // any number is accepted as it comes, negative ones included.
  element
      .Add("ignoreLayout",
           [](LayoutElement& e, const FieldValue& v, TemplateContext&) { e.ignoreLayout_ = v.AsBool(); })
      .Add("minWidth",
           [](LayoutElement& e, const FieldValue& v, TemplateContext&) { e.minWidth_ = v.AsFloat(); })
      .Add("minHeight",
           [](LayoutElement& e, const FieldValue& v, TemplateContext&) { e.minHeight_ = v.AsFloat(); })
      .Add("preferredWidth",
           [](LayoutElement& e, const FieldValue& v, TemplateContext&) { e.preferredWidth_ = v.AsFloat(); })
      .Add("preferredHeight",
           [](LayoutElement& e, const FieldValue& v, TemplateContext&) { e.preferredHeight_ = v.AsFloat(); })
      .Add("flexibleWidth",
           [](LayoutElement& e, const FieldValue& v, TemplateContext&) { e.flexibleWidth_ = v.AsFloat(); })
      .Add("flexibleHeight",
           [](LayoutElement& e, const FieldValue& v, TemplateContext&) { e.flexibleHeight_ = v.AsFloat(); })
      .Add("layoutPriority",
           [](LayoutElement& e, const FieldValue& v, TemplateContext&) { e.layoutPriority_ = v.AsInt(); });
  ComponentRegistry::Register<LayoutElement>("LayoutElement", element);

  Table<HorizontalLayoutGroup> hlg;
  HvFields(hlg);
  ComponentRegistry::Register<HorizontalLayoutGroup>("HorizontalLayoutGroup", hlg);
  Table<VerticalLayoutGroup> vlg;
  HvFields(vlg);
  ComponentRegistry::Register<VerticalLayoutGroup>("VerticalLayoutGroup", vlg);
  Table<GridLayoutGroup> grid;
  // Takes only the padding and alignment from the shared helper. Spacing is added below as a
  // Vector2, so the gaps along the two axes can differ.
  LayoutGroupFields(grid);
  grid.Add("cellSize",
           [](GridLayoutGroup& g, const FieldValue& v, TemplateContext&) { g.cellSize = v.AsVector2(); })
      .Add("spacing",
           [](GridLayoutGroup& g, const FieldValue& v, TemplateContext&) { g.spacing = v.AsVector2(); })
      .Add("startCorner",
           [](GridLayoutGroup& g, const FieldValue& v, TemplateContext&) {
             using C = GridLayoutGroup::Corner;
             g.startCorner = v.AsEnum<C>({{"UpperLeft", C::UpperLeft},
                                          {"UpperRight", C::UpperRight},
                                          {"LowerLeft", C::LowerLeft},
                                          {"LowerRight", C::LowerRight}});
           })
      .Add("startAxis",
           [](GridLayoutGroup& g, const FieldValue& v, TemplateContext&) {
             using A = GridLayoutGroup::Axis;
             g.startAxis = v.AsEnum<A>({{"Horizontal", A::Horizontal}, {"Vertical", A::Vertical}});
           })
      .Add("constraint",
           [](GridLayoutGroup& g, const FieldValue& v, TemplateContext&) {
             using C = GridLayoutGroup::Constraint;
             // The constraint and its count are separate fields. The count is checked even when
             // the constraint is "Flexible".
             g.constraint = v.AsEnum<C>({{"Flexible", C::Flexible},
                                         {"FixedColumnCount", C::FixedColumnCount},
                                         {"FixedRowCount", C::FixedRowCount}});
           })
      .Add("constraintCount", [](GridLayoutGroup& g, const FieldValue& v, TemplateContext&) {
        int n = v.AsInt();
        // A count of rows or columns below 1 makes no grid, so it is refused while the template is
        // read: 0 throws "constraintCount must be at least 1, got 0". The throw comes before the
        // assignment, so the group keeps its earlier count.
        if (n < 1) throw FieldError(fmt::format("constraintCount must be at least 1, got {}", n));
        g.constraintCount = n;
      });
  ComponentRegistry::Register<GridLayoutGroup>("GridLayoutGroup", grid);

  Table<ContentSizeFitter> fitter;
  // One reader for both axes, captured by value for the same reason as the scrollbar visibility
  // reader above. Each axis is set on its own, so a panel can keep its width and fit only its
  // height.
  auto fit = [](const FieldValue& v) {
    using F = ContentSizeFitter::FitMode;
    return v.AsEnum<F>(
        {{"Unconstrained", F::Unconstrained}, {"MinSize", F::MinSize}, {"PreferredSize", F::PreferredSize}});
  };
  fitter
      .Add("horizontalFit",
           [fit](ContentSizeFitter& f, const FieldValue& v, TemplateContext&) { f.horizontalFit = fit(v); })
      .Add("verticalFit",
           [fit](ContentSizeFitter& f, const FieldValue& v, TemplateContext&) { f.verticalFit = fit(v); });
  ComponentRegistry::Register<ContentSizeFitter>("ContentSizeFitter", fitter);

  ComponentRegistry::Register<EventTrigger>("EventTrigger", Empty<EventTrigger>());
}

}  // namespace host
