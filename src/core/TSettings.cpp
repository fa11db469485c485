/*
 * Keeps a program's settings as keys and values of an INI file, read whole on first use and
 * changed in memory until flush() writes them back through TSaveFile. Reads look first at the
 * pending changes, newest first, then at the parsed entries. Beside them a view records what this
 * object last knew of each key (the file as first found, or the value a read returned). A write
 * turns the changes into differences against that view, rereads the file under the target's lock
 * and applies only those, so keys that others wrote meanwhile stay. Record lists are merged record
 * by record, by name, with the list the file now holds.
 */
#include "core/TSettings.h"

#include "core/TLang.h"
#include "core/core_messages.h"
#include "core/helpers.h"
#include "core/iniText.h"
#include "core/platform.h"
#include "core/TSaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>

#include <algorithm>
#include <limits>
#include <optional>

namespace {

// A function-local static, so the hook exists before its first use; setReadHook replaces it, and
// an empty one stops the call in entries().
std::function<void(const QString &)> &readHook()
{
    static std::function<void(const QString &)> hook;
    return hook;
}

} // namespace

void TSettings::setReadHook(std::function<void(const QString &)> hook)
{
    readHook() = std::move(hook);
}

TSettings::TSettings()
    : TSettings(settingsFilePath())
{
}

// The path is made absolute here, so a later change of the working folder does not move the file
// this object reads and writes.
TSettings::TSettings(const QString &fileName)
    : m_fileName(QFileInfo(fileName).absoluteFilePath())
{
}

// Starts with the entries already given and m_read set, so entries() never reads the file;
// writeChanges uses this for the file's content as it now stands.
TSettings::TSettings(const QString &fileName, const Entries &entries)
    : m_fileName(QFileInfo(fileName).absoluteFilePath()), m_entries(entries), m_read(true)
{
}

TSettings::~TSettings()
{
    // Failures here go unreported; the file stays whole either way.
    flush();
}

namespace {

// Drops empty segments, so "/General//x/" and "General/x" are one key; a key of only slashes
// becomes empty, which a removal treats as every key.
QString normalKey(const QString &key)
{
    return key.split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char('/'));
}

} // namespace

const QHash<QString, QString> &TSettings::entries() const
{
    // The file is read once, on first use; a file that cannot be read counts as empty. The hook
    // runs only after the entries are in place.
    if (!m_read) {
        QByteArray data;
        const bool read = readWholeFile(m_fileName, &data);
        m_entries = entriesOf(read ? data : QByteArray());
        m_read = true;
        if (readHook())
            readHook()(m_fileName);
    }
    return m_entries;
}

// QHash::insert replaces, so a key given twice keeps the value given last.
TSettings::Entries TSettings::entriesOf(const QByteArray &data)
{
    Entries entries;
    iniText::forEachValue(data, [&entries](const QString &key, const QString &value) { entries.insert(key, value); });
    return entries;
}

// A pending change shadows the file: a removal gives def, a set gives its value. Stored text that
// iniText::variant cannot decode also gives def.
QVariant TSettings::readValue(const QString &key, const QVariant &def) const
{
    if (const Change *c = changeOf(normalKey(key)))
        return c->removal ? def : c->value;
    const auto it = entries().constFind(normalKey(key));
    if (it == entries().cend())
        return def;
    bool decodes = true;
    const QVariant value = iniText::variant(*it, &decodes);
    return decodes ? value : def;
}

bool TSettings::readBool(const QString &key, bool def) const
{
    const bool value = readValue(key, def).toBool();
    // The value noted is the one returned, defaults included: readBool on a missing key with def
    // true notes "1", so writing true back later is no difference and leaves the file untouched.
    noteRead(key, value ? QStringLiteral("1") : QStringLiteral("0"));
    return value;
}

void TSettings::writeBool(const QString &key, bool value)
{
    setValue(key, value ? 1 : 0);
}

int TSettings::readInt(const QString &key, int def) const
{
    const int value = readValue(key, def).toInt();
    noteRead(key, QString::number(value));
    return value;
}

void TSettings::writeInt(const QString &key, int value)
{
    setValue(key, value);
}

