/*
 * Builds the project-list pane (name label, filter row, tree) and moves the list between file and
 * tree. load() reads the file into TListEntry records through m_list, and fillTree() turns them
 * into items. entries() walks the items back into records, listFileBytes() serializes them, and
 * isModified() compares that with m_cleanBytes. saveList() gives m_list.save two callbacks: one
 * supplies this copy's entries, the other rebuilds the tree from a merged list, reusing items.
 * Signals are cut during load so refilling emits nothing, and an application-wide event filter
 * moves focus between the filter and the tree with the arrow keys.
 */
#include "gui/views/TWgtPrjList.h"

#include "core/TAppData.h"
#include "core/TJsonShape.h"
#include "core/TLang.h"
#include "core/consts.h"
#include "core/helpers.h"
#include "gui/widgets/TTreeWidget.h"
#include "gui/widgets/TWgtLabelElided.h"

#include <QApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegExp>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QVector>

#include <functional>

namespace {

// A two-pixel sunken rule placed under the name label and under the filter row; showName() and
// showFilter() hide it along with them.
QLabel *separatorLine(QWidget *parent)
{
    auto *line = new QLabel(parent);
    line->setFixedHeight(2);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    return line;
}

// Appends the item, then its descendants depth-first with children in order: A with children B
// (which holds C) and D gives A, B, C, D.
void collectPreOrder(QTreeWidgetItem *item, QList<QTreeWidgetItem *> &out)
{
    out.append(item);
    for (int i = 0; i < item->childCount(); ++i)
        collectPreOrder(item->child(i), out);
}

// Hides the item exactly when neither its name nor any of its descendants'
// names match; true when it stays visible.
bool applyFilter(QTreeWidgetItem *item, const QRegExp &pattern)
{
    bool childVisible = false;
    // Every child is filtered, even after one is found visible, so each descendant gets its own
    // hidden state.
    for (int i = item->childCount() - 1; i >= 0; --i) {
        if (applyFilter(item->child(i), pattern))
            childVisible = true;
    }
    // The pattern is "*text*" in wildcard mode (slotFilterString), so this is a case-insensitive
    // match of the text anywhere in the name in column 0.
    const bool visible = childVisible || pattern.exactMatch(item->text(0));
    item->setHidden(!visible);
    return visible;
}

// True only for a strict ancestor: false when item is ancestor itself or is null.
bool itemIsAbove(const QTreeWidgetItem *ancestor, const QTreeWidgetItem *item)
{
    for (const QTreeWidgetItem *p = item ? item->parent() : nullptr; p; p = p->parent()) {
        if (p == ancestor)
            return true;
    }
    return false;
}

} // namespace

TWgtPrjList::TWgtPrjList(QWidget *parent)
    : QFrame(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);

    // The list's name, in italics, with colours taken from the application settings.
    m_name = new TWgtLabelElided(this);
    m_name->setAlignment(Qt::AlignCenter);
    m_name->setAutoFillBackground(true);
    m_name->setToolTip(lang.text(70));
    m_name->setFixedHeight(19);
    QFont italic = m_name->font();
    italic.setItalic(true);
    m_name->setFont(italic);
    QPalette palette = m_name->palette();
    palette.setColor(QPalette::All, QPalette::WindowText, appData.prjListNameColorText);
    palette.setColor(QPalette::All, QPalette::Window, appData.prjListNameColorBack);
    m_name->setPalette(palette);
    layout->addWidget(m_name);
    m_nameLine = separatorLine(this);
    layout->addWidget(m_nameLine);

    m_filterRow = new QWidget(this);
    auto *row = new QHBoxLayout(m_filterRow);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(3);
    m_filter = new QLineEdit(m_filterRow);
    m_filter->setFixedHeight(21);
    m_filter->setToolTip(lang.text(71));
    // The filter and its button stay disabled until a list loads; load() and showFilter() enable
    // them.
    m_filter->setEnabled(false);
    m_clear = new QPushButton(QStringLiteral("*"), m_filterRow);
    m_clear->setFixedSize(21, 21);
    m_clear->setFocusPolicy(Qt::NoFocus);
    m_clear->setToolTip(lang.text(72));
    m_clear->setEnabled(false);
    row->addWidget(m_filter);
    row->addWidget(m_clear);
    layout->addWidget(m_filterRow);
    m_filterLine = separatorLine(this);
    layout->addWidget(m_filterLine);

    m_tree = new TTreeWidget(this);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setRootIsDecorated(true);
    m_tree->setHeaderHidden(true);
    m_tree->setFrameStyle(QFrame::NoFrame);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // Keeps the selected row visible in grey while the tree does not have focus.
    m_tree->setStyleSheet(QStringLiteral("QTreeView:item:selected:!active { background: #A0A0A0; }"));
    layout->addWidget(m_tree);

    // No signals are connected yet, so clearing the filter here runs nothing; load() makes the
    // connections.
    showName(appData.prjListShowName);
    showFilter(appData.prjListShowFilter);
    // Installed on the application so that eventFilter() sees key presses aimed at m_filter and
    // m_tree; the destructor removes it.
    qApp->installEventFilter(this);
}

