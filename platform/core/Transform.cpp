// Transforms and rect transforms: local values, world conversion, anchors.

#include "platform/core/Node.h"

namespace host {

// ----------------------------------------------------------------------------------- Transform
void Transform::SetLocalPosition(const Vector3& p) {
  localPosition_ = p;
  Touch();
}

void Transform::SetLocalRotation(const Quaternion& q) {
  localRotation_ = q.normalized();
  Touch();
}

void Transform::SetLocalScale(const Vector3& s) {
  localScale_ = s;
  Touch();
}

namespace {
std::uint64_t NextStamp() {
  static std::uint64_t counter = 0;
  return ++counter;
}
}  // namespace

const Transform::WorldCache& Transform::World() const {
  Transform* p = parent();
  std::uint64_t parentStamp = 0;
  const WorldCache* pc = nullptr;
  if (p != nullptr) {
    pc = &p->World();
    parentStamp = p->stamp_;
  }
  WorldCache& c = cache_;
  if (c.localVersion != version_ || c.parent != p || c.parentStamp != parentStamp) {
    Matrix4x4 local = Matrix4x4::TRS(localPosition(), localRotation_, localScale_);
    c.world = pc != nullptr ? pc->world * local : local;
    c.rotation = pc != nullptr ? pc->rotation * localRotation_ : localRotation_;
    c.lossyScale = pc != nullptr ? Vector3::Scale(pc->lossyScale, localScale_) : localScale_;
    c.localVersion = version_;
    c.parent = p;
    c.parentStamp = parentStamp;
    c.inverseValid = false;
    stamp_ = NextStamp();
  }
  return c;
}

const Matrix4x4& Transform::localToWorldMatrix() const { return World().world; }

const Matrix4x4& Transform::worldToLocalMatrix() const {
  const WorldCache& c = World();
  if (!c.inverseValid) {
    cache_.inverse = c.world.inverse();
    cache_.inverseValid = true;
  }
  return cache_.inverse;
}

Vector3 Transform::position() const { return World().world.GetPosition(); }

void Transform::SetPosition(const Vector3& pos) {
  Transform* p = parent();
  SetLocalPosition(p != nullptr ? p->InverseTransformPoint(pos) : pos);
}

Quaternion Transform::rotation() const { return World().rotation; }

void Transform::SetRotation(const Quaternion& q) {
  Transform* p = parent();
  SetLocalRotation(p != nullptr ? Quaternion::Inverse(p->rotation()) * q : q);
}

Vector3 Transform::lossyScale() const { return World().lossyScale; }

void Transform::Translate(const Vector3& delta, bool worldSpace) {
  SetPosition(position() + (worldSpace ? delta : TransformDirection(delta)));
}

void Transform::Rotate(const Vector3& eulerDegrees, bool worldSpace) {
  Quaternion r = Quaternion::Euler(eulerDegrees);
  if (worldSpace) {
    SetRotation(r * rotation());
  } else {
    SetLocalRotation(localRotation_ * r);
  }
}

Transform* Transform::parent() const {
  Node* n = node();
  return n != nullptr && n->parent() != nullptr ? n->parent()->transform() : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  Node* n = node();
  if (n == nullptr) return;
  n->SetParent(parent != nullptr ? parent->node() : nullptr, worldPositionStays);
}

Transform* Transform::root() const {
  Node* n = node();
  return n != nullptr ? n->root()->transform() : nullptr;
}

int Transform::childCount() const {
  Node* n = node();
  return n != nullptr ? n->childCount() : 0;
}

Transform* Transform::GetChild(int index) const {
  Node* n = node();
  if (n == nullptr) throw NodeError("GetChild on a transform whose node is gone");
  return n->GetChild(index)->transform();
}

Transform* Transform::Find(std::string_view path) const {
  Node* n = node();
  Node* f = n != nullptr ? n->Find(path) : nullptr;
  return f != nullptr ? f->transform() : nullptr;
}

int Transform::GetSiblingIndex() const {
  Node* n = node();
  return n != nullptr ? n->GetSiblingIndex() : 0;
}

void Transform::SetSiblingIndex(int index) {
  if (Node* n = node()) n->SetSiblingIndex(index);
}

void Transform::SetAsFirstSibling() {
  if (Node* n = node()) n->SetAsFirstSibling();
}

void Transform::SetAsLastSibling() {
  if (Node* n = node()) n->SetAsLastSibling();
}

bool Transform::IsChildOf(const Transform* ancestor) const {
  Node* n = node();
  return n != nullptr && ancestor != nullptr && ancestor->node() != nullptr && n->IsChildOf(ancestor->node());
}

std::shared_ptr<Component> Transform::Clone() const {
  auto t = std::make_shared<Transform>();
  t->localPosition_ = localPosition_;
  t->localRotation_ = localRotation_;
  t->localScale_ = localScale_;
  return t;
}

// ------------------------------------------------------------------------------- RectTransform
Vector2 RectTransform::ParentSize() const {
  Transform* p = parent();
  auto* rp = dynamic_cast<RectTransform*>(p);
  return rp != nullptr ? rp->rect().size() : Vector2();
}

Vector2 RectTransform::AnchorReference() const {
  auto* rp = dynamic_cast<RectTransform*>(parent());
  if (rp == nullptr) return {};
  Rect pr = rp->rect();
  Vector2 anchor = anchorMin_ + Vector2::Scale(anchorMax_ - anchorMin_, pivot_);
  return pr.position() + Vector2::Scale(pr.size(), anchor);
}

Rect RectTransform::rect() const {
  Vector2 size = Vector2::Scale(ParentSize(), anchorMax_ - anchorMin_) + sizeDelta_;
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vector3 RectTransform::localPosition() const {
  Vector2 p = AnchorReference() + anchoredPosition_;
  return {p.x, p.y, z_};
}

void RectTransform::SetLocalPosition(const Vector3& p) {
  anchoredPosition_ = Vector2(p) - AnchorReference();
  z_ = p.z;
  Touch();
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_); }

Vector2 RectTransform::offsetMax() const {
  return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2::one() - pivot_);
}

