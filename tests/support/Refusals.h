#pragma once
// The refusal of a command as the run and the command list show it, built
// the way the program builds it: 'Command "<name>": <field>: <reason>',
// the field named as the command's form labels the key (the program's own
// table, devices/field_labels.h); a record's own key names no field, nor
// does the refusal of a file, whose reason names the file.

#include "core/TLang.h"
#include "devices/check_messages.h"
#include "devices/field_labels.h"

#include <QString>

inline QString refusalText(const QString &name, const QString &code, const QString &key, const QString &reason)
{
    const QString field = fieldlabel::name(code, key);
    return field.isEmpty() ? lang.text(checkmsg::REFUSED_UNNAMED).arg(name, reason)
                           : lang.text(checkmsg::REFUSED).arg(name, field, reason);
}

inline QString fileRefusalText(const QString &name, const QString &reason)
{
    return lang.text(checkmsg::REFUSED_UNNAMED).arg(name, reason);
}
