/*
 * Qt Test cases check the fmQM305 screen's modes and start-up. For each mode they check which
 * command buttons are enabled, which fields are editable or read-only and their colours, and the
 * page, focus, list state and mode caption. They also check that the fmQM305::commands() table
 * covers every button on the form. Other cases cover the start-up state and the parsing of the
 * screen parameters. They also cover the headquarters link greeting, the exit when the
 * headquarters database has no password, add-mode defaults at a store and at headquarters,
 * withheld rights, and CJK extension characters. Each test builds its own ScreenFixture and
 * reaches a mode with the same buttons a clerk uses.
 */
#include "values/datetext.h"
#include "frame/hqsecrets.h"
#include "dialogs/formhelpers.h"
#include "hqlink/bassocket.h"
#include "hqlink/hqlink.h"
#include "hqservice.h"
#include "screenfixture.h"
#include "testfiles.h"
#include "testmain.h"

#include <QDate>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

namespace {

// All twelve command buttons in a fixed order; the subsets below are sliced from or picked out of
// it.
const QStringList kModeCommands = {QStringLiteral("cmdAddnew"), QStringLiteral("cmdQuery"),    QStringLiteral("cmdUpdate"),
                                   QStringLiteral("cmdDelete"), QStringLiteral("cmdPrint"),    QStringLiteral("cmdBrowse"),
                                   QStringLiteral("cmdFirst"),  QStringLiteral("cmdPrevious"), QStringLiteral("cmdNext"),
                                   QStringLiteral("cmdLast"),   QStringLiteral("cmdExec"),     QStringLiteral("cmdCancel")};

// The first ten, every button except Exec and Cancel, are the ones enabled while browsing.
const QStringList kBrowseCommands = kModeCommands.mid(0, 10);
// In add and update modes only Exec and Cancel are enabled.
const QStringList kEditCommands = {QStringLiteral("cmdExec"), QStringLiteral("cmdCancel")};

// Key fields first, then the other visible fields, then a hidden key field and the display-only type.
const QStringList kKeys = {QStringLiteral("txtTKNoB"),   QStringLiteral("txtTKNoE"),   QStringLiteral("txtTKDateS"),
                           QStringLiteral("txtTKCount"), QStringLiteral("txtTKPrice"), QStringLiteral("txtTKType"),
                           QStringLiteral("txtTKBatch")};
const QStringList kOthers = {QStringLiteral("txtTKDscp"),  QStringLiteral("txtTKValidDate"), QStringLiteral("txtTKAmt"),
                             QStringLiteral("txtStoreID"), QStringLiteral("txtRemark"),      QStringLiteral("txtTKCust"),
                             QStringLiteral("txtADDR2")};

}  // namespace

// Tests of mode switching, start-up and screen parameters; each slot builds its own fixture, so no
// state carries over between them.
class TestFmQM305Modes : public QObject {
    Q_OBJECT
private slots:
    // A customer name with a character of the CJK extension planes is drawn from a face that
    // has it, in the entry fields and the list, never as an empty box.
    void extensionCharactersHaveAFace()
    {
        ScreenFixture s;
        s.open();
        for (QWidget* shown : {static_cast<QWidget*>(s.field("txtTKCust")), static_cast<QWidget*>(s.form->list())}) {
            // The name is laid out in the widget's own font, so font fallback splits it into glyph
            // runs, one per face actually used.
            QTextLayout layout(QStringLiteral("王𠀀明"), shown->font());
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            bool drawn = false;
            for (const QGlyphRun& run : layout.glyphRuns())
                drawn = drawn || (run.rawFont().supportsCharacter(0x20000u) && !run.glyphIndexes().contains(0u));
            // The failure message names the widget, telling apart the entry field from the list.
            QVERIFY2(drawn, qPrintable(shown->objectName()));
        }
    }

    void modeTable_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QStringList>("enabled");
        QTest::addColumn<QStringList>("editable");
        QTest::addColumn<QStringList>("readOnly");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("listEnabled");
        QTest::addColumn<QString>("caption");

