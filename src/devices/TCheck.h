#pragma once
// The verdict of a parameter check: valid, or refused with the key at
// fault (a key of the command, or of the device's or the programmer's
// description) and the reason. A refusal always carries both, and no bool
// converts into a verdict, so a check cannot refuse without saying why.
// The project stores whether a command is valid; the run and the command
// list show the reason (text), naming the field at fault as the command's
// form labels it (devices/field_labels.h).

#include <QString>
#include <QStringList>

class TCheck
{
public:
    static TCheck valid();
    // reason: a fragment in the user's language that says why the key's
    // value is refused, without the command's name.
    static TCheck refused(const QString &key, const QString &reason);
    // A refusal of a key of the device's or the programmer's description
    // file, which the user edits there: it names the key as the file does.
    static TCheck described(const QString &key, const QString &reason);
    // A refusal of the command as a whole, though the key holds what is
    // wrong (a jump without a target): it names no field.
    static TCheck refusedWhole(const QString &key, const QString &reason);
    // A refusal worded by a message of its own: %1 the command's name, %2
    // the field, then the args (a stored value that is no number, or one
    // beyond its field).
    static TCheck refusedBy(const QString &key, int message, const QStringList &args);
    // A command code that the provider of that name does not carry out.
    static TCheck notOffered(const QString &code, const QString &provider);
    // A value outside min..max, each as the refusal shows it.
    static TCheck outside(const QString &key, const QString &value, const QString &min, const QString &max);
    static TCheck outside(const QString &key, qint64 value, qint64 min, qint64 max);

    explicit operator bool() const { return m_valid; }
    bool isValid() const { return m_valid; }
    QString key() const { return m_key; }
    // Why, after the field: the reason, or the value that a refusal by a
    // message of its own refuses.
    QString reason() const { return m_reason; }
    // 'Command "<name>": <field>: <reason>', the field named as the form of
    // a command of the code labels it; empty when valid.
    QString text(const QString &cmdName, const QString &code) const;

private:
    enum class Field { Labelled, Described, None };

    TCheck() = default;

    bool m_valid = true;
    Field m_field = Field::Labelled;
    QString m_key;
    QString m_reason;
    int m_message = -1;   // -1: the reason follows the field
    QStringList m_args;
};
