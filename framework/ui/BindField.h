#pragma once

// Field binds: one widget kept in step with one observable value, in one direction.
// Sections: BindField<TComponent,TData> · BindField<TComponent,TData1,TData2,TResult> ·
// ConvertBindField<TComponent,TData,TResult>.
//
// Lifetime: made, reset and cleared by a bind factory only (BaseBind). The widget is not owned;
// setters from wrappers and events (EventRef) check that it is alive. The observables are not
// owned either: the bind reaches them only while their life token says they exist.

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "framework/kernel/TypeName.h"
#include "framework/ui/ObservableProperty.h"
#include "framework/ui/WidgetBind.h"

namespace fw {

namespace detail {

// A non-owning reference to an observable that knows whether it is still there.
template <typename P>
class ObservableRef {
 public:
  ObservableRef() = default;
  explicit ObservableRef(P* observable)
      : observable_(observable), life_(observable ? observable->LifeToken() : std::weak_ptr<const void>()) {}
  P* Get() const { return observable_ != nullptr && !life_.expired() ? observable_ : nullptr; }
  explicit operator bool() const { return observable_ != nullptr; }

 private:
  P* observable_ = nullptr;
  std::weak_ptr<const void> life_;
};

}  // namespace detail

template <typename TData>
using ValueWrap = std::function<TData(const TData&)>;

template <typename TComponent, typename... TDataAndMore>
class BindField;

template <typename TComponent, typename TData>
class BindField<TComponent, TData> final : public WidgetBind<TComponent> {
  using Base = WidgetBind<TComponent>;
  using Base::component_;
  using Base::Guard;

 public:
  using Base::Reset;
  void Reset(TComponent* component, ObservableProperty<TData>* property, FieldSetter<TData> propChangeCb,
             EventRef<TData> componentEvent, BindType bindType, ValueWrap<TData> prop2CpntWrap,
             ValueWrap<TData> cpnt2PropWrap) {
    Base::BeginInit(component);
    property_ = detail::ObservableRef<ObservableProperty<TData>>(property);
    propChangeCb_ = std::move(propChangeCb);
    componentEvent_.event = std::move(componentEvent);
    bindType_ = bindType;
    prop2CpntWrap_ = std::move(prop2CpntWrap);
    cpnt2PropWrap_ = std::move(cpnt2PropWrap);
    InitEvent();
  }

 protected:
  void ForgetSources() override {
    property_ = {};
    propChangeCb_ = nullptr;
    componentEvent_ = {};
    prop2CpntWrap_ = nullptr;
    cpnt2PropWrap_ = nullptr;
    bindType_ = BindType::OnWay;
  }

 private:
  void InitEvent() {
    IWrapper* wrapper = !propChangeCb_ || !componentEvent_.event ? Base::FindDefaultWrapper() : nullptr;
    if (property_.Get() == nullptr) {
      throw detail::NoObservableError(component_);
    }
    if (bindType_ == BindType::Revert) {
      if (!componentEvent_.event) {
        componentEvent_.event = detail::EventByImplementer<TComponent, TData>(component_, wrapper);
      }
      auto* event = componentEvent_.event.Get();
      if (event == nullptr) {
        throw detail::NoEventError<TData>(component_);
      }
      componentEvent_.id = event->AddListener(Guard([this](TData data) { ComponentListener(std::move(data)); }));
    } else if (bindType_ == BindType::OnWay) {
      if (!propChangeCb_) {
        propChangeCb_ = detail::SetterByImplementer<TData>(component_, wrapper);
      }
      if (!propChangeCb_) {
        throw detail::NoSetterError<TData>(component_);
      }
      propertyHandle_ = property_.Get()->AddListener(Guard([this](const TData& data) { PropertyListener(data); }));
    }
  }

  void PropertyListener(const TData& data) {
    if (prop2CpntWrap_) {
      propChangeCb_(prop2CpntWrap_(data));
    } else {
      propChangeCb_(data);
    }
  }
  void ComponentListener(TData data) {
    if (cpnt2PropWrap_) {
      data = cpnt2PropWrap_(data);
    }
    if (auto* property = property_.Get()) {
      property->SetValue(std::move(data));
    }
  }
  void Detach() override {
    componentEvent_.Remove();
    std::exchange(propertyHandle_, UnRegister()).Invoke();
  }

  FieldSetter<TData> propChangeCb_;
  detail::EventSubscription<TData> componentEvent_;
  ValueWrap<TData> prop2CpntWrap_;
  ValueWrap<TData> cpnt2PropWrap_;
  detail::ObservableRef<ObservableProperty<TData>> property_;
  BindType bindType_ = BindType::OnWay;
  UnRegister propertyHandle_;
};

// Two observable values combined into one shown value.
template <typename TComponent, typename TData1, typename TData2, typename TResult>
class BindField<TComponent, TData1, TData2, TResult> final : public WidgetBind<TComponent> {
  using Base = WidgetBind<TComponent>;
  using Base::component_;
  using Base::Guard;

 public:
  using Base::Reset;
  using WrapFunc = std::function<TResult(const TData1&, const TData2&)>;