        // The shown type field is checked alongside the rest; it is editable only when adding.
        const QStringList display = {QStringLiteral("txtDispTKType")};
        // Init mode enables only Add and Query, leaves every field read-only, shows page 0 and
        // focuses the Add button.
        QTest::newRow("init") << "init" << QStringList{QStringLiteral("cmdAddnew"), QStringLiteral("cmdQuery")} << QStringList{}
                              << kKeys + kOthers + display << 0 << "cmdAddnew" << true << "起始模式";
        // The catalogue has no row for BROWSEMODE: the key itself is shown.
        QTest::newRow("browse") << "browse" << kBrowseCommands << QStringList{} << kKeys + kOthers + display << 1 << "fgList"
                                << true << "BROWSEMODE";
        // A new sale's type code may be typed into the shown type field.
        QTest::newRow("add from init") << "add" << kEditCommands << kKeys + kOthers + display << QStringList{} << 0
                                       << "txtDispTKType" << false << "新增模式";
        // Adding from browse mode must give the same state as adding from init.
        QTest::newRow("add from browse") << "browse add" << kEditCommands << kKeys + kOthers + display << QStringList{} << 0
                                         << "txtDispTKType" << false << "新增模式";
        // A correction can edit only the non-key fields; the keys and the shown type stay
        // read-only, and the list is disabled.
        QTest::newRow("update") << "update" << kEditCommands << kOthers << kKeys + display << 0 << "txtTKDscp" << false
                                << "修正模式";
        // Cancelling a correction returns to the full browse state.
        QTest::newRow("cancel update") << "update cancel" << kBrowseCommands << QStringList{} << kKeys + kOthers + display << 1
                                       << "fgList" << true << "BROWSEMODE";
    }

    void modeTable()
    {
        QFETCH(QString, setup);
        QFETCH(QStringList, enabled);
        QFETCH(QStringList, editable);
        QFETCH(QStringList, readOnly);
        QFETCH(int, page);
        QFETCH(QString, focus);
        QFETCH(bool, listEnabled);
        QFETCH(QString, caption);

        ScreenFixture s;
        s.open();
        // Setup words are matched as prefixes or substrings: "browse add" browses then adds, and
        // "update cancel" browses, corrects, then cancels.
        if (setup.startsWith(QLatin1String("browse")) || setup.startsWith(QLatin1String("update")))
            s.browseThreeSales();
        if (setup.contains(QLatin1String("add")))
            s.button("cmdAddnew")->click();
        if (setup.startsWith(QLatin1String("update")))
            s.button("cmdUpdate")->click();
        if (setup.contains(QLatin1String("cancel")))
            s.button("cmdCancel")->click();

        // Each of the twelve buttons must be enabled exactly when the row lists it, so a button
        // left enabled by mistake fails too.
        for (const QString& name : kModeCommands)
            QVERIFY2(s.form->findChild<QPushButton*>(name)->isEnabled() == enabled.contains(name), qPrintable(name));
        for (const QString& name : editable) {
            QLineEdit* f = s.form->findChild<QLineEdit*>(name);
            // Editable means both the read-only flag is off and the base colour is the editable
            // colour.
            QVERIFY2(!f->isReadOnly() && f->palette().color(QPalette::Base) == kEditableColour, qPrintable(name));
        }
        for (const QString& name : readOnly) {
            QLineEdit* f = s.form->findChild<QLineEdit*>(name);
            // Read-only fields must still be enabled: locking is done with the flag and colour,
            // not by disabling the widget.
            QVERIFY2(f->isReadOnly() && f->palette().color(QPalette::Base) == kReadOnlyColour, qPrintable(name));
            QVERIFY2(f->isEnabled(), qPrintable(name));
        }
        QCOMPARE(s.page(), page);
        QCOMPARE(s.focusName(), focus);
        QCOMPARE(s.form->list()->isEnabled(), listEnabled);
        QCOMPARE(s.child<QLabel>("lblMode")->text(), caption);
    }

    // Each mode, reached by the clerk's commands, enables exactly the commands the command table
    // gives it; a button of the form the table leaves out fails here, as it would keep whatever
    // state the mode before left it in.
    void commandTableGovernsEveryButton_data()
    {
        // QTest::addColumn needs ScreenMode to be a type the meta-type system knows.
        QTest::addColumn<ScreenMode>("mode");
        QTest::newRow("init") << ScreenMode::Init;
        QTest::newRow("browse") << ScreenMode::Browse;
        QTest::newRow("add") << ScreenMode::AddNew;
        QTest::newRow("update") << ScreenMode::Update;
        QTest::newRow("print columns") << ScreenMode::PrintCfg;
    }

    void commandTableGovernsEveryButton()
    {
        QFETCH(ScreenMode, mode);
        ScreenFixture s;
        // The report's column choice keeps a copy of the list in the user's data folder.
        qputenv("XDG_DATA_HOME", s.home.file(QStringLiteral("data")).toUtf8());
        fmQM305& form = s.open();
        // Browse, correction and the report's column choice all start from three browsed sales.
        switch (mode) {
        case ScreenMode::Init:
            break;
        case ScreenMode::AddNew:
            s.button("cmdAddnew")->click();
            break;
        case ScreenMode::Browse:
        case ScreenMode::Update:
        case ScreenMode::PrintCfg:
            s.browseThreeSales();
            if (mode == ScreenMode::Update)
                s.button("cmdUpdate")->click();
            if (mode == ScreenMode::PrintCfg) {
                // Choosing the report's columns keeps the screen in the choice.
                s.home.ui.boxAnswers << BoxAnswer::Yes;
                s.button("cmdPrint")->click();
            }
            break;
        }
        // The mode must be the one intended, or the enabled checks below would test a different
        // mode.
        QCOMPARE(form.mode(), mode);

        QHash<const QPushButton*, ScreenModes> table;
        for (const fmQM305::Command& command : fmQM305::commands()) {
            // command.button is a pointer to member, so form.*command.button gives this form's
            // button; its objectName must match the table's name.
            const QPushButton* button = form.*command.button;
            QVERIFY2(button && button->objectName() == QLatin1String(command.name), command.name);
            table.insert(button, command.enabledIn);
        }
        // Every entry makes its own button: one listed twice would be made twice.
        QCOMPARE(table.size(), fmQM305::commands().size());
        for (const QPushButton* button : form.findChildren<QPushButton*>()) {
            // Buttons in other windows owned by the form are skipped; only the form's own buttons
            // are checked against the table.
            if (button->window() != &form)
                continue;
            const QString name = button->objectName();
            QVERIFY2(table.contains(button), qPrintable(name + QStringLiteral(" is not in the command table")));
            // A button is enabled exactly when its enabledIn flags contain the current mode.
            QVERIFY2(button->isEnabled() == table.value(button).testFlag(mode), qPrintable(name));
        }
    }

    void startShowsTheFormInInitMode()
    {
        ScreenFixture s;
        fmQM305& form = s.open();
        QVERIFY(form.isVisible());
        QCOMPARE(form.windowTitle(), QStringLiteral("票券建檔維護作業"));
        // The Windows font names resolve to the Arphic families.
        QCOMPARE(QFontInfo(s.child<QLabel>("lblHead1")->font()).family(), QStringLiteral("AR PL UKai TW"));
        QCOMPARE(QFontInfo(s.field("txtTKNoB")->font()).family(), QStringLiteral("AR PL UMing TW"));
        QCOMPARE(form.mode(), ScreenMode::Init);
        // Init mode shows only the heading row of the 23-column list.
        QCOMPARE(form.list()->Rows(), 1);
        QCOMPARE(form.list()->Cols(), 23);
        QCOMPARE(form.list()->TextMatrix(0, 4), QStringLiteral("券名"));
        QCOMPARE(s.child<QLabel>("lblStatus")->text(), QStringLiteral("clerk1"));
        // The status tooltip ends with the database file name.
        QVERIFY(s.child<QLabel>("lblStatus")->toolTip().endsWith(QStringLiteral("QX.db")));
        // The second heading is today's date in the context's date style.
        QCOMPARE(s.child<QLabel>("lblHead2")->text(), DBDateDisp(s.home.ctx.dateStyle(), QDate::currentDate()));
        QVERIFY(s.message().isEmpty());
        // isVisibleTo(&form) checks visibility relative to the form, regardless of the form's own
        // window state.
        for (const char* hidden : {"txtTKType", "txtTKBatch", "txtCSNo", "txtRNo", "txtFileDate", "txtUpdDate", "txtParentTKType",
                                   "txtCustNo", "lblTKBatch", "lblCSNo"})
            QVERIFY2(!s.child(hidden)->isVisibleTo(&form), hidden);
        for (const char* shown : {"txtDispTKType", "txtTKNoB", "txtADDR2", "cmdTKType", "cmdCust", "lblF8Hint", "elaMsg"})
            QVERIFY2(s.child(shown)->isVisibleTo(&form), shown);
        QVERIFY(!s.home.ctx.ending());
    }

    void parameters_data()
    {
        QTest::addColumn<QString>("seqLens");
        QTest::addColumn<int>("expected");
        // A missing, empty, zero, non-numeric or negative TKSeqLens gives 5, and leading digits
        // are read, so " 6 digits" gives 6.
        QTest::newRow("absent") << QString() << 5;
        QTest::newRow("empty") << "" << 5;
        QTest::newRow("zero") << "0" << 5;
        QTest::newRow("not a number") << "abc" << 5;
        QTest::newRow("negative") << "-3" << 5;
        QTest::newRow("eight") << "8" << 8;
        QTest::newRow("leading digits") << " 6 digits" << 6;
    }

    void parameters()
    {
        QFETCH(QString, seqLens);
        QFETCH(int, expected);
        QList<QPair<QString, QString>> params = {{QStringLiteral("TKZHQIP"), QStringLiteral("hq.example.local")},
                                                 {QStringLiteral("TKHost"), QStringLiteral("S")}};
        // A null seqLens leaves the parameter out altogether, unlike "", which adds it with an
        // empty value.
        if (!seqLens.isNull())
            params.append({QStringLiteral("TKSeqLens"), seqLens});
        ScreenFixture s(params);
        fmQM305& form = s.open();
        QCOMPARE(form.seqLens(), expected);
        // The headquarters address is stored in upper case.
        QCOMPARE(form.hqIP(), QStringLiteral("HQ.EXAMPLE.LOCAL"));
        QCOMPARE(form.hqHeader(), QStringLiteral("ZHQ "));
        // "S" keeps the local database.
        QCOMPARE(form.tkHost(), QStringLiteral("S"));
        QVERIFY(s.home.ctx.gConn.isOpen());
        QCOMPARE(form.mode(), ScreenMode::Init);
    }

    void withoutHeadquartersAddressNoAnnouncement()
    {
        ScreenFixture s;
        QCOMPARE(s.open().hqIP(), QString());
    }

    void headquartersLinkGreetsOnTheFormsSocket()
    {
        ScreenFixture s;
        // The access code is stored first, and the service is started with the same code, so the
        // greeting can succeed.
        QVERIFY(hqsecrets::setAccessCode(QStringLiteral("4321")));
        HqService service(QStringLiteral("4321"));
        QVERIFY(service.listen());
        fmQM305& form = s.open();
        // The form's link waits 10 seconds on its socket.
        QCOMPARE(form.hqLink().TCPWaitSecs, 10);
        QVERIFY(basSOCKET_Connect_TCPSrv(form.hqLink(), QStringLiteral("127.0.0.1"), service.portText()));
        QCOMPARE(form.findChild<QLabel*>(QStringLiteral("lblMode"))->text(), QStringLiteral("已連線總部"));
        // Connecting sends exactly one command, TCPCNT, and changes the mode caption to the
        // connected text.
        QCOMPARE(service.commands(), QStringList{QStringLiteral("TCPCNT")});
    }

    void headquartersDatabaseWithoutPasswordEndsTheProgram()
    {
        // A TKHost other than "S" points at a headquarters database, and an empty password is then
        // stored for it.
        ScreenFixture s({{QStringLiteral("TKHost"), QStringLiteral("127.0.0.1")}});
        QVERIFY(hqsecrets::setDatabasePassword(QString()));
        fmQM305& form = s.open();

        // The program is marked as ending with exit status 1, after exactly one message window.
        QVERIFY(s.home.ctx.ending());
        QCOMPARE(s.home.ctx.exitStatus(), 1);
        QVERIFY(form.programEnded());
        QCOMPARE(s.home.ui.sures.size(), 1);
        const SureRequest& shown = s.home.ui.sures[0];
        QCOMPARE(shown.text, QStringLiteral("無法連線到總部票券資料庫,票券作業不能作業"));
        QCOMPARE(shown.title, QStringLiteral("訊息視窗"));
        QCOMPARE(shown.form, SureForm::Message);
        // The log is read as Big5, and the entry ends with the host that could not be reached.
        QVERIFY(readBig5(s.home.ctx.gLogFile).contains(QStringLiteral("票券作業不能作業;127.0.0.1")));
        // The start stopped there: no mode, and the form stays hidden.
        QVERIFY(!form.mode());
        form.placeAndShow();
        QVERIFY(!form.isVisible());
    }

    void addNewDefaults_data()
    {
        QTest::addColumn<QString>("apid");
        QTest::addColumn<QString>("custApp");
        QTest::addColumn<QString>("store");
        QTest::addColumn<bool>("storeButton");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("name");
        // At a store (apid "QX") the store code is filled in and its button hidden; at "zhq" the
        // store is left empty and the button shown.
        QTest::newRow("store") << "QX"
                               << ""
                               << "S01" << false << ""
                               << "";
        QTest::newRow("headquarters") << "zhq"
                                      << ""
                                      << "" << true << ""
                                      << "";
        // A KWT store also starts a new sale with type CG and its name in all three type fields.
        QTest::newRow("KWT store") << "QX"
                                   << "KWT"
                                   << "S01" << false << "CG"
                                   << "折價券";
    }

    void addNewDefaults()
    {
        QFETCH(QString, apid);
        QFETCH(QString, custApp);
        QFETCH(QString, store);
        QFETCH(bool, storeButton);
        QFETCH(QString, type);
        QFETCH(QString, name);
        ScreenFixture s({}, apid);
        // The customer application is set before open(), so the screen reads it when it starts.
        s.home.ctx.gCustApp = custApp;
        fmQM305& form = s.open();
        QCOMPARE(s.field("txtStoreID")->text(), QString());  // init mode clears every field
        QCOMPARE(s.button("cmdStoreID")->isVisibleTo(&form), storeButton);

        s.button("cmdAddnew")->click();
        const QDate today = QDate::currentDate();
        QCOMPARE(s.field("txtStoreID")->text(), store);
        QCOMPARE(s.field("txtTKDateS")->text(), DBDateDisp(s.home.ctx.dateStyle(), today));
        // The validity date is one year after today and always in yyyy/MM/dd form, unlike the
        // issue date, which follows the context's date style.
        QCOMPARE(s.field("txtTKValidDate")->text(), today.addYears(1).toString(QStringLiteral("yyyy/MM/dd")));
        for (const char* zero : {"txtTKCount", "txtTKPrice", "txtTKAmt"})
            QCOMPARE(s.field(zero)->text(), QStringLiteral("0"));
        QCOMPARE(s.field("txtDispTKType")->text(), type);
        QCOMPARE(s.field("txtTKType")->text(), type);
        QCOMPARE(s.field("txtParentTKType")->text(), type);
        QCOMPARE(s.field("txtTKDscp")->text(), name);
        QVERIFY(s.field("txtTKCust")->text().isEmpty());
    }

    void rightsHideButModesStillSwitch()
    {
        ScreenFixture s;
        fmQM305& form = s.open();
        // Withholding the Add right hides its button, yet each mode switch still sets whether it
        // is enabled.
        form.withholdRight(CommandRight::Add);
        form.SetAddNewMode();
        QVERIFY(!s.button("cmdAddnew")->isVisibleTo(&form));
        QVERIFY(!s.button("cmdAddnew")->isEnabled());
        form.SetInitMode();
        QVERIFY(!s.button("cmdAddnew")->isVisibleTo(&form));
        // Back in init mode the hidden button is enabled again, following the mode table.
        QVERIFY(s.button("cmdAddnew")->isEnabled());
    }

    void browseAfterAddKeepsTheFieldsReadOnly()
    {
        ScreenFixture s;
        fmQM305& form = s.open();
        s.browseThreeSales();
        s.button("cmdAddnew")->click();
        // The text typed in add mode survives the switch to browse mode, and the field becomes
        // read-only.
        s.field("txtTKCust")->setText(QStringLiteral("新客戶"));
        form.SetBrowseMode();
        QCOMPARE(s.field("txtTKCust")->text(), QStringLiteral("新客戶"));
        QVERIFY(s.field("txtTKCust")->isReadOnly());
    }
};

// The Q_OBJECT class is declared in this .cpp, so its moc output is included at the end.
QX_TEST_MAIN(TestFmQM305Modes)
#include "tst_fmqm305modes.moc"