TWgtPrjList::~TWgtPrjList()
{
    qApp->removeEventFilter(this);
}

// Each handle is kept so that disconnectAll() cuts exactly these connections. The lambda drops the
// previous-item argument of currentItemChanged.
void TWgtPrjList::connectAll()
{
    m_connections << connect(m_filter, &QLineEdit::textChanged, this, &TWgtPrjList::slotFilterString)
                  << connect(m_clear, &QPushButton::pressed, this, &TWgtPrjList::slotFilterClear)
                  << connect(m_tree, &QTreeWidget::currentItemChanged, this,
                             [this](QTreeWidgetItem *current) { slotItemSelect(current); })
                  << connect(m_tree, &QWidget::customContextMenuRequested, this,
                             &TWgtPrjList::signalContextMenuRequested);
}

void TWgtPrjList::disconnectAll()
{
    for (const QMetaObject::Connection &c : qAsConst(m_connections))
        disconnect(c);
    m_connections.clear();
}

// A group (no file in column 1) gets the folder icon, a project gets the file icon; one provider
// serves every call.
void TWgtPrjList::setIcon(QTreeWidgetItem *item) const
{
    static const QFileIconProvider provider;
    item->setIcon(0, provider.icon(item->text(1).isEmpty() ? QFileIconProvider::Folder
                                                           : QFileIconProvider::File));
}

// ---- List file ---------------------------------------------------------------

bool TWgtPrjList::load(const QString &name, const QString &file, int expandMode)
{
    // Disconnects first, so clearing the filter and the tree runs neither slotFilterString nor
    // slotItemSelect.
    disconnectAll();
    m_listName = name;
    m_listFile = makeAbsolutePath(makeAbsolutePath(appDirPath(), appData.pathProjects), file);
    m_name->setText(QString());
    m_filter->clear();
    m_filterText.clear();
    // Remembered states point at items that clear() is about to delete.
    m_userExpanded.clear();
    m_tree->clear();
    m_errorText.clear();

    bool ok = false;
    m_list.forget();
    m_expandMode = expandMode;
    // A read cut short is refused like a file that does not open, never
    // taken for a shorter list.
    QByteArray bytes;
    QVector<TListEntry> read;
    // Both steps must succeed. Otherwise the tree stays empty, the name stays blank and
    // m_errorText holds the reason.
    if (readWholeFile(m_listFile, &bytes, &m_errorText) && m_list.read(m_listFile, bytes, &read, &m_errorText)) {
        ok = true;
        m_name->setText(name);
        // With an empty fromItems, every entry gets a new item, expanded as m_expandMode says.
        fillTree(read, {}, {});
    }

    m_loaded = ok;
    // The baseline is the tree serialized right after filling, not the bytes read, so formatting
    // that differs only in the file does not count as a change.
    m_cleanBytes = ok ? listFileBytes() : QByteArray();
    // Enabled only when the filter row is also shown, as in showFilter().
    m_filter->setEnabled(ok && !m_filterRow->isHidden());
    m_clear->setEnabled(ok && !m_filterRow->isHidden());
    if (ok)
        m_filter->setFocus();
    // Reconnects even when loading failed.
    connectAll();
    return ok;
}

