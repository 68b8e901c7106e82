#pragma once
// What the views ask of the document that shows its log in them, and nothing more: the log's
// channels, the play state and position, the display options, the modified flag, the messages
// to the user and the playback keys. The document implements it; view tests fake it. Views
// reach it through the container they sit in (CParamViewBase::GetDataDocument), so a view that
// is in no container, or in one without a document, has none.
#include <QString>

class CLogData;

enum class MessageIcon { Information, Exclamation, Stop };

class IViewHost
{
public:
    // The log whose channels the views show.
    virtual CLogData& GetLogData() = 0;
    virtual bool HasLogData() const = 0;

    virtual bool IsStopped() const = 0;
    virtual bool IsRecording() const = 0;
    // True while recording or record-paused; with show, the user is told first that the
    // parameter selection is locked.
    virtual bool CheckRecordingLock(bool show) = 0;

    // Seeks the log; with notify every tab is told.
    virtual void SetPlaybackPosition(int positionMs, bool notify) = 0;
    virtual int GetPlaybackPosition() const = 0;
    // The stretch playback runs over follows the parameters the tabs show.
    virtual void UpdatePlaybackRange() = 0;
    // One key handed on by a view (a character or key code of the playback key table); true
    // when the code belongs to the table.
    virtual bool OnPlaybackKey(int code, bool shift) = 0;
    // The 50 ms tick of the container's timer: playback and recording move on.
    virtual void OnTimer() = 0;

    // "Extended Descriptions": parameters are named with their long descriptions.
    virtual bool IsExtendedDescriptions() const = 0;
    // "Append Units To Pid Labels": the parameter tree's labels end with the units.
    virtual bool IsAppendUnits() const = 0;
    // A dashboard change: layoutOnly for arrangement and appearance, false for content.
    virtual void SetLayoutModified(bool modified, bool layoutOnly) = 0;
    // A message box to the user.
    virtual void ShowMessage(const QString& text, MessageIcon icon) = 0;
    // A question with Yes and No; true for Yes.
    virtual bool AskYesNo(const QString& text, MessageIcon icon) = 0;
    // The link state of the tuner's driver (0 no driver, 1 idle or closed, 2 error, 3 link
    // good); 1 while no link to the tuner exists.
    virtual int GetLinkState() const = 0;
    // The user ticked or unticked a parameter in the tree: while live data is being chosen, the
    // stream learns the tabs' parameters at once and the status bar shows how full it is.
    virtual void OnParamSelectionChanged() = 0;

protected:
    ~IViewHost() = default;
};
