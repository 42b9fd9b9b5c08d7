#include "framework/ui/ViewModel.h"

#include <utility>

namespace fw {

void ViewModel::Record(std::shared_ptr<IReference> reference) {
  if (!references_) {
    references_ = RecyclableList<std::shared_ptr<IReference>>::Create();
  }
  references_->push_back(std::move(reference));
}

void ViewModel::OnViewDestroy() {
  if (!references_) {
    return;
  }
  auto references = std::move(references_);
  for (auto& reference : *references) {
    // The pool keeps only objects nobody else holds; the others still drop their listeners here,
    // so a member kept by a derived view model reaches no view after its destruction.
    reference->Clear();
    ReferencePool::Free(std::move(reference));
  }
  references.Dispose();
}

}  // namespace fw
