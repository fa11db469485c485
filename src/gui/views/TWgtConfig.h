#pragma once
// The page of one configuration in the project view: the command list beside
// (or above) one of three panels — the description, the current command's
// parameter form, or the execution log. It asks the command's provider for
// the form, stores the form's changes in the project, keeps the rows in step
// with the project records, and writes the log events of a run.
//
// Runs only observe: a worker's log events arrive queued (the worker goes
// on meanwhile) and are written here in the GUI thread, in their order.
// Pages and forms are deleted with deleteLater, so neither can vanish under
// a slot that is still running on it; the log slots called by the window
// let pending events run and return at once when that removed their page.

#include "core/TData.h"
#include "devices/TCodeExec.h"
#include "gui/views/TSplitterPos.h"

#include <QBasicTimer>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;
class QScrollArea;
class QShowEvent;
class QSplitter;
class QTabWidget;
class QTimerEvent;
class QTextEdit;
class QVBoxLayout;
class TDataCmd;
class TWgtCmdList;
class TWgtLogExec;

// Rows to drop so that the rows' command ids follow the remaining commands:
// walking from row 0, a row whose id equals the id at the same position stays
// and the walk moves on; any other row (also every row past the end of the
// list) is removed and the same position is compared again. The result lists
// the row indices to remove, each as it stands at the time of its removal.
QList<int> rowsToDrop(const QList<int> &rowIds, const QList<int> &cmdIds);

class TWgtConfig : public QWidget
{
    Q_OBJECT
public:
    // Now: the page's widgets are made with it. WhenShown: a page of the
    // project view, made with no widgets at all; they are made, with the
    // configuration's rows as the project holds them then, when the page is
    // first shown or first asked for anything but what it keeps (its
    // configuration, description, panel, orientation, splitter sizes and
    // whether it hides unchecked rows), and its form only while it is shown.
    // Until then a change of the rows costs nothing; building emits nothing.
    // So a project of thousands of configurations opens without thousands of
    // tables, each with the timers and pending events of its own.
    enum class Build { Now, WhenShown };
    explicit TWgtConfig(QWidget *parent = nullptr, Build build = Build::Now);
    ~TWgtConfig() override;
    // Whether the page's widgets are made.
    bool isBuilt() const;
    // Shown, the page makes its widgets first.
    void setVisible(bool visible) override;

    void setCfgId(int id);
    int cfgId() const;
    // Escaped text, as the project keeps it; an unchanged text is left alone.
    void setDescription(const QString &escaped);
    QString description() const;
    // On: the form of the current row is built only while the page is shown
    // (at once if it is, else when it is); the pages of the project view
    // work so, and a project opens without a form for every page.
    void setFormsWhenShown(bool later);
    void setOrientation(bool horizontal);
    void setSplitterSizes(const TSplitterPos &sizes);
    TSplitterPos splitterSizes() const;
    void setCmdList(const QList<TDataCmd *> &cmds);

    // Panels
    void showPageDesc();
    void showPageParam();
    void showPageExec();
    void setPanelTitle(const QString &text);

    // Rows and the open form
    void insertCmdRow(int id_cmd, int row);
    void removeCmdRow(int id_cmd);
    // Removes the rows of the commands that left the configuration, however
    // many, at once (rowsToDrop): the current row ends where removing them
    // one by one would leave it; a row that stays current keeps its form,
    // another shows its own and is said once.
    void dropRemovedRows();
    void updateCmdText(const TData &record);
    // What a run stored in the command, shown in its open form.
    void showStoredResult(const TData &record);
    void updateCmdRow(const TData &record);
    // A command's record changed in the project: its row's text and look
    // follow (updateCmdText, updateCmdRow), at once, but at most once a frame
    // of the screen for the same command; a change within the frame is
    // shown as the project holds the command when the frame ends. So a
    // counter that a run steps thousands of times a second costs its row a
    // few refreshes, and the row ends showing the final value. A value a
    // run stored (stored) follows in the command's open form the same way.
    void followCmd(const TData &record, bool stored = false);
    void refreshCmdRows();
    void reloadCmd(const TData &record);
    void reloadCurrentCmd();
    void highlightJumpTarget(int id_cmd);

    // Forwarders to the command list
    void setAllChecked(bool checked);
    void moveCurrentRow(int direction);
    void hideUnchecked(bool hide);
    void applyRowColors();
    void clearHighlight();
    void setFocusCmdList();
    bool hasFocusCmdList() const;
    QPoint mapToGlobal(const QPoint &pos) const;
    int currentCmdId() const;
    QString currentCmdCode() const;
    int currentRow() const;
    void setCurrentRow(int row);
    // Asked before an edited "set_device" takes the device commands after it
    // away (the configuration's id); true keeps them. The main window refuses
    // while a run may walk that configuration.
    static std::function<bool(int)> structuralEditGuard;
    static void applyColorSettings();

