// The memory-command forms as their builders make them for a range: what
// they emit, what they show as refused, and that a stored command passes
// its check exactly when the form shows nothing refused.

#include "forms_fixture.h"
#include "gui/forms/TFormDevRWV.h"
#include "gui/forms/TFormTools.h"
#include "gui/forms/form_stored.h"
#include "gui/widgets/TLineEdit.h"
#include "gui/widgets/TWgtEditFileName.h"
#include "gui/widgets/TWgtEditHexDec64.h"
#include "gui/widgets/widget_messages.h"
#include "support/edit_test_util.h"
#include "misc/TNormCmdParam.h"
#include "support/FakeDevice.h"

#include <memory>

using namespace formsfixture;

namespace {

// Tests the char, data and file memory-command forms that the builders make for a device range.
// initTestCase runs once, so every test shares one project, the configuration "main" and a
// FakeDevice whose params give main 16..271, flash 0..8191 and eeprom 8454144..8454655. A test
// adds a command with command(), puts the returned id into the params as REC_ID_CMD, builds the
// form from them and hosts it in a Page that collects each emission in page.emitted. The test then
// reads the stored record back with record(id) and compares the range check's verdict with
// anyWarning on the form.
QList<TWgtEditHexDec64 *> numberEdits(QWidget *form)
{
    return form->findChildren<TWgtEditHexDec64 *>();
}

// Types a value into the decimal half of a linked hex/decimal edit.
void type(TWgtEditHexDec64 *edit, qint64 value)
{
    // The second QLineEdit child is taken as the decimal half; the first one, which findChild
    // returns, is what the asterisk check in buildersOverRanges presses.
    QLineEdit *dec = edit->findChildren<QLineEdit *>().value(1);
    dec->selectAll();
    // The old text is cleared with key events, not setText, so the edit sees only user input, and
    // the Return after the digits is what makes it take the value.
    QTest::keyClick(dec, Qt::Key_Backspace);
    QTest::keyClicks(dec, QString::number(value));
    QTest::keyClick(dec, Qt::Key_Return);
}

void typeData(QWidget *form, const QString &text)
{
    // The data form's only TLineEdit is the hex data edit; Return commits the text just as it does
    // in dataFormEditing, where typing alone stores nothing.
    auto *edit = form->findChild<TLineEdit *>();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

} // namespace

// The temporary directory, the device and the configuration id are set up once in initTestCase and
// shared by every test function.
class TestMemoryForms : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // The builders named Main, Flash and Eeprom read their limits from this device's params, which
    // initTestCase sets; the plain builders take the range as explicit arguments instead.
    FakeDevice chip{QStringLiteral("chip")};
    int cfg = 0;

    // The new command goes into the shared configuration; the caller must insert the returned id
    // as REC_ID_CMD before building a form, so that the form's edits land on this record.
    int command(const QString &code, TData params)
    {
        return add(cfg, code, params);
    }

private slots:
    void initTestCase()
    {
        // setUp prepares the fixture in the temporary directory before newProject creates the
        // project there, and only then can a configuration be added.
        setUp(dir);
        newProject(dir);
        cfg = dataPrj.addCfg(QStringLiteral("main"), QString());
        // The values are strings, and they match the begin and size columns of buildersOverRanges
        // rows 0 to 2.
        chip.setParams({{DEV_ADDR_BEGIN, "16"}, {DEV_SIZE, "256"},
                        {DEV_FLASH_ADDR_BEGIN, "0"}, {DEV_FLASH_SIZE, "8192"},
                        {DEV_EEPROM_ADDR_BEGIN, "8454144"}, {DEV_EEPROM_SIZE, "512"}});
    }

