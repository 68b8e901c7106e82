#pragma once
// The update check's HTTP exchanges, over libcurl: one at a time, on the calling thread. Only
// http and https are spoken, no redirect is followed, only the body of a 200 answer reaches
// the caller, and Cancel, from any thread, ends the exchange in progress at once, in whatever
// phase it is, and every later one before it begins.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

struct HttpTimeouts
{
    long connectMs = 30000;
    // An exchange that moves no byte for this long ends.
    long stallSeconds = 60;
};

class CHttpTransfer
{
public:
    struct Result
    {
        // The answer's status; 0 without one.
        long status = 0;
        // libcurl's code (CURLcode); 0 when the exchange ended normally or the sink ended it.
        int error = 0;
        // The sink asked to stop before the body ended.
        bool stoppedBySink = false;
        // The answer announced a body longer than the limit.
        bool overLimit = false;
        bool cancelled = false;
    };

    // Takes the next bytes of a 200 answer's body; false ends the exchange.
    using Sink = std::function<bool(const char* bytes, size_t n)>;

    explicit CHttpTransfer(HttpTimeouts timeouts = HttpTimeouts());
    ~CHttpTransfer();
    CHttpTransfer(const CHttpTransfer&) = delete;
    CHttpTransfer& operator=(const CHttpTransfer&) = delete;

    // POSTs the body, with the agent text and no header of the caller's.
    Result Post(const std::string& url, const std::string& agent, const std::string& body, const Sink& sink);
    // GETs the URL; an answer that announces more than maxBytes is refused before its body.
    Result Get(const std::string& url, const std::string& agent, uint64_t maxBytes, const Sink& sink);

    void Cancel();
    bool IsCancelled() const { return m_cancelled; }

    // libcurl's text for one of its codes (Result::error).
    static std::string ErrorText(int error);

    // An absolute http or https URL of printable ASCII without blanks: the only kind fetched.
    static bool IsWebUrl(const std::string& url);

private:
    struct Exchange;
    // The handle of an exchange with its address, user agent and receiver; false without one.
    static bool Begin(Exchange& exchange, const std::string& url, const std::string& agent, const Sink& sink);
    Result Perform(Exchange& exchange);
    static size_t TakeBody(char* bytes, size_t size, size_t count, void* exchange);

    HttpTimeouts m_timeouts;
    // libcurl's multi handle: its wait can be woken from another thread.
    void* m_multi = nullptr;
    std::atomic<bool> m_cancelled{false};
};
