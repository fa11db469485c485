/*
 * Remembers the bytes this copy last read or wrote of one file, so that a save can tell when
 * someone else wrote it since. On top of that, it saves list files in a loop that merges in
 * changes made elsewhere. TFileSeen::save locks the target and, for a path it knows, rereads it;
 * it returns Changed when the contents differ from what was noted, and notes its own bytes on
 * Written. TListFile::read notes the text and keeps its entries as the merge base. TListFile::save
 * writes mine(); on Changed it merges against the file's current bytes, asking the user where
 * needed, notes those bytes and tries again.
 */
#include "core/TFileSeen.h"

#include "core/TSaveFile.h"
#include "core/TLang.h"
#include "core/core_messages.h"
#include "core/helpers.h"
#include "core/list_merge.h"


#include <QFileInfo>

namespace {

// Paths are compared in absolute form, so a relative and an absolute spelling of one file count as
// the same file in knows().
QString absolute(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}

} // namespace

void TFileSeen::forget()
{
    m_path.clear();
    m_bytes.clear();
    m_exists = false;
}

void TFileSeen::note(const QString &path, const QByteArray &bytes, bool exists)
{
    m_path = absolute(path);
    // A file noted as absent keeps no bytes, so the check in save() depends only on m_exists.
    m_bytes = exists ? bytes : QByteArray();
    m_exists = exists;
}

bool TFileSeen::knows(const QString &path) const
{
    return !m_path.isEmpty() && m_path == absolute(path);
}

TFileSeen::Outcome TFileSeen::save(const QString &path, const QByteArray &bytes, bool textMode, QString *error,
                                   QByteArray *theirs)
{
    // On Windows in text mode, line feeds become CRLF here. The converted bytes are what gets
    // noted, so a later reread of the unchanged file compares equal.
    QByteArray written = bytes;
#ifdef Q_OS_WIN
    if (textMode)
        written.replace("\n", "\r\n");
#else
    Q_UNUSED(textMode)
#endif
    // A target no save can take (a folder in its place, say) fails as any
    // other write does, before anything is read.
    const QString problem = TSaveFile::openProblem(path);
    if (!problem.isEmpty()) {
        *error = problem;
        return Failed;
    }
    TSaveFile file(path);
    if (!file.lockTarget()) {
        *error = file.errorString();
        return Failed;
    }
    // An unknown path is written without being read first, replacing whatever it holds.
    if (knows(path)) {
        // A file gone holds nothing to lose: it is written anew.
        const bool exists = QFileInfo::exists(file.targetFileName());
        theirs->clear();
        if (exists && !readWholeFile(file.targetFileName(), theirs, error)) {
            file.cancelWriting();
            return Failed;
        }
        // A file noted as absent that now exists counts as Changed, even when empty. A file noted
        // with bytes "A" that still holds "A" is written over.
        if (exists && (!m_exists || *theirs != m_bytes)) {
            file.cancelWriting();
            return Changed;
        }
    }
    if (!writeWholeFile(file, written, error, false))
        return Failed;
    note(path, written);
    return Written;
}

void TListFile::forget(const QString &path)
{
    m_base.clear();
    m_extra = TJsonExtra();
    // Noting "no file here" makes a file that another copy creates meanwhile come back as Changed
    // and be merged, not overwritten.
    if (path.isEmpty())
        m_seen.forget();
    else
        m_seen.note(path, QByteArray(), false);
}

bool TListFile::read(const QString &path, const QByteArray &text, QVector<TListEntry> *entries, QString *error)
{
    if (!readListText(text, entries, error, m_tree, &m_extra)) {
        forget();
        return false;
    }
    for (int i = 0; i < entries->size(); ++i)
        (*entries)[i].origin = i;
    m_base = *entries;
    m_seen.note(path, text);
    return true;
}

QByteArray TListFile::text(const QVector<TListEntry> &entries) const
{
    return listText(entries, m_extra, m_tree, m_lineEnd);
}

TFileSeen::Outcome TListFile::save(const QString &path, const Mine &mine, const Show &show, QWidget *parent,
                                   QString *error, QByteArray *written)
{
    // A file changing under every pass gives up in the end.
    for (int pass = 0; pass < 16; ++pass) {
        QVector<int> held;
        const QVector<TListEntry> entries = mine(&held);
        const QByteArray bytes = text(entries);
        QByteArray theirs;
        const TFileSeen::Outcome outcome = m_seen.save(path, bytes, m_textMode, error, &theirs);
        if (outcome == TFileSeen::Written) {
            m_base = entries;
            if (written)
                *written = bytes;
        }
        // Written and Failed end the loop; only Changed goes on to a merge.
        if (outcome != TFileSeen::Changed)
            return outcome;
        QVector<TListEntry> read;
        TJsonExtra extra;
        QString why;
        QString question;
        TListMerge merge;
        const bool readable = readListText(theirs, &read, &why, m_tree, &extra);
        if (!readable) {
            question = lang.text(MSG_LIST_UNREADABLE_ASK).arg(path, why);
        } else {
            // A three-way merge: the last base, this copy's entries and the file's; held entries
            // may not be dropped.
            merge = mergeListEntries(m_base, entries, read, held);
            if (merge.outcome == TListMerge::HeldRemoved)
                question = lang.text(MSG_LIST_HELD_REMOVED_ASK).arg(path, entries.at(merge.heldRemoved).name);
            else if (merge.outcome == TListMerge::BothChanged)
                question = lang.text(MSG_LIST_CHANGED_ASK).arg(path);
        }
        if (!question.isEmpty() && !askYesNo(question, parent, false)) {
            *error = lang.text(MSG_FILE_KEPT);
            return TFileSeen::Changed;
        }
        // Yes writes this copy's list over a file that is no list, and
        // otherwise the merge, which takes this copy's side where both
        // changed one entry.
        if (readable) {
            show(merge.merged, merge.fromMine);
            // The file's entries become the base, so the next pass merges against the file as it
            // stands now.
            m_base = read;
            m_extra = extra;
        }
        // The file as it stands now is what the next pass writes over.
        m_seen.note(path, theirs);
    }
    *error = lang.text(MSG_SAVE_BUSY);
    return TFileSeen::Failed;
}
