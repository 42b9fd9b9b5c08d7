/*
 * Gives tests a freshly reset host whose time moves with the frames they run and whose log lines
 * are collected for searching. It also supplies a component that writes its callbacks to a journal
 * owned by the test, so that their order can be compared.
 */
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Application.h"
#include "platform/core/Node.h"

namespace host::testing_host {

// A clean host per test with the console captured.
class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application::Reset();
    Time::UseSimulatedClock();
    // The sink captures this fixture, so TearDown has to replace it before the fixture goes away.
    Debug::SetSink([this](LogType type, std::string_view msg) {
      logs.push_back((type == LogType::Log       ? "log: "
                      : type == LogType::Warning ? "warning: "
                                                 : "error: ") +
                     std::string(msg));
    });
  }
  void TearDown() override {
    Application::Reset();
    Debug::SetSink({});
  }
  // Searches the stored lines with their level in front, so "error: " can be part of what is
  // looked for.
  bool Logged(std::string_view part) const {
    for (const auto& l : logs) {
      if (l.find(part) != std::string::npos) return true;
    }
    return false;
  }
  static void Frame(float dt = 1.0f / 60.0f) { Application::RunFrame(dt); }

  std::vector<std::string> logs;
};

// Records its hooks into a shared journal as "<name>.<Hook>".
class Recorder : public Cloneable<Recorder> {
 public:
  explicit Recorder(std::vector<std::string>* journal = nullptr, std::string tag = "r")
      : journal_(journal), tag_(std::move(tag)) {}
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationPause(bool p) override { Note(p ? "Pause" : "Resume"); }
  void OnApplicationFocus(bool f) override { Note(f ? "Focus" : "Blur"); }
  void OnApplicationQuit() override { Note("Quit"); }

  std::vector<std::string>* journal_;
  std::string tag_;

 private:
  // Without a journal the recorder stays silent, which is what a default-constructed one does.
  void Note(const char* hook) {
    if (journal_ != nullptr) journal_->push_back(tag_ + "." + hook);
  }
};

}  // namespace host::testing_host
