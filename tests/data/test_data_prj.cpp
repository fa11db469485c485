// The project container: ids and positions, structural edits and their
// signals, navigation for runs, and ownership of what leaves the project
// while a run may still hold it.

#include <QtTest>

#include <QSet>
#include <QThread>
#include <functional>
#include <atomic>

#include "core/consts.h"
#include "data/TDataCfg.h"
#include "data/TDataCmd.h"
#include "data/TDataPrj.h"
#include "support/FakeDevice.h"

namespace {

// The project with its device cache within reach of the tests.
class TestPrj : public TDataPrj
{
public:
    using TDataPrj::cacheDevice;
    using TDataPrj::cachedDevice;
};

// Builds the minimal record that addCmd takes: the owning configuration id, the command code and a
// status stored as 1 or 0. Tests that need file-style text values overwrite these keys afterwards.
TData cmdRecord(int cfgId, const QString &code, bool enabled = true)
{
    TData h;
    h.insert(REC_ID_CFG, cfgId);
    h.insert(REC_CMD, code);
    h.insert(REC_STATUS, enabled ? 1 : 0);
    return h;
}

// Keeps the list order, so comparing the result checks both which commands exist and where they
// stand.
QList<int> ids(const QList<TDataCmd *> &cmds)
{
    QList<int> list;
    for (const TDataCmd *cmd : cmds)
        list << cmd->id();
    return list;
}

} // namespace

// Every test gets a fresh project from init() and loses it in cleanup(), where
// FakeDevice::instances must be back to zero. That makes every test also a check that no device
// outlives the project.
class TestDataPrj : public QObject
{
    Q_OBJECT

private:
    // Owned by the fixture: created in init(), deleted and nulled in cleanup().
    TestPrj *prj = nullptr;

    // An open, empty project with fresh id counters.
    void reopen()
    {
        // clear() empties and closes a project only when it has a file (see
        // cfgIdsPositionsAndClear). So a file is set first to make the clear take effect and
        // restart the id counters, and a second file opens the project again.
        prj->setPrjFile(QStringLiteral("old.prj"));
        prj->clear();
        prj->setPrjFile(QStringLiteral("test.prj"));
    }

private slots:
    void initTestCase()
    {
        // QSignalSpy stores arguments as QVariant, so both types must be registered before any
        // test reads them back with value<>().
        qRegisterMetaType<TCodeView>("TCodeView");
        qRegisterMetaType<TData>("TData");
    }

    void init()
    {
        prj = new TestPrj;
        reopen();
    }

    void cleanup()
    {
        delete prj;
        prj = nullptr;
        // A failure here is charged to the test that just ran, so a leaked device is reported
        // against the test that caused it.
        QCOMPARE(FakeDevice::instances, 0);
    }

    void cfgIdsPositionsAndClear()
    {
        // Ids follow creation order (0, 1, 2) whatever the position. Position -1 and position 99
        // (past the end) both append, while 0 inserts at the front, which gives C, A, B.
        QCOMPARE(prj->addCfg(QStringLiteral("A"), QString(), -1), 0);
        QCOMPARE(prj->addCfg(QStringLiteral("B"), QString(), 99), 1);
        QCOMPARE(prj->addCfg(QStringLiteral("C"), QString(), 0), 2);
        QCOMPARE(prj->cfgNames(), (QStringList{"C", "A", "B"}));
        QCOMPARE(prj->cfgIdAt(0), 2);
        // Index 3 equals the count, so there is no configuration there and the answer is -1. The
        // name lookup is case-sensitive, so "a" does not find "A".
        QCOMPARE(prj->cfgIdAt(3), -1);
        QCOMPARE(prj->cfgIndexById(1), 2);
        QCOMPARE(prj->cfgIdByName(QStringLiteral("A")), 0);
        QCOMPARE(prj->cfgIdByName(QStringLiteral("a")), -1);

        // Removing the middle one keeps the others' ids; the freed id is not reused.
        prj->removeCfg(0);
        QCOMPARE(prj->cfgNames(), (QStringList{"C", "B"}));
        QCOMPARE(prj->cfgIndexById(1), 1);
        // The counter continues after 2, so D gets id 3 even though id 0 was freed.
        QCOMPARE(prj->addCfg(QStringLiteral("D"), QString(), -1), 3);

        // The arguments are positions, not ids, since id 0 no longer exists. C at index 0 moves to
        // index 2, so C, B, D becomes B, D, C. Target 3 on the next line equals the count and is
        // refused.
        prj->moveCfg(0, 2);
        QCOMPARE(prj->cfgNames(), (QStringList{"B", "D", "C"}));
        prj->moveCfg(0, 3); // out of range: nothing
        QCOMPARE(prj->cfgNames(), (QStringList{"B", "D", "C"}));

        // Exec state is kept per id. For an unknown id, setting it is ignored and reading it gives
        // 0, just as the name reads empty and the pointer is null.
        prj->setCfgExecState(3, 4);
        QCOMPARE(prj->cfgExecState(3), 4);
        prj->setCfgExecState(42, 1);
        QCOMPARE(prj->cfgExecState(42), 0);
        QCOMPARE(prj->cfgName(42), QString());
        QVERIFY(!prj->cfgById(42));

        // A project without a file keeps everything on clear.
        prj->addCmd(cmdRecord(3, CMD_DELAY), -1);
        // With an empty file name clear() keeps all three configurations and the command.
        prj->setPrjFile(QString());
        prj->clear();
        QCOMPARE(prj->cfgList().size(), 3);
        QCOMPARE(prj->cmdList().size(), 1);

        // An open project is emptied and its counters start again.
        prj->setPrjFile(QStringLiteral("x.prj"));
        prj->setPrjName(QStringLiteral("entry"));
        prj->clear();
        QVERIFY(!prj->isOpen());
        QVERIFY(prj->cfgList().isEmpty());
        QVERIFY(prj->cmdList().isEmpty());
        // The project name survives clear(), while both id counters restart at 0.
        QCOMPARE(prj->prjName(), QStringLiteral("entry"));
        QCOMPARE(prj->addCfg(QStringLiteral("A"), QString(), -1), 0);
        QCOMPARE(prj->addCmd(cmdRecord(0, CMD_DELAY), -1), 0);
    }