  void Reset(TComponent* component, ObservableProperty<TData1>* property1, ObservableProperty<TData2>* property2,
             WrapFunc wrapFunc, FieldSetter<TResult> filedChangeCb) {
    Base::BeginInit(component);
    property1_ = detail::ObservableRef<ObservableProperty<TData1>>(property1);
    property2_ = detail::ObservableRef<ObservableProperty<TData2>>(property2);
    wrapFunc_ = std::move(wrapFunc);
    propertyChangeCb_ = std::move(filedChangeCb);
    InitEvent();
  }

 protected:
  void ForgetSources() override {
    property1_ = {};
    property2_ = {};
    wrapFunc_ = nullptr;
    propertyChangeCb_ = nullptr;
  }

 private:
  void InitEvent() {
    IWrapper* wrapper = Base::FindDefaultWrapper();
    if (!propertyChangeCb_) {
      propertyChangeCb_ = detail::SetterByImplementer<TResult>(component_, wrapper);
    }
    if (!propertyChangeCb_ || !wrapFunc_ || !property1_.Get() || !property2_.Get()) {
      throw NullReferenceError("Bind of two values on " + detail::WidgetName(component_) +
                               ": needs both observables, a combining function and a setter of " +
                               RuntimeTypeName(typeid(TResult)));
    }
    handle1_ = property1_.Get()->AddListener(Guard([this](const TData1& data1) {
      if (auto* p2 = property2_.Get()) {
        propertyChangeCb_(wrapFunc_(data1, p2->Value()));
      }
    }));
    handle2_ = property2_.Get()->AddListener(Guard([this](const TData2& data2) {
      if (auto* p1 = property1_.Get()) {
        propertyChangeCb_(wrapFunc_(p1->Value(), data2));
      }
    }));
    propertyChangeCb_(wrapFunc_(property1_.Get()->Value(), property2_.Get()->Value()));
  }
  void Detach() override {
    std::exchange(handle1_, UnRegister()).Invoke();
    std::exchange(handle2_, UnRegister()).Invoke();
  }

  FieldSetter<TResult> propertyChangeCb_;
  detail::ObservableRef<ObservableProperty<TData1>> property1_;
  detail::ObservableRef<ObservableProperty<TData2>> property2_;
  WrapFunc wrapFunc_;
  UnRegister handle1_;
  UnRegister handle2_;
};

// A value of one type carried into a widget of another through converters; each converter that
// is present makes its direction.
template <typename TComponent, typename TData, typename TResult>
class ConvertBindField final : public WidgetBind<TComponent> {
  using Base = WidgetBind<TComponent>;
  using Base::component_;
  using Base::Guard;

 public:
  using Base::Reset;
  void Reset(TComponent* component, ObservableProperty<TData>* property, FieldSetter<TResult> propChangeCb,
             std::function<TResult(const TData&)> prop2CpntWrap, std::function<TData(const TResult&)> cpnt2PropWrap,
             EventRef<TResult> componentEvent) {
    Base::BeginInit(component);
    property_ = detail::ObservableRef<ObservableProperty<TData>>(property);
    propChangeCb_ = std::move(propChangeCb);
    prop2CpntWrap_ = std::move(prop2CpntWrap);
    cpnt2PropWrap_ = std::move(cpnt2PropWrap);
    componentEvent_.event = std::move(componentEvent);
    InitEvent();
  }

 protected:
  void ForgetSources() override {
    property_ = {};
    propChangeCb_ = nullptr;
    prop2CpntWrap_ = nullptr;
    cpnt2PropWrap_ = nullptr;
    componentEvent_ = {};
  }

 private:
  void InitEvent() {
    IWrapper* wrapper = Base::FindDefaultWrapper();
    if (!componentEvent_.event) {
      componentEvent_.event = detail::EventByResult<TComponent, TResult>(component_, wrapper);
    }
    if (!propChangeCb_) {
      propChangeCb_ = detail::SetterByResult<TResult>(component_, wrapper);
    }
    if ((prop2CpntWrap_ || cpnt2PropWrap_) && property_.Get() == nullptr) {
      throw detail::NoObservableError(component_);
    }
    if (prop2CpntWrap_) {
      if (!propChangeCb_) {
        throw detail::NoSetterError<TResult>(component_);
      }
      propertyHandle_ = property_.Get()->AddListener(
          Guard([this](const TData& data) { propChangeCb_(prop2CpntWrap_(data)); }));
    }
    if (cpnt2PropWrap_) {
      auto* event = componentEvent_.event.Get();
      if (event == nullptr) {
        // Nothing of this initialisation may stay subscribed once it failed.
        Detach();
        throw detail::NoEventError<TResult>(component_);
      }
      componentEvent_.id = event->AddListener(Guard([this](TResult val) {
        if (auto* property = property_.Get()) {
          property->SetValue(cpnt2PropWrap_(val));
        }
      }));
    }
  }
  void Detach() override {
    componentEvent_.Remove();
    std::exchange(propertyHandle_, UnRegister()).Invoke();
  }

  FieldSetter<TResult> propChangeCb_;
  detail::EventSubscription<TResult> componentEvent_;
  std::function<TResult(const TData&)> prop2CpntWrap_;
  std::function<TData(const TResult&)> cpnt2PropWrap_;
  detail::ObservableRef<ObservableProperty<TData>> property_;
  UnRegister propertyHandle_;
};

}  // namespace fw
