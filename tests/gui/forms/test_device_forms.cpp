// The pin-state, set-device and auto-detect forms on a resolved project:
// the emulated programmer's eight pins, devices and families from their
// list files, and the records the forms store.

#include "forms_fixture.h"
#include "core/TSettings.h"
#include "gui/dialogs/TDialogSelectDevice.h"
#include "gui/forms/TFormDevLeave.h"
#include "gui/forms/TFormProgAutoDetect.h"
#include "gui/forms/TFormProgSetDevice.h"
#include "gui/widgets/TWgtEditDecDef.h"
#include "misc/TNormCmdParam.h"
#include "support/ModalAnswer.h"

#include <QCheckBox>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>

#include <functional>
#include <memory>

using namespace formsfixture;

namespace {

// Selects the row whose text matches the name exactly, then accepts either way: when no row
// matches, OK is pressed on whatever the list already has current.
void pick(TDialogSelectDevice *dialog, const QString &name)
{
    auto *list = dialog->findChild<QListWidget *>();
    const auto items = list->findItems(name, Qt::MatchExactly);
    if (!items.isEmpty())
        list->setCurrentItem(items.first());
    dialog->accept();
}

// Finds the "All" button for a pin state by its stateLetter property rather than its caption;
// gives null when the form has no button for that letter.
QPushButton *allButton(QWidget *form, QChar letter)
{
    for (QPushButton *b : form->findChildren<QPushButton *>())
        if (b->property("stateLetter").toChar() == letter)
            return b;
    return nullptr;
}

} // namespace

class TestDeviceForms : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // Configuration ids. Two configurations share the name "dup", so a route to the second one
    // (dup2) can only be recognised by its id, not its name.
    int cfg = 0, dup1 = 0, dup2 = 0;
    // Command ids set by init(), so every test starts from the same project.
    int setDevice = 0, leave = 0, setIo = 0;

