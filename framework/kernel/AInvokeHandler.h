#pragma once

// Numbered callback handlers: AInvokeHandler<A> (no result) or AInvokeHandler<A, T>, registered
// with InvokeAttribute(number). At most one handler per argument type and number; the bus owns
// one object per handler class for its own life.

#include <typeindex>
#include <typeinfo>

#include "framework/kernel/KObject.h"
#include "framework/kernel/TypeRegistry.h"

namespace fw {

class InvokeAttribute : public AttributeOf<InvokeAttribute> {
 public:
  explicit InvokeAttribute(int type) : type_(type) {}
  int Type() const { return type_; }
  bool operator==(const InvokeAttribute&) const = default;

 private:
  int type_;
};

class IInvoke : public KObject {
 public:
  // The class of the argument record.
  virtual const std::type_info& Type() const = 0;
};

template <typename A, typename T = void>
class AInvokeHandler : public IInvoke {
 public:
  const std::type_info& Type() const override { return typeid(A); }
  virtual T Handle(A a) = 0;
};

}  // namespace fw
