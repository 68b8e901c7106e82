/*
 * Tests set a response for each path with the public Serve overloads, and the serving thread
 * copies it under m_lock when a request for that path arrives. The same lock guards the request
 * log, and a condition variable wakes WaitForRequests each time a request is recorded. The thread
 * loops: it accepts a connection, reads a whole request (the head, then Content-Length bytes of
 * body), records it, answers it by the response's kind and closes the connection. Every blocking
 * wait also polls the read end of a stop pipe, so the destructor's single byte on that pipe ends
 * any of them. A path with no route is answered with 404.
 */
#pragma once
// A small HTTP server on 127.0.0.1 at a port the system chooses, for the update check's tests.
// It serves one connection at a time from its own thread, answers each path as the test set it
// (in pieces sent one by one, never, or without end) and records every request it read.
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

class TestHttpServer
{
public:
    struct Response
    {
        // Answer sends status, Content-Length and body; Silent sends nothing and holds the
        // connection; Endless sends a head without Content-Length and then filler blocks until the
        // client leaves or the server stops.
        enum Kind { Answer, Silent, Endless };
        Kind kind = Answer;
        int status = 200;
        std::string body;
        // Sizes of the pieces the body is sent in, each by a send of its own; the rest follows
        // in one piece.
        std::vector<size_t> pieces;
        // Extra header lines, each ending in CR LF.
        std::string headers;
    };

    struct Request
    {
        std::string method;
        std::string path;
        // Names in lower case.
        std::map<std::string, std::string> headers;
        std::string body;
    };

    TestHttpServer()
    {
        m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The zeroed port lets bind pick a free one, and getsockname reads it back; on any failure
        // the constructor returns without a thread, so IsRunning reports false.
        if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(m_listener, 8) != 0 || getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        // Without the stop pipe nothing could wake the thread's polls, so no thread is started.
        if (pipe2(m_stop, O_CLOEXEC) != 0)
            return;
        m_thread = std::thread([this] { Serve(); });
    }

    ~TestHttpServer()
    {
        if (m_thread.joinable()) {
            // Nothing reads the pipe, so this one byte keeps its read end readable, and every
            // later poll in the thread, including those inside Answer, sees it and returns.
            [[maybe_unused]] const ssize_t written = write(m_stop[1], "x", 1);
            m_thread.join();
        }
        // Descriptors still at -1 after a failed constructor are skipped.
        for (const int fd : {m_listener, m_stop[0], m_stop[1]}) {
            if (fd >= 0)
                close(fd);
        }
    }

    bool IsRunning() const { return m_thread.joinable(); }
    // "127.0.0.1:port", as the update host setting takes it.
    std::string Host() const { return "127.0.0.1:" + std::to_string(m_port); }
    std::string Url(const std::string& path) const { return "http://" + Host() + path; }

    void Serve(const std::string& path, Response response)
    {
        // Replaces any earlier route for the path; a request already being answered keeps the copy
        // Record took.
        std::lock_guard<std::mutex> guard(m_lock);
        m_routes[path] = std::move(response);
    }
    void Serve(const std::string& path, int status, const std::string& body)
    {
        Response response;
        response.status = status;
        response.body = body;
        Serve(path, response);
    }

    std::vector<Request> Requests() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Returned as a copy, so the caller can read it while the thread records more.
        return m_requests;
    }
    // The paths asked for, in order.
    std::vector<std::string> Paths() const
    {
        std::vector<std::string> paths;
        for (const Request& request : Requests())
            paths.push_back(request.path);
        return paths;
    }
    // Waits, with the patience of a loaded machine, until count requests arrived.
    bool WaitForRequests(size_t count) const
    {
        std::unique_lock<std::mutex> guard(m_lock);
        // With a predicate, wait_for returns false only when 30 seconds passed with fewer than
        // count requests recorded.
        return m_arrived.wait_for(guard, std::chrono::seconds(30), [&] { return m_requests.size() >= count; });
    }
    // How many body bytes an endless answer has sent so far.
    size_t EndlessBytesSent() const { return m_endlessBytes; }