    // Every builder over every range gives its form with the range's limits
    // and defaults; the form carries the command id.
    void buildersOverRanges_data()
    {
        // range picks the builder family: 0 main, 1 flash, 2 eeprom, 3 the plain builders fed
        // begin and size directly.
        QTest::addColumn<int>("range");
        QTest::addColumn<qint64>("begin");
        QTest::addColumn<qint64>("size");
        QTest::newRow("main") << 0 << qint64(16) << qint64(256);
        QTest::newRow("flash") << 1 << qint64(0) << qint64(8192);
        QTest::newRow("eeprom") << 2 << qint64(8454144) << qint64(512);
        QTest::newRow("register file") << 3 << qint64(0) << qint64(256);
    }
    void buildersOverRanges()
    {
        QFETCH(int, range);
        QFETCH(qint64, begin);
        QFETCH(qint64, size);
        // The id 42 needs no stored command, because no Page hosts these forms and the test only
        // reads idCmd and the address edit.
        TData p{{REC_ID_CMD, 42}};
        setCharCmdParams(p, begin, size, 0xFF);
        // Index 0 holds the char form, 1 the data form and 2 the file form; the unchecked
        // static_casts below rely on that order.
        std::unique_ptr<QWidget> forms[3];
        switch (range) {
        case 0:
            forms[0].reset(createCharCmdFormMain(&chip, p));
            forms[1].reset(createDataCmdFormMain(&chip, p));
            forms[2].reset(createFileCmdFormMain(&chip, p));
            break;
        case 1:
            forms[0].reset(createCharCmdFormFlash(&chip, p));
            forms[1].reset(createDataCmdFormFlash(&chip, p));
            forms[2].reset(createFileCmdFormFlash(&chip, p));
            break;
        case 2:
            forms[0].reset(createCharCmdFormEeprom(&chip, p));
            forms[1].reset(createDataCmdFormEeprom(&chip, p));
            forms[2].reset(createFileCmdFormEeprom(&chip, p));
            break;
        default:
            forms[0].reset(createCharCmdForm(p, begin, size, 0xFF));
            forms[1].reset(createDataCmdForm(p, begin, size));
            forms[2].reset(createFileCmdForm(p, begin, size));
        }
        QCOMPARE(static_cast<TFormDevRWVChar *>(forms[0].get())->idCmd(), 42);
        QCOMPARE(static_cast<TFormDevRWVData *>(forms[1].get())->idCmd(), 42);
        QCOMPARE(static_cast<TFormDevRWVFile *>(forms[2].get())->idCmd(), 42);
        for (auto &form : forms) {
            // The device address edit: the first of the char and data
            // forms, the second of the file form.
            const auto edits = numberEdits(form.get());
            // form == forms[2] compares the unique_ptrs by address, so it is true only for the
            // file form.
            TWgtEditHexDec64 *addr = edits.at(form == forms[2] ? 1 : 0);
            QCOMPARE(addr->minimum(), begin);
            // The last address is begin + size - 1: 16 + 256 - 1 = 271 for main, 8454144 + 512 - 1
            // = 8454655 for eeprom.
            QCOMPARE(addr->maximum(), begin + size - 1);
            // begin + 1 first moves the value off the start, so that the asterisk key afterwards
            // visibly brings it back to begin.
            type(addr, begin + 1);
            QCOMPARE(addr->value(), begin + 1);
            QTest::keyClick(addr->findChild<QLineEdit *>(), Qt::Key_Asterisk);
            QCOMPARE(addr->value(), begin);
        }
    }

