#pragma once
// The game program run inside the benchmark as a player starts it: its entry with the parameter
// blocks compiled into it, the Direct3D renderer over the device layer's OpenGL back end, on the
// test display, in a copy of the build's run folder (its sample data) with a private APPDATA.
// A clock of its own lets time pass by a set step at each turn of the message loop, and shows
// the caller the world at the start of every frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CPelagoWorld;

namespace bench {

class GameRun {
 public:
  // Called at the start of every frame, before the world's update; false closes the window, so
  // that the program ends after that frame.
  using FrameHook = std::function<bool(CPelagoWorld& world)>;

  GameRun();
  ~GameRun();
  GameRun(const GameRun&) = delete;
  GameRun& operator=(const GameRun&) = delete;

  // Empty when the run can be made; otherwise why not.
  const std::string& problem() const { return problem_; }

  // One run of the program from its entry to its end: its exit code.
  int Run(const FrameHook& onFrame);

  // The time that passes at each turn of the message loop, which is also each frame's time.
  // Long steps let the logos and the fades pass in a frame or two.
  uint32_t stepMs = 1000;
  // Triangles the device has drawn since the run began (a caller may set it back to 0).
  uint64_t trianglesDrawn = 0;

 private:
  class SteppedClock;
  class CountingBackend;
  struct Folders;

  std::unique_ptr<Folders> folders_;
  std::string problem_;
};

}  // namespace bench
