#pragma once

// Command binds: a widget event runs a command of the view. BindCommand<TComponent> and
// BindCommandWithPara<TComponent,TData> are one bind, with no value or with the event's value.
//
// Lifetime: made, reset and cleared by a bind factory only (BaseBind); the widget's event is
// reached through an EventRef, so a bind whose widget went detaches harmlessly.

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "framework/ui/BindField.h"
#include "framework/ui/WidgetBind.h"

namespace fw {

using Command = std::function<void()>;
using CommandWrap = std::function<Command(const Command&)>;
template <typename TData>
using CommandWith = std::function<void(TData)>;
template <typename TData>
using CommandWithWrap = std::function<CommandWith<TData>(const CommandWith<TData>&)>;

// A widget event with `Args` (none, or one value) runs a command taking the same.
template <typename TComponent, typename... Args>
class CommandBind final : public WidgetBind<TComponent> {
  using Base = WidgetBind<TComponent>;
  using Base::component_;
  using Base::Guard;
  static_assert(sizeof...(Args) <= 1, "a command takes no value or one");

 public:
  using Base::Reset;
  using Fn = std::function<void(Args...)>;
  using Wrap = std::function<Fn(const Fn&)>;

  void Reset(TComponent* component, Fn command, EventRef<Args...> componentEvent, Wrap wrapFunc) {
    Base::BeginInit(component);
    command_ = [command = std::move(command)](Args... args) {
      if (command) {
        command(std::move(args)...);
      }
    };
    componentEvent_.event = std::move(componentEvent);
    wrapFunc_ = std::move(wrapFunc);
    InitEvent();
  }

 protected:
  void ForgetSources() override {
    command_ = nullptr;
    componentEvent_ = {};
    wrapFunc_ = nullptr;
  }

 private:
  void InitEvent() {
    IWrapper* wrapper = Base::FindDefaultWrapper();
    if (!componentEvent_.event) {
      if constexpr (sizeof...(Args) == 0) {
        componentEvent_.event = detail::EventByResult<TComponent>(component_, wrapper);
      } else {
        componentEvent_.event = detail::EventByImplementer<TComponent, Args...>(component_, wrapper);
      }
    }
    auto* event = componentEvent_.event.Get();
    if (event == nullptr) {
      std::string what = "BindCommand: " + detail::WidgetName(component_) + " offers no event";
      ((what += " of " + RuntimeTypeName(typeid(Args))), ...);
      throw NullReferenceError(what);
    }
    componentEvent_.id = event->AddListener(Guard([this](Args... args) { Listener(std::move(args)...); }));
  }
  void Listener(Args... args) {
    if (wrapFunc_) {
      Fn wrapped = wrapFunc_(command_);
      if (!wrapped) {
        throw NullReferenceError("BindCommand: the command wrapper returned no command");
      }
      wrapped(std::move(args)...);
    } else {
      command_(std::move(args)...);
    }
  }
  void Detach() override { componentEvent_.Remove(); }

  Fn command_;
  detail::EventSubscription<Args...> componentEvent_;
  Wrap wrapFunc_;
};

template <typename TComponent>
using BindCommand = CommandBind<TComponent>;
template <typename TComponent, typename TData>
using BindCommandWithPara = CommandBind<TComponent, TData>;

}  // namespace fw