    void addCmdPositionsRecordKeysAndCopies()
    {
        const int a = prj->addCfg(QStringLiteral("A"), QString());
        TData h = cmdRecord(a, CMD_DELAY);
        h.insert(REC_ID_CMD, 57);
        h.insert(REC_VALID_DEV, true);
        h.insert(DELAY_VALUE, 100);
        // Only DELAY_VALUE ends up in params(). The record's id, configuration, code, status and
        // device-validity keys are taken as record fields or dropped, so validDev stays false even
        // though the record says true.
        QCOMPARE(prj->addCmd(h, -1), 0); // "id_cmd" of the record is ignored
        // Index 1 equals the count and appends. Index 0 on the next line inserts at the front, so
        // the list order is 2, 0, 1 while ids still follow creation.
        QCOMPARE(prj->addCmd(cmdRecord(a, CMD_STOP), 1), 1); // index == count appends
        QCOMPARE(prj->addCmd(cmdRecord(a, CMD_PAUSE, false), 0), 2);
        QCOMPARE(ids(prj->cmdList()), (QList<int>{2, 0, 1}));

        TDataCmd *first = prj->cmdById(0);
        QVERIFY(first);
        QCOMPARE(first->params().size(), 1);
        QCOMPARE(first->params().value(DELAY_VALUE).toInt(), 100);
        QCOMPARE(first->validDev(), false);
        QCOMPARE(prj->cmdById(2)->status(), false);
        QVERIFY(!prj->cmdById(-1));

        // Texts from a project file: "0" disables, "1" enables.
        TData text = cmdRecord(a, CMD_DELAY);
        text.insert(REC_STATUS, QStringLiteral("0"));
        text.insert(REC_ID_CFG, QString::number(a));
        // String statuses are accepted as they come from a project file, and so is a configuration
        // id given as text.
        QCOMPARE(prj->cmdById(prj->addCmd(text, -1))->status(), false);
        text.insert(REC_STATUS, QStringLiteral("1"));
        QCOMPARE(prj->cmdById(prj->addCmd(text, -1))->status(), true);

        // A copy made from the published form is a new command with the same content.
        const int copy = prj->addCmd(first->toHash(), prj->cmdIndexById(0) + 1);
        QCOMPARE(copy, 5);
        QCOMPARE(prj->cmdIdAt(2), copy);
        QCOMPARE(prj->cmdById(copy)->params(), first->params());
        QCOMPARE(prj->cmdById(copy)->cmd(), QString(CMD_DELAY));
        QCOMPARE(prj->cmdById(copy)->idCfg(), a);

        prj->setCmdStatus(copy, false);
        QCOMPARE(prj->cmdById(copy)->status(), false);
        // Setting the configuration's status re-enables the disabled copy. After setting it to
        // false, hasEnabledCmd finds no enabled command left in A.
        prj->setCfgStatus(a, true);
        QVERIFY(prj->hasEnabledCmd(a));
        QCOMPARE(prj->cmdById(copy)->status(), true);
        prj->setCfgStatus(a, false);
        QVERIFY(!prj->hasEnabledCmd(a));
        // No command ever got a device, and the record's valid-device flag was ignored, so A holds
        // a command with an invalid device.
        QVERIFY(prj->hasInvalidDevCmd(a));
    }

