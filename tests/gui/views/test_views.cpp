// The configuration pages as a user meets them: the execution log's lines and
// colours, the command list's looks and check boxes, the page's forms, rows
// and description, and the project view's tabs kept equal to the project.

#include "misc/dev_misc.h"
#include "gui/views/TWgtCmdList.h"
#include "gui/views/TWgtConfig.h"
#include "gui/views/TWgtLogExec.h"
#include "gui/views/TWgtPrj.h"
#include "views_fixture.h"

#include "core/TExecState.h"
#include "core/helpers.h"
#include "data/TDataCfg.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

using namespace views;

namespace {

// Each colour is a distinct value, so a colour read from the document matches exactly one of them.
// setLogColors gives them to appData, and rendering maps them back to one-letter tags.
const QColor TIME(1, 1, 1), CMD(2, 2, 2), PARAM(3, 3, 3), TEXT(4, 4, 4), WORK(5, 5, 5),
    RESULT(6, 6, 6), SUCCESS(7, 7, 7), FAILED(8, 8, 8);

// Returns the foreground colour of the last occurrence of text in the view, or an invalid QColor
// when text is absent. Callers skip empty texts, which could not be located this way.
QColor colorAt(QTextEdit *edit, const QString &text)
{
    // lastIndexOf finds the most recent line, so an earlier line with the same words cannot answer
    // for it.
    const int at = edit->toPlainText().lastIndexOf(text);
    // An absent text gives an invalid colour, which fails any comparison with a real colour
    // instead of reading some other character.
    if (at < 0)
        return QColor();
    // A cursor's charFormat is the format of the character just before its position. Placing it at
    // at + 1 therefore reads the first character of text itself, not the one before it.
    QTextCursor cursor(edit->document());
    cursor.setPosition(at + 1);
    return cursor.charFormat().foreground().color();
}

// A press, a move in steps and a release with the left button held, as a
// drag by the user's hand.
void drag(QWidget *w, QPoint from, QPoint to)
{
    // sendEvent delivers each event synchronously, so the widget has handled one step before the
    // next is built. The global position is mapped from w for widgets that read it.
    auto send = [w](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, at, w->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    // The press carries the left button both as the button that changed and as the one held.
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // Ten moves with the button held, step i at from + (to - from) * i / 10. From (0,0) to
    // (100,20), step 3 is at (30,6), so the widget sees a drag in progress rather than a jump.
    for (int i = 1; i <= 10; ++i)
        send(QEvent::MouseMove, from + (to - from) * i / 10, Qt::NoButton, Qt::LeftButton);
    // The release names the left button as the one that changed and leaves none held.
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// The centre of a cell in viewport coordinates, which is where the mouse helpers are aimed.
QPoint cellCenter(TWgtCmdList *list, int row, int col)
{
    // The rectangle comes from visualItemRect, so it follows the table's current scroll and column
    // widths.
    QTableWidget *t = list->table();
    return t->visualItemRect(t->item(row, col)).center();
}

// The centre of a row's check box, where the style draws it.
QPoint checkBoxAt(TWgtCmdList *list, int row)
{
    // Builds the style option the way the view paints an item with a check box. The indicator's
    // place then comes from the running style instead of a guessed offset.
    QTableWidget *t = list->table();
    QStyleOptionViewItem opt;
    opt.initFrom(t->viewport());
    opt.rect = t->visualItemRect(t->item(row, 0));
    // Without HasCheckIndicator and the check state, the style would lay out no indicator for this
    // item.
    opt.features |= QStyleOptionViewItem::HasCheckIndicator;
    opt.checkState = t->item(row, 0)->checkState();
    opt.index = t->model()->index(row, 0);
    // SE_ItemViewItemCheckIndicator is the rectangle the style draws the box in, so a click at its
    // centre toggles the state rather than only selecting the row.
    return t->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, t).center();
}

// Clicks the centre of column 1, away from the check box in column 0. The row becomes current and
// its check state is left as it is.
void clickRow(TWgtCmdList *list, int row)
{
    QTest::mouseClick(list->table()->viewport(), Qt::LeftButton, Qt::NoModifier, cellCenter(list, row, 1));
}

// The column 2 texts of every row, in row order: the summaries the tests compare, such as
// "value=11".
QStringList rowTexts(TWgtCmdList *list)
{
    QStringList texts;
    for (int r = 0; r < list->rowCount(); ++r)
        texts << list->table()->item(r, 2)->text();
    return texts;
}

// The command id of each row, in row order, for comparison with the project's own order of ids.
QList<int> rowIds(TWgtCmdList *list)
{
    QList<int> ids;
    for (int r = 0; r < list->rowCount(); ++r)
        ids << list->rowCmdId(r);
    return ids;
}

// Runs only the pending deferred deletions, at once. Widgets given deleteLater are then gone and
// QPointers to them become null, without spinning the event loop.
void deleteLaterNow()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The log as a reader sees it: one line per paragraph, each run of one
// colour after its tag ({T}ime, {C}md, {P}aram, te{X}t, {W}ork, {R}esult,
// {S}uccess, {F}ailed, {-} none), every time stamp replaced by <ms> or <s>.
// The stamps found are returned in stamps.
QString rendering(const QTextDocument *doc, QStringList *stamps = nullptr)
{
    // The fixed log colours and their tags. Any other colour is written by its name.
    const QList<QPair<QColor, QString>> tags{{TIME, "T"},   {CMD, "C"},    {PARAM, "P"},
                                             {TEXT, "X"},   {WORK, "W"},   {RESULT, "R"},
                                             {SUCCESS, "S"}, {FAILED, "F"}};
    // A fragment without a foreground brush gets {-}. A known colour gets its letter, and any
    // other colour gets its name, such as {#ff0000}, so an unexpected colour shows in a failed
    // comparison.
    const auto tagOf = [&tags](const QTextCharFormat &f) {
        if (!f.hasProperty(QTextFormat::ForegroundBrush))
            return QStringLiteral("{-}");
        for (const auto &t : tags)
            if (t.first == f.foreground().color())
                return QStringLiteral("{%1}").arg(t.second);
        return QStringLiteral("{%1}").arg(f.foreground().color().name());
    };
    QStringList lines;
    // Walks each paragraph and its fragments. A fragment is a run of text with one format, so a
    // tag is written only where the colour changes within a line, as in {C}Read{P} (p=1).
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        QString line;
        // last is reset for each paragraph, so every non-empty line starts with its own tag. An
        // empty paragraph has no fragments and renders as an empty line.
        QString last;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const QString tag = tagOf(frag.charFormat());
            if (tag != last)
                line += tag;
            last = tag;
            line += frag.text();
        }
        lines << line;
    }
    // Paragraphs joined by newlines. An empty document has one empty paragraph and renders as the
    // empty string.
    QString text = lines.join('\n');
    // A stamp is a time tag followed by hh:mm:ss, with an optional .zzz and a trailing space. The
    // space is part of capture 1, so users of the stamps trim it.
    const QRegularExpression stamp(QStringLiteral("\\{T\\}(\\d\\d:\\d\\d:\\d\\d(\\.\\d\\d\\d)? )"));
    // The stamps are collected before the replacements below, which remove them from the text.
    QRegularExpressionMatchIterator it = stamp.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (stamps)
            *stamps << m.captured(1);
    }
    // The replacements act on every time-shaped text in the rendering, tagged or not, so lines
    // compare equal whatever the clock showed.
    text.replace(QRegularExpression(QStringLiteral("\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d ")), QStringLiteral("<ms>"));
    text.replace(QRegularExpression(QStringLiteral("\\d\\d:\\d\\d:\\d\\d ")), QStringLiteral("<s>"));
    return text;
}

// Writes the events, each "kind|text1|text2", through the page's slot.
void writeEvents(TWgtConfig &page, const QStringList &events)
{
    // Each event is split on '|'. value() gives an empty string for a missing part, so "3|start"
    // has an empty second text and "6|" an empty first text.
    for (const QString &e : events) {
        const QStringList parts = e.split('|');
        // The kind number is cast to TCodeExec without a check, so unknown kinds such as 8 or 9
        // reach the slot as they are.
        page.slotExecEventText(TCodeExec(parts.value(0).toInt()), parts.value(1), parts.value(2));
    }
}