// Unlike the other typed reads, the value read here is not noted in the view.
double TSettings::readDouble(const QString &key, double def) const
{
    return readValue(key, def).toDouble();
}

QString TSettings::readString(const QString &key, const QString &def) const
{
    const QString value = readValue(key, def).toString();
    noteRead(key, value);
    return value;
}

void TSettings::writeString(const QString &key, const QString &value)
{
    setValue(key, value);
}

QStringList TSettings::readStringList(const QString &key) const
{
    // QString::split keeps empty parts, so a missing or empty value gives a list of one empty
    // string, not an empty list.
    return readString(key, QString()).split(QLatin1Char('|'));
}

void TSettings::writeStringList(const QString &key, const QStringList &value)
{
    setValue(key, value.join(QLatin1Char('|')));
}

namespace {

QString intListText(const QList<int> &values)
{
    QStringList items;
    items.reserve(values.size());
    for (int v : values)
        items.append(QString::number(v));
    return items.join(QLatin1Char('|'));
}

} // namespace

// Fewer than two items gives def, so a stored single number such as "5" is not read back. toUInt
// gives 0 for an item that is not an unsigned number.
QList<int> TSettings::readIntList(const QString &key, const QList<int> &def) const
{
    const QStringList items = readStringList(key);
    QList<int> result;
    if (items.size() < 2) {
        result = def;
    } else {
        result.reserve(items.size());
        for (const QString &item : items)
            result.append(int(item.toUInt()));
    }
    noteRead(key, intListText(result));
    return result;
}

void TSettings::writeIntList(const QString &key, const QList<int> &value)
{
    setValue(key, intListText(value));
}

QColor TSettings::readColor(const QString &key, const QColor &def) const
{
    // Colours are stored as 24-bit RGB integers without alpha; the read masks to those bits and
    // makes the colour opaque. A default of opaque red stores as 16711680 (0xFF0000) and reads
    // back with alpha 255.
    const uint rgb = uint(readValue(key, int(def.rgb() & 0xFFFFFFu)).toInt()) & 0xFFFFFFu;
    noteRead(key, QString::number(rgb));
    return QColor(QRgb(rgb | 0xFF000000u));
}

void TSettings::writeColor(const QString &key, const QColor &value)
{
    writeInt(key, int(value.rgb() & 0xFFFFFFu));
}

QStringList TSettings::groupKeys(const QString &group) const
{
    return keysBelow(normalKey(group));
}

// Each path begins with "/" and holds the group as given, not normalized.
QStringList TSettings::groupKeyPaths(const QString &group) const
{
    QStringList paths;
    for (const QString &key : groupKeys(group))
        paths.append(QStringLiteral("/%1/%2").arg(group, key));
    return paths;
}

void TSettings::removeGroup(const QString &group)
{
    remove(group);
}

namespace {

// A value as the view holds it, for comparing what was meant with what
// the file holds.
QString storedForm(const QVariant &v)
{
    // A string list gets one text form, so that values compare with the view's strings as plain
    // text.
    if (v.userType() == QMetaType::QStringList)
        return v.toStringList().join(QChar(0x1F));
    return v.toString();
}

QString failureText(const QString &path, const QString &reason)
{
    return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), reason);
}

} // namespace

// Searches from the newest change, so the last one on a key decides. A removal covers its key,
// every key below it, and with an empty key every key: after remove("a") and setValue("a/b"),
// "a/b" finds the set and "a/c" the removal.
const TSettings::Change *TSettings::changeOf(const QString &key) const
{
    for (int i = m_changes.size() - 1; i >= 0; --i) {
        const Change &c = m_changes.at(i);
        if (c.removal ? c.key.isEmpty() || key == c.key || key.startsWith(c.key + QLatin1Char('/'))
                      : key == c.key)
            return &c;
    }
    return nullptr;
}

// The view is taken before the first change is recorded, so it shows the file as this object found
// it rather than as it stands when written.
void TSettings::setValue(const QString &key, const QVariant &value)
{
    ensureView();
    m_changes.append({normalKey(key), false, value});
}

void TSettings::remove(const QString &key)
{
    ensureView();
    m_changes.append({normalKey(key), true, QVariant()});
}

QVariant TSettings::value(const QString &key, const QVariant &def) const
{
    return readValue(key, def);
}