    // For typed values the stored command passes its check exactly when no
    // edit of the form shows refusal; an entry outside its field is not
    // taken (the command keeps a valid value) and stays marked, and so is
    // a count the form cut ("marked" rows).
    void limitsAreTheChecks_data()
    {
        QTest::addColumn<QString>("kind");
        // For char the values are address, count and fill value; for data the address only; for
        // file the format index (0 HEX, 1 BIN), file address, device address and count.
        QTest::addColumn<QList<qint64>>("values");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("marked");
        // Range 16..271.
        QTest::newRow("char whole") << "char" << QList<qint64>{16, 256, 255} << "" << false;
        QTest::newRow("char count 0") << "char" << QList<qint64>{16, 0, 0} << "" << false;
        QTest::newRow("char last byte") << "char" << QList<qint64>{271, 1, 1} << "" << false;
        // 272 is one past the last address, 16 + 256 - 1 = 271.
        QTest::newRow("char past end") << "char" << QList<qint64>{272, 1, 1} << "" << true;
        QTest::newRow("char below") << "char" << QList<qint64>{15, 1, 1} << "" << true;
        // 100 + 200 = 300 ends past 272, so the count is cut and the row is marked.
        QTest::newRow("char too many") << "char" << QList<qint64>{100, 200, 1} << "" << true;
        QTest::newRow("data fits") << "data" << QList<qint64>{16} << "0a 1b" << false;
        QTest::newRow("data ends at end") << "data" << QList<qint64>{270} << "0102" << false;
        QTest::newRow("data past end") << "data" << QList<qint64>{271} << "0102" << false;
        QTest::newRow("data odd") << "data" << QList<qint64>{16} << "0A1" << false;
        QTest::newRow("data below") << "data" << QList<qint64>{15} << "01" << true;
        QTest::newRow("hex whole") << "file" << QList<qint64>{0, 0, 16, 256} << "a.hex" << false;
        // 0xFFFFFF01 + 256 ends one byte past 0x100000000, beyond what HEX can address; 0xFFFFFF00
        // + 256 ends exactly at it.
        QTest::newRow("hex window past 4 GiB") << "file" << QList<qint64>{0, 0xFFFFFF01LL, 16, 256} << "a.hex" << true;
        QTest::newRow("hex window ends at 4 GiB") << "file" << QList<qint64>{0, 0xFFFFFF00LL, 16, 256} << "a.hex" << false;
        QTest::newRow("bin beyond 4 GiB") << "file" << QList<qint64>{1, 0x100000000LL, 16, 4} << "a.bin" << false;
        // Count 256 is typed while the device address is still 16; the later 17 gives 17 + 256 =
        // 273 > 272, so the form lowers the count to 255.
        QTest::newRow("count lowered") << "file" << QList<qint64>{1, 0, 17, 256} << "a.bin" << true;
        QTest::newRow("address past end") << "file" << QList<qint64>{1, 0, 300, 4} << "a.bin" << true;
        QTest::newRow("no file name") << "file" << QList<qint64>{1, 0, 16, 4} << "" << false;
    }
    void limitsAreTheChecks()
    {
        QFETCH(QString, kind);
        QFETCH(QList<qint64>, values);
        QFETCH(QString, text);
        QFETCH(bool, marked);
        TData p;
        if (kind == "char")
            setCharCmdParams(p, 20, 8, 0x11);
        else if (kind == "data")
            setDataCmdParams(p, 16, "00");
        else
            setFileCmdDefaults(p, 16, 256);
        // The code is built from kind, for example "char_write".
        const int id = command(kind + "_write", p);
        p.insert(REC_ID_CMD, id);
        std::unique_ptr<QWidget> form;
        // page is declared after form, so it is destroyed first while the hosted form still
        // exists.
        Page page;
        if (kind == "char") {
            auto *f = createCharCmdForm(p, 16, 256, 0xFF);
            page.host(f);
            form.reset(f);
            const auto edits = numberEdits(f);
            for (int i = 0; i < 3; ++i)
                type(edits.at(i), values.at(i));
        } else if (kind == "data") {
            auto *f = createDataCmdForm(p, 16, 256);
            page.host(f);
            form.reset(f);
            type(numberEdits(f).at(0), values.at(0));
            typeData(f, text);
        } else {
            auto *f = createFileCmdForm(p, 16, 256);
            page.host(f);
            form.reset(f);
            QTest::keyClicks(f->findChild<TWgtEditFileName *>()->findChild<QLineEdit *>(), text);
            // The format goes first, because it sets the file-address limit that the later entries
            // are checked against.
            f->findChild<TComboBox *>()->setCurrentIndex(int(values.at(0)));
            const auto edits = numberEdits(f);
            // The order count, device address, file address matters: typing the address after the
            // count is what makes the "count lowered" row a cut rather than a refused count.
            type(edits.at(2), values.at(3));
            type(edits.at(1), values.at(2));
            type(edits.at(0), values.at(1));
        }
        QVERIFY(!page.emitted.isEmpty());
        const TData stored = record(id);
        // The check uses the same range 16, 256 that the form was built with, so the two agree on
        // the limits.
        const bool valid = bool(kind == "char"   ? isCharCmdValid(stored, 16, 256)
                                : kind == "data" ? isDataCmdValid(stored, 16, 256)
                                                 : isFileCmdValid(stored, 16, 256));
        if (marked) {
            // On marked rows the command stays valid, because the entry was not taken or the count
            // was cut, yet the mark stays; this is why the rule of exact agreement is skipped
            // here.
            QVERIFY(valid);
            QVERIFY(anyWarning(form.get()));
        } else {
            QCOMPARE(!anyWarning(form.get()), valid);
        }
    }

