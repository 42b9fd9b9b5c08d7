#pragma once

// Host scenes: named node forests made by registered builders, loaded single or additive, with
// an active scene and a scene that survives loads.
// `HostScene` is a value handle; it goes invalid when its scene is unloaded and never matches a
// later scene. `AsyncOperation` is shared by the loader and the caller.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Coroutine.h"
#include "platform/core/Math.h"

namespace host {

class Node;

class HostScene {
 public:
  HostScene() = default;
  explicit HostScene(int handle) : handle_(handle) {}

  int handle() const { return handle_; }
  // True while the scene exists (loading or loaded).
  bool IsValid() const;
  bool isLoaded() const;
  // Empty for an invalid handle.
  std::string name() const;
  std::string path() const { return name(); }
  int rootCount() const;
  std::vector<Node*> GetRootGameObjects() const;
  friend bool operator==(const HostScene&, const HostScene&) = default;

 private:
  int handle_ = 0;
};

enum class LoadSceneMode { Single, Additive };

// A load in progress; yield it in a routine to wait for it. Progress stops at 0.9 until
// activation is allowed, as the host reports it.
class AsyncOperation : public CustomYieldInstruction {
 public:
  bool isDone() const { return done_; }
  float progress() const { return progress_; }
  bool allowSceneActivation() const { return allowActivation_; }
  void SetAllowSceneActivation(bool v) { allowActivation_ = v; }
  int priority() const { return priority_; }
  void SetPriority(int v) { priority_ = v; }
  // Runs at completion; at once when already done.
  void OnCompleted(std::function<void(AsyncOperation&)> callback);
  // The scene this load makes.
  HostScene scene() const { return scene_; }

  bool keepWaiting() override { return !done_; }

  // For loaders.
  void SetProgress(float p) { progress_ = p; }
  void Complete();
  void SetScene(HostScene s) { scene_ = s; }

 private:
  bool done_ = false;
  bool allowActivation_ = true;
  int priority_ = 0;
  float progress_ = 0.0f;
  HostScene scene_;
  std::vector<std::function<void(AsyncOperation&)>> completed_;
};

class SceneManager {
 public:
  using Builder = std::function<void(HostScene)>;

  // The builder makes the scene's nodes; Node::Create inside it puts roots into that scene.
  // Registering a name again replaces its builder.
  static void RegisterScene(std::string name, Builder builder);
  static bool IsRegistered(std::string_view name);

  // Loads at once. Single unloads every loaded scene first (nodes kept by DontDestroyOnLoad
  // stay) and makes the new scene active. Raises std::runtime_error naming an unknown scene.
  static HostScene LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
  // Loads over the next frames: the build runs on the first frame after the call, activation on
  // the frame after allowSceneActivation is set. nullptr (and an error in the console) for an
  // unknown scene.
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name,
                                                        LoadSceneMode mode = LoadSceneMode::Single);
  // Destroys the scene's nodes and forgets it; nullptr when it is not loaded or the last one.
  static std::shared_ptr<AsyncOperation> UnloadSceneAsync(HostScene scene);

  static HostScene GetActiveScene();
  static bool SetActiveScene(HostScene scene);
  static int sceneCount();
  static HostScene GetSceneAt(int index);
  static HostScene GetSceneByName(std::string_view name);
  // The scene of nodes kept across loads (made on first use).
  static HostScene DontDestroyOnLoadScene();

  // Called after each scene load, with the scene and its mode. Returns a token for RemoveSceneLoaded.
  static int AddSceneLoaded(std::function<void(HostScene, LoadSceneMode)> callback);
  static void RemoveSceneLoaded(int token);
};

// Scene-wide drawing settings; process-wide, reset with the application.
class RenderSettings {
 public:
  // Default (0.212, 0.227, 0.259, 1), the host's default ambient colour.
  static Color ambientLight();
  static void SetAmbientLight(const Color& c);
};

}  // namespace host
