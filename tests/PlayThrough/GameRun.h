#pragma once
// The game program as a player runs it, inside the test: a copy of the built run folder without
// prefetch.params, its own APPDATA and runtime folder, SDL's disk audio driver, the fake clock;
// started in the order the program entry starts it (the stores over the compiled parameter
// blocks, the modules registered, the options, the main window of the program's class and
// procedure, the world's load), then one frame at a time with the window's queue delivered
// first, as the message loop does. A WM_CLOSE taken from the queue ends the run as the loop
// does: the window destroyed and the world released, which saves the options and the game.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "PlayedWorld.h"
#include "ProgramEntry/RunFolder.h"
#include "ManagedWorld/ManagedWorld.h"
#include "support/FakeClock.h"
#include "support/RendererKind.h"

class CUtilsParametersBase;

namespace platform::d3d8gl {
class GLBackend;
}

namespace play_test {

// The window and design size of the run: small, so that frames and pictures are cheap.
constexpr uint16_t kRunWidth = 512;
constexpr uint16_t kRunHeight = 384;

class GameRun {
 public:
  GameRun();
  ~GameRun();
  GameRun(const GameRun&) = delete;
  GameRun& operator=(const GameRun&) = delete;

  // The program's start on that renderer, the world's generator seeded afresh; false (with a
  // test failure) when a step fails.
  bool Start(test::Renderer renderer);
  // The queue into the window procedure, then one frame of a thirtieth of a second. False once
  // the run has ended (a WM_CLOSE taken from the queue, or a failed frame).
  bool Frame();
  void Frames(int count);
  // Frames until the condition holds; false when it did not within limit frames.
  template <class Condition>
  bool FramesUntil(Condition condition, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (condition()) return true;
      if (!Frame()) return false;
    }
    return condition();
  }
  bool Running() const { return world != nullptr; }
  test::Renderer renderer() const { return m_renderer; }

  // Window messages as the window layer queues them, at a point of the window.
  void Post(uint32_t message, float x, float y, uintptr_t wParam = 0);
  void PostKey(uint32_t message, uintptr_t wParam);
  // The pointer moved to the point, pressed and released there, a frame after each.
  void Click(float x, float y);
  // A press, moves along the points, the release at the last, a frame after each.
  void Drag(float x, float y, const std::vector<std::pair<float, float>>& path);
  // A key's press with its character (when it has one), a frame, its release, a frame.
  void Key(uint32_t virtualKey, char16_t character);
  void Type(const std::u16string& text);
  // Closes the window as the player does, and runs until the run has ended.
  void Close();

  // The next frame's picture, saved as pictures/NAME_RENDERER.png and kept under the name.
  void Picture(const std::string& name);
  // Every frame whose screen state differs from the frame before is pictured as well, named
  // after its order, the part of the play (label) and the state.
  std::string label = "start";
  std::vector<std::string> pictureNames;
  // The pictures of moments that show what the two renderers draw apart by their own rules: an
  // intro logo or the transition fading its picture out (OpenGL minifies the logo through
  // mipmaps, Direct3D through its one level), or an additive glow or particle (Direct3D doubles
  // the alpha of an additive texture of constant colour).
  std::set<std::string> rendererOwnLooks;

  CGameData& Game() { return *world->GameData(); }
  CWorldData& Data() { return *world->GetWorldData(); }

  test::RunFolder folder{true};
  PlayedWorld* world = nullptr;
  ManagedWindowRecord record{};
  test::FakeClock clock;

 private:
  // The end as the program's loop ends: window, world, stores.
  void Shutdown();
  void SaveWanted(std::string name);
  bool ShowsRendererOwnLooks() const;

  test::Renderer m_renderer = test::Renderer::Direct3D;
  std::unique_ptr<platform::d3d8gl::GLBackend> m_backend;
  CUtilsParametersBase* m_pEngineStore = nullptr;
  CUtilsParametersBase* m_pGameStore = nullptr;
  std::string m_home;
  bool m_classRegistered = false;
  int32_t m_lastState = -1;
  bool m_logoShown = false;
  std::string m_wantedName;
};

}  // namespace play_test