    void rowsAndLookups()
    {
        const int a = prj->addCfg(QStringLiteral("A"), QString());
        const int b = prj->addCfg(QStringLiteral("B"), QString());
        for (int i = 0; i < 3; ++i)
            prj->addCmd(cmdRecord(a, CMD_DELAY), -1); // 0 1 2
        prj->addCmd(cmdRecord(b, CMD_DELAY), -1);     // 3
        prj->addCmd(cmdRecord(b, CMD_DELAY), -1);     // 4

        // Takes a position in the whole command list and answers the row within that command's
        // configuration. Index 3 is B's first command (row 0) and index 4 its second (row 1).
        // Positions outside 0 to 4 give -1.
        QCOMPARE(prj->cmdRowByIndex(2), 2);
        QCOMPARE(prj->cmdRowByIndex(3), 0);
        QCOMPARE(prj->cmdRowByIndex(4), 1);
        QCOMPARE(prj->cmdRowByIndex(5), -1);
        QCOMPARE(prj->cmdRowByIndex(-1), -1);
        // Takes a configuration and a command id: command 4 is row 1 of B, it is not in A, and 77
        // does not exist, so both of the last two give -1.
        QCOMPARE(prj->cmdRowInCfg(b, 4), 1);
        QCOMPARE(prj->cmdRowInCfg(a, 4), -1);
        QCOMPARE(prj->cmdRowInCfg(a, 77), -1);
        // Answers the configuration owning the command at list index 3, which is B. cfgIndexOfCmd
        // instead answers where that configuration stands in the configuration list: B is at index
        // 1.
        QCOMPARE(prj->cfgIdAtIndex(3), b);
        QCOMPARE(prj->cfgIdAtIndex(5), -1);
        QCOMPARE(prj->cfgIdOfCmd(1), a);
        QCOMPARE(prj->cfgIdOfCmd(9), -1);
        QCOMPARE(prj->cfgIndexOfCmd(4), 1);
        QCOMPARE(prj->cfgIndexOfCmd(9), -1);
        QCOMPARE(ids(prj->cmdsOfCfg(b)), (QList<int>{3, 4}));
        QVERIFY(prj->cmdsOfCfg(-1).isEmpty());

        TData h;
        h.insert(INFO_PRJ_FILE, QStringLiteral("/p/x.prj"));
        // A hash holding only the file sets the file and leaves the work path empty. toHash still
        // carries the work-path key.
        prj->fromHash(h);
        QCOMPARE(prj->prjFile(), QStringLiteral("/p/x.prj"));
        QCOMPARE(prj->workPath(), QString());
        QCOMPARE(prj->toHash().value(INFO_PRJ_FILE).toString(), QStringLiteral("/p/x.prj"));
        QVERIFY(prj->toHash().contains(PRJ_WORK_PATH));
    }

    void nextEnabledCmdWalksOneConfiguration()
    {
        const int a = prj->addCfg(QStringLiteral("A"), QString());
        const int b = prj->addCfg(QStringLiteral("B"), QString());
        const int c = prj->addCfg(QStringLiteral("C"), QString());
        const int a0 = prj->addCmd(cmdRecord(a, CMD_DELAY), -1);
        prj->addCmd(cmdRecord(b, CMD_DELAY), -1);
        const int aOff = prj->addCmd(cmdRecord(a, CMD_DELAY, false), -1);
        const int a1 = prj->addCmd(cmdRecord(a, CMD_STOP), -1);
        prj->addCmd(cmdRecord(c, CMD_DELAY, false), -1);

        QList<int> walk;
        // Starting from -1 the walk yields A's enabled commands in list order. It skips B's
        // command, the disabled aOff and C's command, and ends with null after a1.
        for (TDataCmd *cmd = prj->nextEnabledCmd(a, -1); cmd; cmd = prj->nextEnabledCmd(a, cmd->id()))
            walk << cmd->id();
        QCOMPARE(walk, (QList<int>{a0, a1}));
        QVERIFY(!prj->nextEnabledCmd(c, -1));
        // The previous command need not be enabled: continuing from the disabled aOff still
        // reaches a1.
        QCOMPARE(prj->nextEnabledCmd(a, aOff)->id(), a1);

        // After the previous command was removed the walk starts again.
        prj->removeCmd(a1);
        // An id that no longer exists restarts the walk at A's first enabled command. From a0
        // nothing enabled follows, because a1 is gone and aOff is disabled.
        QCOMPARE(prj->nextEnabledCmd(a, a1)->id(), a0);
        QVERIFY(!prj->nextEnabledCmd(a, a0));
    }

