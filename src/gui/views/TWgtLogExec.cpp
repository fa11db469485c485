/*
 * Writes a run's execution log into a read-only text view, with a progress bar beneath it. Lines
 * enter through put: with no run and nothing pending a line is written at once, otherwise it is
 * appended to m_gathered and a single-shot timer writes the gathered lines later in batches, in
 * slices bounded by a time budget so the window keeps answering. Each line is made of coloured
 * pieces (time stamp, text, parameter); a command's line keeps its block number so a later amend
 * can rewrite it in place. The progress bar repaints at most once a screen frame. Selecting all,
 * copying, a context menu or textView first write every pending line.
 */
#include "gui/views/TWgtLogExec.h"

#include "core/TAppData.h"
#include "core/TLang.h"
#include "gui/views/view_messages.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFont>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPalette>
#include <QProgressBar>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace LogText {

QString Stamps::stamp(qint64 msecsSinceEpoch, bool withMs)
{
    // The remainder is wrapped into 0..999 even before the epoch: -1500 gives ms 500 and second
    // -2000, the start of that second.
    const qint64 ms = ((msecsSinceEpoch % 1000) + 1000) % 1000;
    const qint64 second = msecsSinceEpoch - ms;
    // The hh:mm:ss text is formatted only when the second changes; lines within one second reuse
    // it. The empty check covers the first call.
    if (second != m_second || m_hms.isEmpty()) {
        m_hms = QDateTime::fromMSecsSinceEpoch(second).toString(QStringLiteral("hh:mm:ss"));
        m_second = second;
    }
    if (!withMs)
        return m_hms + QLatin1Char(' ');
    // The milliseconds are added as three digits by hand: ms 7 gives ".007", ms 345 gives ".345".
    QString text;
    text.reserve(m_hms.size() + 5);
    text += m_hms;
    text += QLatin1Char('.');
    text += QLatin1Char(char('0' + ms / 100));
    text += QLatin1Char(char('0' + ms / 10 % 10));
    text += QLatin1Char(char('0' + ms % 10));
    text += QLatin1Char(' ');
    return text;
}

QString indent(bool showTime, bool withMs)
{
    if (!showTime)
        return QString();
    // The width equals the stamp's: "hh:mm:ss " is 9 characters and "hh:mm:ss.mmm " is 13, so
    // continuation lines line up under the stamped text.
    return QString(withMs ? 13 : 9, QLatin1Char(' '));
}

QString failBanner(const QString &heading, const QString &text)
{
    const QString ruler(60, QLatin1Char('='));
    return QStringLiteral("%1\n%2\n%3\n%4\n").arg(heading, ruler, text, ruler);
}

} // namespace LogText

// The time one timer-driven writeGathered may spend before leaving the rest for the next
// event-loop turn; static, so it holds for every log.
int TWgtLogExec::sliceBudgetMs = 12;

namespace {

// Gathered lines are written at most this often while a run goes on: as
// often as the eye follows a log.
constexpr int batchMs = 50;
// The lines of one edit within a budget: about a millisecond of writing and
// laying out.
constexpr int sliceLines = 64;

// Text in the colour; an invalid one gives no colour of its own.
QTextCharFormat charFormat(const QColor &color)
{
    QTextCharFormat format;
    if (color.isValid())
        format.setForeground(color);
    return format;
}

} // namespace

// An empty family name or a size of zero or less keeps what the given font has.
QFont monoFont(QFont font)
{
    if (!appData.fontMonoName.isEmpty())
        font.setFamily(appData.fontMonoName);
    if (appData.fontMonoSize > 0)
        font.setPointSize(appData.fontMonoSize);
    return font;
}