bool TSettings::contains(const QString &key) const
{
    if (const Change *c = changeOf(normalKey(key)))
        return !c->removal;
    return entries().contains(normalKey(key));
}

QStringList TSettings::allKeys() const
{
    return keysBelow(QString());
}

// Replays the changes in order over the file's keys: sets add keys, removals drop a key and those
// below it. Only keys under "<prefix>/" remain, stripped: for prefix "a", "a/x" gives "x" and
// "ab/y" is left out.
QStringList TSettings::keysBelow(const QString &prefix) const
{
    const QString below = prefix.isEmpty() ? QString() : prefix + QLatin1Char('/');
    QStringList keys = entries().keys();
    for (const Change &c : m_changes) {
        if (!c.removal) {
            if (!keys.contains(c.key))
                keys.append(c.key);
            continue;
        }
        const QString under = c.key + QLatin1Char('/');
        keys.erase(std::remove_if(keys.begin(), keys.end(),
                                  [&](const QString &k) {
                                      return c.key.isEmpty() || k == c.key || k.startsWith(under);
                                  }),
                   keys.end());
    }
    QStringList result;
    for (const QString &key : qAsConst(keys))
        if (key.startsWith(below))
            result.append(key.mid(below.size()));
    // The order of the INI reader, as a fresh object on the written file
    // gives it.
    std::sort(result.begin(), result.end());
    return result;
}

// The error is cleared on each call, so errorString() tells only of the last flush. When every
// change was already written, the file is not touched at all.
bool TSettings::flush()
{
    m_error.clear();
    if (m_written == m_changes.size())
        return true;
    return writeChanges(m_written);
}

// ---- The view and what a write changes against it -------------------------------

void TSettings::ensureView() const
{
    // Taken once. Keys already in the view (from setView or from reads before this) win over the
    // file's values.
    if (m_viewTaken)
        return;
    m_viewTaken = true;
    for (auto it = entries().cbegin(); it != entries().cend(); ++it) {
        const QString key = normalKey(it.key());
        if (!m_view.contains(key))
            m_view.insert(key, storedForm(iniText::variant(it.value())));
    }
}

// Records the value as the caller got it, defaults for missing keys included, so a later write
// compares with what the caller saw.
void TSettings::noteRead(const QString &key, const QString &stored) const
{
    const QString full = normalKey(key);
    // A pending change is what this object holds, not what it read.
    if (!changeOf(full))
        m_view.insert(full, stored);
}

TSettings::View TSettings::view() const
{
    ensureView();
    return m_view;
}

// Marks the view taken, so the file's entries are not folded in over it; writeWhole passes the
// view a previous write left.
void TSettings::setView(const View &view)
{
    m_view = view;
    m_viewTaken = true;
}

namespace {

// An empty prefix covers every key.
bool isUnder(const QString &key, const QString &prefix)
{
    return prefix.isEmpty() || key == prefix || key.startsWith(prefix + QLatin1Char('/'));
}

// Keys of a list's group and its index key are written by the list merge, never as plain keys.
bool inList(const QString &key, const TSettings::RecordList &list)
{
    return isUnder(key, list.group) || key == list.indexKey;
}

// The records of the list among the keys (full ones), each value as text()
// gives it: in the order of the keys' trailing numbers, the others last.
QVector<QStringList> recordsOf(const TSettings::RecordList &list, QStringList keys,
                               const std::function<QString(const QString &)> &text)
{
    // The number is the key's trailing digits; a key without any sorts last. Text order first,
    // then a stable sort by number, puts "item2" before "item10" and breaks ties by text. Records
    // whose field count differs from list.fields are dropped.
    const auto number = [](const QString &key) -> qint64 {
        int i = key.size();
        while (i > 0 && key.at(i - 1).isDigit())
            --i;
        bool ok = false;
        const qint64 n = key.mid(i).toLongLong(&ok);
        return ok ? n : std::numeric_limits<qint64>::max();
    };
    std::sort(keys.begin(), keys.end());
    std::stable_sort(keys.begin(), keys.end(),
                     [&](const QString &a, const QString &b) { return number(a) < number(b); });
    QVector<QStringList> records;
    for (const QString &key : qAsConst(keys)) {
        const QStringList fields = text(key).split(QLatin1Char('|'));
        if (fields.size() == list.fields)
            records.append(fields);
    }
    return records;
}

// Each key that stores the records and the chosen index, with its value.
void forEachRecordKey(const TSettings::RecordList &list, const QVector<QStringList> &records, int index,
                      const std::function<void(const QString &, const QVariant &)> &put)
{
    // Records are renumbered from 0 as "<group>/<prefix><i>", whatever keys they had before.
    for (int i = 0; i < records.size(); ++i)
        put(QStringLiteral("%1/%2%3").arg(list.group, list.prefix).arg(i), records.at(i).join(QLatin1Char('|')));
    if (!list.indexKey.isEmpty())
        put(list.indexKey, index);
}

} // namespace