void TWgtPrjList::fillTree(const QVector<TListEntry> &entries, const QVector<int> &fromItems,
                           const QList<QTreeWidgetItem *> &items)
{
    QList<QTreeWidgetItem *> byNumber;
    for (int i = 0; i < entries.size(); ++i) {
        const TListEntry &entry = entries.at(i);
        // QVector::value gives -1 past the end, so a short fromItems leaves the remaining entries
        // new.
        const int from = fromItems.value(i, -1);
        QTreeWidgetItem *item = from >= 0 ? items.at(from) : new QTreeWidgetItem;
        // An entry of this copy's takes what the other copy edited of it.
        item->setText(0, entry.name);
        item->setText(1, entry.file);
        item->setData(0, Qt::UserRole, entry.extra);
        item->setData(0, ORIGIN_ROLE, entry.origin);
        setIcon(item);
        // Parent numbers are 1-based pre-order positions, and a parent always comes before its
        // children, so byNumber already holds it: an entry with parent 1 goes under byNumber[0].
        if (entry.parent > 0)
            byNumber.at(int(entry.parent - 1))->addChild(item);
        else
            m_tree->addTopLevelItem(item);
        byNumber.append(item);
    }
    // Runs once the whole tree is built. A reused item keeps its entry's state. A new item is
    // expanded in mode 2, takes the stored state in mode 0, and is collapsed in any other mode.
    for (int i = 0; i < entries.size(); ++i) {
        const bool own = fromItems.value(i, -1) >= 0;
        byNumber.at(i)->setExpanded(own ? entries.at(i).expand
                                        : m_expandMode == 2 || (m_expandMode == 0 && entries.at(i).expand));
    }
}

// entries() uses this, so saving while a filter stands writes the user's states rather than the
// all-expanded view.
bool TWgtPrjList::isUserExpanded(const QTreeWidgetItem *item) const
{
    // While a filter shows every entry expanded, the user's states are the
    // ones it remembered; an entry added meanwhile has none and is collapsed.
    return m_filterText.isEmpty() ? item->isExpanded() : m_userExpanded.value(item, false);
}

void TWgtPrjList::forgetItems(QTreeWidgetItem *item)
{
    // The map is empty whenever no filter stands, so there is nothing to forget.
    if (m_userExpanded.isEmpty())
        return;
    QList<QTreeWidgetItem *> gone;
    collectPreOrder(item, gone);
    for (QTreeWidgetItem *g : qAsConst(gone))
        m_userExpanded.remove(g);
}

QVector<TListEntry> TWgtPrjList::entries(QList<QTreeWidgetItem *> *items) const
{
    QVector<TListEntry> list;
    // std::function lets the lambda call itself. The parent argument is the parent's 1-based
    // position in list, 0 at the top.
    const std::function<void(QTreeWidgetItem *, int)> walk = [&](QTreeWidgetItem *item, int parent) {
        const QVariant origin = item->data(0, ORIGIN_ROLE);
        list.append({item->text(0), item->text(1), item->data(0, Qt::UserRole).toStringList(), parent,
                     isUserExpanded(item), origin.isValid() ? origin.toInt() : -1});
        if (items)
            items->append(item);
        // After the append, the list size is this item's own 1-based number: A is 1, so its child
        // B gets parent 1, and B's child gets parent 2.
        const int own = list.size();
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), own);
    };
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        walk(m_tree->topLevelItem(i), 0);
    return list;
}

QByteArray TWgtPrjList::listFileBytes() const
{
    return m_list.text(entries());
}

bool TWgtPrjList::save(const QString &path)
{
    // The list's own file goes through the merging save. Any other path gets a plain write and
    // leaves m_cleanBytes, and so isModified(), as they were.
    if (m_loaded && QFileInfo(path) == QFileInfo(m_listFile))
        return saveList();
    m_saveDeclined = false;
    m_saveError.clear();
    return writeWholeFile(path, listFileBytes(), &m_saveError, false);
}

