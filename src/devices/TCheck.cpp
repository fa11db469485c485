/*
 * Builds parameter-check verdicts and renders a refusal as text for the user. Every factory except
 * valid starts from refused, which sets the key and the reason. described, refusedWhole and
 * refusedBy then choose how the field is named, or which message words the refusal.
 */
#include "devices/TCheck.h"

#include "core/TLang.h"
#include "core/consts.h"
#include "devices/check_messages.h"
#include "devices/field_labels.h"

TCheck TCheck::valid()
{
    return TCheck();
}

TCheck TCheck::refused(const QString &key, const QString &reason)
{
    TCheck c;
    c.m_valid = false;
    c.m_key = key;
    c.m_reason = reason;
    return c;
}

TCheck TCheck::described(const QString &key, const QString &reason)
{
    TCheck c = refused(key, reason);
    c.m_field = Field::Described;
    return c;
}

TCheck TCheck::refusedWhole(const QString &key, const QString &reason)
{
    TCheck c = refused(key, reason);
    c.m_field = Field::None;
    return c;
}

TCheck TCheck::refusedBy(const QString &key, int message, const QStringList &args)
{
    // The first arg doubles as the reason, so reason() still gives the refused value.
    TCheck c = refused(key, args.value(0));
    c.m_message = message;
    c.m_args = args;
    return c;
}

TCheck TCheck::notOffered(const QString &code, const QString &provider)
{
    return refused(QLatin1String(REC_CMD), lang.text(checkmsg::NOT_OFFERED).arg(code, provider));
}

TCheck TCheck::outside(const QString &key, const QString &value, const QString &min, const QString &max)
{
    return refused(key, lang.text(checkmsg::OUTSIDE).arg(value, min, max));
}

TCheck TCheck::outside(const QString &key, qint64 value, qint64 min, qint64 max)
{
    return outside(key, QString::number(value), QString::number(min), QString::number(max));
}

QString TCheck::text(const QString &cmdName, const QString &code) const
{
    if (m_valid)
        return QString();
    // The field is either the description's key as written, nothing for a whole-command refusal,
    // or the form's label for a command of this code.
    const QString field = m_field == Field::Described ? m_key
                          : m_field == Field::None    ? QString()
                                                      : fieldlabel::name(code, m_key);
    if (m_message >= 0) {
        // In one go, so that no value fills a placeholder another one holds.
        const QString message = lang.text(m_message);
        const QString a = m_args.value(0), b = m_args.value(1), c = m_args.value(2);
        // Only as many args as were given are passed, so a placeholder with no arg stays in the
        // message instead of being filled with an empty string.
        switch (m_args.size()) {
        case 0: return message.arg(cmdName, field);
        case 1: return message.arg(cmdName, field, a);
        case 2: return message.arg(cmdName, field, a, b);
        default: return message.arg(cmdName, field, a, b, c);
        }
    }
    // Without a field name, the unnamed wording leaves out the field slot.
    if (field.isEmpty())
        return lang.text(checkmsg::REFUSED_UNNAMED).arg(cmdName, m_reason);
    return lang.text(checkmsg::REFUSED).arg(cmdName, field, m_reason);
}