    void fileFormFormats()
    {
        // A format the form cannot show: no item, and it stays stored.
        TData p;
        setFileCmdDefaults(p, 16, 256);
        // "srec" matches no item of the box, so currentIndex is -1.
        p.insert(FILE_FORMAT, "srec");
        p.insert(FILE_FILE, "a.s19");
        const int id = command("file_write", p);
        p.insert(REC_ID_CMD, id);
        Page page;
        std::unique_ptr<TFormDevRWVFile> form(createFileCmdForm(p, 16, 256));
        page.host(form.get());
        auto *box = form->findChild<TComboBox *>();
        QCOMPARE(box->currentIndex(), -1);
        QCOMPARE(form->maxFileAddr(), qint64(0xFFFFFFFF));
        // Device address 32 leaves 272 - 32 = 240 bytes, so the emitted count is cut from 256 to
        // 240.
        type(numberEdits(form.get()).at(1), 32);
        QCOMPARE(page.emitted.size(), 1);
        // The emission leaves the format out, so the stored "srec" survives, as the next line
        // checks.
        QVERIFY(!page.emitted.last().contains(FILE_FORMAT));
        QCOMPARE(record(id).value(FILE_FORMAT).toString(), QStringLiteral("srec"));
        QCOMPARE(page.emitted.last().value(FILE_COUNT).toLongLong(), qint64(240));

        // "bin+" in any case picks BIN+; going to HEX narrows the file window
        // at once and keeps the address, shown refused.
        p.insert(FILE_FORMAT, "bin+");
        p.insert(FILE_ADDR_FILE, qint64(0x100000000LL));
        p.insert(FILE_COUNT, 4);
        std::unique_ptr<TFormDevRWVFile> bin(createFileCmdForm(p, 16, 256));
        page.host(bin.get());
        auto *binBox = bin->findChild<TComboBox *>();
        QCOMPARE(binBox->currentText(), QStringLiteral("BIN+"));
        // Under BIN+ the file address 0x100000000 (edit 0) lies within limits.
        QVERIFY(!showsWarning(numberEdits(bin.get()).at(0)));
        // Index 0 is HEX, emitted in lower case as "hex".
        binBox->setCurrentIndex(0);
        QCOMPARE(page.emitted.last().value(FILE_FORMAT).toString(), QStringLiteral("hex"));
        // The address edited by no one stays as stored.
        QVERIFY(!page.emitted.last().contains(FILE_ADDR_FILE));
        QVERIFY(showsWarning(numberEdits(bin.get()).at(0)));
    }

    // A name typed takes the format its suffix names (a raw binary one stays
    // for .bin) and gives it back when typed on; a stored name changes nothing.
    void fileNameTakesItsFormat_data()
    {
        QTest::addColumn<bool>("crc");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("taken");
        // stored is the format held before the name is typed; taken is the format expected once it
        // has been typed.
        QTest::newRow(".hex") << false << "blink_flash.hex" << "bin" << "hex";
        QTest::newRow(".IHX into BIN+") << false << "app.IHX" << "bin+" << "hex";
        QTest::newRow(".bin") << false << "image.bin" << "hex" << "bin";
        QTest::newRow(".bin into BIN+") << false << "image.bin" << "bin+" << "bin+";
        QTest::newRow(".txt") << false << "notes.txt" << "bin" << "bin";
        // On the way to "image.binary" the text passes "image.bin", which takes bin; typing on
        // gives the stored hex back.
        QTest::newRow("typed on past .bin") << false << "image.binary" << "hex" << "hex";
        QTest::newRow("CRC, .hex") << true << "blink_flash.hex" << "bin" << "hex";
    }
    void fileNameTakesItsFormat()
    {
        QFETCH(bool, crc);
        QFETCH(QString, name);
        QFETCH(QString, stored);
        QFETCH(QString, taken);
        // The id 1 is never added as a command: with page.store false the test looks only at
        // page.emitted.
        TData p{{REC_ID_CMD, 1}};
        setFileCmdDefaults(p, 16, 256);
        p.insert(FILE_FORMAT, stored);
        // The stored name ends in .hex even when the stored format is bin; checks 289 and 290 show
        // that it neither changes the box nor emits anything.
        p.insert(FILE_FILE, QStringLiteral("blink_flash.hex"));
        const QString crc32 = QStringLiteral("CRC-32/ISO-HDLC");
        std::unique_ptr<QWidget> form(createFileCmdForm(p, 16, 256));
        if (crc)
            form.reset(new TFormToolsCalcCRC(1, {crc32}, crc32, stored, p.value(FILE_FILE).toString(), 0, 0, 0xFF));
        Page page;
        page.store = false;
        QVERIFY(page.host(form.get()));
        auto *box = form->findChild<TComboBox *>();
        QCOMPARE(box->currentText().toLower(), stored);
        QVERIFY(page.emitted.isEmpty());
        enter(form->findChild<TWgtEditFileName *>(), name);
        // What the edits stored, over what was stored before.
        QString format = stored;
        // The emissions are replayed in order; one that lacks the key keeps the previous format,
        // so the last one that sets it wins.
        for (const TData &sent : qAsConst(page.emitted))
            format = sent.value(crc ? CRC_FORMAT : FILE_FORMAT, format).toString();
        QCOMPARE(format, taken);
        QCOMPARE(box->currentText().toLower(), taken);
    }

