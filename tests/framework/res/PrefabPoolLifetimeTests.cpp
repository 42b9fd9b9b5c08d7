#include "framework/res/PrefabPool.h"
#include "framework/res/ResComponent.h"

#include "tests/framework/res/PrefabPoolFixture.h"

#include <gtest/gtest.h>

namespace {

using res_test::kBox;

class PrefabPoolLifetimeTest : public res_test::PrefabPoolFixture {
 protected:
  void Advance() {
    host::Application::RunFrame(0.02f);
    fw::Game::Update(0.02f);
  }
};

// The pool's root node lives in the scene and goes with it (a scene change, a sweep of the
// scene): nodes freed afterwards are still cached and handed out again, not lost with it.
TEST_F(PrefabPoolLifetimeTest, FreeAfterTheRootNodeWentCachesUnderANewRoot) {
  for (const bool carriedOut : {false, true}) {
    SCOPED_TRACE(carriedOut ? "root destroyed" : "root being destroyed");
    fw::NodePtr node = pool->AllocateSync(kBox);
    ASSERT_TRUE(node);
    host::Destroy(pool->Root()->node());
    if (carriedOut) Advance();
    EXPECT_NO_THROW(pool->Free(node));
    Advance();
    EXPECT_TRUE(host::IsAlive(node.get()));
    EXPECT_TRUE(host::IsAlive(pool->Root()->node()));
    EXPECT_EQ(pool->Root()->node()->name(), "Test_PrefabPool");
    EXPECT_EQ(node->parent(), pool->Root()->node());
    EXPECT_EQ(pool->AllocateSync(kBox), node);
    host::Destroy(node.get());
    Advance();
  }
}

}  // namespace