TWgtLogExec::TWgtLogExec(QWidget *parent)
    : QWidget(parent), m_layout(new QVBoxLayout(this)), m_text(new QTextEdit(this)),
      m_progress(new QProgressBar(this)), m_progressFrame(new QTimer(this)), m_batchTimer(new QTimer(this))
{
    m_text->setReadOnly(true);
    // Nothing of a log is undone: an undo history would grow with it.
    m_text->document()->setUndoRedoEnabled(false);
    m_text->setWordWrapMode(QTextOption::NoWrap);
    QFont font = monoFont(m_text->font());
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    // Laying lines out is most of what writing them costs, and shaping most
    // of the layout; a script that needs shaping still gets it.
    font.setStyleStrategy(QFont::PreferNoShaping);
    m_text->setFont(font);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_text->moveCursor(QTextCursor::End);
    // What the user selects or copies of the whole log is the whole log.
    m_text->installEventFilter(this);
    m_text->viewport()->installEventFilter(this);

    m_progress->setRange(0, 100);
    m_progress->setFixedHeight(15);
    // Single-shot: a frame shows the bar once, and setProgress starts the next one.
    m_progressFrame->setSingleShot(true);
    connect(m_progressFrame, &QTimer::timeout, this, [this] { showProgress(); });
    m_batchTimer->setSingleShot(true);
    connect(m_batchTimer, &QTimer::timeout, this, [this] { writeGathered(sliceBudgetMs); });

    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_text);
    m_layout->addWidget(m_progress);
}

TWgtLogExec::~TWgtLogExec() = default;

void TWgtLogExec::setColorTime(const QColor &color) { m_colorTime = color; }
void TWgtLogExec::setColorCmd(const QColor &color) { m_colorCmd = color; }
void TWgtLogExec::setColorParam(const QColor &color) { m_colorParam = color; }
void TWgtLogExec::setColorText(const QColor &color) { m_colorText = color; }
void TWgtLogExec::setColorWork(const QColor &color) { m_colorWork = color; }
void TWgtLogExec::setColorResult(const QColor &color) { m_colorResult = color; }
void TWgtLogExec::setColorSuccess(const QColor &color) { m_colorSuccess = color; }
void TWgtLogExec::setColorFailed(const QColor &color) { m_colorFailed = color; }

void TWgtLogExec::setColorBackground(const QColor &color)
{
    QPalette palette = m_text->palette();
    palette.setBrush(QPalette::All, QPalette::Base, QBrush(color, Qt::SolidPattern));
    m_text->setPalette(palette);
}

void TWgtLogExec::clear()
{
    // Pending lines go too, so nothing of an earlier run is written after the clear.
    m_batchTimer->stop();
    m_gathered.clear();
    m_written = 0;
    m_text->clear();
    m_text->document()->setUndoRedoEnabled(false);
    // -1 names no block, so an amend that follows finds no command line and does nothing.
    m_cmdBlock = -1;
}

void TWgtLogExec::setRunning(bool running)
{
    m_gathering = running;
    if (running) {
        // No interaction during a run, and the cursor sits at the end where lines are added.
        m_text->setTextInteractionFlags(Qt::NoTextInteraction);
        m_text->moveCursor(QTextCursor::End);
    } else {
        // What a fast run left is written a slice at a time, the window
        // answering in between.
        writeGathered(sliceBudgetMs);
        m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        showProgress();
    }
}

// Written lines stay in m_gathered until all are written; those from m_written on are pending.
bool TWgtLogExec::hasGathered() const
{
    return m_written < m_gathered.size();
}

void TWgtLogExec::put(Kind kind, const QString &text, const QString &param)
{
    // The time is taken here, not when the line is written, so a batched line carries the moment
    // it was logged.
    const Line line{kind, text, param, QDateTime::currentMSecsSinceEpoch()};
    // Idle, a line goes in at once, unless a run's lines are still on
    // their way: it follows them.
    if (!m_gathering && !hasGathered()) {
        write(line);
        return;
    }
    m_gathered.append(line);
    if (!m_batchTimer->isActive())
        m_batchTimer->start(m_gathering ? batchMs : 0);
}

void TWgtLogExec::flush()
{
    // A budget of -1 writes all pending lines in one slice without reading the clock.
    writeGathered(-1);
}

