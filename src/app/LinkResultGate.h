#pragma once
// Hands the document what the link brings (a relayed result, with the tool's reply text or
// without) one at a time, and only while nothing is under way that it could pull the log from
// under: an operation of the document's on its log (an open, a save, an export, their windows
// and messages, a result being handled) holds the results, and so does any window or menu the
// user must answer first, since the code that opened it still holds the log's channels or its
// views. What comes meanwhile waits, in the order it came, and is handled once that is over.
#include <QObject>
#include <QTimer>

#include <deque>
#include <functional>
#include <optional>
#include <string>

class CLinkResultGate : public QObject
{
    Q_OBJECT

public:
    struct Result
    {
        int id = 0;
        // The tool's reply, for a result relayed with one.
        std::optional<std::string> text;
    };
    using Handler = std::function<void(const Result&)>;

    explicit CLinkResultGate(Handler handler, QObject* parent = nullptr);

    // Holds the results while it lives; holds nest.
    class Hold
    {
    public:
        explicit Hold(CLinkResultGate& gate);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        CLinkResultGate& m_gate;
    };

    // A result the link brought: handled now when nothing holds it, else as soon as nothing does.
    void Take(Result result);
    // A notice without text that only says something waits elsewhere (live packets in their
    // list), which the link sends as often as it likes: while the newest result waiting is the
    // same notice, another adds nothing, so a recording under a window that stays open for
    // hours holds one notice, not thousands.
    void TakeNotice(int id);
    size_t GetWaitingCount() const { return m_waiting.size(); }

    // A window or a menu waits for the user: a dialog run to its end, a message box, a menu,
    // or the window of an operation that takes the input alone. A window that leaves the rest
    // of the program going (modal to the main window only) is none.
    static bool UserIsAnswering();

private:
    bool MayHandleNow() const;
    void HandleWaiting();
    void Release();

    Handler m_handler;
    std::deque<Result> m_waiting;
    int m_holds = 0;
    // Looks again while results wait: a window gives no sign when it closes.
    QTimer m_retry;
};