bool TWgtPrjList::saveList()
{
    m_saveDeclined = false;
    m_saveError.clear();
    // With nothing changed, nothing is written and the call succeeds.
    if (!isModified())
        return true;
    QList<QTreeWidgetItem *> items;
    // Gives m_list.save this copy's entries. items is filled in the same pre-order, so the indexes
    // put into held (the current item first, then its ancestors) point into items; held stays
    // empty without a current item.
    const auto mine = [this, &items](QVector<int> *held) {
        items.clear();
        const QVector<TListEntry> list = entries(&items);
        // The entry this copy stands on, and those above it, stay.
        for (QTreeWidgetItem *item = m_tree->currentItem(); item; item = item->parent())
            held->append(items.indexOf(item));
        return list;
    };
    // Rebuilds the tree from the merged list: fromMine[i] is the index in items of entry i's old
    // item, or -1 for a new one.
    const auto show = [this, &items](const QVector<TListEntry> &merged, const QVector<int> &fromMine) {
        // The filter's remembered states are of the tree as it was.
        slotFilterClear();
        // Blocked so that detaching and re-setting the current item emits nothing.
        const QSignalBlocker blocker(m_tree);
        QTreeWidgetItem *current = m_tree->currentItem();
        // Items are detached from the tree and from each other, not deleted, so that fillTree()
        // can reuse them.
        while (m_tree->topLevelItemCount() > 0)
            m_tree->takeTopLevelItem(0);
        for (QTreeWidgetItem *item : qAsConst(items))
            item->takeChildren();
        fillTree(merged, fromMine, items);
        // Old items that no merged entry reuses are deleted here.
        QVector<bool> kept(items.size(), false);
        for (int from : fromMine)
            if (from >= 0)
                kept[from] = true;
        for (int i = 0; i < items.size(); ++i)
            if (!kept.at(i))
                delete items.at(i);
        m_tree->setCurrentItem(current);
    };
    // m_list.save decides whether to call mine and show, and updates m_cleanBytes through the
    // pointer.
    const TFileSeen::Outcome outcome = m_list.save(m_listFile, mine, show, this, &m_saveError, &m_cleanBytes);
    // Changed means the user kept the other copy's file instead of writing over it.
    m_saveDeclined = outcome == TFileSeen::Changed;
    if (outcome == TFileSeen::Written) {
        // Nothing shown changes.
        const QSignalBlocker blocker(m_tree->model());
        // Each gathered item takes its index in items as its origin for the next save. The model's
        // signals are blocked because this role is not shown.
        for (int i = 0; i < items.size(); ++i)
            items.at(i)->setData(0, ORIGIN_ROLE, i);
    }
    return outcome == TFileSeen::Written;
}

bool TWgtPrjList::isModified() const
{
    return m_loaded && listFileBytes() != m_cleanBytes;
}

// ---- Current entry -------------------------------------------------------------

QTreeWidgetItem *TWgtPrjList::currentItem() const
{
    return m_tree->currentItem();
}

QTreeWidget *TWgtPrjList::tree() const
{
    return m_tree;
}

QString TWgtPrjList::currentName() const
{
    // Column 0 holds the name and column 1 the file; both are empty without a current item.
    return m_tree->currentItem() ? m_tree->currentItem()->text(0) : QString();
}

QString TWgtPrjList::currentFile() const
{
    return m_tree->currentItem() ? m_tree->currentItem()->text(1) : QString();
}

int TWgtPrjList::selectedIndex() const
{
    return m_tree->selectedIndex();
}

void TWgtPrjList::setCurrentIndex(int position)
{
    m_tree->setCurrentIndex(position);
}

void TWgtPrjList::setCurrentItemSilently(QTreeWidgetItem *item)
{
    // Blocked so that slotItemSelect does not run. A null item also clears the selection, and the
    // viewport is repainted explicitly.
    const QSignalBlocker blocker(m_tree);
    m_tree->setCurrentItem(item);
    if (!item)
        m_tree->clearSelection();
    m_tree->viewport()->update();
}

void TWgtPrjList::setCurrentTexts(const QString &name, const QString &file)
{
    QTreeWidgetItem *item = m_tree->currentItem();
    if (!item)
        return;
    item->setText(0, name);
    item->setText(1, file);
}

void TWgtPrjList::updateCurrentIcon()
{
    QTreeWidgetItem *item = m_tree->currentItem();
    if (!item)
        return;
    setIcon(item);
    // Called directly, so the window gets the entry's project path again, even though the current
    // item did not change.
    slotItemSelect(item);
}

