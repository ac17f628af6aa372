#pragma once
// The program entry: it makes sure one copy runs, opens the two parameter stores over the blocks
// compiled into the program, starts the one game world in its main window, runs the message loop
// that drives the frames, and tears it all down again.
#include <cstddef>
#include <cstdint>

#include "platform/window/WindowTypes.h"

// The two scrambled parameter blocks that the stores open: the engine's and the game's.
struct ParamBlocks {
  const uint8_t* engine;
  size_t engineSize;
  const uint8_t* game;
  size_t gameSize;
};

// The blocks compiled into the program.
ParamBlocks CompiledParamBlocks();

// 0 after an orderly end, -1 after a failed start or end. Only the emptiness of the command line
// counts: an empty one gives way to a running copy. The previous instance and the show command
// are not used.
int wWinMain(platform::HINSTANCE instance, platform::HINSTANCE previousInstance, const char16_t* commandLine,
             int showCommand);

// wWinMain over the given blocks.
int RunProgram(const ParamBlocks& blocks, platform::HINSTANCE instance, const char16_t* commandLine);
