#include "util/SliceReadAhead.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// The slices between the reading thread and the taking one, bounded so that the reader never
// holds more than a few slices of the text.
class SliceQueue
{
public:
    SliceQueue(size_t sliceSize, size_t slicesAhead) : m_sliceSize(sliceSize), m_slicesAhead(slicesAhead) {}

    // Reader side: the text as the source gives it, gathered into whole slices.
    bool Append(const char* data, size_t size, int64_t total)
    {
        m_total = total;
        while (size > 0) {
            if (m_filling.capacity() < m_sliceSize)
                m_filling.reserve(m_sliceSize);
            const size_t taken = std::min(size, m_sliceSize - m_filling.size());
            m_filling.insert(m_filling.end(), data, data + taken);
            data += taken;
            size -= taken;
            if (m_filling.size() == m_sliceSize && !Publish())
                return false;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        return !m_stopped;
    }

    void FinishReading(bool read)
    {
        // What was read before a failure goes on too, as it would have without the thread.
        if (!m_filling.empty() && !Publish())
            read = false;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_readerDone = true;
        m_readerAnswer = read;
        m_changed.notify_all();
    }

    // Taker side: false once the reader has ended and every slice was taken.
    bool Take(std::vector<char>& slice, int64_t& total)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_ready.empty() || m_readerDone; });
        if (m_ready.empty())
            return false;
        slice.swap(m_ready.front().bytes);
        total = m_ready.front().total;
        m_ready.pop_front();
        m_changed.notify_all();
        return true;
    }

    // Gives a taken slice's memory back to the reader.
    void Recycle(std::vector<char>& slice)
    {
        slice.clear();
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_spare.size() < m_slicesAhead)
            m_spare.push_back(std::move(slice));
        slice = std::vector<char>();
    }

    void Stop()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopped = true;
        m_changed.notify_all();
    }

    bool ReaderAnswer()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_readerAnswer;
    }

private:
    struct Slice
    {
        std::vector<char> bytes;
        int64_t total;
    };

    bool Publish()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_ready.size() < m_slicesAhead || m_stopped; });
        if (m_stopped)
            return false;
        m_ready.push_back({std::move(m_filling), m_total});
        m_filling = std::vector<char>();
        if (!m_spare.empty()) {
            m_filling.swap(m_spare.back());
            m_spare.pop_back();
        }
        m_changed.notify_all();
        return true;
    }

    const size_t m_sliceSize;
    const size_t m_slicesAhead;
    // The reader's own: the slice being gathered and the length it was last told.
    std::vector<char> m_filling;
    int64_t m_total = 0;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Slice> m_ready;
    std::vector<std::vector<char>> m_spare;
    bool m_stopped = false;
    bool m_readerDone = false;
    bool m_readerAnswer = false;
};

} // namespace

bool CSliceReadAhead::Run(const Source& source, const Sink& sink, size_t sliceSize, size_t slicesAhead)
{
    SliceQueue queue(std::max<size_t>(sliceSize, 1), std::max<size_t>(slicesAhead, 1));
    std::exception_ptr readerFailure;
    std::thread reader([&] {
        bool read = false;
        try {
            read = source(
                [&queue](const char* data, size_t size, int64_t total) { return queue.Append(data, size, total); });
        } catch (...) {
            readerFailure = std::current_exception();
        }
        queue.FinishReading(read);
    });

    bool taken = true;
    try {
        std::vector<char> slice;
        int64_t total = 0;
        while (taken && queue.Take(slice, total)) {
            taken = sink(slice.data(), slice.size(), total);
            queue.Recycle(slice);
        }
    } catch (...) {
        queue.Stop();
        reader.join();
        throw;
    }
    if (!taken)
        queue.Stop();
    reader.join();
    // What the source threw reaches the caller as if it had read on the caller's thread.
    if (readerFailure)
        std::rethrow_exception(readerFailure);
    return taken && queue.ReaderAnswer();
}