private slots:
    void initTestCase()
    {
        setUp(dir);
        QVERIFY(dir.isValid());
    }

    // Runs before each test and builds a new project. The order matters: set_prog comes first,
    // then set_io, then set_device, so validateAll can resolve the leave command's programmer and
    // device. The set_io command stands before any set_device, so no device is in force for it.
    void init()
    {
        newProject(dir);
        cfg = dataPrj.addCfg(QStringLiteral("main"), QString());
        dup1 = dataPrj.addCfg(QStringLiteral("dup"), QString());
        dup2 = dataPrj.addCfg(QStringLiteral("dup"), QString());
        add(cfg, CMD_SET_PROG, {{SET_PROG_PROG, "Emu"}});
        setIo = add(cfg, CMD_SET_IO, {{SET_IO_STATE, ""}});
        setDevice = add(cfg, CMD_SET_DEVICE, {{SET_DEVICE_DEVICE, "ChipA"}, {SET_DEVICE_FILE, "chipA.dev"}});
        leave = add(cfg, "leave", {{LEAVE_STATE, "xI"}});
        dataPrj.validateAll();
        QVERIFY(dataPrj.cmdById(leave)->prog());
        QVERIFY(dataPrj.cmdById(leave)->device());
    }
    // Drops any modal answer a test queued but never used, so it cannot answer a dialog in the
    // next test.
    void cleanup()
    {
        finishModalAnswers();
    }

    // The stored state "xI" covers only two pins. Changing pin 2 to Z gives "xIZ-----": the
    // letters kept, the new one set, and '-' for each of the eight pins the record left out.
    void pinStates()
    {
        IDevice *chip = dataPrj.cmdById(leave)->device();
        Page page;
        std::unique_ptr<TFormDevLeave> form(createLeaveCmdForm(chip, record(leave), false));
        QVERIFY(form);
        page.host(form.get());
        const auto boxes = form->findChildren<TComboBox *>();
        QCOMPARE(boxes.size(), 8);
        // With the last argument false the reset checkbox is built but kept hidden; resetPulse
        // passes true.
        QVERIFY(!form->findChild<QCheckBox *>()->isVisibleTo(form.get()));
        // "x" is no pin type of the programmer: no item, kept through
        // another pin's change.
        QCOMPARE(boxes.at(0)->currentIndex(), -1);
        QCOMPARE(boxes.at(1)->currentText().at(0), QChar('I'));
        boxes.at(2)->setCurrentIndex(boxes.at(2)->findText("Z", Qt::MatchStartsWith));
        // Exactly one emission, holding only the command id and the state, for a single box
        // change.
        QCOMPARE(page.emitted.size(), 1);
        QCOMPARE(keysOf(page.emitted.last()), QStringList({REC_ID_CMD, LEAVE_STATE}));
        QCOMPARE(page.emitted.last().value(LEAVE_STATE).toString(), QStringLiteral("xIZ-----"));
        // The unknown 'x' left in pin 1 still makes the record invalid; the valid check is passed
        // after "All 'Z'" replaces it.
        QVERIFY(!isLeaveCmdValid(record(leave), false));

        // "All 'Z'" sets every box at once with one emission.
        allButton(form.get(), 'Z')->click();
        QCOMPARE(page.emitted.size(), 2);
        QCOMPARE(page.emitted.last().value(LEAVE_STATE).toString(), QString(8, 'Z'));
        for (TComboBox *box : boxes)
            QVERIFY(box->currentText().startsWith('Z'));
        QVERIFY(isLeaveCmdValid(record(leave), false));
        QCOMPARE(pinStateBytes(leave, false), QByteArray::fromHex("00000808080808080808"));

        // set_io without a device still describes the eight pins.
        std::unique_ptr<TFormDevLeave> io(createLeaveCmdForm(nullptr, record(setIo), false));
        QVERIFY(io);
        // A null device still gives a form with all eight pin boxes, built from the programmer
        // alone.
        QCOMPARE(io->findChildren<TComboBox *>().size(), 8);
        // No form without the command or its programmer.
        QVERIFY(!createLeaveCmdForm(chip, {{REC_ID_CMD, 99999}}, false));
    }

    void resetPulse()
    {
        IDevice *chip = dataPrj.cmdById(leave)->device();
        TData p = record(leave);
        p.insert(LEAVE_RESET, true);
        // The duration is stored before the form is built, so the form opens on an existing
        // negative length.
        p.insert(LEAVE_DURATION, -20);
        dataPrj.setCmdParam(leave, p);
        Page page;
        std::unique_ptr<TFormDevLeave> form(createLeaveCmdForm(chip, record(leave), true));
        page.host(form.get());
        auto *duration = form->findChild<TWgtEditDecDef *>();
        // The chip's reset is active low: the programmer's 10..1000 ms as
        // negative lengths.
        QCOMPARE(duration->minimum(), -1000);
        QCOMPARE(duration->maximum(), -10);
        QLineEdit *line = duration->findChild<QLineEdit *>();
        line->selectAll();
        // The typed 400 is stored as -400: the form writes the sign that the active-low reset
        // needs.
        QTest::keyClicks(line, "400");
        QTest::keyClick(line, Qt::Key_Return);
        QCOMPARE(page.emitted.last().value(LEAVE_DURATION).toInt(), -400);
        QVERIFY(!page.emitted.last().contains(LEAVE_RESET));   // the duration alone
        form->findChildren<TComboBox *>().at(0)->setCurrentIndex(
            form->findChildren<TComboBox *>().at(0)->findText("H", Qt::MatchStartsWith));
        allButton(form.get(), '-');
        // The state is written straight into the record here, not through the form, before the
        // bytes are read with the reset flag on.
        TData state = record(leave);
        state.insert(LEAVE_STATE, "H");
        dataPrj.setCmdParam(leave, state);
        QCOMPARE(pinStateBytes(leave, true), QByteArray::fromHex("70FE0500000000000000"));

        // The reset flag was stored as true, so this click clears it and disables the duration
        // edit.
        form->findChild<QCheckBox *>()->click();
        QVERIFY(!duration->isEnabled());
        QCOMPARE(page.emitted.last().value(LEAVE_RESET).toBool(), false);
        QVERIFY(!page.emitted.last().contains(LEAVE_DURATION));   // the flag alone; the duration stays

        // 16 bits carry the pulse: no range past 32767 ms, and never 0.
        TFormDevLeave wide(1, "", {}, "-", {"-"}, true, true, 5, true, 0, 40000, 100);
        auto *edit = wide.findChild<TWgtEditDecDef *>();
        QCOMPARE(edit->minimum(), 1);
        QCOMPARE(edit->maximum(), 32767);
    }

    void setDeviceForm()
    {
        Page page;
        // The form is built from the set_device record, so the name field and connection text come
        // from chipA.dev.
        std::unique_ptr<TFormProgSetDevice> form(new TFormProgSetDevice(record(setDevice)));
        page.host(form.get());
        auto *name = form->findChild<QLineEdit *>();
        QCOMPARE(name->text(), QStringLiteral("ChipA"));
        auto *connection = form->findChild<QTextEdit *>("connection");
        // The connection text starts with the pin map and ends, after a line of 50 dashes, with
        // the device's notes; ChipB below has no such block.
        QVERIFY(connection->toPlainText().startsWith("  1 -< P1 - A0\n  2 -< P2 - A1"));
        QVERIFY(connection->toPlainText().endsWith(QString(50, '-') + "\nfirst note\nsecond note"));
        auto *devForm = form->findChild<TTestDevForm *>();
        QVERIFY(devForm);

        // The device-level form's records pass through as the form's own.
        devForm->edit->setText("7");
        // Setting the text alone does not count as a finished edit, so the signal is emitted by
        // hand.
        emit devForm->edit->editingFinished();
        QCOMPARE(page.emitted.size(), 1);
        QCOMPARE(page.emitted.last().value("clk").toString(), QStringLiteral("7"));

        // The names offered sorted; a rejected or empty pick changes nothing.
        QStringList offered;
        answerModal<TDialogSelectDevice>([&offered](TDialogSelectDevice *d) {
            for (int i = 0; i < d->findChild<QListWidget *>()->count(); ++i)
                offered << d->findChild<QListWidget *>()->item(i)->text();
            d->reject();
        });
        form->findChild<QPushButton *>()->click();
        // Plain code-point order puts uppercase first: 'C' (0x43) sorts before 'c' (0x63), so
        // "chip0" comes last.
        QCOMPARE(offered, QStringList({"ChipA", "ChipB", "chip0"}));
        // Accept with no row picked: the emission count stays at 1.
        answerModal<TDialogSelectDevice>([](TDialogSelectDevice *d) { d->accept(); });
        form->findChild<QPushButton *>()->click();
        QCOMPARE(page.emitted.size(), 1);

        // Another device: stored with its file, the view follows it.
        answerModal<TDialogSelectDevice>([](TDialogSelectDevice *d) { pick(d, "ChipB"); });
        form->findChild<QPushButton *>()->click();
        QCOMPARE(page.emitted.size(), 2);
        // The device, its file and the command id are stored together in one emission.
        QCOMPARE(keysOf(page.emitted.last()), QStringList({SET_DEVICE_DEVICE, SET_DEVICE_FILE, REC_ID_CMD}));
        QCOMPARE(page.emitted.last().value(SET_DEVICE_FILE).toString(), QStringLiteral("chipB.dev"));
        QCOMPARE(name->text(), QStringLiteral("ChipB"));
        // The embedded form is removed when the device changes; for ChipB none is shown.
        QVERIFY(!form->findChild<TTestDevForm *>());
        QVERIFY(!connection->toPlainText().contains(QString(50, '-')));

        // The same device again is stored again and the embedded form rebuilt.
        answerModal<TDialogSelectDevice>([](TDialogSelectDevice *d) { pick(d, "ChipA"); });
        form->findChild<QPushButton *>()->click();
        // A QPointer turns null when its widget is destroyed, which proves that picking the same
        // device again replaced the form and did not reuse it.
        const QPointer<TTestDevForm> first = form->findChild<TTestDevForm *>();
        QVERIFY(first);
        answerModal<TDialogSelectDevice>([](TDialogSelectDevice *d) { pick(d, "ChipA"); });
        form->findChild<QPushButton *>()->click();
        // Both ChipA picks emitted (2 + 2), even though the second one changed nothing.
        QCOMPARE(page.emitted.size(), 4);
        QVERIFY(!first);
        QVERIFY(form->findChild<TTestDevForm *>());

        // A command without device in force shows nothing of one.
        TFormProgSetDevice none({{REC_ID_CMD, setIo}});
        QVERIFY(none.findChild<QLineEdit *>()->text().isEmpty());
        QVERIFY(!none.findChild<TTestDevForm *>());
    }

    void routes()
    {
        // The route splits on '|' into seven items, one of them empty (the "||"). The table below
        // shows six rows, because the empty item is dropped.
        const QString route = QStringLiteral("0x51=%1|0x99=%2||bad|0x50=%3|=4|0x50=1=2")
                                  .arg(dup2).arg(cfg).arg(dup2);
        const int detect = add(cfg, CMD_AUTO_DETECT,
                               {{AUTO_NAME, "Mem"}, {AUTO_ROUTE, route}, {AUTO_EXECUTE, 7}, {AUTO_STOP, 1}});
        dataPrj.validateAll();
        Page page;
        std::unique_ptr<TFormProgAutoDetect> form(new TFormProgAutoDetect(record(detect)));
        page.host(form.get());
        // Building the form stores nothing.
        QVERIFY(page.emitted.isEmpty());
        auto *table = form->findChild<QTableWidget *>();
        // A row each; an item that leads to no configuration shows as stored.
        QCOMPARE(table->rowCount(), 6);
        QCOMPARE(table->item(0, 0)->text(), QStringLiteral("Twin"));
        QCOMPARE(table->item(0, 1)->text(), QStringLiteral("dup"));
        QVERIFY(table->item(1, 0)->text().isEmpty());   // unknown identifier
        QCOMPARE(table->item(2, 0)->text(), QStringLiteral("bad"));
        QVERIFY(table->item(5, 1)->text().isEmpty());
        const auto boxes = form->findChildren<TComboBox *>();
        // 7 is not one of the offered "execute" values, so the box shows no item and the stored 7
        // is left alone.
        QCOMPARE(boxes.at(0)->currentIndex(), -1);        // "execute" 7

        // Moving rows keeps every identifier and configuration id, even
        // the unknown one and the second of two equal names, and every item
        // that leads nowhere as stored.
        table->setCurrentCell(3, 0);
        form->slotMoveUp();
        // Row 3 ("0x50=dup2") now stands above "bad", and the empty item is gone from the
        // rewritten route.
        const QString moved =
            QStringLiteral("0x51=%1|0x99=%2|0x50=%1|bad|=4|0x50=1=2").arg(dup2).arg(cfg);
        QCOMPARE(page.emitted.last().value(AUTO_ROUTE).toString(), moved);
        QCOMPARE(record(detect).value(AUTO_EXECUTE).toInt(), 7);

        // Editing a row: the dialog starts on that row's own entries and
        // stores the picked ones; OK needs a device and a configuration.
        table->setCurrentCell(0, 0);
        answerModal<TFormProgAutoDetectEdit>([this](TFormProgAutoDetectEdit *d) {
            QCOMPARE(d->deviceKey(), QStringLiteral("0x51"));
            QCOMPARE(d->cfgId(), dup2);
            d->deviceBox()->setCurrentIndex(d->deviceBox()->findData("0x52"));
            d->cfgBox()->setCurrentIndex(d->cfgBox()->findData(cfg));
            d->okButton()->click();
        });
        form->slotEdit();
        // Only row 0 changes, from 0x51=dup2 to 0x52=cfg; row 1 already pointed to cfg.
        QCOMPARE(page.emitted.last().value(AUTO_ROUTE).toString(),
                 QStringLiteral("0x52=%1|0x99=%1|0x50=%2|bad|=4|0x50=1=2").arg(cfg).arg(dup2));
        // Add opens with nothing picked. A device without a configuration still leaves OK
        // disabled, and Cancel emits nothing.
        answerModal<TFormProgAutoDetectEdit>([](TFormProgAutoDetectEdit *d) {
            QVERIFY(!d->okButton()->isEnabled());
            d->deviceBox()->setCurrentIndex(0);
            QVERIFY(!d->okButton()->isEnabled());
            d->reject();
        });
        const int before = page.emitted.size();
        form->slotAdd();
        QCOMPARE(page.emitted.size(), before);

        // Delete asks; No keeps the row.
        answerModal<QMessageBox>([](QMessageBox *box) { box->button(QMessageBox::No)->click(); });
        // Delete acts on the current row, row 0, which was set before the edit.
        form->slotDelete();
        QCOMPARE(table->rowCount(), 6);
        answerModal<QMessageBox>([](QMessageBox *box) { box->button(QMessageBox::Yes)->click(); });
        form->slotDelete();
        QCOMPARE(table->rowCount(), 5);

        // The family already shown changes nothing; another empties the routes.
        answerModal<TDialogSelectDevice>([](TDialogSelectDevice *d) { pick(d, "Mem"); });
        form->slotBtnSelectFamily();
        QCOMPARE(table->rowCount(), 5);
        answerModal<TDialogSelectDevice>([](TDialogSelectDevice *d) { pick(d, "Other"); });
        form->slotBtnSelectFamily();
        QCOMPARE(table->rowCount(), 0);
        // A new family also stores its name, together with the emptied route.
        QCOMPARE(record(detect).value(AUTO_NAME).toString(), QStringLiteral("Other"));
        QCOMPARE(record(detect).value(AUTO_ROUTE).toString(), QString());
    }

    void routeHotKeysAndMissingCommand()
    {
        // Points the hot key file at the test folder, so the key written next is the one the form
        // reads.
        setAppFileLocation(dir.path(), QStringLiteral("velkor"));
        {
            TSettings keys(hotKeyFilePath());
            keys.writeString("/HotKeyCmdAutoDetect/MoveDown", "Ctrl+D");
        }
        const int detect = add(cfg, CMD_AUTO_DETECT,
                               {{AUTO_NAME, "Mem"}, {AUTO_ROUTE, QStringLiteral("0x50=%1|0x51=%2").arg(cfg).arg(dup1)}});
        Page page;
        TFormProgAutoDetect form(record(detect));
        page.host(&form);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto *table = form.findChild<QTableWidget *>();
        form.findChildren<TComboBox *>().at(0)->setFocus();
        // The same key with a combo box focused moves nothing, because the move hot key acts only
        // while the table has the focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::ControlModifier);
        QVERIFY(page.emitted.isEmpty());
        table->setFocus();
        table->setCurrentCell(0, 0);
        QTest::keyClick(table, Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(page.emitted.size(), 1);
        // Ctrl+D on row 0 swaps the two items.
        QCOMPARE(page.emitted.last().value(AUTO_ROUTE).toString(),
                 QStringLiteral("0x51=%1|0x50=%2").arg(dup1).arg(cfg));
        // Clears the file location, so later tests do not pick up this hot key.
        setAppFileLocation(QString(), QString());

        // Built for a record the project lacks: no crash, no device.
        TFormProgAutoDetect orphan({{REC_ID_CMD, 99999}, {AUTO_NAME, "Mem"}, {AUTO_ROUTE, "0x50=1"}});
        QCOMPARE(orphan.findChild<QLineEdit *>()->text(), QStringLiteral("Mem"));
        QCOMPARE(orphan.findChild<QTableWidget *>()->rowCount(), 1);
    }
};

QTEST_MAIN(TestDeviceForms)
#include "test_device_forms.moc"
