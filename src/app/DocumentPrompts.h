#pragma once
// What the document asks of the user: message boxes, the save question, file names and the log
// notes. The main window answers with real dialogs; tests answer with fakes.
#include <QList>
#include <QString>
#include <QStringList>

#include <string>

// One entry of a file dialog's list of types: the text the user reads and the name patterns
// whose files it shows.
struct FileType
{
    QString description;
    QStringList patterns;
};

// Saved logs, containers under either name and plain XML text; a name typed without a suffix
// gets kLogSuffix.
inline QList<FileType> LogFileTypes()
{
    return {{QStringLiteral("Velmora Files(*.log;*.xml)"), {QStringLiteral("*.log"), QStringLiteral("*.xml")}}};
}
inline const char kLogSuffix[] = "log";

class IDocumentPrompts
{
public:
    enum Answer { Yes, No, Cancel };
    enum Icon { Information, Exclamation, Stop };

    virtual void Message(const QString& text, Icon icon) = 0;
    // "Save changes to <title>?"
    virtual Answer AskSaveChanges(const QString& title) = 0;
    // The chosen path, or empty when the user cancelled. A name typed without a suffix gets
    // defaultSuffix (when not empty) before the dialog asks whether to replace a file.
    virtual QString PromptFileName(const QString& title, const QString& folder, const QString& suggested,
                                   const QList<FileType>& types, const QString& defaultSuffix, bool open) = 0;
    // How the notes window was finished. Edited: OK on notes shown whole, which come back as
    // edited; Kept: OK on notes too long to edit, which were only shown in part and come back as
    // they were; Cancelled: Cancel, the notes as they were.
    enum class NotesAnswer { Edited, Kept, Cancelled };
    // The notes as the log keeps them (bytes, as its file held them), in the notes window.
    virtual NotesAnswer EditLogNotes(std::string& notes) = 0;
    // A question with Yes and No; true for Yes.
    virtual bool AskYesNo(const QString& text, Icon icon) = 0;
    // One page of the serial-speed wizard (CCancelContinueDlg::Page); true for Continue.
    virtual bool AskCancelContinue(int page) = 0;
    // A text to read under its caption, with OK (what the tool said of itself, the vehicle or
    // its trouble codes).
    virtual void ShowInformation(const QString& caption, const QString& text) = 0;
    // The tool's logs to choose from: chosen gets the names picked, as the list shows them and
    // in its order; false when the user cancelled.
    virtual bool ChooseDownloadFiles(const QStringList& names, QStringList& chosen) = 0;
    // One of the program's HTML pages in a window of its own ("SUPPORTED.HTM").
    virtual void ShowPage(const QString& pageName) = 0;

protected:
    ~IDocumentPrompts() = default;
};
