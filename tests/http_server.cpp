/*
 * A small HTTP server on the loopback address, which lets tests decide what a client gets and see
 * what it asked. One thread accepts a connection, reads the request's head, notes it, asks the
 * handler for a response, sends that and closes, so clients are served one after another. The
 * response can be late, slow or without end. Waits are cut into short steps that look at
 * `stopping`, which is how the destructor can end the thread soon.
 */
#include "http_server.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <stdexcept>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
using Socket = SOCKET;
using Length = int;
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>
using Socket = int;
using Length = socklen_t;
#endif

#ifdef MSG_NOSIGNAL
constexpr int NO_SIGNAL = MSG_NOSIGNAL;  // a client that hung up is no reason to end the tests
#else
constexpr int NO_SIGNAL = 0;
#endif

namespace testing_http {

namespace {

// Sockets are passed around as std::intptr_t, which holds either platform's type, and are cast
// back where the system is called.
void close_socket(std::intptr_t s) {
#ifdef _WIN32
    ::closesocket(static_cast<Socket>(s));
#else
    ::close(static_cast<Socket>(s));
#endif
}

// Waits up to 50 ms for the socket to be readable.
bool readable(std::intptr_t s) {
    // select changes both the set and, on some systems, the time, so they are made anew for each
    // call. A connection the other side has closed counts as readable too: recv then gives 0. An
    // error counts as not readable.
    fd_set set;
    FD_ZERO(&set);
    FD_SET(static_cast<Socket>(s), &set);
    timeval wait{0, 50000};
    return ::select(static_cast<int>(s) + 1, &set, nullptr, nullptr, &wait) > 0;
}

// send may take just a part of the data, so this goes on from where it stopped. False means that
// the client is gone; empty data gives true with nothing sent.
bool send_all(std::intptr_t s, const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        const auto n = ::send(static_cast<Socket>(s), data.data() + sent,
                              static_cast<int>(data.size() - sent), NO_SIGNAL);
        if (n <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// The words are for people reading the traffic, and clients go by the number, so an unlisted
// status just gets "Status".
std::string reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 304:
            return "Not Modified";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 429:
            return "Too Many Requests";
        default:
            return "Status";
    }
}

std::intptr_t listen_on_loopback(int& port) {
#ifdef _WIN32
    // Windows needs its socket library started before the first socket call; the static does this
    // once per process, however many servers are made.
    static const bool started = [] {
        WSADATA data;
        return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    (void)started;
#endif
    const Socket s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free one, so servers of several tests can run side by side.
    // getsockname below tells which it was.
    address.sin_port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(s, 16) != 0) {
        throw std::runtime_error("the test server could not listen");
    }
    Length length = sizeof address;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return static_cast<std::intptr_t>(s);
}

}  // namespace

// The socket listens and the port is known before the thread starts. A client may therefore
// connect as soon as the constructor returns: the system holds the connection until serve()
// accepts it.
Server::Server(Handler handler) : handler(std::move(handler)) {
    listener = listen_on_loopback(bound_port);
    thread = std::thread([this] { serve(); });
}

// The order matters: the thread uses the listener until it has ended, so the socket is closed
// after the join. A handler that is still running is waited for.
Server::~Server() {
    stopping = true;
    thread.join();
    close_socket(listener);
}

std::string Server::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(bound_port) + path;
}

std::vector<Request> Server::requests() const {
    const std::lock_guard<std::mutex> lock(seen_lock);
    return seen;
}

void Server::serve() {
    while (!stopping) {
        if (!readable(listener)) {
            continue;
        }
        const Socket client = ::accept(static_cast<Socket>(listener), nullptr, nullptr);
        // Counted before anything is read, so a connection that never sends a whole request counts
        // as well.
        ++accepted;
        answer(static_cast<std::intptr_t>(client));
        close_socket(static_cast<std::intptr_t>(client));
    }
}

