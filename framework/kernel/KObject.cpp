#include "framework/kernel/KObject.h"

#include <typeinfo>
#include <utility>

#include "framework/kernel/TypeName.h"

namespace fw {

namespace {
KObject::TextWriter& Writer() {
  static KObject::TextWriter writer;
  return writer;
}
}  // namespace

std::string KObject::ToString() const {
  if (const auto& writer = Writer()) {
    return writer(*this);
  }
  return RuntimeTypeName(typeid(*this));
}

void KObject::VisitMembers(KObjectVisitor& /*visitor*/) const {}

void KObject::SetTextWriter(TextWriter writer) { Writer() = std::move(writer); }

}  // namespace fw