private:
    void Serve()
    {
        for (;;) {
            pollfd fds[2] = {{m_listener, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
            // An interrupted poll is tried again.
            if (poll(fds, 2, -1) < 0)
                continue;
            // Checked before accepting, so no pending connection is taken once stopping has begun.
            if (fds[1].revents != 0)
                return;
            const int connection = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0)
                continue;
            const int on = 1;
            // Turns off Nagle's algorithm, so each piece is sent at once instead of waiting to be
            // joined with the next.
            setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            Request request;
            // A request that could not be read whole is neither recorded nor answered; the
            // connection is just closed.
            if (ReadRequest(connection, request))
                Answer(connection, Record(request));
            close(connection);
        }
    }

    // False when the server is stopping.
    bool WaitReadable(int connection) const
    {
        pollfd fds[2] = {{connection, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
        while (poll(fds, 2, -1) < 0) {
        }
        return fds[1].revents == 0;
    }

    bool ReadRequest(int connection, Request& request) const
    {
        std::string data;
        size_t headerEnd = std::string::npos;
        char buffer[4096];
        while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
            // A head past 64 KiB without its blank line ends the read, as do a stop, the client
            // closing (recv gives 0) and a receive error.
            if (data.size() > 65536 || !WaitReadable(connection))
                return false;
            const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0)
                return false;
            data.append(buffer, static_cast<size_t>(got));
        }
        const std::string head = data.substr(0, headerEnd);
        const size_t lineEnd = head.find("\r\n");
        const std::string requestLine = head.substr(0, lineEnd);
        const size_t space = requestLine.find(' ');
        request.method = requestLine.substr(0, space);
        // For "GET /check HTTP/1.1", space is 3 and rfind(' ') is 10, so the path is the 6
        // characters from 4, "/check"; with only one space the length wraps and the path runs to
        // the end of the line.
        request.path = requestLine.substr(space + 1, requestLine.rfind(' ') - space - 1);
        // Header lines start after the request line's CR LF; a head that is only a request line
        // has none.
        size_t start = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
        while (start < head.size()) {
            size_t end = head.find("\r\n", start);
            if (end == std::string::npos)
                end = head.size();
            const std::string line = head.substr(start, end - start);
            const size_t colon = line.find(':');
            if (colon != std::string::npos) {
                std::string name = line.substr(0, colon);
                std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
                // Only spaces after the colon are skipped, and a later line with the same name
                // replaces the earlier value.
                const size_t valueStart = line.find_first_not_of(' ', colon + 1);
                request.headers[name] = valueStart == std::string::npos ? "" : line.substr(valueStart);
            }
            start = end + 2;
        }
        const auto length = request.headers.find("content-length");
        // Without Content-Length the body is only what arrived after the head.
        const size_t bodyLength = length == request.headers.end() ? 0 : std::stoul(length->second);
        // Bytes read past the blank line with the head are the body's start, and any beyond
        // bodyLength are kept in it.
        request.body = data.substr(headerEnd + 4);
        while (request.body.size() < bodyLength) {
            if (!WaitReadable(connection))
                return false;
            const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0)
                return false;
            request.body.append(buffer, static_cast<size_t>(got));
        }
        return true;
    }

    Response Record(const Request& request)
    {
        Response response;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            // Every request read whole is logged before it is answered, in arrival order, so Paths
            // and WaitForRequests see it even for a Silent route.
            m_requests.push_back(request);
            const auto route = m_routes.find(request.path);
            if (route != m_routes.end())
                response = route->second;
            else
                response.status = 404;
        }
        // Notified after the lock is released, so a woken waiter can take the lock at once.
        m_arrived.notify_all();
        return response;
    }

    // False when the client left or the server is stopping.
    bool Send(int connection, const char* bytes, size_t n) const
    {
        while (n > 0) {
            // Waits for room to write or for the stop byte, so a client that stops reading cannot
            // hold the thread past the destructor.
            pollfd fds[2] = {{connection, POLLOUT, 0}, {m_stop[0], POLLIN, 0}};
            if (poll(fds, 2, -1) < 0)
                continue;
            if (fds[1].revents != 0)
                return false;
            // MSG_NOSIGNAL makes a closed peer an EPIPE error rather than SIGPIPE, and
            // MSG_DONTWAIT keeps send from blocking; EAGAIN goes back to poll.
            const ssize_t sent = send(connection, bytes, n, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            if (sent <= 0)
                return false;
            bytes += sent;
            n -= static_cast<size_t>(sent);
        }
        return true;
    }

    void Answer(int connection, const Response& response)
    {
        if (response.kind == Response::Silent) {
            // Holds the connection without a word until the client leaves or the server stops.
            char byte;
            // recv gives 0 when the client closes, which ends the loop; anything the client sends
            // is discarded.
            while (WaitReadable(connection) && recv(connection, &byte, 1, 0) > 0) {
            }
            return;
        }
        std::string head = "HTTP/1.1 " + std::to_string(response.status) + " Test\r\nConnection: close\r\n";
        // Without Content-Length, and with Connection: close, the client can take an Endless body
        // as ended only when the connection closes.
        if (response.kind == Response::Answer)
            head += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
        // The blank line that ends the head follows the extra header lines.
        head += response.headers + "\r\n";
        if (!Send(connection, head.data(), head.size()))
            return;
        if (response.kind == Response::Endless) {
            const std::string block(4096, 'x');
            // A block is counted only after it was sent whole.
            while (Send(connection, block.data(), block.size()))
                m_endlessBytes += block.size();
            return;
        }
        size_t offset = 0;
        for (const size_t piece : response.pieces) {
            // For a 10-byte body with pieces {4, 4, 4}, the sends carry 4, 4 and 2 bytes and the
            // final send none; pieces past the body's end send nothing.
            const size_t n = std::min(piece, response.body.size() - offset);
            if (!Send(connection, response.body.data() + offset, n))
                return;
            offset += n;
        }
        Send(connection, response.body.data() + offset, response.body.size() - offset);
    }

    int m_listener = -1;
    // The thread polls index 0; the destructor writes to index 1.
    int m_stop[2] = {-1, -1};
    uint16_t m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_lock;
    mutable std::condition_variable m_arrived;
    std::map<std::string, Response> m_routes;
    std::vector<Request> m_requests;
    std::atomic<size_t> m_endlessBytes{0};
};
