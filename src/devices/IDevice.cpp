/*
 * Holds a device's name, info lines and parameter record, and turns a command's record into a
 * verdict or a refusal text. paramCheck runs the schema's fault check first and reaches the
 * device's own checkCmdParam only when that passes. validParams and refusalText both go through
 * paramCheck, so a command is judged and explained by the same verdict.
 */
#include "devices/IDevice.h"

#include "core/TCmdCode.h"
#include "core/consts.h"
#include "core/helpers.h"
#include "devices/param_schema.h"

IDevice::IDevice(const QString &name) : QObject(nullptr), m_name(name)
{
    setObjectName(name);
}

IDevice::~IDevice() = default;

TCheck IDevice::runCheck(const TData &data)
{
    Q_UNUSED(data)
    return TCheck::valid();
}

bool IDevice::validParams(const TData &data)
{
    return paramCheck(data).isValid();
}

TCheck IDevice::paramCheck(const TData &data)
{
    if (const TCheck fault = schema::faultCheck(data); !fault)
        return fault;
    return checkCmdParam(data);
}

QString IDevice::refusalText(const TData &data)
{
    return paramCheck(data).text(shownName(data), schema::cmdCode(data));
}

QString IDevice::name() const
{
    return m_name;
}

QStringList IDevice::info() const
{
    return m_info;
}

void IDevice::setInfo(const QStringList &info)
{
    m_info = info;
}

TData IDevice::params() const
{
    return m_params;
}

void IDevice::setParams(const TData &params)
{
    m_params = params;
}

QString IDevice::cmdName(const TData &data) const
{
    return cmdCode.name(getParam("devices\\IDevice", __LINE__, data, REC_CMD).toString());
}

QString IDevice::shownName(const TData &data)
{
    const QString code = getParam("devices\\IDevice", __LINE__, data, REC_CMD).toString();
    const QString name = cmdCode.name(code);
    // When the code has no registered name, the raw code is shown, so a refusal never names an
    // empty command.
    return name.isEmpty() ? code : name;
}

bool IDevice::isReset() const
{
    return m_params.value(DEV_RESET).toBool();
}

QString IDevice::prgPar() const
{
    return m_params.value(DEV_PRG_PAR).toString();
}

QString IDevice::prgCon() const
{
    return m_params.value(DEV_PRG_CON).toString();
}
