#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Application.h"

namespace {

struct Opened {
  std::string driver;
  std::string stderrText;
  std::vector<std::string> warnings;
};

// Opens the device in a child process with SDL left to choose its driver (no SDL_AUDIODRIVER),
// as the game does, and reports the driver, what reached standard error and the log's warnings.
Opened OpenInChild(bool silent) {
  char errPath[] = "/tmp/dg-audio-stderr-XXXXXX", outPath[] = "/tmp/dg-audio-out-XXXXXX";
  const int errFd = mkstemp(errPath), outFd = mkstemp(outPath);
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    unsetenv("SDL_AUDIODRIVER");
    dup2(errFd, STDERR_FILENO);
    std::string report;
    host::Debug::SetSink([&report](host::LogType type, std::string_view message) {
      if (type == host::LogType::Warning) report.append("warning ").append(message).append("\n");
    });
    host::AudioSystem::Close();
    host::AudioSystem::Open(silent);
    report = "driver " + host::AudioSystem::DriverName() + "\n" + report;
    host::AudioSystem::Close();
    if (write(outFd, report.data(), report.size()) < 0) _exit(2);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  close(errFd), close(outFd);
  Opened o;
  std::stringstream err, out;
  err << std::ifstream(errPath).rdbuf();
  out << std::ifstream(outPath).rdbuf();
  std::remove(errPath), std::remove(outPath);
  o.stderrText = err.str();
  for (std::string line; std::getline(out, line);) {
    if (line.rfind("driver ", 0) == 0) o.driver = line.substr(7);
    if (line.rfind("warning ", 0) == 0) o.warnings.push_back(line.substr(8));
  }
  return o;
}

TEST(AudioDevice, SilentOpensSdlsDummyDriverWithoutTryingTheSystemsOne) {
  const Opened o = OpenInChild(true);
  EXPECT_EQ(o.driver, "dummy");
  EXPECT_EQ(o.stderrText, "") << "nothing may reach standard error";
  EXPECT_TRUE(o.warnings.empty()) << o.warnings.front();
}

// With a sound device the game plays on it; without one it says so once and plays silently.
TEST(AudioDevice, AMissingSoundDeviceIsOneLineAndSilentPlay) {
  const Opened o = OpenInChild(false);
  EXPECT_EQ(o.stderrText.find("ALSA"), std::string::npos) << o.stderrText;
  EXPECT_NE(o.driver, "none");
  if (o.driver == "dummy") {
    ASSERT_EQ(o.warnings.size(), 1u);
    EXPECT_NE(o.warnings[0].find("no sound device"), std::string::npos) << o.warnings[0];
    EXPECT_NE(o.warnings[0].find("plays on silently"), std::string::npos) << o.warnings[0];
  } else {
    EXPECT_TRUE(o.warnings.empty()) << o.warnings.front();
  }
}

}  // namespace
