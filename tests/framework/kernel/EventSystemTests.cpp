/*
 * Exercises event publishing and numbered invocation through a live event system. A test fills a
 * type list with handler classes and their attributes, hands it over through Init, then publishes
 * from a scene or invokes by number. Handlers write to the shared Trace, so its contents show
 * which ran and in what order, while failures during a publish are read from the captured log.
 * Handlers that must pause leave a completer in Gates, which the test completes by hand, so no
 * timing is involved. Both lists outlive a single test, hence SetUp empties them.
 */
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/kernel/EntitySceneFactory.h"
#include "framework/kernel/EventSystem.h"
#include "framework/kernel/KTask.h"
#include "tests/framework/kernel/EntityFixture.h"

namespace bus_tests {

using testing_support::Trace;

struct Ping {
  int value = 0;
};
struct Unheard {};

// Index i belongs to the i-th wait begun since the last SetUp. Clearing Trace alone does not
// restart the numbering.
std::vector<fw::KTaskCompleter<>>& Gates() {
  static std::vector<fw::KTaskCompleter<>> gates;
  return gates;
}

// N makes each instantiation a separate type, so one list can hold several handlers that the trace
// tells apart. Run never awaits, so its entry is written before the publishing call returns.
template <int N>
class OnPing : public fw::AEvent<Ping> {
 public:
  fw::KTask<> Run(std::shared_ptr<fw::Scene> scene, Ping a) override {
    Trace().push_back("handler" + std::to_string(N) + " " + scene->Name() + " " + std::to_string(a.value));
    co_return;
  }
};

class OnPingThrows : public fw::AEvent<Ping> {
 public:
  // With no co_await or co_return this is a plain function, so the exception leaves the call
  // itself instead of being stored in a returned task.
  fw::KTask<> Run(std::shared_ptr<fw::Scene>, Ping) override { throw std::runtime_error("handler broke"); }
};

class OnPingWaits : public fw::AEvent<Ping> {
 public:
  fw::KTask<> Run(std::shared_ptr<fw::Scene> scene, Ping) override {
    auto gate = fw::KTask<>::Create();
    // The completer must be stored before the wait begins; once suspended, the handler can be
    // resumed only through it.
    Gates().push_back(gate.Completer());
    co_await gate;
    Trace().push_back(label_ + scene->Name());
  }