// Counts the paintings of a widget and keeps the value a progress bar
// showed at each.
struct PaintCounter : QObject
{
    // The progress bar's value at each paint of the watched widget, in order.
    QVector<int> painted;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The cast assumes the filter is installed only on a QProgressBar.
        if (event->type() == QEvent::Paint)
            painted << static_cast<QProgressBar *>(watched)->value();
        // Returning false lets the paint go on as usual, so counting it does not change what is
        // shown.
        return false;
    }
};

} // namespace

// Tests the execution log, the command list, the configuration page and the project view. Each
// test starts from a freshly opened project in a temporary folder.
class TestViews : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;

    // Gives appData the eight test colours. The log pages read them when writing, and rendering
    // tells the kinds apart by them.
    void setLogColors()
    {
        appData.execLogColorTime = TIME;
        appData.execLogColorCmd = CMD;
        appData.execLogColorParam = PARAM;
        appData.execLogColorText = TEXT;
        appData.execLogColorWork = WORK;
        appData.execLogColorResult = RESULT;
        appData.execLogColorSuccess = SUCCESS;
        appData.execLogColorFailed = FAILED;
    }

private slots:
    // The providers and log colours are set once for the whole run. The project is opened anew per
    // test in init.
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QVERIFY(setUpProviders(dir));
        setLogColors();
    }

    // Runs before every test. It opens an empty project and turns jump highlighting, removal of
    // device rows and log stamps off, so each test sets only the options it needs.
    void init()
    {
        openProject(dir);
        appData.cmdEnableHLJamp = false;
        appData.cmdDelCmdDev = false;
        appData.execLogShowTime = false;
        appData.execLogShowTime_ms = false;
    }

    // ---- Execution log -------------------------------------------------------------

    void logRendersEachKind_data()
    {
        // kind is the number of the event's TCodeExec. text1 and text2 are the slot's two texts.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text1");
        QTest::addColumn<QString>("text2");
        // time and ms are the two stamp options, as set just before the event is written.
        QTest::addColumn<bool>("time");
        QTest::addColumn<bool>("ms");
        QTest::addColumn<QString>("stamp");    // regular expression of the stamp, "" = none
        QTest::addColumn<QString>("written");  // what follows "start\n" and the stamp
        QTest::addColumn<QColor>("color");     // colour of text1
        // Patterns for a stamp with milliseconds, "hh:mm:ss.zzz ", and one in seconds, "hh:mm:ss
        // ".
        const QString ms = QStringLiteral("\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d ");
        const QString s = QStringLiteral("\\d\\d:\\d\\d:\\d\\d ");
        // The failure block is a heading line, a ruler of 60 '=' signs, the text, the ruler again
        // and an empty line. arg fills both %1 with the ruler and leaves %2 for the failure text,
        // given later by banner.arg("why").
        const QString banner = QStringLiteral("msg 386\n%1\n%2\n%1\n").arg(QString(60, '='));
        // A command line with a parameter writes the parameter after it in brackets. With stamps
        // off there is no stamp.
        QTest::newRow("cmd+param") << 0 << "Read" << "p=1" << false << false << "" << "Read (p=1)" << CMD;
        QTest::newRow("cmd alone, ms") << 0 << "Read" << "" << true << true << ms << "Read" << CMD;
        QTest::newRow("text, s") << 1 << "hello" << "" << true << false << s << "hello" << TEXT;
        // A continuation has no stamp but is indented to the stamp's width. That is 13 spaces for
        // "hh:mm:ss.zzz " (12 characters and a space) and 9 for "hh:mm:ss ".
        QTest::newRow("cont, ms") << 2 << "more" << "" << true << true << "" << QString(13, ' ') + "more" << TEXT;
        QTest::newRow("cont, s") << 2 << "more" << "" << true << false << "" << QString(9, ' ') + "more" << TEXT;
        // Milliseconds without time show no stamp, so a continuation is not indented either.
        QTest::newRow("cont, ms alone") << 2 << "more" << "" << false << true << "" << "more" << TEXT;
        // A work line has no stamp and no indent even with stamps on.
        QTest::newRow("work, time") << 3 << "work" << "" << true << true << "" << "work" << WORK;
        // A result line is indented like a continuation, 13 spaces with milliseconds.
        QTest::newRow("result, ms") << 4 << "res" << "" << true << true << "" << QString(13, ' ') + "res" << RESULT;
        QTest::newRow("result, none") << 4 << "res" << "" << false << false << "" << "res" << RESULT;
        QTest::newRow("success") << 5 << "ok" << "" << false << false << "" << "ok" << SUCCESS;
        QTest::newRow("success, s") << 5 << "ok" << "" << true << false << s << "ok" << SUCCESS;
        // With stamps off a failure has no stamp line. With an empty text, the ruler block still
        // has an empty line where the text goes.
        QTest::newRow("failed") << 6 << "why" << "" << false << false << "" << banner.arg("why") << FAILED;
        QTest::newRow("failed, empty") << 6 << "" << "" << true << true << ms << banner.arg("") << FAILED;
    }
    // Writes one line of the row's kind after a work line, then checks its text, stamp, indent and
    // colours, and whether the progress was reset.
    void logRendersEachKind()
    {
        QFETCH(int, kind);
        QFETCH(QString, text1);
        QFETCH(QString, text2);
        QFETCH(bool, time);
        QFETCH(bool, ms);
        QFETCH(QString, stamp);
        QFETCH(QString, written);
        QFETCH(QColor, color);
        // A page that is never shown: the slot writes to its log all the same.
        TWgtConfig page;
        QTextEdit *view = page.log()->textView();
        // The first line is written before the stamp options are set, so it is always "start"
        // without a stamp. The progress is set to 40 first so a reset to 0 can be seen.
        page.slotExecEventText(EXEC_WORK, QStringLiteral("start"));
        page.slotExecEventProc(40);
        appData.execLogShowTime = time;
        appData.execLogShowTime_ms = ms;
        page.slotExecEventText(TCodeExec(kind), text1, text2);

        QString rest = view->toPlainText();
        QVERIFY(rest.startsWith(QLatin1String("start\n")));
        // Drops "start\n", 6 characters, so rest holds only what the row's event wrote.
        rest = rest.mid(6);
        if (!stamp.isEmpty()) {
            // Anchored at the start, so the stamp must open the new line and not appear elsewhere
            // in it.
            const QRegularExpressionMatch m = QRegularExpression('^' + stamp).match(rest);
            QVERIFY2(m.hasMatch(), qPrintable(rest));
            // The stamp is found by its text and must be in the time colour.
            QCOMPARE(colorAt(view, m.captured(0)), TIME);
            rest = rest.mid(m.capturedLength());
        }
        QCOMPARE(rest, written);
        // An empty text1 cannot be located by colorAt, so its colour is not checked.
        if (!text1.isEmpty())
            QCOMPARE(colorAt(view, text1), color);
        // The parameter is written as " (text2)" with a leading space, all in the parameter
        // colour.
        if (!text2.isEmpty())
            QCOMPARE(colorAt(view, QStringLiteral(" (%1)").arg(text2)), PARAM);
        // A failure's heading line takes the failure colour too.
        if (kind == EXEC_FAILED)
            QCOMPARE(colorAt(view, QStringLiteral("msg 386")), FAILED);
        // Only a command line resets the progress.
        QCOMPARE(page.log()->progressBar()->value(), kind == EXEC_CMD ? 0 : 40);
    }

    // Whole sequences as the reader sees them: text, colours, time stamps,
    // indentation and the order of the lines, from an empty log on; and each
    // line written in one edit.
    void logSequencesKeepTheirLook_data()
    {
        // time and ms are the stamp options for the whole sequence; shown is its rendering, with
        // stamps replaced.
        QTest::addColumn<bool>("time");
        QTest::addColumn<bool>("ms");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QString>("shown");
        // The failure ruler, 60 '=' signs.
        const QString ruler(60, '=');
        // One event of each kind in turn, plus an empty parameter ("0|Erase|") that writes no
        // brackets, and a text line after the failure.
        const QStringList each{"3|start", "0|Read|p=1", "1|hello", "2|more", "3|work", "4|res", "0|Erase|",
                               "5|ok", "6|why", "1|after"};
        // Without stamps the continuation "more" and the result "res" are not indented. The
        // failure leaves an empty line before "after".
        QTest::newRow("each kind, no stamps")
            << false << false << each
            << QString("{W}start\n{C}Read{P} (p=1)\n{X}hello\n{X}more\n{W}work\n{R}res\n{C}Erase\n{S}ok\n"
                       "{F}msg 386\n{F}%1\n{F}why\n{F}%1\n\n{X}after")
                   .arg(ruler);
        // arg with two strings fills %1 with the ruler and %2 with the 13-space indent of the
        // continuation and the result.
        QTest::newRow("each kind, stamps with ms")
            << true << true << each
            << QString("{W}start\n{T}<ms>{C}Read{P} (p=1)\n{T}<ms>{X}hello\n{X}%2more\n{W}work\n{R}%2res\n"
                       "{T}<ms>{C}Erase\n{T}<ms>{S}ok\n{T}<ms>{F}msg 386\n{F}%1\n{F}why\n{F}%1\n\n"
                       "{T}<ms>{X}after")
                   .arg(ruler, QString(13, ' '));
        // The same sequence in seconds, indented by 9 spaces.
        QTest::newRow("each kind, stamps in seconds")
            << true << false << each
            << QString("{W}start\n{T}<s>{C}Read{P} (p=1)\n{T}<s>{X}hello\n{X}%2more\n{W}work\n{R}%2res\n"
                       "{T}<s>{C}Erase\n{T}<s>{S}ok\n{T}<s>{F}msg 386\n{F}%1\n{F}why\n{F}%1\n\n"
                       "{T}<s>{X}after")
                   .arg(ruler, QString(9, ' '));
        // Milliseconds with time off write neither stamps nor indents.
        QTest::newRow("milliseconds alone show nothing")
            << false << true << QStringList{"1|a", "2|b", "4|c"} << QString("{X}a\n{X}b\n{R}c");
        // The first line of an empty log takes the paragraph already there.
        QTest::newRow("first: command") << false << false << QStringList{"0|Read|x"} << "{C}Read{P} (x)";
        // With stamps on, the first line's stamp goes into the document's existing empty paragraph
        // instead of a new one.
        QTest::newRow("first: command, stamp") << true << true << QStringList{"0|Read|"} << "{T}<ms>{C}Read";
        // prepend puts the tag before the 13 spaces, giving "{X}" followed by 13 spaces and then
        // "c".
        QTest::newRow("first: continuation") << true << true << QStringList{"2|c"}
                                             << QString(13, ' ').prepend("{X}") + "c";
        // A first work line is written without stamp or indent.
        QTest::newRow("first: work") << true << false << QStringList{"3|w"} << "{W}w";
        QTest::newRow("first: result") << true << false << QStringList{"4|r"} << QString(9, ' ').prepend("{R}") + "r";
        // The failure block as the first line fills the existing paragraph with its heading. The
        // empty text leaves an untagged empty line, and the block ends with an empty paragraph.
        QTest::newRow("first: failure, empty text")
            << false << false << QStringList{"6|"}
            << QString("{F}msg 386\n{F}%1\n\n{F}%1\n").arg(ruler);
        // Kinds the log does not know change nothing, not even the line before them.
        QTest::newRow("unknown kinds write nothing")
            << true << true << QStringList{"1|a", "8|x|y", "9|z", "5|b"} << "{T}<ms>{X}a\n{T}<ms>{S}b";
        // What a read stored takes the place of the last command line's text,
        // the stamp kept (also where it had none); without one it is dropped.
        QTest::newRow("values read, in their command's line")
            << true << true << QStringList{"7|Read|9", "0|Read|", "7|Read|E2", "0|Fuse|E2", "2|more", "7|Fuse|62", "1|t"}
            << QString("{T}<ms>{C}Read{P} (E2)\n{T}<ms>{C}Fuse{P} (62)\n{X}%1more\n{T}<ms>{X}t").arg(QString(13, ' '));
        // Work lines stay on lines of their own after a command line and after each other.
        QTest::newRow("work after a command and a work line")
            << false << false << QStringList{"0|C|p", "3|w1", "3|w2", "1|t"} << "{C}C{P} (p)\n{W}w1\n{W}w2\n{X}t";
    }
    // Writes each event alone and counts the document edits it causes, then checks the rendering
    // and that each stamp lies between the times taken around the writes.
    void logSequencesKeepTheirLook()
    {
        QFETCH(bool, time);
        QFETCH(bool, ms);
        QFETCH(QStringList, events);
        QFETCH(QString, shown);
        appData.execLogShowTime = time;
        appData.execLogShowTime_ms = ms;
        TWgtConfig page;
        QTextDocument *doc = page.log()->textView()->document();
        // Each line is one edit of the document, which the view lays out once.
        QSignalSpy edits(doc, &QTextDocument::contentsChange);
        // Taken before the first write, so every stamp lies between before and after.
        const QDateTime before = QDateTime::currentDateTime();
        // A read value changes the document only once some command line has been written.
        bool cmdLine = false;   // a value read has a line to go to
        for (const QString &event : qAsConst(events)) {
            // Cleared for each event, so the count belongs to that event alone.
            edits.clear();
            writeEvents(page, {event});
            // section takes the text before the first '|', the kind's number.
            const int kind = event.section('|', 0, 0).toInt();
            cmdLine = cmdLine || kind == EXEC_CMD;
            // Known kinds up to a failure make exactly one edit. A read value makes one only once
            // a command line exists, and any other kind makes none.
            QVERIFY2(edits.count() == (kind <= EXEC_FAILED || (kind == EXEC_CMD_READ && cmdLine) ? 1 : 0),
                     qPrintable(event));
        }
        const QDateTime after = QDateTime::currentDateTime();
        QStringList stamps;
        // stamps receives the stamps in the order they appear in the log.
        QCOMPARE(rendering(doc, &stamps), shown);
        edits.clear();
        // A new line on its own is one edit as well.
        page.log()->newLine();
        QCOMPARE(edits.count(), 1);
        // Each stamp is the time its line was written.
        if (before.date() == after.date()) {
            // The check is skipped when midnight passed between the two times, where a stamp could
            // be smaller than before.
            for (const QString &stamp : qAsConst(stamps)) {
                // The format follows the ms option, because each stamp was written in one format
                // or the other.
                const QTime at = QTime::fromString(stamp.trimmed(), ms ? "hh:mm:ss.zzz" : "hh:mm:ss");
                QVERIFY2(at.isValid(), qPrintable(stamp));
                // The lower bound drops before's milliseconds, because a stamp in seconds drops
                // them too. Before 10:00:00.700, a stamp of "10:00:00 " reads as 10:00:00.000 and
                // still passes.
                QVERIFY2(at >= QTime(before.time().hour(), before.time().minute(), before.time().second())
                             && at <= after.time(),
                         qPrintable(stamp));
            }
        }
    }

    // While a run goes on, its lines (handed over queued) are gathered and
    // reach the view in one edit, looking as they would one by one: by
    // themselves within a batch's time, when the view is asked for, or when
    // the run pauses or ends. A cleared log drops what it gathered.
    void logGathersWhileRunning_data() { logSequencesKeepTheirLook_data(); }
    // For each way gathering can end, a fresh page in running mode takes the whole sequence
    // through the queued slot, and the result must look as if written line by line.
    void logGathersWhileRunning()
    {
        QFETCH(bool, time);
        QFETCH(bool, ms);
        QFETCH(QStringList, events);
        QFETCH(QString, shown);
        appData.execLogShowTime = time;
        appData.execLogShowTime_ms = ms;
        // The four ways a run's gathered lines reach the view, or in the last case are dropped.
        for (const char *until : {"by themselves", "view asked", "run ends", "cleared"}) {
            TWgtConfig page;
            QTextDocument *doc = page.log()->textView()->document();
            QSignalSpy edits(doc, &QTextDocument::contentsChange);
            // In running mode the queued slot gathers lines instead of writing them.
            page.setRunning(true);
            for (const QString &event : qAsConst(events)) {
                const QStringList parts = event.split('|');
                // slotRunEventText is the queued-run slot, unlike slotExecEventText which writes
                // at once.
                page.slotRunEventText(TCodeExec(parts.value(0).toInt()), parts.value(1), parts.value(2));
            }
            // Nothing reaches the document while the lines are only gathered.
            QCOMPARE(edits.count(), 0);
            const QString how = QLatin1String(until);
            // The four branches end gathering by waiting for the timer, by asking for textView(),
            // by leaving running mode, or by clearing the log.
            if (how == QLatin1String("by themselves"))
                QTRY_COMPARE(edits.count(), 1);
            else if (how == QLatin1String("view asked"))
                page.log()->textView();
            else if (how == QLatin1String("run ends"))
                page.setRunning(false);
            else
                page.clearLog();
            // Every way but clearing writes all gathered lines in a single edit.
            QVERIFY(how == QLatin1String("cleared") || edits.count() == 1);
            // A cleared log renders as the empty string, the rendering of a document with one
            // empty paragraph.
            QCOMPARE(rendering(page.log()->textView()->document()),
                     how == QLatin1String("cleared") ? QString() : shown);
        }
    }

    // A fast run's end is written a slice at a time, all there whenever the
    // view is read, a line written meanwhile after it, the last in sight.
    void logEndsAFastRunASliceAtATime_data()
    {
        // read tells how the view is read: an empty value leaves it to the event loop.
        QTest::addColumn<QString>("read");
        QTest::newRow("by the event loop") << "";
        QTest::newRow("view handed out at once") << "view";
        QTest::newRow("all selected and copied at once") << "copy";
    }
    // A thousand gathered lines written a slice at a time after the run ends, read in three ways,
    // each of which must see the whole text in order and scrolled to its end.
    void logEndsAFastRunASliceAtATime()
    {
        QFETCH(QString, read);
        // One slice a turn, however fast the machine lays lines out.
        const QScopedValueRollback<int> slices(TWgtLogExec::sliceBudgetMs, 0);
        TWgtConfig page;
        page.showPageExec();
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTextEdit *view = page.log()->findChild<QTextEdit *>();   // read without a flush
        QString expected;
        page.setRunning(true);
        for (int i = 0; i < 1000; ++i) {
            page.slotRunEventText(i % 2 ? EXEC_RESULT : EXEC_CMD, QStringLiteral("line %1").arg(i), "p");
            expected += QStringLiteral("line %1").arg(i) + (i % 2 ? "\n" : " (p)\n");
        }
        // Leaving running mode starts the slices. hasGathered stays true while slices remain.
        page.setRunning(false);
        QVERIFY(page.log()->hasGathered());
        // A line written while slices remain must come after all of them.
        page.writeEvent(EXEC_SUCCESS, QStringLiteral("done"), QString());
        expected += QStringLiteral("done");
        if (read == QLatin1String("view"))
            page.log()->textView();
        if (read == QLatin1String("copy")) {
            // Select all and copy read the document, which must already hold every line and the
            // last one.
            QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
            QCOMPARE(QApplication::clipboard()->text(), expected);
        }
        // Left to the event loop, one slice a turn, the slices take at most a minute here.
        if (read.isEmpty())
            QTRY_VERIFY_WITH_TIMEOUT(!page.log()->hasGathered(), 60000);
        QCOMPARE(view->toPlainText(), expected);
        // The view ends scrolled to its bottom, so the last line is in sight.
        QTRY_COMPARE(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum());
    }

    // Stamps read the local time once a second, anew for another second.
    void logStampsFollowTheClock()
    {
        // Formats each time in milliseconds and in seconds, and compares it with QDateTime's own
        // local formatting.
        LogText::Stamps stamps;
        const qint64 t = QDateTime(QDate(2024, 3, 31), QTime(1, 59, 59, 998)).toMSecsSinceEpoch();
        // Steps of 1 ms cross from one second into the next and back, then come an hour later and
        // a day earlier. A second held from an earlier call would then show a wrong stamp.
        for (const qint64 at : {t, t + 1, t + 2, t + 1, t + 3600000 + 5, t + 3600000 + 999, t - 86400000})
            for (const bool ms : {true, false})
                QCOMPARE(stamps.stamp(at, ms), QDateTime::fromMSecsSinceEpoch(at).toString(
                                                   ms ? QStringLiteral("hh:mm:ss.zzz ") : QStringLiteral("hh:mm:ss ")));
    }

    // The bar takes every percentage as its value at once, is painted at most
    // once a frame of the screen while they stream in, and shows the last one
    // when they stop.
    void logProgressTakesEveryValueAndPaintsOncePerFrame()
    {
        // A shown execution page, so its bar really paints.
        TWgtConfig page;
        page.showPageExec();
        page.resize(600, 400);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QProgressBar *bar = page.log()->progressBar();
        // Handles pending paints before the filter is installed, so only paints caused by the
        // values below are counted.
        QCoreApplication::processEvents();
        PaintCounter paints;
        bar->installEventFilter(&paints);
        // valueChanged counts every value the bar takes, painted or not.
        QSignalSpy taken(bar, &QProgressBar::valueChanged);

        // 0 to 100, then 99 down to 37 in steps of 2: 101 + 32 = 133 values. Each differs from the
        // one before it.
        QVector<int> values;
        for (int v = 0; v <= 100; ++v)
            values << v;
        for (int v = 99; v >= 37; v -= 2)
            values << v;
        // Times the stream, to bound how many frames it could span.
        QElapsedTimer clock;
        clock.start();
        for (int v : qAsConst(values)) {
            page.slotExecEventProc(v);
            // The bar holds each value as soon as the slot returns.
            QCOMPARE(bar->value(), v);
        }
        // A command line puts the bar back to 0, the 134th value.
        page.slotExecEventText(EXEC_CMD, QStringLiteral("next"));
        QCOMPARE(bar->value(), 0);
        const qint64 elapsed = clock.elapsed();
        values << 0;
        // One valueChanged per value, since no value repeats the one before it.
        QCOMPARE(taken.count(), values.size());
        for (int i = 0; i < values.size(); ++i)
            QCOMPARE(taken.at(i).at(0).toInt(), values.at(i));
        // Frames the stream could span, plus two for partial frames at its start and end. For
        // example, 40 ms with 16 ms frames allows 2 + 2 = 4 paintings.
        const int frames = int(elapsed / page.log()->progressFrameMs()) + 2;
        QVERIFY2(paints.painted.size() <= frames,
                 qPrintable(QStringLiteral("%1 paintings in %2 ms").arg(paints.painted.size()).arg(elapsed)));
        // Fewer paintings than values, so paints were merged.
        QVERIFY(paints.painted.size() < values.size());
        // The final paint shows the last value, 0, once the values stop.
        QTRY_VERIFY(!paints.painted.isEmpty() && paints.painted.last() == 0);
        QVERIFY(bar->updatesEnabled());
        // A run that pauses or ends shows its last value without waiting.
        page.slotExecEventProc(64);
        // Leaving running mode paints 64 without waiting for the next frame.
        page.setRunning(false);
        QVERIFY(bar->updatesEnabled());
        QTRY_COMPARE(paints.painted.last(), 64);
    }

    void logIgnoresUnknownKindsAndClearKeepsProgress()
    {
        // A text line and a progress of 55 give a state to compare against.
        TWgtConfig page;
        page.slotExecEventText(EXEC_TEXT, QStringLiteral("a"));
        page.slotExecEventProc(55);
        const QString before = page.log()->textView()->toPlainText();
        // EXEC_CMD_READ + 1 is a kind the log does not know, so the text must stay exactly as
        // before.
        page.slotExecEventText(TCodeExec(EXEC_CMD_READ + 1), QStringLiteral("never"), QStringLiteral("x"));
        QCOMPARE(page.log()->textView()->toPlainText(), before);
        page.slotExecEventProc(101);   // outside the range: ignored
        QCOMPARE(page.log()->progressBar()->value(), 55);
        // Clearing empties the text but leaves the progress as it is.
        page.clearLog();
        QVERIFY(page.log()->textView()->toPlainText().isEmpty());
        QCOMPARE(page.log()->progressBar()->value(), 55);
    }

    // A click and a selection in the idle log leave the next lines at the end
    // and the selection where it was.
    void logWritesAtTheEndAfterAClick()
    {
        // A log of its own, outside a page, using only the text colour.
        TWgtLogExec log;
        log.setColorText(TEXT);
        log.resize(400, 200);
        log.show();
        QVERIFY(QTest::qWaitForWindowExposed(&log));
        log.addText(QStringLiteral("first line"));
        log.addText(QStringLiteral("second line"));
        QTextEdit *view = log.textView();
        // The cursor rectangle at the document's start, moved 3 pixels right, lies inside the
        // first word, so a double click there selects "first".
        const QPoint start = view->cursorRect(QTextCursor(view->document())).center();
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, start + QPoint(3, 0));
        const QString selected = view->textCursor().selectedText();
        QCOMPARE(selected, QStringLiteral("first"));
        // Three kinds of line written while the user's selection stands.
        log.addText(QStringLiteral("third"));
        log.addResult(QStringLiteral("fourth"));
        log.addCmd(QStringLiteral("fifth"), QStringLiteral("p"));
        // All three go to the end of the log, not where the user clicked.
        QCOMPARE(view->toPlainText(),
                 QStringLiteral("first line\nsecond line\nthird\nfourth\nfifth (p)"));
        // The user's selection survives the writes.
        QCOMPARE(view->textCursor().selectedText(), selected);
        QCOMPARE(colorAt(view, QStringLiteral("third")), TEXT);
        // Running mode puts the view's own cursor back at the end.
        log.setRunning(true);
        // In running mode the view's cursor is at the end and the text takes no mouse or keyboard
        // interaction.
        QVERIFY(view->textCursor().atEnd());
        QCOMPARE(view->textInteractionFlags(), Qt::NoTextInteraction);
    }

    // ---- Command list --------------------------------------------------------------

    void cmdListLooks()
    {
        // A list without a page or project: rows are inserted directly by id and code.
        TWgtCmdList list;
        const char *codes[] = {"delay", "jamp", "ident", "set_prog"};
        // Row r has id 100 + r, so id 102 is row 2, the "ident" row.
        for (int r = 0; r < 4; ++r)
            list.insertCmdRow(r, 100 + r, codes[r], true, codes[r], QStringLiteral("t"));
        // Validity: red unless both flags are set, struck out without a device.
        const struct { bool dev, param; bool red, strike; } cases[] = {
            {true, true, false, false}, {true, false, true, false},
            {false, true, true, true}, {false, false, true, true}};
        // The normal text colour, expected when a row is valid.
        const QColor normal = QApplication::palette().color(QPalette::WindowText);
        for (const auto &c : cases) {
            // Each case updates row 2 with its two flags and checks all three columns.
            list.updateCmdRow(102, "ident", "n", "t", c.dev, c.param);
            for (int col = 0; col < 3; ++col) {
                QTableWidgetItem *item = list.table()->item(2, col);
                QCOMPARE(item->foreground().color(), c.red ? QColor(Qt::red) : normal);
                QCOMPARE(item->font().strikeOut(), c.strike);
            }
        }
        // Strike-out and highlight together, in either order.
        list.highlightRow(2);
        // The strike-out comes after the highlight here, and must keep the highlight's bold and
        // italic.
        list.updateCmdRow(102, "ident", "n", "t", false, true);
        QVERIFY(list.table()->item(2, 1)->font().bold() && list.table()->item(2, 1)->font().italic());
        QVERIFY(list.table()->item(2, 1)->font().strikeOut());
        // Out of range keeps the highlight.
        list.highlightRow(-1);
        list.highlightRow(list.rowCount());
        QVERIFY(list.table()->item(2, 0)->font().bold());
        // Highlighting row 0 takes the bold from row 2, but its strike-out stays.
        list.highlightRow(0);
        QVERIFY(!list.table()->item(2, 0)->font().bold());
        QVERIFY(list.table()->item(2, 0)->font().strikeOut());

        // Colours: a set flag gives the colour, a clear one the Base colour.
        const QColor base = QApplication::palette().color(QPalette::Base);
        appData.cmdToolsDelayColorEnable = true;
        appData.cmdToolsDelayColor = QColor(10, 200, 30);
        appData.cmdToolsJampColorEnable = false;
        appData.cmdToolsJampColor = QColor(200, 10, 30);
        // applyColorSettings reads the colours from appData. applyRowColors then gives them to the
        // list's existing rows.
        TWgtCmdList::applyColorSettings();
        list.applyRowColors();
        QCOMPARE(list.table()->item(0, 2)->background().color(), QColor(10, 200, 30));
        QCOMPARE(list.table()->item(1, 2)->background().color(), base);
        // "ident" has no colour setting, so it keeps the Base colour.
        QCOMPARE(list.table()->item(2, 0)->background().color(), base);
        QCOMPARE(TWgtCmdList::cmdColor(QStringLiteral("jamp")), base);
        // The delay colour is switched off again so later lists show no colours.
        appData.cmdToolsDelayColorEnable = false;
        TWgtCmdList::applyColorSettings();

        // Emptying emits nothing.
        QSignalSpy select(&list, &TWgtCmdList::signalSelectCmd);
        QSignalSpy enabled(&list, &TWgtCmdList::signalEnabledCmd);
        // A current row is set first, so clearing has a row to move away from; the spy is then
        // emptied.
        list.setCurrentRow(1);
        select.clear();
        list.clear();
        QCOMPARE(list.rowCount(), 0);
        QCOMPARE(select.count() + enabled.count(), 0);
        // An empty list reports -1 as its current command.
        QCOMPARE(list.currentCmdId(), -1);
    }

    void hideUncheckedMovesTheCurrentRow_data()
    {
        QTest::addColumn<bool>("hide");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("after");
        QTest::addColumn<QList<bool>>("hidden");
        // Rows: 0 unchecked, 1 checked, 2 unchecked.
        QTest::newRow("hide, unchecked current") << true << 2 << 0 << QList<bool>{true, false, true};
        QTest::newRow("hide, checked current") << true << 1 << 1 << QList<bool>{true, false, true};
        QTest::newRow("show, unchecked current") << false << 2 << 0 << QList<bool>{false, false, false};
        QTest::newRow("show, checked current") << false << 1 << 1 << QList<bool>{false, false, false};
    }
    // With only row 1 checked, hiding moves a current row that gets hidden to the first row still
    // shown. Showing leaves the current row where it is.
    void hideUncheckedMovesTheCurrentRow()
    {
        QFETCH(bool, hide);
        QFETCH(int, current);
        QFETCH(int, after);
        QFETCH(QList<bool>, hidden);
        TWgtCmdList list;
        // Each row's id is its row number; only row 1 is checked.
        for (int r = 0; r < 3; ++r)
            list.insertCmdRow(r, r, "delay", r == 1, "n", "t");
        // Hiding and then showing again leaves all rows visible before the row under test is made
        // current.
        list.hideUnchecked(true);
        list.hideUnchecked(false);
        list.setCurrentRow(current);
        list.hideUnchecked(hide);
        QCOMPARE(list.currentRow(), after);
        for (int r = 0; r < 3; ++r)
            QCOMPARE(list.table()->isRowHidden(r), hidden.at(r));
    }

    // Rows removed at once (k kept, h kept hidden, d dropped, x dropped
    // hidden): the current row ends as one by one, and nothing is said.
    void cmdListDropsRowsAsOneByOne_data()
    {
        // rows gives one letter per row: k kept, h kept hidden, d dropped, x dropped hidden.
        // current is the row before removal and after the expected row afterwards. In "kdkdk", row
        // 2 is kept and becomes row 1.
        QTest::addColumn<QString>("rows");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("after");
        QTest::newRow("the current row stays") << "kdkdk" << 2 << 1;
        // The current row 1 is dropped, and the next row that stays and is shown is row 3, which
        // becomes row 1.
        QTest::newRow("to the next row that stays") << "kddkk" << 1 << 1;
        // Rows 3 and 4 go and none follows, so the current row goes back to row 1.
        QTest::newRow("back when none follows") << "kkddd" << 3 << 1;
        // Row 0 goes, and rows 1 and 2 are hidden, so row 3 becomes current as row 2.
        QTest::newRow("past hidden rows") << "dhhk" << 0 << 2;
        QTest::newRow("back past hidden rows") << "khdd" << 2 << 0;
        QTest::newRow("onto a row that goes later") << "ddhdk" << 0 << 1;
        // Only the hidden row 0 stays, so no row is current.
        QTest::newRow("every row shown goes, one hidden stays") << "hddx" << 1 << -1;
        QTest::newRow("all go") << "ddd" << 1 << -1;
        QTest::newRow("no current row") << "dkd" << -1 << -1;
    }
    void cmdListDropsRowsAsOneByOne()
    {
        QFETCH(QString, rows);
        QFETCH(int, current);
        QFETCH(int, after);
        TWgtCmdList list;
        QVector<bool> dropped;
        QString kept;
        for (int r = 0; r < rows.size(); ++r) {
            // Column 2 holds the row's original number, so the rows left after removal can be
            // identified.
            list.insertCmdRow(r, r, QStringLiteral("delay"), true, QStringLiteral("n"), QString::number(r));
            // h and x rows are hidden.
            list.table()->setRowHidden(r, QStringLiteral("hx").contains(rows.at(r)));
            dropped << QStringLiteral("dx").contains(rows.at(r));
            // kept lists each remaining row as its letter followed by its original number: "kdkdk"
            // gives "k0k2k4".
            kept += dropped.last() ? QString() : rows.at(r) + QString::number(r);
        }
        // Current cell -1 gives a list with no current row.
        list.table()->setCurrentCell(current, 1);
        QSignalSpy select(&list, &TWgtCmdList::signalSelectCmd);
        QSignalSpy enabled(&list, &TWgtCmdList::signalEnabledCmd);
        list.removeRows(dropped);
        QString now;
        for (int r = 0; r < list.rowCount(); ++r)
            now += QLatin1String(list.table()->isRowHidden(r) ? "h" : "k") + list.table()->item(r, 2)->text();
        QCOMPARE(now, kept);
        QCOMPARE(list.currentRow(), after);
        QCOMPARE(select.count() + enabled.count(), 0);
    }

    // ---- Configuration page -----------------------------------------------------------

    void pageFormsFollowTheSelection()
    {
        // Two configurations: a has a programmer and a device, so its device commands get a
        // handler; b has neither.
        const int a = dataPrj.addCfg(QStringLiteral("A"), QString());
        const int b = dataPrj.addCfg(QStringLiteral("B"), QString());
        addCmd(a, CMD_SET_PROG, {{SET_PROG_PROG, QStringLiteral("Box")}});
        addSetDevice(a);
        const int ident = addCmd(a, QStringLiteral("ident"), {{FORM_KEY, QStringLiteral("11")}});
        const int erase = addCmd(a, QStringLiteral("erase"), {{FORM_KEY, QStringLiteral("22")}});
        // The orphan's configuration sets no device, so its command gets no handler (checked two
        // lines below).
        const int orphan = addCmd(b, QStringLiteral("ident"), {{FORM_KEY, QStringLiteral("33")}});
        dataPrj.validateAll();
        QVERIFY(dataPrj.cmdById(ident)->handler());
        QVERIFY(!dataPrj.cmdById(orphan)->handler());

        TWgtConfig page;
        page.setCfgId(a);
        // Rows follow the project's order: 0 set_prog, 1 the device, 2 ident, 3 erase.
        page.setCmdList(dataPrj.cmdsOfCfg(a));
        page.showPageParam();
        page.resize(700, 400);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QSignalSpy view(&page, &TWgtConfig::signalSetViewParamCmd);
        QSignalSpy select(&page, &TWgtConfig::signalSelectCmd);

        // Row 2 is ident, whose form must show its stored "11".
        clickRow(page.cmdList(), 2);
        QPointer<QWidget> first = page.openForm();
        auto *form = qobject_cast<TTestDevForm *>(first.data());
        QVERIFY(form);
        QCOMPARE(form->edit->text(), QStringLiteral("11"));
        // The selection signal carries the configuration id and the command id.
        QCOMPARE(select.last(), QList<QVariant>({a, ident}));
        clickRow(page.cmdList(), 3);
        form = qobject_cast<TTestDevForm *>(page.openForm());
        // Another row gets a new form, different from the first.
        QVERIFY(form && form != first);
        QCOMPARE(form->edit->text(), QStringLiteral("22"));
        // The form area holds one widget, so the old form was taken out.
        QCOMPARE(page.openForm()->parentWidget()->layout()->count(), 1);
        // The old form goes by a deferred delete; flushing it makes first null.
        deleteLaterNow();
        QVERIFY(first.isNull());

        // A change in the form is in the project as soon as its emit returns.
        form->edit->setFocus();
        form->edit->selectAll();
        QTest::keyClicks(form->edit, QStringLiteral("77"));
        QTest::keyClick(form->edit, Qt::Key_Return);
        // The new value is in the project right after Return, without waiting for the event loop.
        QCOMPARE(dataPrj.cmdById(erase)->params().value(FORM_KEY).toString(), QStringLiteral("77"));

        // The form of the current row only: another row's summary keeps its
        // own value while the form shows something else.
        form->edit->setText(QStringLiteral("unsaved"));
        // ident is not the current row, so its summary comes from the project: "value=11".
        page.updateCmdRow(dataPrj.cmdById(ident)->toHash());
        QCOMPARE(page.cmdList()->table()->item(2, 2)->text(), QStringLiteral("value=11"));
        // erase is the current row, so its summary comes from the open form, even unsaved.
        page.updateCmdRow(dataPrj.cmdById(erase)->toHash());
        QCOMPARE(page.cmdList()->table()->item(3, 2)->text(), QStringLiteral("value=unsaved"));

        // A row without a provider: no form, both signals.
        TWgtConfig other;
        // A second page, for configuration b, whose only command has no handler.
        other.setCfgId(b);
        other.setCmdList(dataPrj.cmdsOfCfg(b));
        QSignalSpy otherView(&other, &TWgtConfig::signalSetViewParamCmd);
        QSignalSpy otherSelect(&other, &TWgtConfig::signalSelectCmd);
        // The spies are attached after the first setCmdList, so only this second call is counted.
        other.setCmdList(dataPrj.cmdsOfCfg(b));
        QVERIFY(!other.openForm());
        // A row without a form still sends the view-parameter signal once and the selection with
        // its ids.
        QCOMPARE(otherView.count(), 1);
        QCOMPARE(otherSelect.last(), QList<QVariant>({b, orphan}));

        screenshot(&page, QStringLiteral("page-form"));

        // A click on a check box disables the command in the project.
        QTest::mouseClick(page.cmdList()->table()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          checkBoxAt(page.cmdList(), 3));
        // The click on row 3's check box disables erase in the project and unchecks its row.
        QVERIFY(!dataPrj.cmdById(erase)->status());
        QVERIFY(!page.cmdList()->isRowChecked(3));
        // At least the earlier selection and this click each sent the view-parameter signal.
        QVERIFY(view.count() >= 2);
    }

    void pageDropsDeviceRowsOnANewDevice()
    {
        // With this option on, choosing a new device removes the rows of device commands that
        // follow it.
        appData.cmdDelCmdDev = true;
        const int a = dataPrj.addCfg(QStringLiteral("A"), QString());
        addCmd(a, CMD_SET_PROG, {{SET_PROG_PROG, QStringLiteral("Box")}});
        // Rows: set_prog, dev, ident, erase, delay, dev2, ident.
        const int dev = addSetDevice(a);
        addCmd(a, QStringLiteral("ident"));
        addCmd(a, QStringLiteral("erase"));
        addCmd(a, CMD_DELAY);
        const int dev2 = addSetDevice(a);
        addCmd(a, QStringLiteral("ident"));
        dataPrj.validateAll();
        TWgtConfig page;
        page.setCfgId(a);
        page.setCmdList(dataPrj.cmdsOfCfg(a));
        const QList<int> all = cmdIds(a);

        // A change that chooses no device removes nothing.
        page.slotChangedCmdParam({{REC_ID_CMD, dev}, {SET_DEVICE_FILE, QStringLiteral("chipF.dev")}});
        // Only a file, no device name, counts as no choice, so no row goes.
        QCOMPARE(rowIds(page.cmdList()), all);
        // Naming a device drops some of the commands after dev. The second set-device command
        // stays, and the list follows the project.
        page.slotChangedCmdParam({{REC_ID_CMD, dev}, {SET_DEVICE_DEVICE, QStringLiteral("ChipF")},
                                  {SET_DEVICE_FILE, QStringLiteral("chipF.dev")}});
        QVERIFY(cmdIds(a).size() < all.size());
        QVERIFY(cmdIds(a).contains(dev2));
        QCOMPARE(rowIds(page.cmdList()), cmdIds(a));

        // The walk itself.
        QCOMPARE(rowsToDrop({1, 2, 3, 4}, {1, 4}), QList<int>({1, 1}));
        // rowsToDrop gives the row indexes to remove one after another, each counted after the
        // previous removal. From ids {1, 2, 3, 4} keeping {1, 4}, id 2 leaves at index 1 and id 3
        // then also sits at index 1. From {1, 2, 3} keeping {1, 2}, only index 2 goes; keeping
        // nothing of {5, 6} gives 0, 0, and dropping nothing gives an empty list.
        QCOMPARE(rowsToDrop({1, 2, 3}, {1, 2}), QList<int>({2}));
        QCOMPARE(rowsToDrop({5, 6}, {}), QList<int>({0, 0}));
        QCOMPARE(rowsToDrop({1, 2}, {1, 2}), QList<int>());
    }

    void pageDescriptionAndJumpHighlight()
    {
        appData.cmdEnableHLJamp = true;
        // The description is stored with "|n" where the editor shows a line break.
        const int a = dataPrj.addCfg(QStringLiteral("A"), QStringLiteral("two|nlines"));
        const int b = dataPrj.addCfg(QStringLiteral("B"), QString());
        const int d1 = addCmd(a, CMD_DELAY);
        const int d2 = addCmd(a, CMD_DELAY);
        const int jump = addCmd(a, CMD_JAMP, {{JAMP_TO_CMD, d2}});
        const int far = addCmd(b, CMD_DELAY);
        const int jumpFar = addCmd(a, CMD_JAMP, {{JAMP_TO_CMD, far}});
        // A jump without a target (a hand-edited file) names no command, not d1.
        const int jumpBare = dataPrj.addCmd({{REC_ID_CFG, a}, {REC_STATUS, 1}, {REC_CMD, CMD_JAMP}});
        Q_UNUSED(d1)
        dataPrj.validateAll();
        TWgtConfig page;
        page.setCfgId(a);
        page.setDescription(QStringLiteral("two|nlines"));
        // The editor shows "|n" as a newline.
        QCOMPARE(page.descriptionEditor()->toPlainText(), QStringLiteral("two\nlines"));
        // Setting the description already shown leaves the project unmodified.
        dataPrj.resetModified();
        page.setDescription(QStringLiteral("two|nlines"));
        QVERIFY(!dataPrj.isModified());
        page.descriptionEditor()->moveCursor(QTextCursor::End);
        // A typed character reaches the project at once, stored with "|n" again.
        QTest::keyClicks(page.descriptionEditor(), QStringLiteral("!"));
        QVERIFY(dataPrj.isModified());
        QCOMPARE(dataPrj.cfgById(a)->description(), QStringLiteral("two|nlines!"));

        page.setCmdList(dataPrj.cmdsOfCfg(a));
        // The jump highlight is read as bold in column 1.
        auto bold = [&page](int row) { return page.cmdList()->table()->item(row, 1)->font().bold(); };
        // A jump's target, d2 in row 1, is bold while the jump is current; the rows around it are
        // not.
        page.setCurrentRow(dataPrj.cmdRowInCfg(a, jump));
        QVERIFY(bold(1) && !bold(0) && !bold(2));
        // A jump into another configuration, and one with no target, bold no row. The valid jump
        // is made current first, so its highlight must be cleared.
        for (int jumpNone : {jumpFar, jumpBare}) {
            page.setCurrentRow(dataPrj.cmdRowInCfg(a, jump));
            page.setCurrentRow(dataPrj.cmdRowInCfg(a, jumpNone));
            for (int r = 0; r < page.cmdList()->rowCount(); ++r)
                QVERIFY(!bold(r));
        }
        appData.cmdEnableHLJamp = false;
        // With highlighting off, even the valid jump bolds nothing.
        page.setCurrentRow(dataPrj.cmdRowInCfg(a, jump));
        QVERIFY(!bold(1));
    }

    // ---- Project view ------------------------------------------------------------------

    void projectViewTabsFollowTheProject()
    {
        // An empty view reports -1 for the configuration, command and row, an empty code, and
        // hides its tabs.
        TWgtPrj view;
        QCOMPARE(view.currentCfgId(), -1);
        QCOMPARE(view.currentCmdId(), -1);
        QCOMPARE(view.currentRow(), -1);
        QVERIFY(view.currentCmdCode().isEmpty());
        QVERIFY(!view.tabWidget()->isVisibleTo(&view));

        QList<int> ids;
        for (const char *name : {"one", "two", "three"}) {
            ids << dataPrj.addCfg(QString::fromLatin1(name), QString());
            addCmd(ids.last(), CMD_DELAY);
        }
        // The splitter sizes every page starts from.
        appData.windowMainCfgSplitter = {300, 200};
        view.rebuild();
        view.resize(900, 500);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // The tabs match the project: the same count, the ids in the same order, and each tab
        // named after its configuration.
        auto same = [&view] {
            if (view.tabWidget()->count() != dataPrj.cfgList().size())
                return false;
            for (int i = 0; i < view.tabWidget()->count(); ++i)
                if (view.cfgIdAt(i) != dataPrj.cfgIdAt(i)
                    || view.tabWidget()->tabText(i) != dataPrj.cfgName(view.cfgIdAt(i)))
                    return false;
            return true;
        };
        QVERIFY(same());
        screenshot(&view, QStringLiteral("view-tabs"));
        // The configuration is added at position 1, and the view's page is added at the same
        // place.
        const int added = dataPrj.addCfg(QStringLiteral("between"), QString(), 1);
        view.addCfgPage(1, added, QStringLiteral("between"), QString());
        QVERIFY(same());
        dataPrj.removeCfg(ids.at(0));
        view.removeCfgTab(ids.at(0));
        QVERIFY(same());

        // A drag of the second tab before the first moves the configuration.
        dataPrj.resetModified();
        QTabBar *bar = view.tabBar();
        const int movedId = view.cfgIdAt(1);
        // The drop point lies just inside the left edge of the first tab, so the dragged tab goes
        // before it.
        drag(bar, bar->tabRect(1).center(), bar->tabRect(0).topLeft() + QPoint(2, 5));
        // QTRY because the move may reach the view and the project after the drag's events.
        QTRY_COMPARE(view.cfgIdAt(0), movedId);
        QVERIFY(same());
        QVERIFY(dataPrj.isModified());

        // One splitter layout for every page.
        QSignalSpy moved(&view, &TWgtPrj::signalSplitterCfgMoved);
        // The splitter of the page shown is dragged 80 pixels left by its first handle.
        TWgtConfig *page = view.currentPage();
        QSplitter *split = page->splitter();
        QWidget *handle = split->handle(1);
        drag(handle, handle->rect().center(), handle->rect().center() + QPoint(-80, 0));
        QVERIFY(moved.count() > 0);
        // The signal's sizes are the dragged splitter's sizes.
        const TSplitterPos sizes = moved.last().at(0).value<TSplitterPos>();
        QCOMPARE(sizes, split->sizes());
        // The view hands these sizes to every page. Each page is made current, then checked.
        view.setSplitterSizes(sizes);
        for (int i = 0; i < view.tabWidget()->count(); ++i) {
            view.tabWidget()->setCurrentIndex(i);
            QTRY_COMPARE(view.cfgPage(i)->splitterSizes(), sizes);
        }
        view.tabWidget()->setCurrentIndex(0);

        // Tab colours by state; a reset gives the palette colour back.
        appData.execTabColorExecute = QColor(1, 100, 1);
        appData.execTabColorPause = QColor(2, 100, 2);
        appData.execTabColorSuccess = QColor(3, 100, 3);
        appData.execTabColorFailed = QColor(4, 100, 4);
        const QColor normal = QApplication::palette().color(QPalette::WindowText);
        const QList<int> tabs = {view.cfgIdAt(0), view.cfgIdAt(1), view.cfgIdAt(2)};
        // Paused and failed have tab colours; the third state has none and shows the palette's
        // text colour.
        const int states[] = {EXEC_STATE_PAUSED, EXEC_STATE_FAILED, 9};
        const QColor expect[] = {QColor(2, 100, 2), QColor(4, 100, 4), normal};
        for (int i = 0; i < 3; ++i)
            dataPrj.setCfgExecState(tabs.at(i), states[i]);
        view.updateTabColors();
        for (int i = 0; i < 3; ++i)
            QCOMPARE(bar->tabTextColor(i), expect[i]);
        // The project view parameters are shown for the screenshot that follows.
        view.slotSetViewParamPrj();
        screenshot(&view, QStringLiteral("view-tab-colours-description"));
        // A reset tab goes back to the palette colour, whatever its state.
        view.resetTabColor(tabs.at(0));
        QCOMPARE(bar->tabTextColor(0), normal);

        // A page index of -1 leaves the current tab as it is.
        view.selectCfgCmd(-1, 0);
        QCOMPARE(view.currentIndex(), 0);
        // A row of -1 still makes page 2 current.
        view.selectCfgCmd(2, -1);
        QCOMPARE(view.currentIndex(), 2);
        // Clearing leaves no current configuration and hides the tabs again.
        view.clear();
        QCOMPARE(view.currentCfgId(), -1);
        QVERIFY(!view.tabWidget()->isVisibleTo(&view));
    }

    void projectViewRefreshesRowsOnParameterChanges()
    {
        // Rows: set_prog, dev, ident (value 5), delay (10 ms).
        const int a = dataPrj.addCfg(QStringLiteral("A"), QString());
        addCmd(a, CMD_SET_PROG, {{SET_PROG_PROG, QStringLiteral("Box")}});
        const int dev = addSetDevice(a);
        addCmd(a, QStringLiteral("ident"), {{FORM_KEY, QStringLiteral("5")}});
        const int delay = addCmd(a, CMD_DELAY, {{DELAY_VALUE, 10}});
        dataPrj.validateAll();
        TWgtPrj view;
        // Queued, as the main window connects it, so the view updates only once the event loop
        // runs.
        connect(&dataPrj, &TDataPrj::signalChangeData, &view, &TWgtPrj::slotUpdateGUI,
                Qt::QueuedConnection);
        view.rebuild();
        TWgtCmdList *list = view.cfgPage(0)->cmdList();
        QSignalSpy select(&view, &TWgtPrj::signalSelectCmd);
        // Marks every summary as "stale", so each row the view writes again can be seen.
        auto stale = [list] {
            for (int r = 0; r < list->rowCount(); ++r)
                list->setRowText(r, QStringLiteral("stale"));
        };

        // Codes other than 12 change nothing; 12 refreshes the delay's row only.
        stale();
        // The change is signalled through the queued connection. The direct call with code 11
        // alongside it must change nothing.
        dataPrj.setCmdParam(delay, {{REC_ID_CMD, delay}, {DELAY_VALUE, 250}});
        view.slotUpdateGUI(TCodeView(11), dataPrj.cmdById(delay)->toHash());
        QCOMPARE(rowTexts(list).count(QStringLiteral("stale")), 4);
        // The queued code refreshes the delay's row alone, so three rows stay stale and no
        // selection is sent.
        QTRY_COMPARE(list->table()->item(3, 2)->text(), millisecondsText(QStringLiteral("250")));
        QCOMPARE(rowTexts(list).count(QStringLiteral("stale")), 3);
        QCOMPARE(select.count(), 0);

        // A device change refreshes the whole configuration and reports it.
        stale();
        // Naming a device refreshes every row of the configuration and selects the device command.
        dataPrj.setCmdParam(dev, {{REC_ID_CMD, dev}, {SET_DEVICE_DEVICE, QStringLiteral("ChipF")},
                                  {SET_DEVICE_FILE, QStringLiteral("chipF.dev")}});
        QTRY_COMPARE(select.count(), 1);
        QCOMPARE(select.last(), QList<QVariant>({a, dev}));
        QCOMPARE(rowTexts(list).count(QStringLiteral("stale")), 0);
        // The ident row shows its value again after the refresh.
        QCOMPARE(list->table()->item(2, 2)->text(), QStringLiteral("value=5"));
    }

    // The page made current, however, alone takes paint updates; emptied,
    // the view says once that nothing is current and is built anew.
    void projectViewUpdatesOnlyThePageShown()
    {
        // Four configurations, each with one delay.
        for (int c = 0; c < 4; ++c)
            addCmd(dataPrj.addCfg(QString::number(c), QString()), CMD_DELAY);
        TWgtPrj view;
        view.rebuild();
        // True when only the current page takes paint updates.
        const auto onlyCurrent = [&view] {
            for (int tab = 0; tab < view.count(); ++tab)
                if (view.cfgPage(tab)->updatesEnabled() != (tab == view.currentIndex()))
                    return false;
            return true;
        };
        QVERIFY(onlyCurrent());
        view.selectCfgCmd(2, 0);
        QVERIFY(onlyCurrent());
        // The page at index 2 is removed from the project and the view.
        const int third = view.cfgIdAt(2);
        dataPrj.removeCfg(third);
        view.removeCfgTab(third);
        QVERIFY(onlyCurrent());
        // The new page is added at index 1 and made current.
        view.addCfgPage(1, dataPrj.addCfg(QStringLiteral("N"), QString(), 1), QStringLiteral("N"), QString());
        view.selectCfgCmd(1, -1);
        QVERIFY(onlyCurrent());

        view.selectCfgCmd(view.count() - 1, 0);
        // QPointers, to see that clearing deletes every page.
        QList<QPointer<TWgtConfig>> pages;
        for (int tab = 0; tab < view.count(); ++tab)
            pages << view.cfgPage(tab);
        QSignalSpy select(&view, &TWgtPrj::signalSelectCmd);
        // Clearing with the last tab current sends (-1, -1) once and no other selection on the
        // way.
        view.clear();
        QCOMPARE(select.count(), 1);
        QCOMPARE(select.first(), QList<QVariant>({-1, -1}));
        // The pages are deleted later, so the deferred deletes are run here.
        deleteLaterNow();
        QCOMPARE(pages.count(QPointer<TWgtConfig>()), pages.size());
        // A rebuilt view shows its tabs again, with only the current page updating.
        view.rebuild();
        QVERIFY(onlyCurrent());
        QVERIFY(view.tabWidget()->isVisibleTo(&view));
    }

    // A counter stepped thousands of times shows its first step at once, the
    // last as the frame ends.
    void projectViewFollowsACounterOncePerFrame()
    {
        // A counter with a far limit of 90000, so 3000 steps do not reach it.
        const int counter = addCmd(dataPrj.addCfg(QStringLiteral("A"), QString()), QLatin1String(CMD_COUNTER),
                                   {{COUNTER_VALUE, 0}, {COUNTER_LIMIT, 90000}});
        dataPrj.validateAll();
        TWgtPrj view;
        // A direct connection: every setCmdResult reaches the view before the next one.
        connect(&dataPrj, &TDataPrj::signalChangeData, &view, &TWgtPrj::slotUpdateGUI);
        view.rebuild();
        // Loads the numbered texts, which the last check compares against. The guard puts the
        // plain texts back.
        QVERIFY(NumberedLanguage::loadWithArguments());
        const auto plain = qScopeGuard([] { QVERIFY(NumberedLanguage::load()); });
        QStringList shown;
        // Collects each new summary text of the counter's row.
        connect(view.cfgPage(0)->cmdList()->table(), &QTableWidget::itemChanged, this, [&shown](QTableWidgetItem *item) {
            if (item->column() == 2 && !shown.contains(item->text()))
                shown << item->text();
        });
        // 3000 steps without returning to the event loop.
        for (int v = 1; v <= 3000; ++v)
            dataPrj.setCmdResult(counter, COUNTER_VALUE, QString::number(v));
        // Only the first step is shown at once.
        QCOMPARE(shown.size(), 1);
        // The later summary follows once the frame ends.
        QTRY_COMPARE(shown.size(), 2);
        // Only the first 16 characters of the expected text are compared, so the check holds
        // whatever follows them.
        QVERIFY(shown.last().startsWith(NumberedLanguage::textWithArguments(625).arg(3000).left(16)));
    }
};

// Creates the application and runs every private slot above as a test.
QTEST_MAIN(TestViews)
#include "test_views.moc"