QVector<QStringList> TSettings::readRecords(const RecordList &list)
{
    QStringList keys;
    for (const QString &key : groupKeys(list.group))
        keys.append(list.group + QLatin1Char('/') + key);
    // Reads through readString, so each record read is noted in the view.
    return recordsOf(list, keys, [this](const QString &key) { return readString(key, QString()); });
}

void TSettings::writeRecords(const RecordList &list, const QVector<QStringList> &records, int index)
{
    // As plain keys too, so that reads see them at once.
    remove(list.group);
    forEachRecordKey(list, records, index, [this](const QString &key, const QVariant &value) { setValue(key, value); });
    // Keyed by the normalized group, so a second write of the same list replaces the first; it
    // stays until settle() so that pending() merges it.
    m_lists.insert(normalKey(list.group), {list, {records, index}});
}

// The list as this object last saw it, the base of the merge; an index key missing from the view
// counts as 0.
TSettings::Records TSettings::viewRecords(const RecordList &list) const
{
    QStringList keys;
    for (auto it = m_view.cbegin(); it != m_view.cend(); ++it)
        if (it.key().startsWith(list.group + QLatin1Char('/')))
            keys.append(it.key());
    return {recordsOf(list, keys, [this](const QString &key) { return m_view.value(key); }),
            m_view.value(list.indexKey, QStringLiteral("0")).toInt()};
}

namespace {

// The name of the chosen record, when the index names one.
std::optional<QString> chosenName(const QVector<QStringList> &list, int index, int field)
{
    // An index out of range names nothing; two such results compare equal.
    if (index < 0 || index >= list.size())
        return std::nullopt;
    return list.at(index).at(field);
}

// The list as the file holds it (theirs) with what this object changed
// against its view (base to mine), record by record by name.
QVector<QStringList> mergeRecords(const QVector<QStringList> &base, const QVector<QStringList> &mine,
                                  const QVector<QStringList> &theirs, int field, QStringList *names)
{
    // The first record of a name wins over later ones with the same name.
    const auto byName = [field](const QVector<QStringList> &list) {
        QHash<QString, QStringList> records;
        for (const QStringList &r : list)
            if (!records.contains(r.at(field)))
                records.insert(r.at(field), r);
        return records;
    };
    const QHash<QString, QStringList> baseBy = byName(base), mineBy = byName(mine), theirsBy = byName(theirs);
    // A record missing on one side reads as an empty list, so records added or removed here count
    // as changed.
    const auto changedHere = [&](const QString &name) { return baseBy.value(name) != mineBy.value(name); };

    // The file's records, but those removed here; then those added or
    // changed here that the file lacks, each before the one after it here
    // (at the end when none follows).
    for (const QStringList &r : theirs) {
        const QString &name = r.at(field);
        // The file's records in its order, once each, without those this object removed (in base,
        // not in mine).
        if (!names->contains(name) && !(baseBy.contains(name) && !mineBy.contains(name)))
            names->append(name);
    }
    // Walking this object's list backwards, before holds the place of the next record already
    // placed, so a new one lands just ahead of it. Base [A,B], mine [A,N,B], file [A,C,B]: names
    // [A,C,B], N goes in at 2, giving [A,C,N,B].
    int before = names->size();
    for (int i = mine.size() - 1; i >= 0; --i) {
        const QString &name = mine.at(i).at(field);
        const int at = names->indexOf(name);
        if (at >= 0)
            before = at;
        else if (changedHere(name))
            names->insert(before, name);
    }
    // An order changed here: this object's records take its order in the
    // places they hold.
    const auto keptOrder = [&](const QVector<QStringList> &list) {
        QStringList order;
        for (const QStringList &r : list)
            if (baseBy.contains(r.at(field)) && mineBy.contains(r.at(field)) && !order.contains(r.at(field)))
                order.append(r.at(field));
        return order;
    };
    // Base [A,B], mine [B,A], file [A,C,B]: the kept order differs, so the places A and B hold are
    // refilled from [B,A], giving [B,C,A]; C keeps its place.
    if (keptOrder(mine) != keptOrder(base)) {
        QStringList mineOrder;
        for (const QStringList &r : mine)
            if (names->contains(r.at(field)) && !mineOrder.contains(r.at(field)))
                mineOrder.append(r.at(field));
        int k = 0;
        for (QString &name : *names)
            if (mineBy.contains(name))
                name = mineOrder.at(k++);
    }
    QVector<QStringList> merged;
    // A record takes this object's fields when changed here or missing from the file, otherwise
    // the file's.
    for (const QString &name : qAsConst(*names))
        merged.append(mineBy.contains(name) && (changedHere(name) || !theirsBy.contains(name)) ? mineBy.value(name)
                                                                                                : theirsBy.value(name));
    return merged;
}

} // namespace

