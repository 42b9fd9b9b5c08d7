/*
 * Fills the host's component registry with the kinds a node template may name, each tied to a
 * table that maps field names to setters. RegisterUIKinds is the way in: it runs the group
 * functions once, and they build their tables locally and hand them to the registry. Kinds without
 * a toolkit base register directly, while those that build on one go through RegisterExtended,
 * which splits the fields between its own table and the base kind's. When a template is applied, a
 * setter converts the FieldValue and writes it to the component; node references are filled in by
 * callback through the TemplateContext.
 */
#include "framework/ui/UIKinds.h"

#include "framework/ui/ClickEventListener.h"
#include "framework/ui/CustomWidgets.h"
#include "framework/ui/EventTriggerListener.h"
#include "framework/ui/GraphicEffects.h"
#include "framework/ui/ScreenFit.h"
#include "framework/ui/RecycleGridView.h"
#include "framework/ui/RecycleListView.h"
#include "framework/ui/WindowAnimation.h"
#include "platform/core/Template.h"

namespace fw {

namespace {

using host::FieldValue;
using host::TemplateContext;

// The setters write straight into the grid's public fields, so a field missing from the template
// keeps the value the grid was constructed with.
void RegisterGrid() {
  host::FieldTable<RecycleGridView> t;
  t.Add("itemPrefabDataList",
        [](RecycleGridView& g, const FieldValue& v, TemplateContext& ctx) {
          // Clearing before resizing gives each entry a fresh default state, so applying the field
          // again leaves nothing from the earlier list. Sizing the vector up front also means that
          // every index used in the loop below already exists.
          g.mItemPrefabDataList.clear();
          g.mItemPrefabDataList.resize(v.AsArray().size());
          // The node callback keeps this handle instead of the reference g, so it can tell whether
          // the grid still exists when it runs.
          host::ComponentRef<RecycleGridView> self(&g);
          std::size_t i = 0;
          for (const auto& entry : v.AsArray()) {
            // The index is fixed per entry and captured by value. Capturing i itself would tie the
            // callback to a local counter that moves on and then goes out of scope.
            const std::size_t at = i++;
            for (const auto& m : entry.AsObject()) {
              if (m.key == "initCreateCount") {
                // Entries match by position: in a list of two, an initCreateCount of 3 in the
                // second object lands in element 1 and leaves element 0 at its default.
                g.mItemPrefabDataList[at].mInitCreateCount = m.value.AsInt();
              } else if (m.key == "itemPrefab") {
                // The prefab is given as a reference to a node, so the context looks it up and
                // delivers it to the callback. Until then mItemPrefab keeps its default.
                ctx.ResolveNode(m.value, [self, at](host::Node* n) {
                  // The size is checked again because the list may have been replaced in the
                  // meantime: a callback for index 2 is dropped if the list now holds one entry.
                  if (auto* grid = self.Get(); grid != nullptr && at < grid->mItemPrefabDataList.size()) {
                    grid->mItemPrefabDataList[at].mItemPrefab = n;
                  }
                });
              } else {
                TemplateContext::UnknownField(m.key);
              }
            }
          }
        })
      .Add("arrangeType",
           [](RecycleGridView& g, const FieldValue& v, TemplateContext&) {
             using A = GridItemArrangeType;
             // Templates spell the order as text, and this table ties each spelling to an
             // enumerator. Renaming an enumerator need not touch templates as long as the string
             // on its left stays the same.
             g.mArrangeType = v.AsEnum<A>({{"TopLeftToBottomRight", A::TopLeftToBottomRight},
                                           {"BottomLeftToTopRight", A::BottomLeftToTopRight},
                                           {"TopRightToBottomLeft", A::TopRightToBottomLeft},
                                           {"BottomRightToTopLeft", A::BottomRightToTopLeft}});
           })
      .Add("gridFixedType",
           [](RecycleGridView& g, const FieldValue& v, TemplateContext&) {
             g.mGridFixedType = v.AsEnum<GridFixedType>(
                 {{"ColumnCountFixed", GridFixedType::ColumnCountFixed}, {"RowCountFixed", GridFixedType::RowCountFixed}});
           })
      .Add("fixedRowOrColumnCount",
           [](RecycleGridView& g, const FieldValue& v, TemplateContext&) { g.mFixedRowOrColumnCount = v.AsInt(); })
      .Add("padding",
           [](RecycleGridView& g, const FieldValue& v, TemplateContext&) {
             // Sides are set one at a time, so {"left": 8} changes the left padding and leaves the
             // other three as they were. A misspelt side goes to UnknownField rather than being
             // skipped silently.
             for (const auto& m : v.AsObject()) {
               if (m.key == "left") g.mPadding.left = m.value.AsInt();
               else if (m.key == "right") g.mPadding.right = m.value.AsInt();
               else if (m.key == "top") g.mPadding.top = m.value.AsInt();
               else if (m.key == "bottom") g.mPadding.bottom = m.value.AsInt();
               else TemplateContext::UnknownField(m.key);
             }
           })
      .Add("itemPadding", [](RecycleGridView& g, const FieldValue& v, TemplateContext&) { g.mItemPadding = v.AsVector2(); })
      .Add("itemSize", [](RecycleGridView& g, const FieldValue& v, TemplateContext&) { g.mItemSize = v.AsVector2(); })
      .Add("itemRecycleDistance",
           [](RecycleGridView& g, const FieldValue& v, TemplateContext&) { g.mItemRecycleDistance = v.AsVector2(); })
      .Add("itemSnapEnable", [](RecycleGridView& g, const FieldValue& v, TemplateContext&) { g.mItemSnapEnable = v.AsBool(); })
      .Add("viewPortSnapPivot",
           [](RecycleGridView& g, const FieldValue& v, TemplateContext&) { g.mViewPortSnapPivot = v.AsVector2(); })
      .Add("itemSnapPivot", [](RecycleGridView& g, const FieldValue& v, TemplateContext&) { g.mItemSnapPivot = v.AsVector2(); });
  // The table has to be complete before this call, as it is passed to the registry here and the
  // local one ends with the function.
  host::ComponentRegistry::Register<RecycleGridView>("RecycleGridView", t);
}

// Follows the same scheme as RegisterGrid, with one difference in the prefab entries: padding and
// startPosOffset belong to the single item prefab here, while the grid has one padding for the
// whole view.
void RegisterList() {
  host::FieldTable<RecycleListView> t;
  t.Add("itemPrefabDataList",
        [](RecycleListView& l, const FieldValue& v, TemplateContext& ctx) {
          l.mItemPrefabDataList.clear();
          // One element per template entry, created before any is filled, so the vector does not
          // reallocate while the loop holds a reference into it.
          l.mItemPrefabDataList.resize(v.AsArray().size());
          host::ComponentRef<RecycleListView> self(&l);
          std::size_t i = 0;
          for (const auto& entry : v.AsArray()) {
            const std::size_t at = i++;
            // This reference is good for the immediate setters only. The node callback looks the
            // element up again by index, since a later change of the vector would leave a kept
            // reference dangling.
            auto& data = l.mItemPrefabDataList[at];
            for (const auto& m : entry.AsObject()) {
              if (m.key == "initCreateCount") data.mInitCreateCount = m.value.AsInt();
              else if (m.key == "padding") data.mPadding = m.value.AsFloat();
              else if (m.key == "startPosOffset") data.mStartPosOffset = m.value.AsFloat();
              else if (m.key == "itemPrefab") {
                ctx.ResolveNode(m.value, [self, at](host::Node* n) {
                  // Both checks guard a late result: the list may be gone, or its prefab entries
                  // may have been replaced by a shorter set.
                  if (auto* list = self.Get(); list != nullptr && at < list->mItemPrefabDataList.size()) {
                    list->mItemPrefabDataList[at].mItemPrefab = n;
                  }
                });
              } else {
                TemplateContext::UnknownField(m.key);
              }
            }
          }
        })
      .Add("arrangeType",
           [](RecycleListView& l, const FieldValue& v, TemplateContext&) {
             using A = ListItemArrangeType;
             // The names give the direction in which items follow one another, covering both
             // vertical and horizontal lists with one field.
             l.mArrangeType = v.AsEnum<A>({{"TopToBottom", A::TopToBottom}, {"BottomToTop", A::BottomToTop},
                                           {"LeftToRight", A::LeftToRight}, {"RightToLeft", A::RightToLeft}});
           })
      .Add("supportScrollBar", [](RecycleListView& l, const FieldValue& v, TemplateContext&) { l.mSupportScrollBar = v.AsBool(); })
      .Add("itemSnapEnable", [](RecycleListView& l, const FieldValue& v, TemplateContext&) { l.mItemSnapEnable = v.AsBool(); })
      .Add("distanceForRecycle0", [](RecycleListView& l, const FieldValue& v, TemplateContext&) { l.mDistanceForRecycle0 = v.AsFloat(); })
      .Add("distanceForNew0", [](RecycleListView& l, const FieldValue& v, TemplateContext&) { l.mDistanceForNew0 = v.AsFloat(); })
      .Add("distanceForRecycle1", [](RecycleListView& l, const FieldValue& v, TemplateContext&) { l.mDistanceForRecycle1 = v.AsFloat(); })
      .Add("distanceForNew1", [](RecycleListView& l, const FieldValue& v, TemplateContext&) { l.mDistanceForNew1 = v.AsFloat(); })
      .Add("smoothDumpRate", [](RecycleListView& l, const FieldValue& v, TemplateContext&) { l.mSmoothDumpRate = v.AsFloat(); })
      .Add("snapFinishThreshold", [](RecycleListView& l, const FieldValue& v, TemplateContext&) { l.mSnapFinishThreshold = v.AsFloat(); })
      .Add("snapVecThreshold", [](RecycleListView& l, const FieldValue& v, TemplateContext&) { l.mSnapVecThreshold = v.AsFloat(); })
      .Add("snapMoveDefaultMaxAbsVec",
           [](RecycleListView& l, const FieldValue& v, TemplateContext&) { l.mSnapMoveDefaultMaxAbsVec = v.AsFloat(); })
      .Add("viewPortSnapPivot", [](RecycleListView& l, const FieldValue& v, TemplateContext&) { l.mViewPortSnapPivot = v.AsVector2(); })
      .Add("itemSnapPivot", [](RecycleListView& l, const FieldValue& v, TemplateContext&) { l.mItemSnapPivot = v.AsVector2(); });
  // Registered as a kind of its own, without a base, so a key missing from this table is not
  // passed on to another kind.
  host::ComponentRegistry::Register<RecycleListView>("RecycleListView", t);
}

// A kind that extends a toolkit kind: its own fields are applied here, every other field by the
// base kind's table (which still rejects fields neither knows).
template <typename T>
void RegisterExtended(const std::string& kind, const std::string& baseKind, host::FieldTable<T> own = {}) {
  // Registers a factory and an apply function under the kind's name. The factory hands out the new
  // T as a host::Component pointer, and the apply function owns its copies of the table and the
  // base name because it outlives this call.
  host::ComponentRegistry::Register(
      kind, [] { return std::static_pointer_cast<host::Component>(std::make_shared<T>()); },
      [own = std::move(own), baseKind](host::Component& c, const FieldValue& fields, TemplateContext& ctx) {
        // A template may name the kind without giving fields; AsObject is then not called on a
        // null value, and the base kind is not applied either.
        if (fields.IsNull()) return;
        // Collects the fields the own table does not know, in template order, so the base kind
        // sees them in the sequence they were written.
        FieldValue::Object rest;
        for (const auto& m : fields.AsObject()) {
          // The own table is asked first, so a name known to both kinds goes to the own setter and
          // never reaches the base. The cast down to T relies on this function being applied to a
          // T or something derived from it.
          if (const auto* setter = own.Find(m.key)) {
            (*setter)(static_cast<T&>(c), m.value, ctx);
          } else {
            rest.push_back(m);
          }
        }
        // For a CustomButton with label, longClickTime and one further field, the first two are
        // set above and the third goes to "Button". Own setters therefore run before base ones,
        // whatever the template order. The base is looked up by name here, so it must be
        // registered by the time a template is applied, not when this kind is registered.
        if (!rest.empty()) host::ComponentRegistry::Apply(baseKind, c, FieldValue(std::move(rest)), ctx);
      });
}

void RegisterWidgets() {
  // Each kind below names the toolkit kind that takes over its remaining fields. The second
  // argument must be the base's registered name, as it is used as a lookup key and not checked by
  // the compiler.
  host::FieldTable<CustomButton> button;
  // The label goes through SetText, not into a field, so the button itself decides where the text
  // is shown. The timing fields after it are plain assignments.
  button.Add("label", [](CustomButton& b, const FieldValue& v, TemplateContext&) { b.SetText(v.AsString()); })
      .Add("singleClickIntervalTime", [](CustomButton& b, const FieldValue& v, TemplateContext&) { b.singleClickIntervalTime = v.AsFloat(); })
      .Add("doubleClickIntervalTime", [](CustomButton& b, const FieldValue& v, TemplateContext&) { b.doubleClickIntervalTime = v.AsFloat(); })
      .Add("longClickTime", [](CustomButton& b, const FieldValue& v, TemplateContext&) { b.longClickTime = v.AsFloat(); })
      .Add("longPressIntervalTime", [](CustomButton& b, const FieldValue& v, TemplateContext&) { b.longPressIntervalTime = v.AsFloat(); });
  RegisterExtended<CustomButton>("CustomButton", "Button", button);
  // With no table given, the default empty one is used: no field matches, and the whole object is
  // passed on to "Image". The kind still matters, because the factory creates a CustomImage.
  RegisterExtended<CustomImage>("CustomImage", "Image");
  RegisterExtended<CustomRawImage>("CustomRawImage", "RawImage");
  RegisterExtended<CustomToggle>("CustomToggle", "Toggle");
  RegisterExtended<CustomInputField>("CustomInputField", "InputField");
  RegisterExtended<CustomInputFieldRich>("CustomInputFieldRich", "RichInputField");
  RegisterExtended<CustomSlider>("CustomSlider", "Slider");
  host::FieldTable<CustomText> text;
  // Stores the key only; this setter does no text lookup. An ordinary text field in the same
  // template is left to the "Text" kind.
  text.Add("languageKey", [](CustomText& t, const FieldValue& v, TemplateContext&) { t.languageKey = v.AsString(); });
  RegisterExtended<CustomText>("CustomText", "Text", text);
  host::FieldTable<CustomRichText> rich;
  // The outline colour is converted to Color32 to fit its field, whereas shadowColor below takes
  // the parsed colour without that step.
  rich.Add("customOutLineColor", [](CustomRichText& r, const FieldValue& v, TemplateContext&) { r.customOutLineColor = host::Color32(v.AsColor()); })
      .Add("customOutLineWidth", [](CustomRichText& r, const FieldValue& v, TemplateContext&) { r.customOutLineWidth = v.AsFloat(); })
      .Add("shadow", [](CustomRichText& r, const FieldValue& v, TemplateContext&) { r.shadow = v.AsBool(); })
      .Add("shadowColor", [](CustomRichText& r, const FieldValue& v, TemplateContext&) { r.shadowColor = v.AsColor(); })
      .Add("offsetX", [](CustomRichText& r, const FieldValue& v, TemplateContext&) { r.offsetX = v.AsFloat(); })
      .Add("offsetY", [](CustomRichText& r, const FieldValue& v, TemplateContext&) { r.offsetY = v.AsFloat(); })
      .Add("dilate", [](CustomRichText& r, const FieldValue& v, TemplateContext&) { r.dilate = v.AsFloat(); })
      .Add("softness", [](CustomRichText& r, const FieldValue& v, TemplateContext&) { r.softness = v.AsFloat(); })
      .Add("faceDilate", [](CustomRichText& r, const FieldValue& v, TemplateContext&) { r.faceDilate = v.AsFloat(); });
  RegisterExtended<CustomRichText>("CustomRichText", "RichText", rich);
  host::FieldTable<RoundRect> round;
  // Uses the setter rather than a field, so whatever SetRadius does on a change also happens when
  // the radius comes from a template.
  round.Add("radius", [](RoundRect& r, const FieldValue& v, TemplateContext&) { r.SetRadius(v.AsFloat()); });
  RegisterExtended<RoundRect>("RoundRect", "Image", round);
  RegisterExtended<FillSlicedImage>("FillSlicedImage", "Image");
}

// Registers a mixed group: most are independent components with a full table of their own, and
// RefreshScrollRect alone extends a toolkit kind.
void RegisterEffects() {
  host::FieldTable<ImageFlip> flip;
  flip.Add("flipType", [](ImageFlip& f, const FieldValue& v, TemplateContext&) {
    // Goes through SetFlipType, unlike the enum fields in this function that are assigned
    // directly.
    f.SetFlipType(v.AsEnum<FlipType>({{"Nothing", FlipType::Nothing}, {"Horizontally", FlipType::Horizontally},
                                      {"Vertically", FlipType::Vertically}, {"Both", FlipType::Both}}));
  });
  host::ComponentRegistry::Register<ImageFlip>("ImageFlip", flip);
  host::FieldTable<Gradient> gradient;
  // Both end colours are narrowed to Color32 on the way in, and the angle is stored as given,
  // without any range check here.
  gradient.Add("startColor", [](Gradient& g, const FieldValue& v, TemplateContext&) { g.m_StartColor = host::Color32(v.AsColor()); })
      .Add("endColor", [](Gradient& g, const FieldValue& v, TemplateContext&) { g.m_EndColor = host::Color32(v.AsColor()); })
      .Add("angle", [](Gradient& g, const FieldValue& v, TemplateContext&) { g.m_Angle = v.AsFloat(); });
  host::ComponentRegistry::Register<Gradient>("Gradient", gradient);
  host::FieldTable<Mirror> mirror;
  mirror.Add("mirrorType", [](Mirror& m, const FieldValue& v, TemplateContext&) {
          // Just these three spellings are mapped; the separate isReversed flag can be combined
          // with each of them.
          m.m_MirrorType = v.AsEnum<MirrorType>({{"Horizontal", MirrorType::Horizontal}, {"Vertical", MirrorType::Vertical},
                                                 {"Quarter", MirrorType::Quarter}});
        })
      .Add("isReversed", [](Mirror& m, const FieldValue& v, TemplateContext&) { m.m_IsReversed = v.AsBool(); });
  host::ComponentRegistry::Register<Mirror>("Mirror", mirror);
  host::FieldTable<Empty4Raycast> empty;
  empty.Add("raycastTarget", [](Empty4Raycast& g, const FieldValue& v, TemplateContext&) { g.raycastTarget = v.AsBool(); });
  host::ComponentRegistry::Register<Empty4Raycast>("Empty4Raycast", empty);
  host::FieldTable<ImageSpriteAnimation> anim;
  anim.Add("FPS", [](ImageSpriteAnimation& a, const FieldValue& v, TemplateContext&) { a.FPS = v.AsFloat(); })
      .Add("SpriteFrames",
           [](ImageSpriteAnimation& a, const FieldValue& v, TemplateContext& ctx) {
             // The old frames are dropped first, so applying the field twice replaces the sequence
             // instead of doubling it. Frames are appended in template order, and each element
             // goes through the context to become a sprite.
             a.SpriteFrames.clear();
             for (const auto& item : v.AsArray()) a.SpriteFrames.push_back(ctx.Asset<host::Sprite>(item));
           })
      .Add("Forward", [](ImageSpriteAnimation& a, const FieldValue& v, TemplateContext&) { a.Forward = v.AsBool(); })
      .Add("AutoPlay", [](ImageSpriteAnimation& a, const FieldValue& v, TemplateContext&) { a.AutoPlay = v.AsBool(); })
      .Add("Loop", [](ImageSpriteAnimation& a, const FieldValue& v, TemplateContext&) { a.Loop = v.AsBool(); })
      .Add("Interval", [](ImageSpriteAnimation& a, const FieldValue& v, TemplateContext&) { a.Interval = v.AsFloat(); });
  host::ComponentRegistry::Register<ImageSpriteAnimation>("ImageSpriteAnimation", anim);
  // UIMark and EventTriggerListener offer no template fields. They still need an entry with an
  // empty table so that a template can put them on a node by name.
  host::ComponentRegistry::Register<UIMark>("UIMark", host::FieldTable<UIMark>());
  host::ComponentRegistry::Register<EventTriggerListener>("EventTriggerListener", host::FieldTable<EventTriggerListener>());
  host::FieldTable<RefreshScrollRect> refresh;
  refresh.Add("f", [](RefreshScrollRect& r, const FieldValue& v, TemplateContext&) { r.f = v.AsFloat(); });
  // Extends "ScrollRect", so a template sets the usual scroll fields and f in the same object.
  RegisterExtended<RefreshScrollRect>("RefreshScrollRect", "ScrollRect", refresh);
  host::FieldTable<ViewportHandler> viewport;
  viewport.Add("UnitsSize", [](ViewportHandler& h, const FieldValue& v, TemplateContext&) { h.UnitsSize = v.AsFloat(); })
      .Add("constraint", [](ViewportHandler& h, const FieldValue& v, TemplateContext&) {
        // Depth and UnitsSize are plain numbers, while the constraint is chosen by name from two
        // values.
        h.constraint = v.AsEnum<Constraint>({{"Landscape", Constraint::Landscape}, {"Portrait", Constraint::Portrait}});
      })
      .Add("Depth", [](ViewportHandler& h, const FieldValue& v, TemplateContext&) { h.Depth = v.AsFloat(); });
  host::ComponentRegistry::Register<ViewportHandler>("ViewportHandler", viewport);
  host::FieldTable<CameraAnchor> anchor;
  anchor.Add("anchorType", [](CameraAnchor& a, const FieldValue& v, TemplateContext&) {
          using T = AnchorType;
          // The nine names combine three rows with three columns; anchorOffset is a separate field
          // and stays untouched by this setter.
          a.anchorType = v.AsEnum<T>({{"BottomLeft", T::BottomLeft}, {"BottomCenter", T::BottomCenter},
                                      {"BottomRight", T::BottomRight}, {"MiddleLeft", T::MiddleLeft},
                                      {"MiddleCenter", T::MiddleCenter}, {"MiddleRight", T::MiddleRight},
                                      {"TopLeft", T::TopLeft}, {"TopCenter", T::TopCenter}, {"TopRight", T::TopRight}});
        })
      .Add("anchorOffset", [](CameraAnchor& a, const FieldValue& v, TemplateContext&) { a.anchorOffset = v.AsVector3(); });
  host::ComponentRegistry::Register<CameraAnchor>("CameraAnchor", anchor);
}

}  // namespace

// Has external linkage, unlike the group functions above. The once-only flag sits in
// RegisterUIKinds, so it does not cover a direct call to this function.
void RegisterAnimations() {
  // Brings in the host's own tween kinds, so templates can use them next to the clip kind
  // registered below.
  host::RegisterTweenKinds();
  host::FieldTable<ClipAnimation> clip;
  clip.Add("animationType",
           [](ClipAnimation& c, const FieldValue& v, TemplateContext&) {
             using T = AnimationType;
             // The type chosen here decides the clip's role: View::Create picks up enter and exit
             // animations from the node and stores no other type.
             c.animationType = v.AsEnum<T>({{"EnterAnimation", T::EnterAnimation},
                                            {"ExitAnimation", T::ExitAnimation},
                                            {"ActivationAnimation", T::ActivationAnimation},
                                            {"PassivationAnimation", T::PassivationAnimation}});
           })
      .Add("clip", [](ClipAnimation& c, const FieldValue& v, TemplateContext&) { c.clip = v.AsString(); });
  host::ComponentRegistry::Register<ClipAnimation>("ClipAnimation", clip);
}

void RegisterUIKinds() {
  // The flag is shared by the whole process, like the registry it guards, so later calls return
  // without building any table.
  static bool done = false;
  if (done) return;
  // Set before the work starts, so a nested call made during registration returns at once instead
  // of starting over.
  done = true;
  RegisterAnimations();
  RegisterGrid();
  RegisterList();
  RegisterWidgets();
  RegisterEffects();
  // Has no template fields, so its table is empty and the name alone makes it available.
  host::ComponentRegistry::Register<ClickEventListener>("ClickEventListener", host::FieldTable<ClickEventListener>());
}

}  // namespace fw
