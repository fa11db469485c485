#include "devices/field_labels.h"

#include "core/TLang.h"
#include "core/consts.h"

#include <initializer_list>

namespace fieldlabel {

namespace {

struct Row
{
    std::initializer_list<const char *> codes;   // none: the key of any command
    const char *key;
    int message;
};

// A key that names one field in every form has one row; a key that several
// forms label each their own way has one row per form.
const Row rows[] = {
    {{}, REC_STATUS, CHECK_MARK},
    {{}, SET_PROG_PROG, PROGRAMMER},
    {{}, SET_PROG_ALT_ENABLED, OTHER_PORT},
    {{}, SET_PROG_ALT_PORT, OTHER_PORT},
    {{}, EXECUTE_CFG, CONFIGURATION},
    {{}, JAMP_TO_CMD, JUMP_COMMAND},
    {{}, COUNTER_LIMIT, LIMIT},
    {{}, COUNTER_DELTA, COUNTER_STEP},
    {{CMD_COUNTER}, COUNTER_VALUE, VALUE},
    {{CMD_DELAY}, DELAY_VALUE, DELAY},
    {{}, CRC_CRC_NAME, ALGORITHM},
    {{CMD_CALC_CRC}, CRC_FILE, CRC_DATA_FILE},
    {{CMD_CALC_CRC}, CRC_ADDR, CRC_ADDRESS},
    {{CMD_CALC_CRC}, CRC_COUNT, CRC_BYTES},
    {{}, CRC_FILL, CRC_FILL_BYTE},
    {{CMD_PROCESS}, PROCESS_FILE, PROGRAM},
    {{}, FILE_FORMAT, FORMAT},
    {{}, GEN_FREQ, FREQUENCY},
    {{}, GEN_DUTY, DUTY},
    {{}, SET_CLK_CLK, CLOCK},
    {{}, SET_ADDR_ADDR, CHIP_ADDRESS},
    {{CMD_CHAR_WRITE, CMD_CHAR_VERIFY, CMD_FLASH_CHAR_WRITE, CMD_FLASH_CHAR_VERIFY, CMD_EEPROM_CHAR_WRITE,
      CMD_EEPROM_CHAR_VERIFY},
     CHAR_ADDR_DEVICE, CHAR_ADDRESS},
    {{CMD_CHAR_WRITE, CMD_CHAR_VERIFY, CMD_FLASH_CHAR_WRITE, CMD_FLASH_CHAR_VERIFY, CMD_EEPROM_CHAR_WRITE,
      CMD_EEPROM_CHAR_VERIFY},
     CHAR_COUNT, CHAR_BYTES},
    {{}, CHAR_FILL_CHAR, CHAR_FILL},
    {{CMD_DATA_READ, CMD_DATA_WRITE, CMD_DATA_VERIFY, CMD_FLASH_DATA_READ, CMD_FLASH_DATA_WRITE,
      CMD_FLASH_DATA_VERIFY, CMD_EEPROM_DATA_READ, CMD_EEPROM_DATA_WRITE, CMD_EEPROM_DATA_VERIFY},
     DATA_ADDR_DEVICE, DATA_ADDRESS},
    {{CMD_DATA_READ, CMD_DATA_WRITE, CMD_DATA_VERIFY, CMD_FLASH_DATA_READ, CMD_FLASH_DATA_WRITE,
      CMD_FLASH_DATA_VERIFY, CMD_EEPROM_DATA_READ, CMD_EEPROM_DATA_WRITE, CMD_EEPROM_DATA_VERIFY},
     DATA_DATA, DATA_BYTES},
    // The register commands' images and the security registers selected.
    {{}, REG_DATA, REGISTERS},
    // The file commands (the security and SFDP registers' files too).
    {{}, FILE_FILE, DATA_FILE},
    {{}, FILE_ADDR_FILE, FILE_ADDRESS},
    {{}, FILE_ADDR_DEVICE, DEVICE_ADDRESS},
    {{CMD_ERASE_BLOCKS, CMD_TEST_EMPTY_BLOCKS}, BLOCKS_SIZE, BLOCK_SIZE},
    {{}, BLOCKS_BEGIN, FIRST_BLOCK},
    {{CMD_ERASE_BLOCKS, CMD_TEST_EMPTY_BLOCKS}, BLOCKS_COUNT, BLOCK_COUNT},
    {{}, FILE_COUNT, FILE_BYTES},
    // The pin states of "leave" and "set_io", and the reset pulse.
    {{}, LEAVE_STATE, PIN_STATES},
    {{}, LEAVE_RESET, RESET},
    {{}, LEAVE_DURATION, RESET},
    {{}, SUPPLY_VCC, VCC},
    {{}, SUPPLY_VPP, VPP},
    {{}, SUPPLY_ICC, ICC},
    {{}, SUPPLY_IPP, IPP},
    {{}, SUPPLY_OCP, OCP},
    // The device of "set_device" and its description file; the family of
    // "auto_detect" and its routes.
    {{CMD_SET_DEVICE}, SET_DEVICE_FILE, DEVICE},
    {{}, SET_DEVICE_DEVICE, DEVICE},
    {{}, AUTO_NAME, FAMILY},
    {{}, AUTO_ROUTE, ROUTES},
    {{}, AUTO_EXECUTE, ROUTE_MODE},
    {{}, AUTO_STOP, NO_ROUTE_MODE},
};

bool isRecordKey(const QString &key)
{
    return key == QLatin1String(REC_CMD) || key == QLatin1String(REC_ID_CMD) || key == QLatin1String(REC_ID_CFG);
}

bool holds(const Row &row, const QString &code)
{
    if (row.codes.size() == 0)
        return true;
    for (const char *c : row.codes)
        if (code == QLatin1String(c))
            return true;
    return false;
}

} // namespace

QString name(const QString &code, const QString &key)
{
    if (isRecordKey(key))
        return QString();
    for (const Row &row : rows) {
        if (key == QLatin1String(row.key) && holds(row, code)) {
            QString label = lang.text(row.message).trimmed();
            if (label.endsWith(QLatin1Char(':')))
                label.chop(1);
            return label;
        }
    }
    return key;
}

} // namespace fieldlabel
