#pragma once
// Parameter forms of the memory commands of every chip driver:
//   TFormDevRWVChar - fill byte over a device window ("char_write", ...)
//   TFormDevRWVData - hex bytes at a device address ("data_read", ...)
//   TFormDevRWVFile - a chip-data file and its windows ("file_write", ...)
// Each is built for a memory range (begin, size) and shows a value the
// command check would refuse in the error or warning colour.

#include "core/TData.h"
#include "gui/widgets/pending_entry.h"

#include <QString>
#include <QWidget>

class QLabel;
class TComboBox;
class THexValidator;
class TLineEdit;
class TWgtEditFileName;
class TWgtEditHexDec64;

class TFormDevRWVChar : public QWidget
{
    Q_OBJECT

public:
    TFormDevRWVChar(int idCmd, qint64 addr, qint64 count, uchar fillChar, QWidget *parent = nullptr);

    void setRange(qint64 begin, qint64 size);
    void setDefault(qint64 addr, qint64 count, uchar fillChar);
    int idCmd() const { return m_idCmd; }

signals:
    void signalChangedCmdParam(const TData &data);

public slots:
    void slotChanged();

private:
    TData shown() const;
    void limitCount();

    const int m_idCmd;
    qint64 m_end = 0;
    TWgtEditHexDec64 *m_addr;
    TWgtEditHexDec64 *m_count;
    TWgtEditHexDec64 *m_fill;
};

// The data line takes an entry when it is left or Return is pressed; an
// action of the window takes the entry in progress so too (takeEntry).
class TFormDevRWVData : public QWidget, public IPendingEntry
{
    Q_OBJECT

public:
    // The most bytes the data edit takes (twice as many hex digits), or as
    // many as the data the form is given holds, so that data stored is
    // edited in place.
    static constexpr int maxDataBytes = 64;

    TFormDevRWVData(int idCmd, qint64 addr, const QString &data, QWidget *parent = nullptr);

    void setRange(qint64 begin, qint64 size);
    void setDefault(qint64 addr);
    // Shows data that a run stored in the command; emits nothing.
    void setData(const QString &data);
    int idCmd() const { return m_idCmd; }
    // The line of the data, which a run updates.
    QWidget *dataLine() const;

    bool takeEntry(RefusedEntry onRefusal) override;

signals:
    void signalChangedCmdParam(const TData &data);

public slots:
    void slotChanged();
    void slotEditing();
    void editingFinished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TData shown() const;
    void updateColor();
    // The data line holds an entry that is not taken: says so in the status
    // bar (entry_notice.h).
    bool refusesEntry() const;
    void tellRefused();

    const int m_idCmd;
    QString m_data;
    THexValidator *m_hex = nullptr;
    bool m_hasRange = false;
    qint64 m_end = 0;
    TWgtEditHexDec64 *m_addr;
    TLineEdit *m_edit;
    QLabel *m_addrLabel;
    QLabel *m_dataLabel;
};

class TFormDevRWVFile : public QWidget
{
    Q_OBJECT

public:
    TFormDevRWVFile(int idCmd, const QString &format, const QString &file, qint64 addrFile,
                    qint64 addrDevice, qint64 count, QWidget *parent = nullptr);

    void setBasePath(const QString &path);
    void setRange(qint64 begin, qint64 size);
    void setDefault(qint64 addrFile, qint64 addrDevice, qint64 count);
    // The last file address the chosen format can hold.
    qint64 maxFileAddr() const;
    int idCmd() const { return m_idCmd; }

signals:
    void signalChangedCmdParam(const TData &data);

public slots:
    void slotChanged();

private:
    TData shown() const;
    void updateLimits(bool lowerCount);

    const int m_idCmd;
    qint64 m_end = 0;
    TWgtEditFileName *m_file;
    TComboBox *m_format;
    TWgtEditHexDec64 *m_addrFile;
    TWgtEditHexDec64 *m_addrDevice;
    TWgtEditHexDec64 *m_count;
};

// A file name typed or picked in a form of a file and its format takes its
// format along: while the name's suffix names a format
// (TFormat::formatNamedBy) the format box shows it (a raw binary one stays
// for a .bin name); a name that no longer names one (typed on, ".bin" into
// ".binary") gives the box back what it showed before, unless the user
// chose an item meanwhile. The box changes without a signal of its own,
// before the name's own signal reaches the form's other connections: call
// it before the form connects the name.
void followFileName(TWgtEditFileName *file, TComboBox *format);

// The file chooser's filter of the data-file forms: the data files, then
// all files.
QString dataFileFilter();

// Whether the hex text of a data form holds whole bytes that fit the range
// end from the address: the data form's colour rule, the data check's rule.
bool dataFitsRange(const QString &text, qint64 addr, qint64 end);
