/*
 * Creates the facade on awake and releases it on destruction; Init needs Awake first.
 */
#include "framework/res/ResComponent.h"

#include "framework/res/Res.h"

namespace fw {

void ResComponent::Awake() { res_ = Res::Create(); }

void ResComponent::OnDestroy() { Release(); }

std::shared_ptr<IAsyncResult<>> ResComponent::Init() { return res_->Init(); }

}  // namespace fw
