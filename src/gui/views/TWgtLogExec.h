#pragma once
// The execution log of a configuration page: a read-only, coloured text view
// over a progress bar. Each log event of a run becomes text in one of eight
// colours, optionally after a time stamp. GUI thread only: workers reach it
// through the page's slots.
//
// Its font lays text out without the shaping that only some scripts need
// (they still get it): shaping is most of what laying a line out costs.
//
// Every write goes to the end of the document through a cursor of the log's
// own, so a click or a selection in an idle log never moves where the next
// line lands, and the user's selection stays as it is. A line is written in
// one edit of the document (time stamp, name and text together), so the
// view lays it out once.
//
// While a run goes on (setRunning(true)) the lines are gathered and written
// to the view together, a batch at most every 50 ms, in their order and
// with the time stamps of their events, and the run never waits for the
// view. A batch writes its lines in slices, each one edit that the view lays
// out once, for about 12 ms, laying out included, and leaves the rest to the
// next turn of the event loop: a run that logs faster than the view lays
// lines out never holds the window. When the run pauses or ends, what it
// left is written so too, starting at once. Every line is written before
// the view is handed out (textView) and before the user selects all of it
// or copies from it; the log is cleared with its gathered lines. Idle, each line is written at once, after any a run left.
// Appending takes the same time however long the log is (the log keeps no
// undo).
//
// The progress bar takes every percentage as its value at once; it is
// painted at most once a frame of the screen, with the value it holds then:
// while percentages stream in, the bar's updates are held for up to a frame
// at a time, and a run that pauses or ends lets them go at once.

#include <QColor>
#include <QFont>
#include <QString>
#include <QVector>
#include <QWidget>

class QProgressBar;
class QTextEdit;
class QTimer;
class QVBoxLayout;

// The pure parts of the rendering, kept apart so they can be checked alone.
namespace LogText {
// Time stamps in local time, "hh:mm:ss.zzz " or "hh:mm:ss " (both end with
// a blank). The local time is looked up once a second of the stamps, not
// once a line: each lookup asks the system for its time zone, and a fast run
// writes thousands of lines a second.
class Stamps
{
public:
    QString stamp(qint64 msecsSinceEpoch, bool withMs);

private:
    qint64 m_second = 0;   // the start of the second of m_hms, ms since the epoch
    QString m_hms;         // its "hh:mm:ss"
};
// Width of the stamp in blanks: 13, 9, or none when no stamps are shown.
QString indent(bool showTime, bool withMs);
// Failure banner: the heading, a ruler of 60 '=', the text, the ruler, and an
// empty last line.
QString failBanner(const QString &heading, const QString &text);
} // namespace LogText

// The font of the log and the command list: the given font with the family
// and size of "/Main/FontMonoName" and "/Main/FontMonoSize" where those are set.
QFont monoFont(QFont font);
// A frame of the screen the widget is on, in ms: the shortest time worth
// waiting between two paintings of what changes faster.
int frameMs(const QWidget *widget);

class TWgtLogExec : public QWidget
{
    Q_OBJECT
public:
    explicit TWgtLogExec(QWidget *parent = nullptr);
    ~TWgtLogExec() override;

    // A batch writes for about this long, laying out included, before the
    // window's other events get their turn; what is left follows at once
    // after them. A run that logs faster than the view lays lines out never
    // holds the window. Tests set 0: one slice a turn.
    static int sliceBudgetMs;

    void setColorTime(const QColor &color);
    void setColorCmd(const QColor &color);
    void setColorParam(const QColor &color);
    void setColorText(const QColor &color);
    void setColorWork(const QColor &color);
    void setColorResult(const QColor &color);
    void setColorSuccess(const QColor &color);
    void setColorFailed(const QColor &color);
    // Goes straight into the text view's palette (role Base, every group).
    void setColorBackground(const QColor &color);

    // Empties the text, gathered lines included; the progress bar keeps its
    // value.
    void clear();
    // Running: no text interaction, the view's cursor at the end, lines
    // gathered into batches. Idle: the gathered lines on their way to the
    // view, the text selectable, and the bar showing its value at once.
    void setRunning(bool running);
    // Writes the gathered lines now, in one edit of the document.
    void flush();
    // Whether lines wait to be written to the view.
    bool hasGathered() const;
    void setProgress(int percent);

    // One writer per event kind.
    void addCmd(const QString &text, const QString &param);
    // The last command line with the name and text given, its time stamp
    // kept (a read has stored a new value in its command).
    void amendCmd(const QString &text, const QString &param);
    void addText(const QString &text);
    void addTextCont(const QString &text);
    void addWork(const QString &text);
    void addResult(const QString &text);
    void addSuccess(const QString &text);
    void addFailBanner(const QString &text);
    // Opens a line: a time-stamped paragraph, or an empty one.
    void newLine();

    // The view, every gathered line written.
    QTextEdit *textView();
    QProgressBar *progressBar() const;
    // The shortest time between two paintings of the progress bar: a frame
    // of the screen it is on.
    int progressFrameMs() const;

protected:
    // Lines still on their way are written before the user selects all of
    // the view or copies from it (keys, context menu).
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Piece
    {
        QString text;
        QColor color;   // invalid: no colour of its own
    };
    // One line of the log as its writer was called: written at once, or
    // gathered while running.
    enum class Kind { Cmd, Amend, Text, TextCont, Work, Result, Success, Failed, NewLine };
    struct Line
    {
        Kind kind;
        QString text;
        QString param;
        qint64 when;   // ms since the epoch: the time of its stamp
    };
    void put(Kind kind, const QString &text, const QString &param = QString());
    void write(const Line &line);
    // Writes gathered lines: all of them in one edit (budgetMs < 0), or in
    // slices for about budgetMs, the rest at the next turn of the event loop.
    void writeGathered(int budgetMs);
    // The last command line with the name and text given.
    void amendLine(const QString &text, const QString &param);
    // The time stamp (of the line being written) in the Time colour when
    // stamps are shown, else nothing.
    Piece opening();
    // Ends a held frame of the progress bar: it is painted with its value.
    void showProgress();
    // A new paragraph at the end of the document (as QTextEdit::append, the
    // first one of an empty document is the one already there) holding the
    // pieces in their colours, written in one edit; the paragraph takes the
    // first piece's colour.
    // Gives the number of the paragraph.
    int writeLine(const QVector<Piece> &pieces);
    // The pieces of a command line.
    QVector<Piece> cmdLine(const Piece &stamp, const QString &text, const QString &param) const;
    bool nearBottom() const;
    void keepBottom(bool wasNearBottom);

    QVBoxLayout *m_layout;
    QTextEdit *m_text;
    QProgressBar *m_progress;
    QTimer *m_progressFrame;   // running while the bar's painting is held
    QTimer *m_batchTimer;      // running while lines are gathered
    QVector<Line> m_gathered;
    int m_written = 0;         // of the gathered lines, the ones in the view
    bool m_gathering = false;  // a run goes on
    qint64 m_when = 0;         // the time of the line being written
    LogText::Stamps m_stamps;
    QColor m_colorTime;
    QColor m_colorCmd;
    QColor m_colorParam;
    QColor m_colorText;
    QColor m_colorWork;
    QColor m_colorResult;
    QColor m_colorSuccess;
    QColor m_colorFailed;
    int m_cmdBlock = -1;   // the paragraph of the last command line
    Piece m_cmdStamp;      // and its time stamp
};