void TWgtLogExec::writeGathered(int budgetMs)
{
    m_batchTimer->stop();
    if (m_written >= m_gathered.size())
        return;
    QElapsedTimer spent;
    spent.start();
    // Whether the view was at the bottom before the batch decides whether it follows the new
    // lines.
    const bool bottom = nearBottom();
    // One edit around the lines' own: the view lays them out once, at its
    // end. Within a budget the lines go in slices, each laid out before the
    // clock is read, so that the budget holds the layout too.
    do {
        const int end = budgetMs < 0 ? m_gathered.size() : qMin(m_gathered.size(), m_written + sliceLines);
        QTextCursor batch(m_text->document());
        batch.beginEditBlock();
        while (m_written < end)
            write(m_gathered.at(m_written++));
        batch.endEditBlock();
    } while (m_written < m_gathered.size() && spent.elapsed() < budgetMs);
    keepBottom(bottom);
    if (m_written < m_gathered.size()) {
        // The rest continues on the next event-loop turn, letting other events run between slices.
        m_batchTimer->start(0);
    } else {
        // Both reset together once all is written, so the list does not grow across batches.
        m_gathered.clear();
        m_written = 0;
    }
}

void TWgtLogExec::write(const Line &line)
{
    // opening() stamps with this time, so a line shows when it was put, not when written.
    m_when = line.when;
    const QString &text = line.text;
    const auto indented = [&text] {
        return LogText::indent(appData.execLogShowTime, appData.execLogShowTime_ms) + text;
    };
    switch (line.kind) {
    case Kind::Cmd:
        // The stamp is kept so an amended command line shows the same time.
        m_cmdStamp = opening();
        m_cmdBlock = writeLine(cmdLine(m_cmdStamp, text, line.param));
        break;
    case Kind::Amend: amendLine(text, line.param); break;
    case Kind::Text: writeLine({opening(), {text, m_colorText}}); break;
    // TextCont and Result lines carry no stamp but are indented by its width; a Work line has
    // neither.
    case Kind::TextCont: writeLine({{indented(), m_colorText}}); break;
    case Kind::Work: writeLine({{text, m_colorWork}}); break;
    case Kind::Result: writeLine({{indented(), m_colorResult}}); break;
    case Kind::Success: writeLine({opening(), {text, m_colorSuccess}}); break;
    case Kind::Failed:
        writeLine({opening(), {LogText::failBanner(lang.text(ViewMsg::LOG_FAILED), text), m_colorFailed}});
        break;
    case Kind::NewLine: writeLine({opening()}); break;
    }
}

void TWgtLogExec::setProgress(int percent)
{
    // The bar's own repaint at each value is held back until the frame is
    // due.
    m_progress->setUpdatesEnabled(false);
    m_progress->setValue(percent);
    // Only the first value of a frame starts the timer; later ones overwrite it, and the frame's
    // end shows the latest.
    if (!m_progressFrame->isActive())
        m_progressFrame->start(progressFrameMs());
}

void TWgtLogExec::showProgress()
{
    // Letting updates go again paints the value the bar holds now.
    m_progressFrame->stop();
    m_progress->setUpdatesEnabled(true);
}

int frameMs(const QWidget *widget)
{
    const QScreen *screen = widget->screen();
    const qreal hz = screen && screen->refreshRate() > 0 ? screen->refreshRate() : 60.0;
    // 144 Hz gives 7 ms; no screen or a rate of 0 counts as 60 Hz, 17 ms; the result stays within
    // 1..100 ms.
    return qBound(1, qRound(1000.0 / hz), 100);
}

int TWgtLogExec::progressFrameMs() const
{
    return frameMs(m_progress);
}

bool TWgtLogExec::nearBottom() const
{
    const QScrollBar *bar = m_text->verticalScrollBar();
    // Empty, both value and maximum are 0, so an empty log counts as at the bottom.
    return bar->value() >= bar->maximum();
}

void TWgtLogExec::keepBottom(bool wasNearBottom)
{
    if (wasNearBottom) {
        QScrollBar *bar = m_text->verticalScrollBar();
        bar->setValue(bar->maximum());
    }
}

