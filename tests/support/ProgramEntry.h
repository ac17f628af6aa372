#pragma once
// What the program entry does for a world that tests run as the program runs it: the audio and
// network registrations (the renderers register through their own test helpers) and the window
// procedure that hands every message to the managed world attached to the window.
#include "TarnelUtils/ModuleRegistry.h"
#include "platform/window/Messages.h"

namespace test {

// The audio row's entry for the DirectSound module ("DX81"); null when the row is full.
ModuleEntry* RegisterAudioDX81(ModuleRegistry* registry);
// The network row's entry for the sockets module ("OS"); null when the row is full.
ModuleEntry* RegisterNetworkOS(ModuleRegistry* registry);

// Finds the world through the window property "pWorld"; a negative answer of its OnMessage
// makes the procedure answer -1, anything else goes to the default procedure.
platform::LRESULT WorldWindowProcedure(platform::HWND window, uint32_t message, platform::WPARAM wParam,
                                       platform::LPARAM lParam);

}  // namespace test