// Builds the differences a write makes against the view, for the changes from index from on. A set
// equal to the view's stored form is dropped (view "1", setValue with 1: nothing to write), and so
// is a removal of a key the view lacks.
TSettings::Pending TSettings::pending(int from) const
{
    ensureView();
    // Each key's last state in this write: a value, or removed.
    QMap<QString, std::optional<QVariant>> last;
    for (int i = from; i < m_changes.size(); ++i) {
        const Change &c = m_changes.at(i);
        if (!c.removal) {
            last[c.key] = c.value;
            continue;
        }
        // A removal clears every key of the view under it, and overrides sets under it made
        // earlier in this write; a later set brings a key back.
        for (auto it = m_view.cbegin(); it != m_view.cend(); ++it)
            if (isUnder(it.key(), c.key))
                last[it.key()] = std::nullopt;
        for (auto it = last.begin(); it != last.end(); ++it)
            if (isUnder(it.key(), c.key))
                it.value() = std::nullopt;
    }
    Pending p;
    for (auto it = m_lists.cbegin(); it != m_lists.cend(); ++it) {
        ListChange c{it.value().first, viewRecords(it.value().first), it.value().second, false};
        const int field = c.list.nameField;
        // An index this object never read is its own choice, as any key is.
        c.chose = !c.list.indexKey.isEmpty()
                  && (!m_view.contains(c.list.indexKey)
                      || chosenName(c.mine.list, c.mine.index, field) != chosenName(c.base.list, c.base.index, field));
        // A list takes part only when its records or its chosen record differ from the view's.
        if (c.mine.list != c.base.list || c.chose)
            p.lists.append(c);
    }
    for (auto it = last.cbegin(); it != last.cend(); ++it) {
        if (std::any_of(m_lists.cbegin(), m_lists.cend(), [&](const auto &l) { return inList(it.key(), l.first); }))
            continue;
        const auto seen = m_view.constFind(it.key());
        if (it.value()) {
            if (seen == m_view.cend() || *seen != storedForm(*it.value()))
                p.sets.append({it.key(), *it.value()});
        } else if (seen != m_view.cend()) {
            p.removals.append(it.key());
        }
    }
    return p;
}

// The view becomes what was meant, so the next flush compares with it; a list's group is replaced
// in the view by this object's records, not by the merged ones.
void TSettings::settle(const Pending &done)
{
    for (const auto &set : done.sets)
        m_view.insert(set.first, storedForm(set.second));
    for (const QString &key : done.removals)
        m_view.remove(key);
    for (const ListChange &c : done.lists) {
        for (auto it = m_view.begin(); it != m_view.end();) {
            if (isUnder(it.key(), c.list.group))
                it = m_view.erase(it);
            else
                ++it;
        }
        forEachRecordKey(c.list, c.mine.list, c.mine.index,
                         [this](const QString &key, const QVariant &value) { m_view.insert(key, storedForm(value)); });
    }
    m_lists.clear();
    m_written = m_changes.size();
}

