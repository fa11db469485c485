#pragma once
// The fields of the parameter forms by the message that labels them. A form
// labels a field with its number here, and a refusal of a command names the
// field at fault by the same message (TCheck), so that the two cannot say
// different things. Fields without a label of their own (a list box or a
// table with a tool-tip) have a message that names them for refusals alone.

#include <QString>

namespace fieldlabel {

// Labels of the forms' rows (with a colon, or a check box's or group's text).
constexpr int PROGRAMMER = 318, OTHER_PORT = 319, CONFIGURATION = 321, VALUE = 322,
              LIMIT = 323, COUNTER_STEP = 324, DELAY = 325, JUMP_CONFIGURATION = 326,
              JUMP_COMMAND = 327, PROGRAM = 328, ALGORITHM = 333, CRC_DATA_FILE = 334, CRC_ADDRESS = 339,
              CRC_BYTES = 340, CRC_FILL_BYTE = 341, FREQUENCY = 364, DUTY = 365, CLOCK = 368, CHAR_ADDRESS = 370,
              CHAR_BYTES = 371, CHAR_FILL = 372, DATA_ADDRESS = 373, DATA_BYTES = 374, DATA_FILE = 376,
              FILE_ADDRESS = 381, DEVICE_ADDRESS = 382, FILE_BYTES = 383, BLOCK_SIZE = 622,
              FIRST_BLOCK = 623, BLOCK_COUNT = 624, RESET = 629, OCP = 630, VCC = 633, VPP = 634, ICC = 635,
              IPP = 636;
// Fields named by a tool-tip, a tab or a group title.
constexpr int FAMILY = 348, ROUTES = 352, DEVICE = 355, CHIP_ADDRESS = 369;
// Fields that only the refusals name.
constexpr int FORMAT = 640, PIN_STATES = 641, REGISTERS = 642, ROUTE_MODE = 643, NO_ROUTE_MODE = 644,
              CHECK_MARK = 645;

// The name of the field that holds the key of a command of the code, as
// its form labels it (without a colon); empty for a key of the record
// itself ("cmd", "id_cmd", "id_cfg"), which names no field, and the key
// itself for any other key no form shows.
QString name(const QString &code, const QString &key);

} // namespace fieldlabel
