#pragma once
// Inside the window layer: the one request a second copy of the program sends to the copy that
// holds a class's single-instance lock, over the local socket, and the peer check both sides make.
#include <cstddef>
#include <cstdint>

namespace platform::detail {

constexpr size_t kRaiseRequestSize = 8;

// The exact request: these bytes, then the end of the connection.
bool IsRaiseRequest(const uint8_t* bytes, size_t count);

// The process at the other end of a connected local socket runs as this process's user.
bool PeerIsSameUser(int socketFd);

// Connects to the holder's socket without waiting and hands over the request. False when no
// holder listens there, it runs as another user, or it takes no more connections now.
bool SendRaiseRequest(const char* socketPath);

}  // namespace platform::detail
