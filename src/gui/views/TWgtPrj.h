#pragma once
// The open project as a row of tabs, one configuration page per
// configuration in the project's order: the page at tab index i belongs to
// the configuration at index i of the project. It keeps the pages in step
// with the project records, colours each tab by its configuration's
// execution state, relays the pages' signals and applies view-wide settings
// to every page at once. GUI thread only; it follows changes made from
// workers through the project's queued change signal.

#include "core/TCodeView.h"
#include "core/TData.h"
#include "gui/forms/port_list.h"
#include "gui/views/TSplitterPos.h"

#include <QFrame>
#include <QPoint>
#include <QPointer>
#include <QString>

class QTabBar;
class QTabWidget;
class QVBoxLayout;
class TWgtConfig;

class TWgtPrj : public QFrame
{
    Q_OBJECT
public:
    explicit TWgtPrj(QWidget *parent = nullptr);
    ~TWgtPrj() override;

    // Building and emptying
    void rebuild();
    // Removes every tab at once, with the tab widget that holds them (a new
    // one, empty, takes its place: tabWidget() and tabBar() change); the
    // pages are deleted when control returns to the event loop, so a page
    // may be emptied from inside its own slots.
    void clear();
    void addCfgPage(int index, int id_cfg, const QString &name, const QString &description);
    void reloadCfg(int id_cfg);
    void setCfgTabText(int id_cfg, const QString &text);
    void removeCfgTab(int id_cfg);

    // Rows
    void updateCmdRow(const TData &record);
    void refreshCfgRows(int id_cfg);
    void refreshAllRows();
    void insertCmdRow(int id_cmd, const TData &record, int row);
    void removeCurrentCmdRow(int id_cmd);
    // The page of the configuration drops the rows of the commands that
    // left it, at once (TWgtConfig::dropRemovedRows).
    void dropRemovedRows(int id_cfg);
    // A command's record published; stored: a run stored a value in it.
    void updateFromParam(const TData &record, bool stored = false);

    // View-wide operations
    void setSplitterSizes(const TSplitterPos &sizes);
    void setOrientation(bool horizontal);
    void hideUnchecked(bool hide);
    void applyRowColors();
    void reloadCurrentCmds();
    static void applyColorSettings();
    void setTabBarAutoHide(bool hide);

    // Execution state
    void updateTabColors();
    // The tab of one configuration, after its state changed.
    void updateTabColor(int id_cfg);
    void resetTabColor(int id_cfg);
    void setCfgRunning(int id_cfg, bool running);
    void setAllChecked(int id_cfg, bool checked);
    // The tab text colour of an execution state.
    static QColor tabColor(int state);

    // Current page and selection
    void selectCfgCmd(int tabIndex, int row);
    void moveCurrentCmdRow(int direction);
    TWgtConfig *currentPage() const;
    TWgtConfig *cfgPage(int tabIndex) const;
    TWgtConfig *cfgPageById(int id_cfg) const;
    int tabIndexOfCfg(int id_cfg) const;
    int cfgIdAt(int tabIndex) const;
    int currentIndex() const;
    int currentCfgId() const;
    int currentCmdId() const;
    int currentRow() const;
    QString currentCmdCode() const;
    QString currentTabText() const;
    QString currentCfgDescription() const;
    bool hasSingleCfg() const;
    // Number of tabs.
    int count() const;
    bool hasFocusCmdList() const;
    QTabBar *tabBar() const;
    QTabWidget *tabWidget() const;

public slots:
    void slotUpdateGUI(TCodeView code, const TData &data);
    void slotSetViewParamPrj();
    void slotSetViewParamCmd();
    void slotSetViewParamExec();

signals:
    void signalSelectCmd(int id_cfg, int id_cmd);
    void signalSetViewParamCmd();
    void signalSplitterCfgMoved(const TSplitterPos &sizes);
    void signalContextMenuRequested(const QPoint &pos);

private slots:
    void slotSelectCfg();
    void slotMovedCfg(int from, int to);

private:
    // Runs the operation on every page, from the last tab to the first.
    template <typename F> void forEachPage(F op);
    void dropPage(int tabIndex);
    // A new tab widget, empty and hidden, in the layout.
    void makeTabs();
    // The page shown takes paint updates, the one shown before none.
    void showPage(TWgtConfig *page);
    void colorTab(int tab, int state);
    // A new page in the tab at the index (-1: last), without rows.
    TWgtConfig *makePage(int index, int id_cfg, const QString &name, const QString &description);
    // Puts the configuration's rows in the page, shows the panel the others
    // show and relays its signals.
    void fillPage(TWgtConfig *page);

    QVBoxLayout *m_layout;
    QTabWidget *m_tabs = nullptr;
    QTabBar *m_tabBar = nullptr;
    bool m_tabBarAutoHide = false;
    QPointer<TWgtConfig> m_shown;   // the current page, which alone takes paint updates
    // The panel every page shows and whether they hide unchecked rows; a
    // page added later does the same.
    enum class Panel { Description, Parameters, Log };
    Panel m_panel = Panel::Description;
    bool m_hideUnchecked = false;   // the pages hide their unchecked rows
    // One list of serial ports for the forms of every page.
    portlist::Holder m_ports;
    void showPanel(TWgtConfig *page) const;
};
