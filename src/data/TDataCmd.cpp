/*
 * Holds one command record behind a recursive mutex, so a locked method can call another: fromHash
 * calls setStoredStatus, and normalizeParams calls toHash and fromHash. Nearly every mutator calls
 * TDataPrj::noteChange to move the shared revision; putResult never does, and setValidParam does
 * only when the flag changes. Ids come from one static counter shared by all commands, which the
 * project resets or raises. toHash lays the six record keys over the parameters and fromHash
 * strips them again, so a handler can work on the whole record while the parameters stay free of
 * record keys.
 */
#include "data/TDataCmd.h"

#include "core/consts.h"
#include "data/TDataPrj.h"
#include "devices/IDevice.h"
#include "devices/param_schema.h"

// Next id to hand out; the first command made after resetIdCounter gets 0.
int TDataCmd::s_idCounter = 0;

static const char *const s_recordKeys[] = {REC_ID_CMD, REC_ID_CFG, REC_STATUS,
                                           REC_CMD, REC_VALID_DEV, REC_VALID_PARAM};

bool TDataCmd::isRecordKey(const QString &key)
{
    for (const char *recordKey : s_recordKeys)
        if (key == QLatin1String(recordKey))
            return true;
    return false;
}

// Works on a copy; fromHash uses it so that the record keys of a published hash do not end up
// among the parameters.
static TData withoutRecordKeys(const TData &data)
{
    TData params = data;
    for (const char *recordKey : s_recordKeys)
        params.remove(QLatin1String(recordKey));
    return params;
}

TDataCmd::TDataCmd(bool status, int idCfg, const QString &cmd, const TData &params)
    : m_id(s_idCounter++), m_idCfg(idCfg), m_status(status), m_cmd(cmd), m_params(params)
{
}

TDataCmd::~TDataCmd() = default;

int TDataCmd::id() const
{
    return m_id;
}

bool TDataCmd::status() const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_status;
}

void TDataCmd::setStatus(bool status)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    TDataPrj::noteChange();
    m_status = status;
    m_statusDamaged = false;
    m_statusText.clear();
    m_statusRead.clear();
}

// There are three cases. An absent value (an invalid QVariant) gives off and not damaged. A value
// readFlag rejects gives damaged and ticked, and its text is kept for statusText. A value readFlag
// accepts gives its flag. Only an accepted string other than "1" and "0" is kept in m_statusRead;
// a bool or another non-string leaves it null, so fileStatusText falls back to statusText.
void TDataCmd::setStoredStatus(const QVariant &stored)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    TDataPrj::noteChange();
    bool on = false;
    m_statusDamaged = stored.isValid() && !schema::readFlag(stored, on);
    m_status = m_statusDamaged || on;
    m_statusText = m_statusDamaged ? stored.toString() : QString();
    const QString text = stored.userType() == QMetaType::QString ? stored.toString() : QString();
    m_statusRead = m_statusDamaged || text == QLatin1String("1") || text == QLatin1String("0") ? QString() : text;
}

bool TDataCmd::statusDamaged() const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_statusDamaged;
}

QString TDataCmd::statusText() const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_statusDamaged)
        return m_statusText;
    return m_status ? QStringLiteral("1") : QStringLiteral("0");
}

QString TDataCmd::fileStatusText() const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Only a null m_statusRead falls back. setStatus clears it to null, so once the user ticks or
    // unticks, the file gets "1" or "0".
    return m_statusRead.isNull() ? statusText() : m_statusRead;
}

bool TDataCmd::validDev() const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_validDev;
}

void TDataCmd::setValidDev(bool valid)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    TDataPrj::noteChange();
    m_validDev = valid;
}

bool TDataCmd::validParam() const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_validParam;
}

void TDataCmd::setValidParam(bool valid)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // An unchanged flag returns early, so validating again without a change leaves the revision as
    // it is.
    if (valid == m_validParam)
        return;
    TDataPrj::noteChange();
    m_validParam = valid;
}

int TDataCmd::idCfg() const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_idCfg;
}

void TDataCmd::setIdCfg(int idCfg)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    TDataPrj::noteChange();
    m_idCfg = idCfg;
}

QString TDataCmd::cmd() const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_cmd;
}

TData TDataCmd::params() const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_params;
}

void TDataCmd::clearParams()
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    TDataPrj::noteChange();
    m_params.clear();
}

IDevice *TDataCmd::handler() const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_handler;
}

void TDataCmd::setHandler(IDevice *handler)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    TDataPrj::noteChange();
    m_handler = handler;
}

IDevice *TDataCmd::device() const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_device;
}

void TDataCmd::setDevice(IDevice *device)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    TDataPrj::noteChange();
    m_device = device;
}

TProg *TDataCmd::prog() const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_prog;
}

void TDataCmd::setProg(TProg *prog)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    TDataPrj::noteChange();
    m_prog = prog;
}

TData TDataCmd::toHash() const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // The record keys go in after the parameters, so a parameter of the same name never shows
    // through; a damaged status is published as its text, a sound one as a bool.
    TData data = m_params;
    data.insert(REC_ID_CMD, m_id);
    data.insert(REC_ID_CFG, m_idCfg);
    data.insert(REC_STATUS, m_statusDamaged ? QVariant(m_statusText) : QVariant(m_status));
    data.insert(REC_CMD, m_cmd);
    data.insert(REC_VALID_DEV, m_validDev);
    data.insert(REC_VALID_PARAM, m_validParam);
    return data;
}

void TDataCmd::fromHash(const TData &data)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    TDataPrj::noteChange();
    // Runs under the lock already held, which the recursive mutex allows; the id and the validity
    // flags are left as they are.
    setStoredStatus(data.value(REC_STATUS));
    m_idCfg = data.value(REC_ID_CFG).toInt();
    m_cmd = data.value(REC_CMD).toString();
    m_params = withoutRecordKeys(data);
}

void TDataCmd::putParams(const TData &data)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    TDataPrj::noteChange();
    // Only id_cmd is skipped, so other record keys are stored in the parameters as text, while
    // toHash still overrides them in the published form.
    for (auto it = data.constBegin(); it != data.constEnd(); ++it) {
        if (it.key() == QLatin1String(REC_ID_CMD))
            continue;
        m_params.insert(it.key(), it.value().toString());
    }
}

void TDataCmd::putResult(const QString &key, const QString &value)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Moves no revision and sets no modified flag.
    m_params.insert(key, value);
}

bool TDataCmd::normalizeParams()
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!m_handler)
        return false;
    // The handler sees the full record, and fromHash strips the record keys again. A sound status
    // goes out as a bool, which leaves m_statusRead null, so unless the handler changed it, a
    // rewritten command is written back as "1" or "0".
    TData data = toHash();
    const bool changed = m_handler->normalizeCmdParam(data);
    if (changed)
        fromHash(data);
    return changed;
}

void TDataCmd::updateValidParam()
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // The revision moves even without a handler, though m_validParam then keeps its value.
    TDataPrj::noteChange();
    if (m_handler)
        m_validParam = m_handler->validParams(toHash());
}

void TDataCmd::resetIdCounter()
{
    s_idCounter = 0;
}

void TDataCmd::reserveIds(int next)
{
    // Never lowers the counter: with the counter at 5, reserveIds(3) leaves 5 and reserveIds(8)
    // makes the next id 8.
    s_idCounter = qMax(s_idCounter, next);
}