int TWgtLogExec::writeLine(const QVector<Piece> &pieces)
{
    const bool bottom = nearBottom();
    QTextDocument *doc = m_text->document();
    const bool empty = doc->isEmpty();
    QTextCursor cursor(doc);
    // Inside the edit, moving to the end lays nothing out.
    cursor.beginEditBlock();
    cursor.movePosition(QTextCursor::End);
    bool first = true;
    for (const Piece &piece : pieces) {
        const QTextCharFormat format = charFormat(piece.color);
        // The first piece opens a new block unless the document is empty, so the first line uses
        // the document's initial block; later pieces continue the same block.
        if (first && !empty)
            cursor.insertBlock(QTextBlockFormat(), format);
        first = false;
        cursor.insertText(piece.text, format);
    }
    // The line's block number, kept by write for a command line that may be amended.
    const int block = cursor.blockNumber();
    cursor.endEditBlock();
    keepBottom(bottom);
    return block;
}

TWgtLogExec::Piece TWgtLogExec::opening()
{
    // Without times the piece is empty with an invalid colour, so the line starts with its text.
    if (!appData.execLogShowTime)
        return {QString(), QColor()};
    return {m_stamps.stamp(m_when, appData.execLogShowTime_ms), m_colorTime};
}

void TWgtLogExec::newLine()
{
    put(Kind::NewLine, QString());
}

QVector<TWgtLogExec::Piece> TWgtLogExec::cmdLine(const Piece &stamp, const QString &text,
                                                 const QString &param) const
{
    QVector<Piece> pieces{stamp, {text, m_colorCmd}};
    if (!param.isEmpty())
        pieces.append({QStringLiteral(" (%1)").arg(param), m_colorParam});
    return pieces;
}

void TWgtLogExec::addCmd(const QString &text, const QString &param)
{
    put(Kind::Cmd, text, param);
    // Each new command starts the bar again from 0.
    setProgress(0);
}

void TWgtLogExec::amendCmd(const QString &text, const QString &param)
{
    // Queued through put like other lines, so it reaches the command line only after that line is
    // written.
    put(Kind::Amend, text, param);
}

void TWgtLogExec::amendLine(const QString &text, const QString &param)
{
    // After a clear, or before any command line, the block is invalid and the amend is dropped.
    const QTextBlock block = m_text->document()->findBlockByNumber(m_cmdBlock);
    if (!block.isValid())
        return;
    QTextCursor cursor(block);
    cursor.beginEditBlock();
    // Selects from the block's start to its end, so the whole old line is removed and rewritten
    // with the kept stamp.
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    for (const Piece &piece : cmdLine(m_cmdStamp, text, param))
        cursor.insertText(piece.text, charFormat(piece.color));
    cursor.endEditBlock();
}

void TWgtLogExec::addText(const QString &text) { put(Kind::Text, text); }
void TWgtLogExec::addTextCont(const QString &text) { put(Kind::TextCont, text); }
void TWgtLogExec::addWork(const QString &text) { put(Kind::Work, text); }
void TWgtLogExec::addResult(const QString &text) { put(Kind::Result, text); }
void TWgtLogExec::addSuccess(const QString &text) { put(Kind::Success, text); }
void TWgtLogExec::addFailBanner(const QString &text) { put(Kind::Failed, text); }

bool TWgtLogExec::eventFilter(QObject *watched, QEvent *event)
{
    // Pending lines are written before the text edit handles the event, so select all, copy and
    // the context menu cover the whole log; the event itself still goes on.
    if (hasGathered() && (watched == m_text || watched == m_text->viewport())) {
        const auto *key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent *>(event) : nullptr;
        if (event->type() == QEvent::ContextMenu
            || (key && (key->matches(QKeySequence::SelectAll) || key->matches(QKeySequence::Copy))))
            flush();
    }
    return QWidget::eventFilter(watched, event);
}

QTextEdit *TWgtLogExec::textView()
{
    // Writes every pending line first, so a caller sees the whole log.
    flush();
    return m_text;
}

QProgressBar *TWgtLogExec::progressBar() const
{
    return m_progress;
}