bool TWgtPrjList::addItem(int mode, const QString &name, const QString &baseDir, const QString &file,
                          bool asChild, const QByteArray &content)
{
    m_addFailure = AddOk;
    m_addPath.clear();
    m_addError.clear();
    QString stored = file;
    // An empty file makes a group: nothing is checked or created on disk.
    if (!stored.isEmpty()) {
        // For example, "a" becomes "a.prj" and "a.txt" becomes "a.txt.prj".
        if (suffixOf(QFileInfo(stored).fileName()) != QLatin1String("prj"))
            stored += QLatin1String(".prj");
        const QString path = makeAbsolutePath(baseDir, stored);
        m_addPath = path;
        // Mode 1 takes the path as it is, without checking whether the file exists.
        if (mode == 0 || mode == 2) {
            if (QFileInfo::exists(path)) {
                m_addFailure = AddFileExists;
                return false;
            }
            if (!(mode == 0 ? createProjectFile(path, &m_addError) : writeFile(path, content, &m_addError))) {
                m_addFailure = AddWriteFailed;
                return false;
            }
        }
        // Stored relative to baseDir, so that the entry follows the folder.
        stored = toRelativePath(baseDir, path);
    }

    QTreeWidgetItem *current = m_tree->currentItem();
    // The parent is the current item for a child, otherwise the current item's parent (null at the
    // top level).
    QTreeWidgetItem *parent = current ? (asChild ? current : current->parent()) : nullptr;
    auto *item = new QTreeWidgetItem;
    item->setText(0, name);
    item->setText(1, stored);
    setIcon(item);
    if (asChild || !current) {
        // Without a current entry a child has no parent: it goes to the top.
        if (parent)
            parent->addChild(item);
        else
            m_tree->addTopLevelItem(item);
    } else {
        // Directly behind the current entry's subtree; siblings hidden by a
        // filter stay in front of the new entry.
        const auto childAt = [&](int i) { return parent ? parent->child(i) : m_tree->topLevelItem(i); };
        const int count = parent ? parent->childCount() : m_tree->topLevelItemCount();
        int at = (parent ? parent->indexOfChild(current) : m_tree->indexOfTopLevelItem(current)) + 1;
        // For example, with current at index 2, siblings 3 and 4 hidden and 5 shown, the new item
        // goes to index 5.
        while (at < count && childAt(at)->isHidden())
            ++at;
        if (parent)
            parent->insertChild(at, item);
        else
            m_tree->insertTopLevelItem(at, item);
    }
    // Not blocked: this emits the new entry's project through slotItemSelect.
    m_tree->setCurrentItem(item);
    return true;
}

bool TWgtPrjList::removeCurrent()
{
    QTreeWidgetItem *item = m_tree->currentItem();
    if (!item)
        return true;
    QTreeWidgetItem *parent = item->parent();
    const int index = parent ? parent->indexOfChild(item) : m_tree->indexOfTopLevelItem(item);
    const int count = parent ? parent->childCount() : m_tree->topLevelItemCount();
    const auto childAt = [&](int i) { return parent ? parent->child(i) : m_tree->topLevelItem(i); };
    // The replacement is the previous sibling, else the next one, else none; the parent is never
    // chosen.
    QTreeWidgetItem *next = index > 0 ? childAt(index - 1) : (index + 1 < count ? childAt(index + 1) : nullptr);
    {
        // Signals are blocked so that the removal reports no item in passing; states are forgotten
        // before the items are deleted.
        const QSignalBlocker blocker(m_tree);
        m_tree->setCurrentItem(nullptr);
        forgetItems(item);
        delete item;
    }
    // Set outside the blocker, so the replacement's project is emitted. Without one, the selection
    // is cleared and nothing is emitted.
    if (next)
        m_tree->setCurrentItem(next);
    else
        m_tree->clearSelection();
    return true;
}

bool TWgtPrjList::removeChildren()
{
    QTreeWidgetItem *item = m_tree->currentItem();
    if (!item)
        return true;
    // Children are taken from the end, so the remaining indexes stay valid; the entry itself stays
    // current.
    while (item->childCount() > 0) {
        QTreeWidgetItem *child = item->takeChild(item->childCount() - 1);
        forgetItems(child);
        delete child;
    }
    return true;
}

// ---- Appearance ------------------------------------------------------------------

