/*
 * Serves a fixed script of replies from one background thread, taking one connection after
 * another. The constructor binds and listens, so clients can connect even before Start; Start
 * launches Run, which accepts a client, stores its request head under the mutex and sends the
 * pieces of the next reply. One deadline and the stop flag are passed down to every helper that
 * waits, and so bound the whole run.
 */
#include "support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace test {
namespace {

using SteadyClock = std::chrono::steady_clock;

// The stop flag is looked at between slices, so a stop can go unnoticed for about this long.
constexpr int kSliceMs = 20;
constexpr size_t kMaxHead = 64 * 1024;

[[noreturn]] void Fail(const char* what) {
  perror(what);
  std::abort();
}

sockaddr_in Loopback(uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// Port 0 lets the system choose a free port, and getsockname then tells which one it was. The
// socket is bound but not yet listening.
int BoundLoopbackSocket(uint16_t* port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) Fail("socket");
  sockaddr_in address = Loopback(0);
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) Fail("bind");
  socklen_t length = sizeof address;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) Fail("getsockname");
  *port = ntohs(address.sin_port);
  return fd;
}

// Waits in short slices, so a stop request or the deadline ends every wait soon.
bool WaitFor(int fd, short events, SteadyClock::time_point deadline,
             const std::atomic<bool>& stop) {
  while (!stop && SteadyClock::now() < deadline) {
    pollfd entry{fd, events, 0};
    const int ready = poll(&entry, 1, kSliceMs);
    // poll also reports hang-ups and errors that were not asked for, so true means that the next
    // call will not block, not that it will succeed.
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return false;
  }
  return false;
}

void Pause(int ms, SteadyClock::time_point deadline, const std::atomic<bool>& stop) {
  const auto until = std::min(deadline, SteadyClock::now() + std::chrono::milliseconds(ms));
  while (!stop && SteadyClock::now() < until) {
    // The last sleep is not shortened, so a pause can run over: 50 ms become three sleeps of 20. A
    // pause of 0 does not sleep at all.
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms, kSliceMs)));
  }
}

std::string ReadHead(int client, SteadyClock::time_point deadline, const std::atomic<bool>& stop) {
  std::string head;
  char buffer[4096];
  // Reading ends at the blank line, at the size limit, when the client closes or when time is up.
  // What has arrived is returned in each case, so the text may be incomplete or may run on into a
  // body.
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < kMaxHead &&
         WaitFor(client, POLLIN, deadline, stop)) {
    const ssize_t got = recv(client, buffer, sizeof buffer, 0);
    if (got <= 0) break;
    head.append(buffer, static_cast<size_t>(got));
  }
  return head;
}

bool SendAll(int client, const std::string& bytes, SteadyClock::time_point deadline,
             const std::atomic<bool>& stop) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    // Without MSG_NOSIGNAL, writing to a client that has left would raise SIGPIPE and end the test
    // program. The socket does not block, so a full send buffer shows up as EAGAIN and is waited
    // for below.
    const ssize_t n = send(client, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<size_t>(n);
    } else if (n < 0 && errno == EAGAIN) {
      if (!WaitFor(client, POLLOUT, deadline, stop)) return false;
    } else if (n < 0 && errno != EINTR) {
      return false;
    }
  }
  return true;
}

void AwaitClientLeaving(int client, SteadyClock::time_point deadline,
                        const std::atomic<bool>& stop) {
  char buffer[512];
  while (WaitFor(client, POLLIN, deadline, stop)) {
    // Whatever the client still sends is thrown away; 0 means it closed the connection, a negative
    // result that the connection failed.
    if (recv(client, buffer, sizeof buffer, 0) <= 0) return;
  }
}

}  // namespace

HttpReply HttpReply::Raw(std::string bytes) {
  HttpReply reply;
  reply.pieces.push_back({std::move(bytes), 0});
  return reply;
}

HttpReply HttpReply::WithBody(int status, const std::string& body) {
  const char* reason = status == 200 ? "OK" : status == 404 ? "Not Found" : "Status";
  return Raw("HTTP/1.1 " + std::to_string(status) + " " + reason +
             "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
             "\r\nConnection: close\r\n\r\n" + body);
}

LoopbackHttpServer::LoopbackHttpServer(int backlog) {
  listener_ = BoundLoopbackSocket(&port_);
  if (listen(listener_, backlog) != 0) Fail("listen");
}

LoopbackHttpServer::~LoopbackHttpServer() {
  // The flag must be set before joining, or the destructor would wait for the script or its
  // lifetime to end. The listener is closed last because the thread may be polling it until then.
  stop_ = true;
  Join();
  close(listener_);
}

std::string LoopbackHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LoopbackHttpServer::Start(std::vector<HttpReply> replies, int lifetimeMs) {
  // A thread stays joinable after it has finished until Join is called, and assigning over a
  // joinable one would terminate the program.
  if (thread_.joinable()) std::abort();
  thread_ = std::thread(&LoopbackHttpServer::Run, this, std::move(replies), lifetimeMs);
}

void LoopbackHttpServer::Join() {
  if (thread_.joinable()) thread_.join();
}

std::vector<std::string> LoopbackHttpServer::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

void LoopbackHttpServer::Run(std::vector<HttpReply> replies, int lifetimeMs) {
  // Set once for the whole script, so a slow first client leaves less time for the later ones.
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(lifetimeMs);
  for (const HttpReply& reply : replies) {
    if (!WaitFor(listener_, POLLIN, deadline, stop_)) return;
    const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (client < 0) return;
    std::string head = ReadHead(client, deadline, stop_);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Stored before the reply goes out, so a client that has its reply will find its request in
      // Requests(). With no blank line, find gives npos and the whole text is kept.
      requests_.push_back(head.substr(0, head.find("\r\n\r\n")));
    }
    // A failed send drops the rest of this reply only; the next connection still gets its own.
    bool sent = true;
    for (const HttpReply::Piece& piece : reply.pieces) {
      Pause(piece.delayMs, deadline, stop_);
      if (!SendAll(client, piece.bytes, deadline, stop_)) {
        sent = false;
        break;
      }
    }
    if (sent && reply.holdOpen) AwaitClientLeaving(client, deadline, stop_);
    close(client);
  }
}

uint16_t UnusedLoopbackPort() {
  uint16_t port = 0;
  // Closed without ever listening, so the number was free when it was picked and connections to it
  // are refused.
  close(BoundLoopbackSocket(&port));
  return port;
}

}  // namespace test