    void moveCmdStaysWithinItsConfiguration()
    {
        const int a = prj->addCfg(QStringLiteral("A"), QString());
        const int b = prj->addCfg(QStringLiteral("B"), QString());
        prj->addCmd(cmdRecord(a, CMD_DELAY), -1); // 0
        prj->addCmd(cmdRecord(b, CMD_DELAY), -1); // 1
        prj->addCmd(cmdRecord(b, CMD_STOP), -1);  // 2
        prj->addCmd(cmdRecord(b, CMD_PAUSE), -1); // 3
        // Clearing the flag lets the spy and isModified() report only the moves below.
        prj->resetModified();

        QSignalSpy spy(prj, &TDataPrj::signalChangePrj);
        // Command 1 is B's first, so a step back would cross into A and is refused. The refused
        // move still marks the project modified and emits exactly one signal.
        prj->moveCmd(1, -1); // the command before belongs to A
        QCOMPARE(ids(prj->cmdList()), (QList<int>{0, 1, 2, 3}));
        QVERIFY(prj->isModified());
        QCOMPARE(spy.count(), 1);
        // Command 3 is already B's last, command 0 is alone in A and 42 does not exist, so none of
        // these moves changes the order.
        prj->moveCmd(3, 1); // past the end
        prj->moveCmd(0, -1);
        prj->moveCmd(42, 1);
        QCOMPARE(ids(prj->cmdList()), (QList<int>{0, 1, 2, 3}));

        // Within B's commands [1, 2, 3], moving 1 by one gives [2, 1, 3]. Moving 3 by -2 then puts
        // it first, giving [3, 2, 1].
        prj->moveCmd(1, 1);
        QCOMPARE(ids(prj->cmdList()), (QList<int>{0, 2, 1, 3}));
        prj->moveCmd(3, -2);
        QCOMPARE(ids(prj->cmdList()), (QList<int>{0, 3, 2, 1}));
    }

    // The lookups by id answer after every structural edit as a plain scan
    // of the lists does, with configurations whose commands stand apart.
    void lookupsFollowEveryStructuralEdit()
    {
        // Collects every id that was ever listed, so ids removed by later edits can be checked to
        // have vanished from the lookups.
        QSet<int> seen;
        // Rebuilds every expected answer by scanning cmdList() and cfgList() directly, then
        // compares it with the project's lookups. The edit name labels any failure.
        const auto agree = [&](const char *edit) {
            const QList<TDataCmd *> cmds = prj->cmdList();
            const QList<TDataCfg *> cfgs = prj->cfgList();
            QList<int> cfgIds;
            QSet<int> owners;
            for (int i = 0; i < cfgs.size(); ++i) {
                cfgIds << cfgs.at(i)->id();
                QVERIFY2(prj->cfgIndexById(cfgIds.last()) == i && prj->cfgById(cfgIds.last()) == cfgs.at(i), edit);
            }
            for (int i = 0; i < cmds.size(); ++i) {
                const TDataCmd *cmd = cmds.at(i);
                const int cfg = cmd->idCfg();
                owners << cfg;
                seen << cmd->id();
                // ofCfg holds the same configuration's commands up to and including position i,
                // and after holds the rest. next is the first enabled one after i, which is what
                // nextEnabledCmd must answer.
                QList<TDataCmd *> ofCfg, after;
                TDataCmd *next = nullptr;
                for (int j = 0; j < cmds.size(); ++j)
                    if (cmds.at(j)->idCfg() == cfg) {
                        (j <= i ? ofCfg : after) << cmds.at(j);
                        if (j > i && !next && cmds.at(j)->status())
                            next = cmds.at(j);
                    }
                QVERIFY2(prj->cmdById(cmd->id()) == cmd && prj->cmdIndexById(cmd->id()) == i, edit);
                QVERIFY2(prj->cmdRowInCfg(cfg, cmd->id()) == ofCfg.size() - 1, edit);
                QVERIFY2(prj->cfgIndexOfCmd(cmd->id()) == cfgIds.indexOf(cfg), edit);
                QVERIFY2(prj->nextEnabledCmd(cfg, cmd->id()) == next, edit);
                // The commands of a configuration must come back in list order, exactly the
                // scanned ofCfg followed by after.
                QVERIFY2(prj->cmdsOfCfg(cfg) == ofCfg + after, edit);
            }
            // A removed id must give a negative index and a negative row; configuration 0 serves
            // only as the probe.
            for (int id : qAsConst(seen))
                if (!prj->cmdById(id))
                    QVERIFY2(prj->cmdIndexById(id) < 0 && prj->cmdRowInCfg(0, id) < 0, edit);
            // Ids owned by a command are excluded because a command may name a configuration that
            // does not exist (see the last edit). The lookup for such an id need not be empty.
            for (int id = 0; id < 20; ++id)
                if (!cfgIds.contains(id) && !owners.contains(id))
                    QVERIFY2(prj->cmdsOfCfg(id).isEmpty() && prj->cfgIndexById(id) < 0, edit);
        };
        // Set by the first edit and captured by reference. The edits run in array order and each
        // one works on the state the previous ones left.
        int a = -1, b = -1, c = -1;
        const struct
        {
            const char *edit;
            std::function<void()> run;
        } edits[] = {
            {"configurations", [&] {
                 a = prj->addCfg(QStringLiteral("A"), QString());
                 b = prj->addCfg(QStringLiteral("B"), QString());
                 // C is inserted at the front, so the configuration order is C, A, B while the ids
                 // are 0, 1, 2.
                 c = prj->addCfg(QStringLiteral("C"), QString(), 0);
             }},
            {"appended apart", [&] {
                 // The commands of the three configurations are interleaved in the list. B's
                 // commands are created disabled, so the walk has to skip them.
                 for (int cfg : {a, b, a, c, a, b})
                     prj->addCmd(cmdRecord(cfg, CMD_DELAY, cfg != b), -1);
             }},
            {"inserted", [&] {
                 prj->addCmd(cmdRecord(b, CMD_STOP), 0);
                 prj->addCmd(cmdRecord(a, CMD_PAUSE), 3);
                 prj->addCmd(cmdRecord(c, CMD_PAUSE, false), 5);
             }},
            {"moved over others", [&] {
                 const QList<TDataCmd *> ofA = prj->cmdsOfCfg(a);
                 const int from = prj->cmdIndexById(ofA.first()->id());
                 // The distance is taken from whole-list indexes while other configurations'
                 // commands lie between. agree() then checks that every lookup still matches the
                 // scan, whatever order results.
                 prj->moveCmd(ofA.first()->id(), prj->cmdIndexById(ofA.last()->id()) - from);
                 prj->moveCmd(ofA.last()->id(), 1);
             }},
            {"removed", [&] { prj->removeCmd(prj->cmdIdAt(2)); }},
            {"removed as a block", [&] {
                 // The ids are read before anything is removed; 999 names no command.
                 prj->removeCmds({prj->cmdIdAt(4), prj->cmdIdAt(0), 999, prj->cmdIdAt(prj->cmdList().size() - 1)});
             }},
            {"pasted", [&] {
                 prj->pasteCmds(prj->copyCmds(ids(prj->cmdList())), b, 4);
                 prj->pasteCmds(prj->copyCmds({prj->cmdIdAt(0)}), c, -1);
             }},
            {"pasted as new", [&] { prj->pasteCfg(prj->copyCfg(a), QStringLiteral("D"), 1); }},
            {"configurations moved", [&] { prj->moveCfg(0, 3); prj->moveCfg(2, 1); }},
            {"commands of one removed", [&] { prj->removeCmdsOfCfg(b); }},
            {"configuration removed", [&] { prj->removeCfg(a); }},
            {"cleared and filled again", [&] {
                 reopen();
                 a = prj->addCfg(QStringLiteral("A"), QString());
                 prj->addCmd(cmdRecord(a, CMD_DELAY), -1);
                 // After reopen only configuration 0 exists, so a + 1 names no configuration. This
                 // is the case the owners exclusion in agree() is there for.
                 prj->addCmd(cmdRecord(a + 1, CMD_DELAY), 0);
             }},
        };
        for (const auto &e : edits) {
            e.run();
            agree(e.edit);
            // QVERIFY2 inside the lambda only returns from agree(). The loop stops here so that
            // later edits, which rely on the failed state, add no follow-on failures.
            if (QTest::currentTestFailed())
                return;
        }
    }

