#pragma once

// The per-view bind factory: makes binds, records them and every subscription, detaches them all
// at the next view model, and reuses the detached binds in the order they were made.
//
// Lifetime: one factory per view, taken from the reference pool when the view wakes and owned by
// the view; the view calls Clear when it is destroyed (the destructor clears too, so a factory
// dropped without it still detaches everything). The factory owns its binds.
//
// Reuse is positional: the n-th bind-making call after a Reset gets the n-th bind made before it.
// When the queued bind is of another class (the view binds differently for this view model),
// the queue is given up and a fresh bind is made instead of failing the call.

#include <deque>
#include <functional>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

#include "framework/kernel/ReferencePool.h"
#include "framework/ui/BaseBind.h"
#include "framework/ui/BindCommand.h"
#include "framework/ui/BindComponentList.h"
#include "framework/ui/BindField.h"
#include "framework/ui/ListenerChain.h"
#include "framework/ui/ObservableList.h"
#include "framework/ui/ObservableProperty.h"

namespace fw {

class BindFactory : public IReference {
 public:
  BindFactory() = default;
  BindFactory(const BindFactory&) = delete;
  BindFactory& operator=(const BindFactory&) = delete;
  ~BindFactory() override;

  virtual void Init(IBindContainer* container) { container_ = container; }
  IBindContainer* Container() const { return container_; }

  void AddClearable(std::shared_ptr<IResetBind> resetBind);
  void AddClearable(UnRegister handle);

  // Detaches everything recorded since the last reset; the binds wait for reuse. Every entry is
  // detached even when one fails; the first failure then reaches the caller.
  void Reset();
  // Reset, then gives every bind back to the reference pool. A second call finds nothing.
  void Clear() override;

  std::size_t ClearableCount() const { return clearables_.size(); }
  std::size_t CachedCount() const { return cacheBinds_.size(); }
  // Bind objects made (not reused) by this factory since it was made.
  std::size_t MadeCount() const { return madeCount_; }