    void dataFormEditing()
    {
        TData p;
        setDataCmdParams(p, 16, "");
        const int id = command("data_read", p);
        p.insert(REC_ID_CMD, id);
        Page page;
        std::unique_ptr<TFormDevRWVData> form(createDataCmdForm(p, 16, 256));
        page.host(form.get());
        auto *edit = form->findChild<TLineEdit *>();
        edit->setFocus();
        // Seven hex digits are typed: the text is shown in upper case and marked for the odd
        // nibble; the eighth digit, "d", clears the mark.
        QTest::keyClicks(edit, "0a 1b 2c 3");
        QCOMPARE(edit->text(), QStringLiteral("0A 1B 2C 3"));
        QVERIFY(showsWarning(edit));
        QTest::keyClicks(edit, "d");
        QVERIFY(!showsWarning(edit));
        QVERIFY(page.emitted.isEmpty());   // typing alone stores nothing

        // The extra spaces are normalised, and only Return emits "0A 1B".
        edit->setText("  0A   1B ");
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(page.emitted.size(), 1);
        QCOMPARE(page.emitted.last().value(DATA_DATA).toString(), QStringLiteral("0A 1B"));
        // A second Return over unchanged text emits nothing.
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(page.emitted.size(), 1);

        // A paste that is no hex data stays as given, marked; Return stores
        // nothing, and leaving shows the data stored.
        editAt(edit, -1, QStringLiteral("0xA5"), QString());
        QCOMPARE(edit->text(), QStringLiteral("0xA5"));
        QVERIFY(showsWarning(edit));
        QCOMPARE(edit->toolTip(), NumberedLanguage::text(MSG_PASTE_NOT_TAKEN));
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(page.emitted.size(), 1);
        // Leaving the edit drops the refused paste and shows the last stored data again.
        leave(edit);
        QCOMPARE(edit->text(), QStringLiteral("0A 1B"));
        QVERIFY(!showsWarning(edit));

        // A run's data reaches the open form of its own command only; nothing is emitted.
        TData read = record(id);
        read.insert(DATA_DATA, "DE AD");
        // Address 16 is 0x10 and two bytes end at 0x11, which gives "0x10..0x11 :DE AD".
        QCOMPARE(dataCmdTextMain(read), QStringLiteral("0x10..0x11 :DE AD"));
        QVERIFY(showStoredResult(form.get(), read));
        QCOMPARE(edit->text(), QStringLiteral("DE AD"));
        read.insert(DATA_DATA, "BE EF");
        // A result under another command's id is rejected, and the edit keeps "DE AD".
        read.insert(REC_ID_CMD, id + 1000);
        QVERIFY(!showStoredResult(form.get(), read));
        QCOMPARE(edit->text(), QStringLiteral("DE AD"));
        QCOMPARE(page.emitted.size(), 1);
    }
};

// QTEST_MAIN supplies main; the .moc include is needed because the Q_OBJECT class lives in this
// .cpp.
QTEST_MAIN(TestMemoryForms)
#include "test_memory_forms.moc"