    void everyEditMarksTheProjectModified_data()
    {
        QTest::addColumn<int>("edit");
        // The position of each name is the case number in the switch below. Rows ending in "none"
        // target an id that does not exist.
        const char *names[] = {"addCfg", "removeCfg", "removeCfg none", "moveCfg", "setCfgName none",
                               "setCfgDescription", "addCmd", "removeCmd", "removeCmd none",
                               "removeCmdsOfCfg", "moveCmd", "setCmdStatus", "setCfgStatus",
                               "setCmdParam none"};
        // The row count comes from the array size, so every new name needs a matching case.
        for (int i = 0; i < int(sizeof(names) / sizeof(names[0])); ++i)
            QTest::newRow(names[i]) << i;
    }

    void everyEditMarksTheProjectModified()
    {
        QFETCH(int, edit);
        const int a = prj->addCfg(QStringLiteral("A"), QString());
        const int b = prj->addCfg(QStringLiteral("B"), QString());
        const int cmd = prj->addCmd(cmdRecord(a, CMD_DELAY), -1);
        prj->addCmd(cmdRecord(a, CMD_STOP), -1);
        prj->resetModified();

        QSignalSpy spy(prj, &TDataPrj::signalChangePrj);
        switch (edit) {
        case 0: prj->addCfg(QStringLiteral("C"), QString()); break;
        case 1: prj->removeCfg(b); break;
        case 2: prj->removeCfg(99); break;
        case 3: prj->moveCfg(0, 0); break;
        case 4: prj->setCfgName(99, QStringLiteral("x")); break;
        case 5: prj->setCfgDescription(a, QStringLiteral("x")); break;
        case 6: prj->addCmd(cmdRecord(b, CMD_STOP), -1); break;
        case 7: prj->removeCmd(cmd); break;
        case 8: prj->removeCmd(99); break;
        case 9: prj->removeCmdsOfCfg(a); break;
        case 10: prj->moveCmd(cmd, 1); break;
        case 11: prj->setCmdStatus(cmd, false); break;
        case 12: prj->setCfgStatus(a, false); break;
        case 13: prj->setCmdParam(99, TData()); break;
        }
        // Even edits that reach no record (unknown ids, moveCfg(0, 0)) must leave the project
        // modified. Each emitted change signal must carry true.
        QVERIFY(prj->isModified());
        QVERIFY(spy.count() >= 1);
        for (const QList<QVariant> &args : qAsConst(spy))
            QCOMPARE(args.at(0).toBool(), true);
    }