void RectTransform::SetOffsetMin(Vector2 v) {
  Vector2 offset = v - offsetMin();
  sizeDelta_ -= offset;
  anchoredPosition_ += Vector2::Scale(offset, Vector2::one() - pivot_);
  Touch();
}

void RectTransform::SetOffsetMax(Vector2 v) {
  Vector2 offset = v - offsetMax();
  sizeDelta_ += offset;
  anchoredPosition_ += Vector2::Scale(offset, pivot_);
  Touch();
}

void RectTransform::GetLocalCorners(Vector3 corners[4]) const {
  Rect r = rect();
  corners[0] = {r.xMin(), r.yMin(), 0};
  corners[1] = {r.xMin(), r.yMax(), 0};
  corners[2] = {r.xMax(), r.yMax(), 0};
  corners[3] = {r.xMax(), r.yMin(), 0};
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
  GetLocalCorners(corners);
  Matrix4x4 m = localToWorldMatrix();
  for (int i = 0; i < 4; ++i) corners[i] = m.MultiplyPoint3x4(corners[i]);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  int i = axis == Axis::Horizontal ? 0 : 1;
  Vector2 parentSize = ParentSize();
  sizeDelta_[i] = size - parentSize[i] * (anchorMax_[i] - anchorMin_[i]);
  Touch();
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  int i = edge == Edge::Top || edge == Edge::Bottom ? 1 : 0;
  bool end = edge == Edge::Top || edge == Edge::Right;
  float a = end ? 1.0f : 0.0f;
  anchorMin_[i] = a;
  anchorMax_[i] = a;
  sizeDelta_[i] = size;
  anchoredPosition_[i] = end ? -inset - size * (1.0f - pivot_[i]) : inset + size * pivot_[i];
  Touch();
}

std::shared_ptr<Component> RectTransform::Clone() const {
  auto t = std::make_shared<RectTransform>();
  t->localRotation_ = localRotation_;
  t->localScale_ = localScale_;
  t->anchorMin_ = anchorMin_;
  t->anchorMax_ = anchorMax_;
  t->pivot_ = pivot_;
  t->sizeDelta_ = sizeDelta_;
  t->anchoredPosition_ = anchoredPosition_;
  t->z_ = z_;
  return t;
}

}  // namespace host
