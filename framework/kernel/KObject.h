#pragma once

// Base of the framework's objects, and the hook through which the JSON layer writes them.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace fw {

class KObject;

// Receives an object's serialisable members in order. Nested objects come through Item(); a
// writer descends into them by calling their VisitMembers. Objects report only what lies below
// them (never their parent or domain), so a writer that follows Item() always ends.
class KObjectVisitor {
 public:
  virtual ~KObjectVisitor() = default;
  virtual void Int(std::string_view name, std::int64_t value) = 0;
  virtual void Text(std::string_view name, std::string_view value) = 0;
  virtual void BeginList(std::string_view name) = 0;
  virtual void Item(const KObject& object) = 0;
  virtual void EndList() = 0;
};

// Lifetime: none of its own; the object belongs to whoever made it (entities: their parent).
class KObject {
 public:
  using TextWriter = std::function<std::string(const KObject&)>;

  KObject() = default;
  KObject(const KObject&) = default;
  KObject& operator=(const KObject&) = default;
  virtual ~KObject() = default;

  // The object's compact JSON through the installed writer; without one, its class's simple name.
  virtual std::string ToString() const;

  // Reports the serialisable members; the base has none.
  virtual void VisitMembers(KObjectVisitor& visitor) const;

  // Installed by the JSON layer at start-up; an empty writer restores the fallback.
  static void SetTextWriter(TextWriter writer);
};

// Disposable and two-phase initialisable; all operations empty.
class DisposeKObject : public KObject {
 public:
  virtual void Dispose() {}
  virtual void BeginInit() {}
  virtual void EndInit() {}
};

// Two-phase initialisable; Clone gives the object itself.
class ProtoKObject : public KObject {
 public:
  virtual ProtoKObject* Clone() { return this; }
  virtual void BeginInit() {}
  virtual void EndInit() {}
  virtual void AfterEndInit() {}
};

}  // namespace fw