    void stateNameAndPathsLeaveTheFlagAlone()
    {
        const int a = prj->addCfg(QStringLiteral("A"), QString());
        prj->resetModified();
        QSignalSpy spy(prj, &TDataPrj::signalChangePrj);
        // Exec state, the project name, loading a hash and revalidation all leave both the flag
        // and the signal untouched.
        prj->setCfgExecState(a, 1);
        prj->setPrjName(QStringLiteral("n"));
        prj->fromHash(TData());
        prj->validateAll();
        QVERIFY(!prj->isModified());
        QCOMPARE(spy.count(), 0);
        prj->setModified();
        prj->resetModified();
        // setModified() and resetModified() emit once each, and the second carries false.
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(1).at(0).toBool(), false);
    }

    void setCmdParamMergesChecksAndSignals()
    {
        const int a = prj->addCfg(QStringLiteral("A"), QString());
        const int id = prj->addCmd(cmdRecord(a, CMD_DELAY), -1);
        auto *tools = new FakeDevice(GROUP_TOOLS, {CMD_DELAY});
        // The device goes into the cache and also becomes the command's handler, so parameter
        // checks reach it and the fixture's cleanup can count it.
        prj->cacheDevice(GROUP_TOOLS, tools);
        prj->cmdById(id)->setHandler(tools);
        prj->resetModified();

        QSignalSpy data(prj, &TDataPrj::signalChangeData);
        QSignalSpy changed(prj, &TDataPrj::signalChangePrj);
        TData edit;
        edit.insert(REC_ID_CMD, id);
        edit.insert(DELAY_VALUE, 250);
        // An id that is also inside the edit does not stop the merge.
        prj->setCmdParam(id, edit);

        QCOMPARE(changed.count(), 1);
        QCOMPARE(data.count(), 1);
        QCOMPARE(data.at(0).at(0).value<TCodeView>(), VIEW_CMD_PARAM);
        QCOMPARE(int(data.at(0).at(0).value<TCodeView>()), 12);
        const TData sent = data.at(0).at(1).value<TData>();
        QCOMPARE(sent, prj->cmdById(id)->toHash());
        // The value was given as the int 250 but is stored and sent as the string "250", which is
        // also what the device was asked to check. The check's answer becomes REC_VALID_PARAM.
        QCOMPARE(sent.value(DELAY_VALUE), QVariant(QStringLiteral("250")));
        QCOMPARE(sent.value(REC_VALID_PARAM).toBool(), true);
        QCOMPARE(tools->lastChecked.value(DELAY_VALUE).toString(), QStringLiteral("250"));

        tools->checkResult = false;
        prj->setCmdParam(id, edit);
        // With the device's check now failing, the same edit leaves the command's parameters
        // invalid.
        QCOMPARE(prj->cmdById(id)->validParam(), false);

        // No command of that id: modified, but no data signal.
        prj->setCmdParam(77, edit);
        // For an unknown id the change count rises to 3 while the data count stays at 2.
        QCOMPARE(data.count(), 2);
        QCOMPARE(changed.count(), 3);

        // What a run stores is shown and saved like an edit, but leaves the
        // revision (what a check before a run found) standing while the
        // command's validity stays; an edit or a validity that moves does not.
        const quint64 before = TDataPrj::revision();
        // The check still fails, so validity stays false and the revision does not move, yet the
        // stored value is sent and counted as a change.
        prj->setCmdResult(id, DELAY_VALUE, QStringLiteral("300"));
        QCOMPARE(TDataPrj::revision(), before);
        QCOMPARE(data.count(), 3);
        QCOMPARE(changed.count(), 4);
        QCOMPARE(data.last().at(1).value<TData>().value(DELAY_VALUE), QVariant(QStringLiteral("300")));
        tools->checkResult = true;
        // With the check passing, validity flips from false to true, so this result moves the
        // revision. The ordinary edit after it moves it again, even though validity stays true.
        prj->setCmdResult(id, DELAY_VALUE, QStringLiteral("310"));
        QVERIFY(TDataPrj::revision() != before);
        const quint64 valid = TDataPrj::revision();
        prj->setCmdParam(id, edit);
        QVERIFY(TDataPrj::revision() != valid);
    }

    void normalizeAndRecheckAllCommands()
    {
        const int a = prj->addCfg(QStringLiteral("A"), QString());
        auto *chip = new FakeDevice(QStringLiteral("chip"), {CMD_FUSE_WRITE});
        prj->cacheDevice(QStringLiteral("chip"), chip);
        const int c1 = prj->addCmd(cmdRecord(a, CMD_FUSE_WRITE), -1);
        const int c2 = prj->addCmd(cmdRecord(a, CMD_FUSE_WRITE), -1);
        prj->addCmd(cmdRecord(a, CMD_DELAY), -1); // no handler: untouched
        prj->cmdById(c1)->setHandler(chip);
        prj->cmdById(c2)->setHandler(chip);
        // The device rewrites REG_DATA to "FE". c2 already holds "FE", and the DELAY command has
        // no handler, so only c1 can change during normalization.
        chip->normalizeKey = REG_DATA;
        chip->normalizeValue = QStringLiteral("FE");
        TData already;
        already.insert(REG_DATA, QStringLiteral("FE"));
        prj->setCmdParam(c2, already);
        prj->resetModified();

        QSignalSpy changed(prj, &TDataPrj::signalChangePrj);
        prj->normalizeAllCmds();
        QCOMPARE(changed.count(), 1); // only c1 changed
        QCOMPARE(prj->cmdById(c1)->params().value(REG_DATA).toString(), QStringLiteral("FE"));

        chip->checkResult = true;
        // Rechecks every command against the device whose check now passes, so both FUSE_WRITE
        // commands become valid.
        prj->updateAllValidParam();
        QVERIFY(prj->cmdById(c1)->validParam());
        QVERIFY(prj->cmdById(c2)->validParam());
    }

    // ---- Ownership

    void removedRecordsStayReadableWhileARunHoldsThem()
    {
        const int a = prj->addCfg(QStringLiteral("A"), QString());
        const int b = prj->addCfg(QStringLiteral("B"), QString());
        TData h = cmdRecord(a, CMD_DELAY);
        h.insert(DELAY_VALUE, 100);
        const int id = prj->addCmd(h, -1);
        prj->addCmd(cmdRecord(b, CMD_STOP), -1);

        // While a run is active, records removed from the project are kept alive rather than
        // freed, so pointers taken before the removal stay readable.
        prj->beginRun();
        TDataCmd *held = prj->nextEnabledCmd(a, -1);
        TDataCfg *heldCfg = prj->cfgById(a);
        TDataCmd *other = prj->cmdById(1);
        prj->removeCfg(a);
        prj->removeCmd(1);
        QVERIFY(!prj->cmdById(id));
        QVERIFY(!prj->cfgById(a));
        // Still readable: the run may be in the middle of it.
        QCOMPARE(held->toHash().value(DELAY_VALUE).toInt(), 100);
        QCOMPARE(heldCfg->name(), QStringLiteral("A"));
        QCOMPARE(other->cmd(), QString(CMD_STOP));
        // The removed configuration has no enabled command left to walk to.
        QVERIFY(!prj->nextEnabledCmd(a, held->id()));

        // Clearing the project keeps them too.
        prj->addCmd(cmdRecord(b, CMD_DELAY), -1);
        TDataCmd *third = prj->cmdList().first();
        prj->clear();
        QCOMPARE(third->cmd(), QString(CMD_DELAY));
        // clear() during a run empties the lists and restarts the counters, yet the command held
        // in third is still readable.
        QCOMPARE(prj->addCfg(QStringLiteral("new"), QString()), 0);
        prj->endRun();
        QCOMPARE(prj->activeRuns(), 0);
        // An extra endRun() leaves the count at 0 rather than going below it.
        prj->endRun(); // unbalanced: harmless
        QCOMPARE(prj->activeRuns(), 0);
    }

    void devicesLiveWhileCommandsOrRunsUseThem()
    {
        const int a = prj->addCfg(QStringLiteral("A"), QString());
        const int id = prj->addCmd(cmdRecord(a, CMD_ERASE), -1);
        auto *chip = new FakeDevice(QStringLiteral("chip"), {CMD_ERASE});
        prj->cacheDevice(QStringLiteral("chip"), chip);
        prj->cmdById(id)->setHandler(chip);
        prj->cmdById(id)->setDevice(chip);
        // The cache and the command both point at the one device, so only one instance exists.
        QCOMPARE(FakeDevice::instances, 1);

        // Forgotten by the cache, but a command still points at it.
        prj->clearDeviceCache();
        QVERIFY(!prj->cachedDevice(QStringLiteral("chip")));
        QCOMPARE(FakeDevice::instances, 1);
        QVERIFY(chip->hasCmd(CMD_ERASE));

        // Re-pointed by validation while a run is active: still kept.
        prj->beginRun();
        prj->cmdById(id)->setHandler(nullptr);
        prj->cmdById(id)->setDevice(nullptr);
        // With a run active, a device that lost its last user is not freed. endRun() frees it, and
        // the count drops to 0.
        prj->validateAll();
        QCOMPARE(FakeDevice::instances, 1);
        prj->endRun();
        QCOMPARE(FakeDevice::instances, 0);

        // A device dropped while idle and unused goes at once.
        prj->cacheDevice(QStringLiteral("x"), new FakeDevice(QStringLiteral("x")));
        // Caching a second device under the same key frees the first at once, so one instance
        // remains. clearDeviceCache() then frees that one because no command uses it.
        prj->cacheDevice(QStringLiteral("x"), new FakeDevice(QStringLiteral("x")));
        QCOMPARE(FakeDevice::instances, 1);
        prj->clearDeviceCache();
        QCOMPARE(FakeDevice::instances, 0);

        // Removing the last command that used a forgotten device frees it.
        auto *second = new FakeDevice(QStringLiteral("chip"));
        prj->cacheDevice(QStringLiteral("chip"), second);
        prj->cmdById(id)->setHandler(second);
        prj->clearDeviceCache();
        QCOMPARE(FakeDevice::instances, 1);
        prj->removeCmd(id);
        // The instance count is checked only after both the removal and the revalidation.
        prj->validateAll();
        QCOMPARE(FakeDevice::instances, 0);
    }

    void aRunEndingInAnotherThreadFreesInTheProjectThread()
    {
        const int a = prj->addCfg(QStringLiteral("A"), QString());
        const int id = prj->addCmd(cmdRecord(a, CMD_ERASE), -1);
        prj->cacheDevice(QStringLiteral("chip"), new FakeDevice(QStringLiteral("chip")));
        prj->beginRun();
        prj->removeCmd(id);
        // Both the command and the device have left the project, but the active run keeps the
        // device alive.
        prj->clearDeviceCache();
        QCOMPARE(FakeDevice::instances, 1);

        QThread *worker = QThread::create([this]() { prj->endRun(); });
        worker->start();
        QVERIFY(worker->wait(5000));
        delete worker;
        QCOMPARE(FakeDevice::instances, 1); // not freed in the worker thread
        // QTRY_COMPARE processes events while it waits, which lets the freeing happen in the
        // test's own thread after the worker has finished.
        QTRY_COMPARE(FakeDevice::instances, 0);
    }

    void aWalkingRunSurvivesEditsOfTheGuiThread()
    {
        const int a = prj->addCfg(QStringLiteral("A"), QString());
        for (int i = 0; i < 20; ++i) {
            TData h = cmdRecord(a, CMD_DELAY);
            h.insert(DELAY_VALUE, i);
            prj->addCmd(h, -1);
        }
        std::atomic<bool> done{false};
        std::atomic<int> reads{0};
        prj->beginRun();
        // The worker walks A's enabled commands over and over, restarting from -1 after the end,
        // while the main thread edits the same configuration. The active run keeps removed
        // commands readable for the worker.
        QThread *worker = QThread::create([&]() {
            int last = -1;
            while (!done) {
                TDataCmd *cmd = prj->nextEnabledCmd(a, last);
                if (!cmd) {
                    last = -1;
                    continue;
                }
                last = cmd->id();
                if (cmd->toHash().value(REC_CMD).toString() == QLatin1String(CMD_DELAY))
                    ++reads;
            }
        });
        worker->start();
        // Each round removes one of A's commands and inserts a new one at a position between 0 and
        // 19, so A always holds 20 commands again afterwards.
        for (int round = 0; round < 300; ++round) {
            const QList<TDataCmd *> cmds = prj->cmdsOfCfg(a);
            prj->removeCmd(cmds.at(round % cmds.size())->id());
            prj->addCmd(cmdRecord(a, CMD_DELAY), round % 20);
        }
        // Waits until the worker has read at least one command, so the check does not pass on a
        // worker that never got to run.
        QTRY_VERIFY(reads > 0);
        done = true;
        QVERIFY(worker->wait(5000));
        delete worker;
        prj->endRun();
        QCOMPARE(prj->cmdList().size(), 20);
    }

    void destructionFreesEverything()
    {
        // The project has no file and a run is still active when it is deleted. One device was
        // forgotten during the run and one is still cached, and deletion must free both.
        auto *closed = new TestPrj;
        const int a = closed->addCfg(QStringLiteral("A"), QString());
        closed->addCmd(cmdRecord(a, CMD_DELAY), -1);
        closed->cacheDevice(QStringLiteral("d"), new FakeDevice(QStringLiteral("d")));
        closed->beginRun();
        closed->clearDeviceCache();
        closed->cacheDevice(QStringLiteral("e"), new FakeDevice(QStringLiteral("e")));
        QCOMPARE(FakeDevice::instances, 2);
        delete closed; // no file set: clear would keep the records
        QCOMPARE(FakeDevice::instances, 0);
    }
};

// Runs the tests with a QCoreApplication, whose event loop the QTRY_ waits rely on.
QTEST_GUILESS_MAIN(TestDataPrj)
#include "test_data_prj.moc"