 private:
  std::string label_ = "waited ";  // read after the wait: the handler must still be alive
};

// Claims to handle Ping but is no AEvent<Ping>.
class FakePingHandler : public fw::IEvent {
 public:
  // Naming Ping here files the class among the Ping handlers, so registration accepts it and the
  // mismatch surfaces when a Ping is published.
  const std::type_info& Type() const override { return typeid(Ping); }
};
// A KObject with neither handler base, used to check that both kinds of attribute are refused on
// it.
class NotAHandler : public fw::KObject {};

struct Callback {
  int n = 0;
};
class OnCallback : public fw::AInvokeHandler<Callback> {
 public:
  void Handle(Callback a) override { Trace().push_back("callback " + std::to_string(a.n)); }
};
// Shares its argument type with OnCallback but returns a result, so the two call forms of Invoke
// can be tried on the wrong kind of handler.
class Doubler : public fw::AInvokeHandler<Callback, int> {
 public:
  int Handle(Callback a) override { return a.n * 2; }
};
class FailingCallback : public fw::AInvokeHandler<Callback> {
 public:
  void Handle(Callback) override { throw std::runtime_error("callback broke"); }
};
// A second type with the same argument type, needed to make two classes compete for one number.
class SecondOnCallback : public OnCallback {};

class EventSystemTest : public testing_support::EntityFixture {
 protected:
  // Also called in the middle of tests after Game::Close, to start again with fresh services and
  // empty lists.
  void SetUp() override {
    EntityFixture::SetUp();
    Trace().clear();
    Gates().clear();
  }
  void Init(const fw::TypeList& list) {
    // Add must come first: InitType builds the handler tables from the added types, and it is the
    // call that throws on a bad registration.
    events->Add(list);
    events->InitType();
  }
  std::shared_ptr<fw::Scene> Make(fw::SceneType type) {
    return fw::EntitySceneFactory::CreateScene(type, &RootScene());
  }
};

TEST_F(EventSystemTest, PublishReachesHandlersOfTheScenesTypeAndRootHandlersEverywhere) {
  fw::TypeList list;
  list.Add<OnPing<1>>(fw::EventAttribute(fw::SceneType::Main))
      .Add<OnPing<2>>(fw::EventAttribute(fw::SceneType::Root))
      .Add<OnPing<3>>(fw::EventAttribute(fw::SceneType::Root), fw::EventAttribute(fw::SceneType::Main));
  Init(list);

  struct Case {
    fw::SceneType type;
    std::vector<std::string> expected;
  };
  // An event reaches handlers registered for the scene's own type and those registered for Root,
  // once per matching attribute. In a Main scene handler3 matches through both of its attributes
  // and runs twice; in the Root scene its Root attribute counts once and its Main attribute not at
  // all.
  const std::vector<Case> cases = {
      {fw::SceneType::Main, {"handler1 Main 7", "handler2 Main 7", "handler3 Main 7", "handler3 Main 7"}},
      {fw::SceneType::Launch, {"handler2 Launch 7", "handler3 Launch 7"}},
      {fw::SceneType::Draw, {"handler2 Draw 7", "handler3 Draw 7"}},
      {fw::SceneType::Root, {"handler2 Root 7", "handler3 Root 7"}},
  };
  for (const auto& c : cases) {
    Trace().clear();
    // The Root case uses the fixture's existing root; Make would create a further scene beneath
    // it.
    auto scene = c.type == fw::SceneType::Root ? RootScene().Shared<fw::Scene>() : Make(c.type);
    events->Publish(*scene, Ping{7});
    EXPECT_EQ(Trace(), c.expected) << fw::SceneTypeName(c.type);
  }
  // An event type without handlers is no error: nothing runs and nothing is logged.
  Trace().clear();
  events->Publish(RootScene(), Unheard{});
  EXPECT_TRUE(Trace().empty());
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(EventSystemTest, AFailingOrWrongHandlerIsLoggedAndTheOthersRunInOrder) {
  fw::TypeList list;
  list.Add<OnPing<1>>(fw::EventAttribute(fw::SceneType::Main))
      .Add<OnPingThrows>(fw::EventAttribute(fw::SceneType::Main))
      .Add<FakePingHandler>(fw::EventAttribute(fw::SceneType::Main))
      .Add<OnPing<2>>(fw::EventAttribute(fw::SceneType::Main));
  Init(list);
  auto main = Make(fw::SceneType::Main);
  events->Publish(*main, Ping{1});
  EXPECT_EQ(Trace(), (std::vector<std::string>{"handler1 Main 1", "handler2 Main 1"}));
  const auto errors = log.Errors();
  // The errors follow registration order, the thrown one before the mismatched one, and handler2
  // still runs after both.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("handler broke"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("event error: FakePingHandler"), std::string::npos) << errors[1];
}

TEST_F(EventSystemTest, AWaitingHandlerFinishesOnItsOwnAndPublishAsyncWaitsForIt) {
  fw::TypeList list;
  list.Add<OnPingWaits>(fw::EventAttribute(fw::SceneType::Main))
      .Add<OnPing<1>>(fw::EventAttribute(fw::SceneType::Main));
  Init(list);
  auto main = Make(fw::SceneType::Main);

  events->Publish(*main, Ping{1});
  // The first handler is suspended at its gate, yet the second has already run: Publish does not
  // wait between handlers.
  EXPECT_EQ(Trace(), (std::vector<std::string>{"handler1 Main 1"}));
  ASSERT_EQ(Gates().size(), 1u);
  main->Dispose();  // the handler holds its scene
  Gates()[0].SetResult();
  EXPECT_EQ(Trace(), (std::vector<std::string>{"handler1 Main 1", "waited Main"}));

  Trace().clear();
  auto next = Make(fw::SceneType::Main);
  auto waiting = events->PublishAsync(*next, Ping{2});
  EXPECT_FALSE(waiting.IsCompleted());
  // Gate 0 was used by the first publish and Gates was not cleared since, so this wait has index
  // 1.
  Gates()[1].SetResult();
  EXPECT_TRUE(waiting.IsCompleted());
  EXPECT_NO_THROW(waiting.GetResult());

  // A handler still waiting when the game closes finishes safely later.
  events->Publish(*next, Ping{5});
  ASSERT_EQ(Gates().size(), 3u);
  fw::Game::Close();
  fw::Game::Update(0);  // the phase queues let go of the destroyed services
  fw::Game::FixedUpdate(0);
  fw::Game::RendererUpdate(0);
  fw::Game::LateUpdate(0);
  // The handler resumes after its services are gone, so it may touch only what its own frame keeps
  // alive: the scene pointer and its label.
  Gates()[2].SetResult();
  EXPECT_EQ(Trace().back(), "waited Main");
  // Close removed the registered services, so the fixture is set up again and the handlers are
  // registered anew.
  SetUp();
  next = Make(fw::SceneType::Main);
  fw::TypeList again;
  again.Add<OnPingWaits>(fw::EventAttribute(fw::SceneType::Main));
  Init(again);

  // Nothing matching, or nothing that waits: complete at once.
  auto none = events->PublishAsync(*Make(fw::SceneType::Launch), Ping{3});
  EXPECT_TRUE(none.IsCompleted());
  auto unheard = events->PublishAsync(*next, Unheard{});
  EXPECT_TRUE(unheard.IsCompleted());
}

TEST_F(EventSystemTest, PublishAsyncCompletesNormallyWhenAHandlerFails) {
  fw::TypeList list;
  list.Add<OnPingThrows>(fw::EventAttribute(fw::SceneType::Main))
      .Add<OnPing<1>>(fw::EventAttribute(fw::SceneType::Main));
  Init(list);
  // The temporary scene lives to the end of this statement, which suffices because both handlers
  // finish within the call.
  auto task = events->PublishAsync(*Make(fw::SceneType::Main), Ping{4});
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_NO_THROW(task.GetResult());
  EXPECT_EQ(Trace(), (std::vector<std::string>{"handler1 Main 4"}));
  // The failure goes to the log once and not into the task, so GetResult above does not throw.
  EXPECT_EQ(log.Errors().size(), 1u);
}

TEST_F(EventSystemTest, BothPublishFormsLogAScenesNotOwnedByASharedPtr) {
  fw::TypeList list;
  list.Add<OnPing<1>>(fw::EventAttribute(fw::SceneType::Root));
  Init(list);
  // Handlers receive the scene as a shared_ptr, which an object on the stack cannot supply. The
  // Root handler would otherwise match, so the empty trace shows the event was dropped before
  // reaching it.
  struct LooseScene : fw::Scene {
    LooseScene() : fw::Scene(1, fw::SceneType::Main, "Loose") {}
  } loose;
  events->Publish(loose, Ping{1});
  auto task = events->PublishAsync(loose, Ping{2});
  EXPECT_TRUE(task.IsCompleted());
  EXPECT_TRUE(Trace().empty());
  ASSERT_EQ(log.Errors().size(), 2u) << "each form says why the event went nowhere";
  EXPECT_EQ(log.Errors()[0], log.Errors()[1]);
}

TEST_F(EventSystemTest, InvokeCallsTheNumberedHandlerOrSaysWhatIsMissing) {
  fw::TypeList list;
  // One class may serve several numbers; the calls below reach OnCallback without a number and
  // with 1.
  list.Add<OnCallback>(fw::InvokeAttribute(0), fw::InvokeAttribute(1))
      .Add<Doubler>(fw::InvokeAttribute(2))
      .Add<FailingCallback>(fw::InvokeAttribute(3));
  Init(list);

  events->Invoke(Callback{5});
  events->Invoke(1, Callback{6});
  EXPECT_EQ(Trace(), (std::vector<std::string>{"callback 5", "callback 6"}));
  EXPECT_EQ((events->Invoke<Callback, int>(2, Callback{21})), 42);

  struct Case {
    const char* what;
    std::function<void()> act;
    std::string message;
  };
  // A missing type is reported by name alone, a missing number by type and number. A wrong call
  // form names the wanted result type, or the argument type for a plain call. A handler's own
  // exception reaches the caller unchanged, unlike in Publish, where it is logged.
  const std::vector<Case> cases = {
      {"no handler for the type", [&] { events->Invoke(1, Ping{}); }, "Invoke error: Ping"},
      {"no handler for the number", [&] { events->Invoke(9, Callback{}); }, "Invoke error: Callback 9"},
      {"result wanted from a plain one", [&] { (void)events->Invoke<Callback, int>(1, Callback{}); },
       "Invoke error, not AInvokeHandler: int 1"},
      {"plain call of a result handler", [&] { events->Invoke(2, Callback{}); },
       "Invoke error, not AInvokeHandler: Callback 2"},
      {"handler failure", [&] { events->Invoke(3, Callback{}); }, "callback broke"},
  };
  for (const auto& c : cases) {
    try {
      c.act();
      // ADD_FAILURE does not leave the test, so the remaining cases still run.
      ADD_FAILURE() << c.what << ": no error";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.what;
    }
  }
}

TEST_F(EventSystemTest, InitTypeRefusesClassesThatAreNoHandlersAndDuplicateNumbers) {
  struct Case {
    const char* what;
    std::function<void(fw::TypeList&)> fill;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"event attribute on a non-handler",
       [](fw::TypeList& l) { l.Add<NotAHandler>(fw::EventAttribute(fw::SceneType::Main)); },
       "type not is AEvent: NotAHandler"},
      {"invoke attribute on a non-handler",
       [](fw::TypeList& l) { l.Add<NotAHandler>(fw::InvokeAttribute(1)); },
       "type not is callback: NotAHandler"},
      {"duplicate number",
       [](fw::TypeList& l) {
         l.Add<OnCallback>(fw::InvokeAttribute(1)).Add<SecondOnCallback>(fw::InvokeAttribute(1));
       },
       "action type duplicate: Callback 1"},
  };
  for (const auto& c : cases) {
    // Each case needs an empty event system, or types added by the previous case would be
    // registered again.
    fw::Game::Close();
    SetUp();
    fw::TypeList list;
    c.fill(list);
    events->Add(list);
    try {
      events->InitType();
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.what;
      if (std::string(c.what) == "duplicate number") {
        try {
          // Throws the inner exception if e carries one and otherwise returns, so the next line is
          // reached only when the cause was lost.
          std::rethrow_if_nested(e);
          ADD_FAILURE() << "no inner error";
        } catch (const std::invalid_argument& inner) {
          EXPECT_NE(std::string(inner.what()).find("same key"), std::string::npos);
        }
        events->Invoke(1, Callback{8});  // the earlier handler stays registered
        EXPECT_EQ(Trace().back(), "callback 8");
      }
    }
  }
}

TEST_F(EventSystemTest, AnInheritedAttributeAloneHandlesNothing) {
  class Derived : public OnPing<1> {};
  fw::TypeList list;
  // Derived is listed with its base but with no attribute of its own, so the count stays 1 and the
  // event is handled once.
  list.Add<OnPing<1>>(fw::EventAttribute(fw::SceneType::Main)).AddDerived<Derived, OnPing<1>>();
  Init(list);
  EXPECT_EQ(events->HandlerCount<Ping>(), 1u);
  events->Publish(*Make(fw::SceneType::Main), Ping{1});
  EXPECT_EQ(Trace(), (std::vector<std::string>{"handler1 Main 1"}));
}

}  // namespace bus_tests
