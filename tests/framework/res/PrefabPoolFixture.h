#pragma once

// The resource fixture with the package initialised and a prefab pool on the root scene.

#include <memory>
#include <string>

#include "framework/res/PrefabPool.h"
#include "framework/res/ResComponent.h"
#include "tests/framework/res/ResFixture.h"

namespace res_test {

inline const std::string kBox = "Assets/Res/Prefabs/Box.prefab";

class PrefabPoolFixture : public ResTest {
 protected:
  void SetUp() override {
    ResTest::SetUp();
    InitPackage();
    res = RootScene().AddComponent<fw::ResComponent>();
    pool = RootScene().AddComponent<fw::PrefabPool>(res.get(), std::string("Test_PrefabPool"));
  }

  std::shared_ptr<fw::ResComponent> res;
  std::shared_ptr<fw::PrefabPool> pool;
};

}  // namespace res_test
