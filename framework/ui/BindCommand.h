#pragma once

// Command binds: a widget event runs a command of the view. Sections: BindCommand<TComponent> ·
// BindCommandWithPara<TComponent,TData>.
//
// Lifetime: made, reset and cleared by a bind factory only (BaseBind); the widget's event is
// reached through an EventRef, so a bind whose widget went detaches harmlessly.

#include <functional>
#include <memory>
#include <utility>

#include "framework/ui/BaseBind.h"
#include "framework/ui/BindField.h"
#include "framework/ui/BindTool.h"

namespace fw {

using Command = std::function<void()>;
using CommandWrap = std::function<Command(const Command&)>;
template <typename TData>
using CommandWith = std::function<void(TData)>;
template <typename TData>
using CommandWithWrap = std::function<CommandWith<TData>(const CommandWith<TData>&)>;

template <typename TComponent>
class BindCommand final : public BaseBind {
 public:
  void Reset(TComponent* component, Command command, EventRef<> componentEvent, CommandWrap wrapFunc) {
    Detach();
    BeginInit();
    component_ = component;
    command_ = [command = std::move(command)] {
      if (command) {
        command();
      }
    };
    componentEvent_.event = std::move(componentEvent);
    wrapFunc_ = std::move(wrapFunc);
    InitEvent();
  }
  using BaseBind::Reset;

 protected:
  void OnReset() override { Detach(); }
  void OnClear() override {
    Detach();
    component_ = nullptr;
    command_ = nullptr;
    componentEvent_ = {};
    defaultWrapper_.reset();
    wrapFunc_ = nullptr;
  }

 private:
  void InitEvent() {
    defaultWrapper_ = BindTool::GetDefaultWrapper(Container(), component_);
    if (!componentEvent_.event) {
      componentEvent_.event = detail::EventByResult<TComponent>(component_, defaultWrapper_.get());
    }
    auto* event = componentEvent_.event.Get();
    if (event == nullptr) {
      throw NullReferenceError("BindCommand: " + detail::WidgetName(component_) + " offers no event");
    }
    componentEvent_.id = event->AddListener(Guard([this] { Listener(); }));
  }
  void Listener() {
    if (wrapFunc_) {
      Command wrapped = wrapFunc_(command_);
      if (!wrapped) {
        throw NullReferenceError("BindCommand: the command wrapper returned no command");
      }
      wrapped();
    } else {
      command_();
    }
  }
  void Detach() { componentEvent_.Remove(); }

  TComponent* component_ = nullptr;
  Command command_;
  detail::EventSubscription<> componentEvent_;
  std::shared_ptr<IWrapper> defaultWrapper_;
  CommandWrap wrapFunc_;
};

template <typename TComponent, typename TData>
class BindCommandWithPara final : public BaseBind {
 public:
  void Reset(TComponent* component, CommandWith<TData> command, EventRef<TData> componentEvent,
             CommandWithWrap<TData> wrapFunc) {
    Detach();
    BeginInit();
    component_ = component;
    command_ = [command = std::move(command)](TData data) {
      if (command) {
        command(std::move(data));
      }
    };
    wrapFunc_ = std::move(wrapFunc);
    componentEvent_.event = std::move(componentEvent);
    InitEvent();
  }
  using BaseBind::Reset;

 protected:
  void OnReset() override { Detach(); }
  void OnClear() override {
    Detach();
    component_ = nullptr;
    command_ = nullptr;
    wrapFunc_ = nullptr;
    componentEvent_ = {};
    defaultWrapper_.reset();
  }

 private:
  void InitEvent() {
    defaultWrapper_ = BindTool::GetDefaultWrapper(Container(), component_);
    if (!componentEvent_.event) {
      componentEvent_.event = detail::EventByImplementer<TComponent, TData>(component_, defaultWrapper_.get());
    }
    auto* event = componentEvent_.event.Get();
    if (event == nullptr) {
      throw NullReferenceError("BindCommand: " + detail::WidgetName(component_) + " offers no event of " +
                               RuntimeTypeName(typeid(TData)));
    }
    componentEvent_.id = event->AddListener(Guard([this](TData data) { Listener(std::move(data)); }));
  }
  void Listener(TData data) {
    if (wrapFunc_) {
      CommandWith<TData> wrapped = wrapFunc_(command_);
      if (!wrapped) {
        throw NullReferenceError("BindCommand: the command wrapper returned no command");
      }
      wrapped(std::move(data));
    } else {
      command_(std::move(data));
    }
  }
  void Detach() { componentEvent_.Remove(); }

  TComponent* component_ = nullptr;
  CommandWith<TData> command_;
  CommandWithWrap<TData> wrapFunc_;
  detail::EventSubscription<TData> componentEvent_;
  std::shared_ptr<IWrapper> defaultWrapper_;
};

}  // namespace fw