  // --- field binds
  template <typename TComponent, typename TData>
  void Bind(TComponent* component, ObservableProperty<TData>& property, std::type_identity_t<FieldSetter<TData>> fieldChangeCb = nullptr,
            std::type_identity_t<ValueWrap<TData>> prop2CpntWrap = nullptr) {
    auto bind = TakeBind<BindField<TComponent, TData>>();
    bind->Reset(component, &property, std::move(fieldChangeCb), EventRef<TData>(), BindType::OnWay,
                std::move(prop2CpntWrap), nullptr);
    AddClearable(bind);
  }
  template <typename TComponent, typename TData>
  void RevertBind(TComponent* component, ObservableProperty<TData>& property, std::type_identity_t<EventRef<TData>> componentEvent = {},
                  std::type_identity_t<ValueWrap<TData>> cpnt2PropWrap = nullptr) {
    auto bind = TakeBind<BindField<TComponent, TData>>();
    bind->Reset(component, &property, nullptr, std::move(componentEvent), BindType::Revert, nullptr,
                std::move(cpnt2PropWrap));
    AddClearable(bind);
  }
  template <typename TComponent, typename TData>
  void TwoWayBind(TComponent* component, ObservableProperty<TData>& property, std::type_identity_t<EventRef<TData>> componentEvent = {},
                  std::type_identity_t<FieldSetter<TData>> fieldChangeCb = nullptr, std::type_identity_t<ValueWrap<TData>> cpnt2PropWrap = nullptr,
                  std::type_identity_t<ValueWrap<TData>> prop2CpntWrap = nullptr) {
    Bind(component, property, std::move(fieldChangeCb), std::move(prop2CpntWrap));
    RevertBind(component, property, std::move(componentEvent), std::move(cpnt2PropWrap));
  }
  // Converting binds: a TData shown on a widget that takes a TResult.
  template <typename TComponent, typename TData, typename TResult>
  void BindConvert(TComponent* component, ObservableProperty<TData>& property,
                   std::type_identity_t<std::function<TResult(const TData&)>> field2CpntConvert, std::type_identity_t<FieldSetter<TResult>> fieldChangeCb = nullptr) {
    auto bind = TakeBind<ConvertBindField<TComponent, TData, TResult>>();
    bind->Reset(component, &property, std::move(fieldChangeCb), std::move(field2CpntConvert), nullptr,
                EventRef<TResult>());
    AddClearable(bind);
  }
  template <typename TComponent, typename TData, typename TResult>
  void RevertBindConvert(TComponent* component, ObservableProperty<TData>& property,
                         std::type_identity_t<std::function<TData(const TResult&)>> cpnt2FieldConvert, EventRef<TResult> componentEvent = {}) {
    auto bind = TakeBind<ConvertBindField<TComponent, TData, TResult>>();
    bind->Reset(component, &property, nullptr, nullptr, std::move(cpnt2FieldConvert), std::move(componentEvent));
    AddClearable(bind);
  }
  template <typename TComponent, typename TData, typename TViewEvent>
  void TwoWayBindConvert(TComponent* component, ObservableProperty<TData>& property,
                         std::type_identity_t<std::function<TData(const TViewEvent&)>> cpnt2FieldConvert,
                         std::type_identity_t<std::function<TViewEvent(const TData&)>> field2CpntConvert,
                         std::type_identity_t<EventRef<TViewEvent>> componentEvent = {}, std::type_identity_t<FieldSetter<TViewEvent>> fieldChangeCb = nullptr) {
    BindConvert<TComponent, TData, TViewEvent>(component, property, std::move(field2CpntConvert),
                                               std::move(fieldChangeCb));
    RevertBindConvert<TComponent, TData, TViewEvent>(component, property, std::move(cpnt2FieldConvert),
                                                     std::move(componentEvent));
  }
  template <typename TComponent, typename TData1, typename TData2, typename TResult>
  void Bind(TComponent* component, ObservableProperty<TData1>& property1, ObservableProperty<TData2>& property2,
            std::type_identity_t<std::function<TResult(const TData1&, const TData2&)>> wrapFunc, std::type_identity_t<FieldSetter<TResult>> filedChangeCb = nullptr) {
    auto bind = TakeBind<BindField<TComponent, TData1, TData2, TResult>>();
    bind->Reset(component, &property1, &property2, std::move(wrapFunc), std::move(filedChangeCb));
    AddClearable(bind);
  }

  // --- command binds
  template <typename TComponent>
  void BindCommand(TComponent* component, Command command, EventRef<> componentEvent = {},
                   CommandWrap wrapFunc = nullptr) {
    auto bind = TakeBind<fw::BindCommand<TComponent>>();
    bind->Reset(component, std::move(command), std::move(componentEvent), std::move(wrapFunc));
    AddClearable(bind);
  }
  template <typename TComponent, typename TData>
  void BindCommand(TComponent* component, std::type_identity_t<CommandWith<TData>> command, std::type_identity_t<EventRef<TData>> componentEvent = {},
                   std::type_identity_t<CommandWithWrap<TData>> wrapFunc = nullptr) {
    auto bind = TakeBind<BindCommandWithPara<TComponent, TData>>();
    bind->Reset(component, std::move(command), std::move(componentEvent), std::move(wrapFunc));
    AddClearable(bind);
  }

  // --- lists
  template <typename TComponent, typename TData>
  void BindList(TComponent* component, ObservableList<TData>& list,
                typename fw::BindList<TComponent, TData>::ItemCallback onCreate = nullptr,
                typename fw::BindList<TComponent, TData>::ItemCallback onDestroy = nullptr) {
    auto bind = TakeBind<fw::BindList<TComponent, TData>>();
    bind->Reset(component, &list, std::move(onCreate), std::move(onDestroy));
    AddClearable(bind);
  }

