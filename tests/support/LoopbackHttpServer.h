#pragma once
// A scripted HTTP peer on 127.0.0.1 for tests: one thread, one listening socket, one scripted
// reply per accepted connection, in order. Every wait is bounded: the thread stops by itself when
// the script is done or its lifetime is over, whichever comes first.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test {

struct HttpReply {
  struct Piece {
    std::string bytes;
    int delayMs = 0;  // pause before these bytes are sent
  };
  std::vector<Piece> pieces;
  // After the pieces, keep the connection open until the client leaves (a server that goes
  // silent); otherwise it is closed.
  bool holdOpen = false;

  // The whole reply at once.
  static HttpReply Raw(std::string bytes);
  // A complete reply with a Content-Length head and "Connection: close".
  static HttpReply WithBody(int status, const std::string& body);
};

class LoopbackHttpServer {
 public:
  // Binds an unused port on 127.0.0.1 and listens (backlog as given).
  explicit LoopbackHttpServer(int backlog = 8);
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  uint16_t port() const { return port_; }
  // "http://127.0.0.1:<port>" + path
  std::string Url(const std::string& path) const;

  // Starts serving the replies, one connection each; at most once.
  void Start(std::vector<HttpReply> replies, int lifetimeMs = 10000);
  // Waits for the thread to end (it ends by itself).
  void Join();
  // The request heads received so far (up to the blank line), one per connection.
  std::vector<std::string> Requests() const;

 private:
  void Run(std::vector<HttpReply> replies, int lifetimeMs);

  int listener_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
};

// A port on 127.0.0.1 on which nothing listens (connections are refused).
uint16_t UnusedLoopbackPort();

}  // namespace test