void Server::answer(std::intptr_t client) {
    std::string head;
    char buffer[4096];
    // Reads up to the blank line that ends the head; a request's body is not waited for. The size
    // is checked before each read, so the head can pass 65536 by up to 4095 bytes.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536 && !stopping) {
        if (!readable(client)) {
            continue;
        }
        const auto n = ::recv(static_cast<Socket>(client), buffer, sizeof buffer, 0);
        if (n <= 0) {
            return;
        }
        head.append(buffer, static_cast<std::size_t>(n));
        // Such a connection is answered and dropped here, before the request is noted: it shows in
        // `accepted` but not in requests().
        if (static_cast<unsigned char>(head[0]) == 0x16) {
            // A TLS handshake: this server speaks plain HTTP alone.
            send_all(client, "HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n");
            return;
        }
    }
    Request request;
    request.when = std::chrono::steady_clock::now();
    const std::size_t line_end = head.find("\r\n");
    const std::string line = head.substr(0, line_end);
    // The target lies between the first and the last space. In "GET /a?b HTTP/1.1" these are at 3
    // and 8, so 8 - 3 - 1 = 4 characters from position 4 give "/a?b".
    const std::size_t space = line.find(' ');
    request.method = line.substr(0, space);
    request.target = line.substr(space + 1, line.rfind(' ') - space - 1);
    std::size_t at = line_end + 2;
    while (at < head.size()) {
        const std::size_t end = head.find("\r\n", at);
        // An empty line, where the next \r\n starts right at `at`, is the end of the headers.
        if (end == std::string::npos || end == at) {
            break;
        }
        const std::string header = head.substr(at, end - at);
        const std::size_t colon = header.find(':');
        if (colon != std::string::npos) {
            // Names are kept in lower case, since HTTP does not tell the cases apart; tests must
            // look them up that way. Of a header sent twice the last value stays.
            std::string name = header.substr(0, colon);
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            std::string value = header.substr(colon + 1);
            value.erase(0, value.find_first_not_of(' '));
            request.headers[name] = value;
        }
        at = end + 2;
    }
    {
        // Noted before the handler and the delay, so a request shows even when its client gives up
        // waiting. The lock is let go before the handler runs, which may thus call requests()
        // itself.
        const std::lock_guard<std::mutex> lock(seen_lock);
        seen.push_back(request);
    }
    const Response response = handler(request);
    const auto until = std::chrono::steady_clock::now() + response.delay;
    while (!stopping && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::string out = "HTTP/1.1 " + std::to_string(response.status) + " " +
                      reason(response.status) + "\r\nConnection: close\r\n";
    for (const auto& [name, value] : response.headers) {
        out += name + ": " + value + "\r\n";
    }
    // An endless response promises no length, so the client has to read until the connection
    // closes.
    if (!response.endless) {
        out += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    }
    out += "\r\n";
    // Sends head and body one byte at a time with a pause after each: 100 bytes at 50 ms take
    // about 5 seconds. The pause is slept in steps of 10 ms, so a shorter trickle still takes
    // about 10.
    if (response.trickle.count() > 0) {
        out += response.body;
        for (std::size_t i = 0; i < out.size() && !stopping; ++i) {
            if (!send_all(client, out.substr(i, 1))) {
                return;
            }
            const auto next = std::chrono::steady_clock::now() + response.trickle;
            while (!stopping && std::chrono::steady_clock::now() < next) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        return;
    }
    if (!response.endless) {
        // A HEAD request gets the Content-Length of the body but not the body, as HTTP asks.
        send_all(client, out + (request.method == "HEAD" ? std::string() : response.body));
        return;
    }
    if (!send_all(client, out)) {
        return;
    }
    // Repeats the body until the client hangs up or the server is stopped.
    while (!stopping && send_all(client, response.body)) {
    }
}

// A port for testing refused connections: the system gave it out as free, and its listener is
// closed again before the number is returned.
int closed_port() {
    int port = 0;
    const std::intptr_t s = listen_on_loopback(port);
    close_socket(s);
    return port;
}

}  // namespace testing_http