  // --- plain subscriptions (no bind object, no place in the queue). Their callbacks go quiet at
  // the next Reset, also for a call still due in a raise that was running then.
  template <typename TData>
  void BindData(ObservableProperty<TData>& property, std::type_identity_t<std::function<void(const TData&)>> cb) {
    AddClearable(property.AddListener(PassGuard([cb](const TData& value) {
      if (cb) cb(value);
    })));
  }
  template <typename TData1, typename TData2>
  void BindData(ObservableProperty<TData1>& property, ObservableProperty<TData2>& property2,
                std::type_identity_t<std::function<void(const TData1&, const TData2&)>> cb) {
    detail::ObservableRef<ObservableProperty<TData1>> p1(&property);
    detail::ObservableRef<ObservableProperty<TData2>> p2(&property2);
    AddClearable(property.AddListener(PassGuard([cb, p2](const TData1& value) {
      if (auto* other = p2.Get(); cb && other) cb(value, other->Value());
    })));
    AddClearable(property2.AddListener(PassGuard([cb, p1](const TData2& value) {
      if (auto* other = p1.Get(); cb && other) cb(other->Value(), value);
    })));
  }
  template <typename TData1, typename TData2, typename TData3>
  void BindData(ObservableProperty<TData1>& property, ObservableProperty<TData2>& property2,
                ObservableProperty<TData3>& property3,
                std::type_identity_t<std::function<void(const TData1&, const TData2&, const TData3&)>> cb) {
    detail::ObservableRef<ObservableProperty<TData1>> p1(&property);
    detail::ObservableRef<ObservableProperty<TData2>> p2(&property2);
    detail::ObservableRef<ObservableProperty<TData3>> p3(&property3);
    AddClearable(property.AddListener(PassGuard([cb, p2, p3](const TData1& value) {
      auto *b = p2.Get(), *c = p3.Get();
      if (cb && b && c) cb(value, b->Value(), c->Value());
    })));
    AddClearable(property2.AddListener(PassGuard([cb, p1, p3](const TData2& value) {
      auto *a = p1.Get(), *c = p3.Get();
      if (cb && a && c) cb(a->Value(), value, c->Value());
    })));
    AddClearable(property3.AddListener(PassGuard([cb, p1, p2](const TData3& value) {
      auto *a = p1.Get(), *b = p2.Get();
      if (cb && a && b) cb(a->Value(), b->Value(), value);
    })));
  }

 protected:
  // The front bind of the queue when it is a TBind; otherwise a new one from the pool.
  template <typename TBind>
  std::shared_ptr<TBind> TakeBind() {
    if (!cacheBinds_.empty()) {
      std::shared_ptr<BaseBind> front = cacheBinds_.front();
      if (typeid(*front) == typeid(TBind)) {
        cacheBinds_.pop_front();
        return std::static_pointer_cast<TBind>(std::move(front));
      }
      ReleaseCache();
    }
    auto bind = ReferencePool::Allocate<TBind>();
    bind->Init(container_);
    ++madeCount_;
    return bind;
  }

 private:
  void ReleaseCache();

  // `fn` wrapped to run only while this factory lives and no Reset happened since.
  template <typename F>
  auto PassGuard(F fn) {
    return [token = std::weak_ptr<std::uint64_t>(pass_), pass = *pass_, fn = std::move(fn)](const auto& value) {
      auto live = token.lock();
      if (live && *live == pass) {
        fn(value);
      }
    };
  }

  std::shared_ptr<std::uint64_t> pass_ = std::make_shared<std::uint64_t>(0);

  std::vector<std::shared_ptr<IResetBind>> clearables_;
  std::deque<std::shared_ptr<BaseBind>> cacheBinds_;
  IBindContainer* container_ = nullptr;
  std::size_t madeCount_ = 0;
};

}  // namespace fw
