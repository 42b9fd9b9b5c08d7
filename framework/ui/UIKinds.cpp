#include "framework/ui/UIKinds.h"

#include "framework/ui/ClickEventListener.h"
#include "framework/ui/RecycleGridView.h"
#include "framework/ui/RecycleListView.h"
#include "platform/core/Template.h"

namespace fw {

namespace {

using host::FieldValue;
using host::TemplateContext;

void RegisterGrid() {
  host::FieldTable<RecycleGridView> t;
  t.Add("itemPrefabDataList",
        [](RecycleGridView& g, const FieldValue& v, TemplateContext& ctx) {
          g.mItemPrefabDataList.clear();
          g.mItemPrefabDataList.resize(v.AsArray().size());
          host::ComponentRef<RecycleGridView> self(&g);
          std::size_t i = 0;
          for (const auto& entry : v.AsArray()) {
            const std::size_t at = i++;
            for (const auto& m : entry.AsObject()) {
              if (m.key == "initCreateCount") {
                g.mItemPrefabDataList[at].mInitCreateCount = m.value.AsInt();
              } else if (m.key == "itemPrefab") {
                ctx.ResolveNode(m.value, [self, at](host::Node* n) {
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
  host::ComponentRegistry::Register<RecycleGridView>("RecycleGridView", t);
}

void RegisterList() {
  host::FieldTable<RecycleListView> t;
  t.Add("itemPrefabDataList",
        [](RecycleListView& l, const FieldValue& v, TemplateContext& ctx) {
          l.mItemPrefabDataList.clear();
          l.mItemPrefabDataList.resize(v.AsArray().size());
          host::ComponentRef<RecycleListView> self(&l);
          std::size_t i = 0;
          for (const auto& entry : v.AsArray()) {
            const std::size_t at = i++;
            auto& data = l.mItemPrefabDataList[at];
            for (const auto& m : entry.AsObject()) {
              if (m.key == "initCreateCount") data.mInitCreateCount = m.value.AsInt();
              else if (m.key == "padding") data.mPadding = m.value.AsFloat();
              else if (m.key == "startPosOffset") data.mStartPosOffset = m.value.AsFloat();
              else if (m.key == "itemPrefab") {
                ctx.ResolveNode(m.value, [self, at](host::Node* n) {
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
             l.mArrangeType = v.AsEnum<A>({{"TopToBottom", A::TopToBottom}, {"BottomToTop", A::BottomToTop},
                                           {"LeftToRight", A::LeftToRight}, {"RightToLeft", A::RightToLeft}});
           })
      .Add("supportScrollBar", [](RecycleListView& l, const FieldValue& v, TemplateContext&) { l.mSupportScrollBar = v.AsBool(); })
      .Add("itemSnapEnable", [](RecycleListView& l, const FieldValue& v, TemplateContext&) { l.mItemSnapEnable = v.AsBool(); })
      .Add("distanceForRecycle0", [](RecycleListView& l, const FieldValue& v, TemplateContext&) { l.mDistanceForRecycle0 = v.AsFloat(); })
      .Add("distanceForNew0", [](RecycleListView& l, const FieldValue& v, TemplateContext&) { l.mDistanceForNew0 = v.AsFloat(); })
      .Add("distanceForRecycle1", [](RecycleListView& l, const FieldValue& v, TemplateContext&) { l.mDistanceForRecycle1 = v.AsFloat(); })
      .Add("distanceForNew1", [](RecycleListView& l, const FieldValue& v, TemplateContext&) { l.mDistanceForNew1 = v.AsFloat(); });
  host::ComponentRegistry::Register<RecycleListView>("RecycleListView", t);
}

}  // namespace

void RegisterUIKinds() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterGrid();
  RegisterList();
  host::ComponentRegistry::Register<ClickEventListener>("ClickEventListener", host::FieldTable<ClickEventListener>());
}

}  // namespace fw