bool TSettings::writeChanges(int from)
{
    platform::ignoreFileSizeSignal();
    const Pending p = pending(from);
    if (p.isEmpty()) {
        // Nothing differs from what this object holds: the file stays as
        // it is, with whatever others wrote; only what saves cut short
        // left beside it goes, as at every save.
        TSaveFile::removeLeftovers(m_fileName);
        settle(p);
        return true;
    }
    const QString &path = m_fileName;
    const QString folder = QFileInfo(path).absolutePath();
    const auto fail = [&](const QString &reason) {
        m_error = failureText(path, reason);
        return false;
    };
    // The target's folder is made first; failing that, the save fails before taking any lock.
    if (!QDir().mkpath(folder))
        return fail(lang.text(MSG_FOLDER_NOT_MADE));

    // The file is read under its lock and written back with these changes
    // before another save may read it: a save of another instance in
    // between would otherwise lose what this one read and did not change.
    TSaveFile save(path);
    if (!save.lockTarget(m_lockWaitMs))
        return fail(save.errorString());
    QByteArray old;
    QString reason;
    // A missing file counts as empty; a file that exists but cannot be read fails the save instead
    // of being replaced with only this object's keys.
    if (QFile::exists(path) && !readWholeFile(path, &old, &reason))
        return fail(reason);
    // The changes against the file as it stands: the keys set and removed,
    // and the lists as the file holds them now with this object's changes.
    iniText::Edit edit;
    edit.removals = p.removals;
    for (const auto &set : p.sets)
        edit.sets.append({set.first, iniText::storedText(set.second)});
    {
        // Its reads add no changes, so its destructor's flush writes nothing; the block ends it
        // before the file is written.
        TSettings now(path, entriesOf(old));
        for (const ListChange &c : p.lists) {
            const RecordList &list = c.list;
            // The group is removed whole and set again from the merged list, so numbered keys
            // beyond the new count go.
            edit.removals.append(normalKey(list.group));
            const Records theirs{now.readRecords(list), list.indexKey.isEmpty() ? 0 : now.readInt(list.indexKey, 0)};
            QStringList names;
            const QVector<QStringList> merged =
                mergeRecords(c.base.list, c.mine.list, theirs.list, list.nameField, &names);
            // The index follows this object's choice when made here, else the file's, and is
            // mapped by name to its place in the merged list: "B" chosen at 1, merged [C,A,B],
            // gives 2. Without a name the raw index stays.
            const Records &chooser = c.chose ? c.mine : theirs;
            const std::optional<QString> chosen = chosenName(chooser.list, chooser.index, list.nameField);
            forEachRecordKey(list, merged, chosen ? names.indexOf(*chosen) : chooser.index,
                             [&](const QString &key, const QVariant &value) {
                                 edit.sets.append({normalKey(key), iniText::storedText(value)});
                             });
        }
    }
    QByteArray bytes;
    if (!iniText::apply(old, edit, &bytes, &reason))
        return fail(reason);
    if (!save.open(QIODevice::WriteOnly))
        return fail(save.errorString());
    // A failure at any step leaves the file as it was and settle() unrun, so the same differences
    // are tried at the next flush.
    if (!writeBytes(save, bytes) || !flushBytes(save) || !save.commit())
        return fail(save.errorString());
    settle(p);
    return true;
}

// A one-shot write: a fresh object on the path, an optional view from an earlier call so only
// differences are written, then fill and flush; the view after the write is handed back for the
// next call.
bool TSettings::writeWhole(const QString &path, const std::function<void(TSettings &)> &fill,
                           QString *error, int lockWaitMs, View *view)
{
    TSettings settings(path);
    settings.setLockWait(lockWaitMs);
    if (view && !view->isEmpty())
        settings.setView(*view);
    fill(settings);
    const bool ok = settings.flush();
    if (error)
        *error = settings.errorString();
    if (ok && view)
        *view = settings.view();
    // The caller was told: a write that failed is not tried again unseen
    // as the object goes (nor waited for a second time).
    settings.m_written = settings.m_changes.size();
    return ok;
}
