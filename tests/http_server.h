// A small HTTP/1.1 server on a loopback address for the tests of the online side: each
// connection gets the reply its handler makes, then is closed. It runs on a thread of the test
// and stops with it.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testing_http {

struct Request {
    std::string method;
    std::string target;                          // the path and query
    std::map<std::string, std::string> headers;  // names in lower case
    std::chrono::steady_clock::time_point when;
};

struct Response {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // Waits this long before it answers.
    std::chrono::milliseconds delay{0};
    // Sends the body over and over until the client gives up.
    bool endless = false;
    // Sends the reply a byte at a time, this long apart.
    std::chrono::milliseconds trickle{0};
};

class Server {
  public:
    using Handler = std::function<Response(const Request&)>;
    explicit Server(Handler handler);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // "http://127.0.0.1:<port><path>"
    std::string url(const std::string& path) const;
    int port() const { return bound_port; }
    std::size_t connections() const { return accepted; }
    std::vector<Request> requests() const;

  private:
    void serve();
    void answer(std::intptr_t client);

    Handler handler;
    std::intptr_t listener = -1;
    int bound_port = 0;
    std::atomic<bool> stopping{false};
    std::atomic<std::size_t> accepted{0};
    mutable std::mutex seen_lock;
    std::vector<Request> seen;
    std::thread thread;
};

// A port on the loopback address that nothing listens on (for a while, at least).
int closed_port();

}  // namespace testing_http
