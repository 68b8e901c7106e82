#pragma once
// One stretch of a progress dialog's bar, from one milestone to the next, moved by a long read
// or write as it reports its units done. The bar moves only when its position changes, so the
// reader may report as often as it likes; a dialog with a Cancel button also answers the user
// in between, and its Cancel asks the writer to stop.
#include "util/Progress.h"

class CTransferProgressDlg;

class CProgressBand : public IProgress
{
public:
    // The stretch from `from` to `to` (0 to 100) of the dialog's bar; no dialog shows nothing.
    CProgressBand(CTransferProgressDlg* dialog, int from, int to);

    void Advance(int64_t done, int64_t total) override;
    bool IsCancelled() const override;

private:
    CTransferProgressDlg* m_dialog;
    int m_from;
    int m_to;
};
