/*
 * Wraps libcurl for two kinds of exchange, a POST and a size-capped GET, each on a fresh easy
 * handle driven through one multi handle that lives as long as the object. Post and Get set their
 * own options and call Perform, which sets the shared limits, polls the multi handle at most a
 * second at a time while checking the cancel flag, and folds libcurl's outcome into a Result. Body
 * bytes reach the caller's sink through TakeBody, and only for a 200 answer.
 */
#include "comm/HttpTransfer.h"

#include <curl/curl.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <strings.h>

namespace {

const size_t kMaxUrlLength = 2048;

// libcurl's global set-up, once, before the first handle.
void InitCurlOnce()
{
    // call_once makes the global set-up run once per process even when objects are built on
    // several threads at the same moment.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool StartsWithoutCase(const std::string& text, const char* prefix)
{
    return strncasecmp(text.c_str(), prefix, strlen(prefix)) == 0;
}

struct EasyDeleter
{
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};

struct HeaderListDeleter
{
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

} // namespace

// Per-exchange state reaching TakeBody through CURLOPT_WRITEDATA; sink points at the caller's
// sink, which lives until Post or Get returns.
struct CHttpTransfer::Exchange
{
    std::unique_ptr<CURL, EasyDeleter> easy;
    const Sink* sink = nullptr;
    bool stoppedBySink = false;
};

CHttpTransfer::CHttpTransfer(HttpTimeouts timeouts) : m_timeouts(timeouts)
{
    InitCurlOnce();
    // May be null; Perform then reports CURLE_OUT_OF_MEMORY.
    m_multi = curl_multi_init();
}

CHttpTransfer::~CHttpTransfer()
{
    if (m_multi)
        curl_multi_cleanup(m_multi);
}

bool CHttpTransfer::IsWebUrl(const std::string& url)
{
    if (url.size() > kMaxUrlLength)
        return false;
    for (const char c : url) {
        // Rejects spaces and control characters; bytes of 0x80 and above fail too, as negatives
        // when char is signed or through the second test when unsigned.
        if (c <= ' ' || c >= 0x7F)
            return false;
    }
    const char* rest = nullptr;
    if (StartsWithoutCase(url, "http://"))
        rest = url.c_str() + 7;
    else if (StartsWithoutCase(url, "https://"))
        rest = url.c_str() + 8;
    // A host must follow.
    return rest && *rest && *rest != '/';
}

std::string CHttpTransfer::ErrorText(int error)
{
    return curl_easy_strerror(static_cast<CURLcode>(error));
}

void CHttpTransfer::Cancel()
{
    // Perform also checks the flag before adding its handle, so a cancel between exchanges makes
    // the next one return cancelled at once.
    m_cancelled = true;
    // Wakes the exchange's wait, whatever it waits for: a name, a connection or bytes.
    if (m_multi)
        curl_multi_wakeup(m_multi);
}

bool CHttpTransfer::Begin(Exchange& exchange, const std::string& url, const std::string& agent, const Sink& sink)
{
    // Each exchange gets a new easy handle, freed when the Exchange goes out of scope.
    exchange.easy.reset(curl_easy_init());
    if (!exchange.easy)
        return false;
    curl_easy_setopt(exchange.easy.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(exchange.easy.get(), CURLOPT_USERAGENT, agent.c_str());
    exchange.sink = &sink;
    return true;
}

CHttpTransfer::Result CHttpTransfer::Post(const std::string& url, const std::string& agent, const std::string& body,
                                          const Sink& sink)
{
    Exchange exchange;
    if (!Begin(exchange, url, agent, sink))
        return Result{0, CURLE_OUT_OF_MEMORY, false, false, false};
    CURL* easy = exchange.easy.get();
    // A posted body would otherwise be announced as a form.
    std::unique_ptr<curl_slist, HeaderListDeleter> headers(curl_slist_append(nullptr, "Content-Type:"));
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers.get());
    // The size is given explicitly, so the body is not measured by strlen; body is not copied and
    // must stay alive until Perform returns, which it does.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.c_str());
    return Perform(exchange);
}

CHttpTransfer::Result CHttpTransfer::Get(const std::string& url, const std::string& agent, uint64_t maxBytes,
                                         const Sink& sink)
{
    Exchange exchange;
    if (!Begin(exchange, url, agent, sink))
        return Result{0, CURLE_OUT_OF_MEMORY, false, false, false};
    // libcurl refuses bodies whose announced size exceeds maxBytes; bodies without an announced
    // size are left to the caller's sink.
    curl_easy_setopt(exchange.easy.get(), CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));
    return Perform(exchange);
}

// Returning fewer bytes than offered makes libcurl abort with CURLE_WRITE_ERROR; that is how both
// a non-200 body and a sink refusal end the exchange.
size_t CHttpTransfer::TakeBody(char* bytes, size_t size, size_t count, void* context)
{
    auto& exchange = *static_cast<Exchange*>(context);
    long status = 0;
    curl_easy_getinfo(exchange.easy.get(), CURLINFO_RESPONSE_CODE, &status);
    // The body of any other answer (an error page, a redirection) is not the caller's.
    if (status != 200)
        return 0;
    const size_t n = size * count;
    if (!(*exchange.sink)(bytes, n)) {
        exchange.stoppedBySink = true;
        return 0;
    }
    return n;
}

CHttpTransfer::Result CHttpTransfer::Perform(Exchange& exchange)
{
    Result result;
    CURL* easy = exchange.easy.get();
    // Only http and https are allowed, for redirects as well, although redirects are not followed.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for time-outs, which a program with several threads needs.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, m_timeouts.connectMs);
    // A transfer slower than 1 byte per second for stallSeconds, in effect one that has stalled,
    // is aborted.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, m_timeouts.stallSeconds);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CHttpTransfer::TakeBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &exchange);
    if (!m_multi)
        return Result{0, CURLE_OUT_OF_MEMORY, false, false, false};
    if (m_cancelled) {
        result.cancelled = true;
        return result;
    }
    curl_multi_add_handle(m_multi, easy);
    int running = 1;
    CURLcode code = CURLE_OK;
    while (running > 0) {
        if (curl_multi_perform(m_multi, &running) != CURLM_OK) {
            code = CURLE_FAILED_INIT;
            break;
        }
        if (m_cancelled) {
            result.cancelled = true;
            break;
        }
        // Waits at most 1000 ms; Cancel's curl_multi_wakeup ends the wait early, so a cancel takes
        // effect without waiting out the second.
        if (running > 0)
            curl_multi_poll(m_multi, nullptr, 0, 1000, nullptr);
    }
    int left = 0;
    // Drains every message; only this handle's completion supplies the result. A cancelled
    // exchange has none, so code stays CURLE_OK.
    while (CURLMsg* message = curl_multi_info_read(m_multi, &left)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == easy)
            code = message->data.result;
    }
    // Read before the handle is removed; 0 when no answer arrived.
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &result.status);
    curl_multi_remove_handle(m_multi, easy);
    result.stoppedBySink = exchange.stoppedBySink;
    result.overLimit = code == CURLE_FILESIZE_EXCEEDED;
    // The sink's own stop is no failure of the exchange: the caller knows why it stopped.
    if (!result.cancelled && !(exchange.stoppedBySink && code == CURLE_WRITE_ERROR))
        result.error = code;
    return result;
}
