/*
 * Maps a reader's done and total onto part of the dialog's bar and forwards the dialog's Cancel.
 */
#include "dialogs/ProgressBand.h"

#include "dialogs/TransferProgressDlg.h"

CProgressBand::CProgressBand(CTransferProgressDlg* dialog, int from, int to)
    : m_dialog(dialog)
    , m_from(from)
    , m_to(to)
{
}

void CProgressBand::Advance(int64_t done, int64_t total)
{
    if (!m_dialog || total <= 0)
        return;
    // done is clamped to 0..total; for a band from 20 to 60, 50 of 200 gives 20 + int(40 × 0.25) =
    // 30.
    const int64_t clamped = done < 0 ? 0 : (done > total ? total : done);
    const double share = static_cast<double>(clamped) / static_cast<double>(total);
    const int position = m_from + static_cast<int>((m_to - m_from) * share);
    if (position != m_dialog->GetProgress())
        m_dialog->SetProgress(position);
    else
        m_dialog->KeepAnswering();
}

bool CProgressBand::IsCancelled() const
{
    return m_dialog && m_dialog->IsCancelled();
}