    // Execution
    void setRunning(bool running);
    void clearLog();
    // Writes one log event at once (after any lines a run left still to be
    // written), without letting pending events run (the window's own lines;
    // a worker's come through slotRunEventText).
    void writeEvent(TCodeExec code, const QString &text1, const QString &text2);

    // Parts, for the window and for tests
    TWgtCmdList *cmdList() const;
    TWgtLogExec *log() const;
    QWidget *openForm() const;
    QTextEdit *descriptionEditor() const;
    QWidget *shownPanel() const;
    QString panelTitle() const;
    QSplitter *splitter() const;

public slots:
    void slotExecEventText(TCodeExec code, const QString &text1, const QString &text2);
    void slotExecEventText(TCodeExec code, const QString &text1);
    void slotExecEventProc(int percent);
    // A run's log events and percentages, handed over queued so that the
    // run never waits for the window: each is taken in its order, letting no
    // other event run in between (the log writes its lines in batches while
    // the run goes on).
    void slotRunEventText(TCodeExec code, const QString &text1, const QString &text2);
    void slotRunEventProc(int percent);
    void slotChangedCmdParam(const TData &param);

protected:
    void showEvent(QShowEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

signals:
    void signalSetViewParamCmd();
    void signalSplitterMoved(const TSplitterPos &sizes);
    void signalSelectCmd(int id_cfg, int id_cmd);
    void signalContextMenuRequested(const QPoint &pos);

private slots:
    void slotSplitterMoved();
    void slotSelectCmd(int id_cmd);
    void slotSelectCmdClick();
    void slotEnabledCmd(int id_cmd, bool status);
    void slotPrjDescChanged();

private:
    enum class Panel { None, Description, Parameters, Log };
    // Makes the widgets of a page built when shown, and puts in what the
    // page kept meanwhile; const, as every query of a page may come first.
    void ensureBuilt() const;
    void build();
    void showPanel(Panel panel);
    void showPanel(QWidget *panel, int title);
    // Takes the open form out of the layout and has it deleted later.
    void dropForm();
    // Puts a new form of the command into the form area and connects it;
    // a page out of sight builds it when it is shown (m_formPending).
    void openFormOf(TDataCmd *cmd, const TData &record);
    // The jump-target rule of a newly opened form.
    void applyJumpRule(const QString &code, int id_cmd);
    // The parameter text of a command's row: the open form takes part only
    // for the current command, with its signals blocked.
    QString paramText(TDataCmd *cmd, const TData &record);
    // Everything the row shows of the command: name, summary, validity and
    // the reason a run refuses it.
    void fillRow(int row, TDataCmd *cmd, const TData &record);

    int m_cfgId = -1;
    QVBoxLayout *m_mainLayout = nullptr;
    TWgtCmdList *m_cmdList = nullptr;   // null until the page is built
    QWidget *m_rightPanel = nullptr;
    QSplitter *m_splitter = nullptr;
    QVBoxLayout *m_rightLayout = nullptr;
    QLabel *m_title = nullptr;
    QScrollArea *m_scroll = nullptr;
    QTabWidget *m_descPanel = nullptr;
    QWidget *m_formArea = nullptr;
    QHBoxLayout *m_formLayout = nullptr;
    QPointer<QWidget> m_form;
    bool m_formsWhenShown = false;
    bool m_formPending = false;   // the current row's form waits for the page to show
    // Shows the command's row (and, stored, the value in its open form) as
    // the record gives it, in this frame.
    void showCmd(const TData &record, bool stored);
    // The frame of followCmd: the commands whose rows were refreshed in it,
    // and those whose changes wait for its end.
    QBasicTimer m_rowFrame;
    QSet<int> m_rowsShown;
    QSet<int> m_rowsHeld;
    QSet<int> m_resultsHeld;   // of m_rowsHeld, those whose change was a run's result
    TWgtLogExec *m_log = nullptr;
    QTextEdit *m_descEdit = nullptr;
    // What a page not yet built keeps, to be put in when it is.
    struct Kept
    {
        QString description;   // escaped, as the project keeps it
        Panel panel = Panel::None;
        int orientation = -1;   // Qt::Orientation, or -1: as made
        TSplitterPos sizes;
        bool sizesSet = false;
        bool hideUnchecked = false;
    } m_kept;
};