void TWgtPrjList::showName(bool show)
{
    m_name->setVisible(show);
    m_nameLine->setVisible(show);
}

void TWgtPrjList::showFilter(bool show)
{
    // Hiding clears the filter first, so no entry stays hidden with no visible filter to change
    // it.
    if (!show)
        slotFilterClear();
    m_filterRow->setVisible(show);
    m_filter->setEnabled(show && m_loaded);
    m_clear->setEnabled(show && m_loaded);
    m_filterLine->setVisible(show);
}

void TWgtPrjList::setDragDrop(bool on)
{
    // InternalMove lets the user reorder entries; isModified() picks up the new order.
    m_tree->setDragDropMode(on ? QAbstractItemView::InternalMove : QAbstractItemView::NoDragDrop);
}

QPoint TWgtPrjList::mapToGlobal(const QPoint &pos) const
{
    return m_tree->viewport()->mapToGlobal(pos);
}

// ---- Filter and selection -------------------------------------------------------

QList<QTreeWidgetItem *> TWgtPrjList::walkOrder() const
{
    QList<QTreeWidgetItem *> items;
    for (int i = m_tree->topLevelItemCount() - 1; i >= 0; --i)
        collectPreOrder(m_tree->topLevelItem(i), items);
    return items;
}

void TWgtPrjList::slotFilterString(const QString &text)
{
    const QList<QTreeWidgetItem *> items = walkOrder();
    // The states are remembered with each entry, so that entries added or
    // removed while the filter stands leave the others' states where they are.
    if (m_filterText.isEmpty() && !text.isEmpty()) {
        m_userExpanded.clear();
        for (QTreeWidgetItem *item : items)
            m_userExpanded.insert(item, item->isExpanded());
    }
    // For example, "net" gives "*net*", which matches any name containing "net" in any case.
    const QRegExp pattern(QLatin1Char('*') + text + QLatin1Char('*'), Qt::CaseInsensitive, QRegExp::Wildcard);
    for (int i = m_tree->topLevelItemCount() - 1; i >= 0; --i)
        applyFilter(m_tree->topLevelItem(i), pattern);
    // While a filter stands, everything is expanded so matches inside collapsed groups show.
    if (!text.isEmpty()) {
        for (QTreeWidgetItem *item : items)
            item->setExpanded(true);
    } else if (!m_filterText.isEmpty()) {
        // When the filter is cleared, the remembered states come back, and the path to the
        // selected entry is also opened so it stays in view. Entries without a remembered state
        // are collapsed.
        QTreeWidgetItem *selected = m_tree->selectedItems().value(0);
        for (QTreeWidgetItem *item : items)
            item->setExpanded(m_userExpanded.value(item, false) || itemIsAbove(item, selected));
        m_userExpanded.clear();
        if (selected)
            m_tree->scrollToItem(selected);
    }
    m_filterText = text;
}

void TWgtPrjList::slotFilterClear()
{
    // Through the textChanged connection, this runs slotFilterString("") when connected.
    m_filter->setText(QString());
}

void TWgtPrjList::slotItemSelect(QTreeWidgetItem *current)
{
    // A null item (the tree emptied or its current cleared) is ignored.
    if (!current)
        return;
    const QString file = current->text(1);
    // A group sends an empty path. A project's file is resolved against the list file's folder,
    // not the projects folder.
    emit signalProjectSelect(file.isEmpty() ? QString() : makeAbsolutePath(dirOfFile(m_listFile), file));
}

bool TWgtPrjList::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Down in the filter moves focus to the tree and makes current the item at the top of its
        // viewport, which emits its project.
        if (watched == m_filter && key == Qt::Key_Down && m_tree->topLevelItemCount() > 0) {
            m_tree->setFocus(Qt::OtherFocusReason);
            m_tree->setCurrentItem(m_tree->itemAt(0, 0));
        } else if (watched == m_tree && key == Qt::Key_Up) {
            QTreeWidgetItem *top = m_tree->itemAt(0, 0);
            if (top == m_tree->currentItem()) {
                m_filter->setFocus(Qt::OtherFocusReason);
                if (top)
                    top->setSelected(false);
            }
        }
    }
    // Events are only observed; each one is passed on.
    return QFrame::eventFilter(watched, event);
}
