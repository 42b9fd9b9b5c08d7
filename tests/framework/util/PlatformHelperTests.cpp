/*
 * Tests the platform, assembly, network, frame rate and coroutine helpers by steering the state
 * they read: a chosen platform, fed touches, a manual clock and a local HTTP server. Fed input is
 * seen by the helpers after a frame has run, so those tests feed, run a frame and then ask. The
 * HTTP test needs a current synchronization context that is drained by hand, because the response
 * is delivered there and not on the thread that fetched it. The fixture resets the application
 * around each test.
 */
#include "framework/util/ApplicationHelper.h"
#include "framework/util/AssemblyHelper.h"
#include "framework/util/CoroutineHelper.h"
#include "framework/util/FPSHelper.h"
#include "framework/util/NetworkHelper.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>

#include "framework/kernel/ThreadSynchronizationContext.h"
#include "platform/core/Application.h"
#include "platform/core/Device.h"
#include "platform/core/Input.h"
#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UISystem.h"

namespace {

using fw::ApplicationHelper;
using host::RuntimePlatform;

class PlatformHelperTest : public ::testing::Test {
 protected:
  void SetUp() override { host::Application::Reset(); }
  void TearDown() override {
    // A test may have installed a callback that refers to its own local variables. It has to be
    // removed before another test asks about the UI.
    ApplicationHelper::SetPointerOverUiTest(nullptr);
    host::Application::Reset();
  }
};

TEST_F(PlatformHelperTest, PlatformNamesAndKinds) {
  struct Case {
    RuntimePlatform platform;
    const char* path;
    bool mobile, editor, pc;
  };
  // An editor never counts as PC, even on Windows or OSX, and the Linux and WebGL players belong
  // to none of the three kinds.
  const Case cases[] = {
      {RuntimePlatform::OSXEditor, "OSX", false, true, false},
      {RuntimePlatform::OSXPlayer, "OSX", false, false, true},
      {RuntimePlatform::WindowsPlayer, "Windows", false, false, true},
      {RuntimePlatform::WindowsEditor, "Windows", false, true, false},
      {RuntimePlatform::IPhonePlayer, "iOS", true, false, false},
      {RuntimePlatform::Android, "Android", true, false, false},
      {RuntimePlatform::LinuxPlayer, "", false, false, false},
      {RuntimePlatform::LinuxEditor, "", false, true, false},
      {RuntimePlatform::WebGLPlayer, "", false, false, false},
  };
  for (const auto& c : cases) {
    // GetPlatformPath takes the platform as an argument, but the three checks after it read the
    // application's current one, so it must be set first.
    host::Application::SetPlatform(c.platform);
    EXPECT_EQ(ApplicationHelper::GetPlatformPath(c.platform), c.path) << static_cast<int>(c.platform);
    EXPECT_EQ(ApplicationHelper::IsMobile(), c.mobile) << static_cast<int>(c.platform);
    EXPECT_EQ(ApplicationHelper::IsEditor(), c.editor) << static_cast<int>(c.platform);
    EXPECT_EQ(ApplicationHelper::IsPC(), c.pc) << static_cast<int>(c.platform);
  }
}

TEST_F(PlatformHelperTest, ReachabilityAndPointerOverUi) {
  using host::NetworkReachability;
  host::Application::SetInternetReachability(NetworkReachability::NotReachable);
  EXPECT_FALSE(ApplicationHelper::NetAvailable());
  host::Application::SetInternetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
  EXPECT_TRUE(ApplicationHelper::NetAvailable());
  // A carrier connection counts as available but not as wifi.
  EXPECT_FALSE(ApplicationHelper::IsWifi());
  host::Application::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
  EXPECT_TRUE(ApplicationHelper::IsWifi());

  std::vector<int> asked;
  ApplicationHelper::SetPointerOverUiTest([&](int finger) {
    asked.push_back(finger);
    return true;
  });
  host::Input::FeedPointerMove({10, 10});  // a mouse over UI is not a touch
  host::Application::RunFrame(1 / 60.0f);
  EXPECT_FALSE(ApplicationHelper::IsOnUi());
  // With no touch present, the answer is false without the callback being asked at all.
  EXPECT_TRUE(asked.empty());
  host::Input::FeedTouch(7, host::TouchPhase::Began, {10, 10});
  host::Application::RunFrame(1 / 60.0f);
  ASSERT_EQ(host::Input::touchCount(), 1);
  EXPECT_TRUE(ApplicationHelper::IsOnUi());
  // The callback receives the finger id 7, not the touch's index 0, and is asked once.
  EXPECT_EQ(asked, (std::vector<int>{7}));
}

// A 400 x 600 screen with an overlay canvas whose 100 x 100 image sits at the screen centre.
TEST_F(PlatformHelperTest, IsOnUiAsksTheToolkitAboutTheFirstTouch) {
  host::Screen::SetSize(400, 600);
  host::UISystem::Install();
  auto canvas = host::Node::CreateUI("Canvas");
  canvas->AddComponent<host::Canvas>();
  canvas->AddComponent<host::GraphicRaycaster>();
  auto image = host::Node::Create("image", canvas.get(), true);
  // Centred on (200, 300), the image covers x from 150 to 250 and y from 250 to 350. The touch at
  // (20, 20) is therefore outside and the one at (210, 290) inside.
  image->rectTransform()->SetSizeDelta({100, 100});
  image->AddComponent<host::Image>();
  auto frame = [] { host::Application::RunFrame(1 / 60.0f); };
  frame();

  host::Input::FeedPointerMove({200, 300});  // the mouse over the image is not a touch
  frame();
  EXPECT_FALSE(ApplicationHelper::IsOnUi());

  host::Input::FeedTouch(3, host::TouchPhase::Began, {20, 20});
  frame();
  EXPECT_FALSE(ApplicationHelper::IsOnUi()) << "touch beside the image";
  // Finger 3 moves without being lifted, so the same touch changes from beside the image to on it.
  host::Input::FeedTouch(3, host::TouchPhase::Moved, {210, 290});
  frame();
  EXPECT_TRUE(ApplicationHelper::IsOnUi()) << "touch on the image";
  host::Input::FeedTouch(3, host::TouchPhase::Ended, {210, 290});
  frame();
  // The checks above are all EXPECT, which carry on after a failure, so a failed check does not
  // skip this step.
  host::UISystem::Uninstall();
}

TEST_F(PlatformHelperTest, PadModelTextAndCache) {
  struct Case {
    const char* model;
    bool pad;
  };
  // Upper and lower case and leading blanks make no difference, and "iPa" is already enough, while
  // "ip" is too short to decide for a pad.
  const Case cases[] = {{"iPad13,4", true}, {"  IPAD mini ", true}, {"iPa", true}, {"iPhone14,2", false},
                        {"Pixel 7", false}, {"ip", false},           {"", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(ApplicationHelper::IsPadModel(c.model), c.pad) << '"' << c.model << '"';
  }
  host::SystemInfo::SetDeviceModel("iPad8,1");
  bool first = ApplicationHelper::IsPad();
  // An earlier call in the same process may have fixed the answer already, so the test does not
  // assume it is true. It switches to a model that would give the opposite answer: "Pixel" after
  // true, "iPad8,1" after false.
  host::SystemInfo::SetDeviceModel(first ? "Pixel" : "iPad8,1");
  EXPECT_EQ(ApplicationHelper::IsPad(), first);  // the first answer holds for the run
}

TEST_F(PlatformHelperTest, AssemblyTypesByFullName) {
  struct Alpha : fw::KObject {};
  struct Beta : fw::KObject {};
  fw::TypeList one, two;
  one.Add<Alpha>();
  two.Add<Beta>().Add<Alpha>();
  // Three registrations give two entries because Alpha is in both lists and the result is keyed by
  // full name. The null list is skipped.
  auto types = fw::AssemblyHelper::GetAssemblyTypes({&one, nullptr, &two});
  EXPECT_EQ(types.size(), 2u);
  for (const auto& [name, info] : types) EXPECT_EQ(name, info->FullName());

  std::vector<fw::CodeModule> loaded{{"JetBrains.Game", &one}, {"Game", &two}, {"Game", &one}};
  // Two modules are called "Game" and the first match wins, so the result is entry 1 and not entry
  // 2.
  EXPECT_EQ(fw::AssemblyHelper::GetAssembly("Game", loaded), &loaded[1]);
  // This module is loaded under exactly this name and is still not returned, so the lookup passes
  // over it. The next check shows that case matters.
  EXPECT_EQ(fw::AssemblyHelper::GetAssembly("JetBrains.Game", loaded), nullptr);
  EXPECT_EQ(fw::AssemblyHelper::GetAssembly("game", loaded), nullptr);
}

TEST_F(PlatformHelperTest, EndpointsAndNames) {
  using fw::NetworkHelper;
  struct Case {
    const char* text;
    const char* address;
    int port;
    bool ipv6;
  };
  const Case cases[] = {
      {"127.0.0.1:80", "127.0.0.1", 80, false},
      {"::1:8080", "::1", 8080, true},  // split at the last ':'
      {"[fe80::1]:443", "fe80::1", 443, true},
  };
  for (const auto& c : cases) {
    auto ep = NetworkHelper::ToIPEndPoint(c.text);
    EXPECT_EQ(ep, (fw::IPEndPoint{c.address, c.port, c.ipv6})) << c.text;
  }
  // In turn: no port, a port that is not a number, an empty port, a host name where a literal
  // address is needed, and a port above 65535.
  for (const char* bad : {"127.0.0.1", "127.0.0.1:http", "127.0.0.1:", "example.com:80", "1.2.3.4:70000"}) {
    EXPECT_THROW((void)NetworkHelper::ToIPEndPoint(std::string(bad)), std::invalid_argument) << bad;
  }
  EXPECT_EQ(NetworkHelper::GetHostAddress("localhost").value_or(""), "127.0.0.1");
  // The top-level domain "invalid" is reserved and never resolves. The failure comes back as an
  // empty optional, not as an exception.
  EXPECT_FALSE(NetworkHelper::GetHostAddress("no-such-host.invalid").has_value());
  // The list depends on the machine and may be empty, so the loop checks only what must not be in
  // it.
  for (const auto& ip : NetworkHelper::GetAddressIPs()) {
    EXPECT_NE(ip, "127.0.0.1");  // loopback is not an Ethernet interface
  }
  // -1 is not a valid socket, and the call must get through that without throwing.
  NetworkHelper::SetSioUdpConnReset(-1);
}

TEST_F(PlatformHelperTest, FpsOverlayMeasuresByRealTime) {
  host::ManualClock clock;
  host::Time::SetClock(clock.Function());
  // The positions are checked before Start, so the screen size has to be set before the helper is
  // constructed. The odd width shows the rounding: half of 1001 becomes 500, not 500.5.
  host::Screen::SetSize(1001, 2000);
  fw::FPSHelper fps;
  EXPECT_EQ(fps.MemoryPosition.x, 671);
  EXPECT_EQ(fps.GCBtnPosition.x, 470);  // half of the width in whole pixels
  fps.Start();
  EXPECT_EQ(fps.OnGUI().fpsColor.r, 1.0f);  // red until the first measurement
  // Thirty steps of 1/60 s add up to 0.5 s, which does not yet trigger a measurement. The next
  // step does, and 31 frames over 31/60 s give 60.
  for (int i = 0; i < 30; ++i) {
    clock.Advance(1 / 60.0);
    fps.Update();
  }
  EXPECT_EQ(fps.fps, 0.0f);  // exactly half a second is not yet past the interval
  clock.Advance(1 / 60.0);
  fps.Update();
  EXPECT_NEAR(fps.fps, 60.0f, 0.01f);
  auto overlay = fps.OnGUI();
  EXPECT_EQ(overlay.fpsText, "FPS:60.00");
  EXPECT_EQ(overlay.fpsColor.g, 1.0f);
  EXPECT_EQ(overlay.fpsColor.r, 0.0f);
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(overlay.memoryText.rfind("MemoryAllocated:", 0), 0u);
  EXPECT_NE(overlay.memoryText.find("\r\nMonoUsedSize:"), std::string::npos);
  // 1048576 bytes make one MB, and the result has two decimals.
  EXPECT_EQ(fps.GetMemoryMB(static_cast<std::int64_t>(12.5 * 1048576)), "12.50MB");
  fps.PressGC();
}

TEST_F(PlatformHelperTest, GetAwaiterCompletesWithTheOperation) {
  auto op = std::make_shared<host::AsyncOperation>();
  auto task = fw::CoroutineHelper::GetAwaiter(op);
  EXPECT_FALSE(task.IsCompleted());
  op->Complete();
  EXPECT_TRUE(task.IsCompleted());
  task.GetResult();
  // The operation has already finished, so the task must be complete at once and not wait for a
  // signal that has passed.
  auto done = fw::CoroutineHelper::GetAwaiter(op);
  EXPECT_TRUE(done.IsCompleted());
  done.GetResult();
  // A null operation does not throw at the call; the error is kept in the task and appears when
  // the result is read.
  auto bad = fw::CoroutineHelper::GetAwaiter(nullptr);
  EXPECT_THROW(bad.GetResult(), std::invalid_argument);
}

// A one-thread HTTP server on loopback that answers from a table of paths.
class TinyHttpServer {
 public:
  // The port in addr stays 0, so the system picks a free one, and getsockname reads it back for
  // Url. Listening begins before the thread starts, so a client that connects early waits in the
  // queue and is not refused.
  explicit TinyHttpServer(std::map<std::string, std::pair<int, std::string>> routes) : routes_(std::move(routes)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    ::listen(fd_, 8);
    thread_ = std::thread([this] { Serve(); });
  }
  ~TinyHttpServer() {
    // The flag is set first, then the socket is shut down, which on Linux makes a blocked accept
    // return with an error and ends Serve. Joining before that could wait forever for a connection
    // that never comes.
    stop_ = true;
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    thread_.join();
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  // Handles one connection at a time and closes it after a single reply. A failed accept is the
  // way out of the loop while it is blocked waiting.
  void Serve() {
    while (!stop_) {
      int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      std::string request;
      char buf[1024];
      // A request can arrive in pieces and the blank line that ends its headers can be split
      // between two reads, so the search covers all the text gathered so far.
      while (request.find("\r\n\r\n") == std::string::npos) {
        ssize_t n = ::recv(c, buf, sizeof buf, 0);
        if (n <= 0) break;
        request.append(buf, static_cast<std::size_t>(n));
      }
      // The path lies between the first two spaces: "GET /ok?x=1 HTTP/1.1" gives "/ok?x=1". The
      // query string stays in, so the route keys must include it.
      auto start = request.find(' ') + 1;
      std::string path = request.substr(start, request.find(' ', start) - start);
      auto it = routes_.find(path);
      int status = it == routes_.end() ? 404 : it->second.first;
      std::string body = it == routes_.end() ? "missing" : it->second.second;
      std::string response = "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " +
                             std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
      ::send(c, response.data(), response.size(), MSG_NOSIGNAL);
      ::close(c);
    }
  }
  // Filled before the thread starts and not changed afterwards, which is why Serve reads it
  // without a lock.
  std::map<std::string, std::pair<int, std::string>> routes_;
  int fd_ = -1;
  int port_ = 0;
  // Atomic because the destructor writes it on one thread while Serve reads it on another.
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST_F(PlatformHelperTest, HttpGetCompletesOnTheMainContextAndFailsOnErrorStatus) {
  auto context = std::make_shared<fw::ThreadSynchronizationContext>();
  // HttpGet needs a current context to deliver its result to, so this comes before the first
  // request.
  fw::ThreadSynchronizationContext::SetCurrent(context);
  TinyHttpServer server({{"/ok?x=1", {200, "body text"}}, {"/err?secret=1", {500, "server broke"}}});
  // Drains the context on this thread until the task completes. The ten-second limit turns a lost
  // response into a failed assertion instead of an endless wait.
  auto pump = [&](auto& task) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!task.IsCompleted() && std::chrono::steady_clock::now() < deadline) {
      context->Update();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return task.IsCompleted();
  };

  auto ok = fw::CoroutineHelper::HttpGet(server.Url("/ok?x=1"));
  EXPECT_FALSE(ok.IsCompleted());  // completes only when the context is drained
  ASSERT_TRUE(pump(ok));
  EXPECT_EQ(ok.GetResult(), "body text");

  auto err = fw::CoroutineHelper::HttpGet(server.Url("/err?secret=1"));
  ASSERT_TRUE(pump(err));
  try {
    (void)err.GetResult();
    FAIL() << "an error status was taken as a body";
  } catch (const std::runtime_error& e) {
    std::string what = e.what();
    // The message names the URL without its query string, so "/err?secret=1" appears as "/err"
    // followed by a line break, and the word "secret" must not occur anywhere in it.
    EXPECT_EQ(what.rfind("http request fail: " + server.Url("/err") + "\n", 0), 0u) << what;
    EXPECT_NE(what.find("500"), std::string::npos) << what;
    EXPECT_EQ(what.find("secret"), std::string::npos) << what;
  }
  fw::ThreadSynchronizationContext::SetCurrent(nullptr);
  // Without a current context the call still returns a task, and the error appears when its result
  // is read.
  auto noContext = fw::CoroutineHelper::HttpGet(server.Url("/ok"));
  EXPECT_THROW((void)noContext.GetResult(), std::runtime_error);
}

}  // namespace
