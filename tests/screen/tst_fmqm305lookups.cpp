/*
 * Qt Test cases drive the fmQM305 sale-entry screen through a ScreenFixture and check its lookup
 * helpers: the type, customer and store pickers, the date calendar and the caption hints. Each
 * test opens the screen with openIn in add, update or browse mode. It queues scripted answers in
 * s.home.ui.pickAnswers or dateAnswers before pressing F8, clicking a button or double-clicking a
 * field. It then reads what the fixture recorded: picks, dateRequests, boxes, the message line,
 * field texts and focus. Each _data slot fills the rows that QFETCH and QTEST read in the slot of
 * the same name.
 */
#include "entryfixture.h"
#include "screen/elapanel.h"
#include "testmain.h"

namespace {

// The screen with the entry data, in the mode a test row names: "add" (a new sale), "update"
// (correcting the first of three sales) or "browse".
fmQM305& openIn(ScreenFixture& s, const QString& mode)
{
    // The entry data goes in first and then the screen is opened; the mode button is pressed last,
    // so the clicks act on a screen that already holds the data.
    addEntryData(s);
    fmQM305& form = s.open();
    // Update needs a current sale to correct, so every mode but add first browses the three sales;
    // add starts straight from init mode.
    if (mode != QLatin1String("add"))
        s.browseThreeSales();
    // Any mode other than "add" or "update", such as "browse", stops after browsing with no button
    // pressed.
    if (mode == QLatin1String("add"))
        s.button("cmdAddnew")->click();
    else if (mode == QLatin1String("update"))
        s.button("cmdUpdate")->click();
    return form;
}

// Sends F8 to a named field the way a clerk would, with the field focused first.
void pressF8(ScreenFixture& s, const char* field)
{
    QLineEdit* f = s.field(field);
    // Focus moves before the key, so the screen sees the key in the field the clerk is in.
    f->setFocus();
    QTest::keyClick(f, Qt::Key_F8);
}

}  // namespace

// Each private slot is one test case; a slot ending in _data supplies the rows for the slot with
// the matching name.
class TestFmQM305Lookups : public QObject {
    Q_OBJECT
private slots:
    // F8 in the shown type field (where a new sale starts) opens the type picker; the code
    // table and the menu give the parent type, the shown code and the unit price.
    void typeLookup_data()
    {
        QTest::addColumn<QString>("preset");  // type code and name already in the fields
        QTest::addColumn<int>("choice");      // picker row, -1: left without a choice
        // The remaining columns are the expected texts of the five type fields after the lookup;
        // the price is compared as text, so "0" and "99.5" must match exactly.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("price");
        // Row 0 of the picker is a type that is its own parent.
        QTest::newRow("own parent") << "" << 0 << "GT"
                                    << "禮券500元"
                                    << "GT"
                                    << "G5"
                                    << "500";
        // Row 2 takes its parent from the remark, and its price keeps the decimal part.
        QTest::newRow("parent from the remark, decimal price") << "" << 2 << "DSB"
                                                               << "週年慶折價券"
                                                               << "DS"
                                                               << "D2"
                                                               << "99.5";
        // A type with no menu item gets price "0".
        QTest::newRow("no menu item") << "" << 1 << "DS"
                                      << "折價券100元"
                                      << "DS"
                                      << "D1"
                                      << "0";
        // A type whose remark and shown code are null keeps its own code as parent and leaves the
        // shown field empty.
        QTest::newRow("null remark and shown code") << "" << 3 << "NP"
                                                    << "無價券"
                                                    << "NP"
                                                    << ""
                                                    << "0";
        // Dismissing the picker on empty fields leaves them empty, yet the price still reads "0".
        QTest::newRow("no choice, empty fields") << "" << -1 << ""
                                                 << ""
                                                 << ""
                                                 << ""
                                                 << "0";
        // With no choice made, the results come from the preset code and name, so the same parent,
        // shown code and price appear as when row 2 is picked.
        QTest::newRow("no choice, the reads follow what the fields hold") << "DSB|週年慶折價券" << -1 << "DSB"
                                                                          << "週年慶折價券"
                                                                          << "DS"
                                                                          << "D2"
                                                                          << "99.5";
    }
    void typeLookup()
    {
        QFETCH(QString, preset);
        QFETCH(int, choice);
        ScreenFixture s;
        openIn(s, QStringLiteral("add"));
        QCOMPARE(s.focusName(), QStringLiteral("txtDispTKType"));
        // The preset is split at '|': section 0 is the code and section 1 onward is the name, so
        // "DSB|週年慶折價券" fills "DSB" and "週年慶折價券".
        if (!preset.isEmpty()) {
            s.field("txtTKType")->setText(preset.section(QLatin1Char('|'), 0, 0));
            s.field("txtTKDscp")->setText(preset.section(QLatin1Char('|'), 1));
        }
        // A choice of -1 becomes std::nullopt, which stands for leaving the picker without a
        // choice; any other value is the picker row to take.
        s.home.ui.pickAnswers.enqueue(choice < 0 ? std::nullopt : std::optional(choice));

        // The key goes straight to the widget, because focus is already on this field.
        QTest::keyClick(s.field("txtDispTKType"), Qt::Key_F8);

        // Whatever the answer, exactly one code picker opens, with two headings and all four
        // types.
        QCOMPARE(s.home.ui.picks.size(), 1);
        QCOMPARE(s.home.ui.picks[0].kind, PickKind::Code);
        QCOMPARE(s.home.ui.picks[0].headings, (QStringList{QStringLiteral("券別"), QStringLiteral("券名")}));
        QCOMPARE(s.home.ui.picks[0].rows.size(), 4);
        QTEST(s.field("txtTKType")->text(), "type");
        QTEST(s.field("txtTKDscp")->text(), "name");
        QTEST(s.field("txtParentTKType")->text(), "parent");
        QTEST(s.field("txtDispTKType")->text(), "shown");
        QTEST(s.field("txtTKPrice")->text(), "price");
        // The message line names the code tables the picker read, whether or not a row was chosen.
        QCOMPARE(s.message(), QStringLiteral("代碼:TKType/TKType1/TPType2"));
        QCOMPARE(s.focusName(), QStringLiteral("txtDispTKType"));
    }

    // A code typed into the shown type field is looked up when the field is left, as if it had
    // been picked; an unknown one keeps the clerk there with the query dialog's message.
    void typedTypeCode_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("type");  // empty: refused
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("price");
        // A typed code must fill the same five fields as picking its row does.
        QTest::newRow("own parent") << "GT"
                                    << "GT"
                                    << "禮券500元"
                                    << "GT"
                                    << "G5"
                                    << "500";
        QTest::newRow("parent from the remark") << "DSB"
                                                << "DSB"
                                                << "週年慶折價券"
                                                << "DS"
                                                << "D2"
                                                << "99.5";
        // Unlike the picked row with a null shown code, a typed code with no program code shows
        // the code itself.
        QTest::newRow("no program code: the code is shown") << "NP"
                                                            << "NP"
                                                            << "無價券"
                                                            << "NP"
                                                            << "NP"
                                                            << "0";
        // An unknown code stays in the shown field and clears the rest, leaving the price at "0".
        QTest::newRow("unknown") << "ZZ"
                                 << ""
                                 << ""
                                 << ""
                                 << "ZZ"
                                 << "0";
    }
    void typedTypeCode()
    {
        QFETCH(QString, typed);
        QFETCH(QString, type);
        ScreenFixture s;
        openIn(s, QStringLiteral("add"));
        QLineEdit* shown = s.field("txtDispTKType");
        // The field must be editable in add mode, or the typed keys would not arrive.
        QVERIFY(!shown->isReadOnly());
        QTest::keyClicks(shown, typed);
        // Tab leaves the field, and leaving it is what starts the lookup.
        QTest::keyClick(shown, Qt::Key_Tab);

        QTEST(s.field("txtTKType")->text(), "type");
        QTEST(s.field("txtTKDscp")->text(), "name");
        QTEST(s.field("txtParentTKType")->text(), "parent");
        QTEST(shown->text(), "shown");
        QTEST(s.field("txtTKPrice")->text(), "price");
        // Typing never opens the picker, whether the code is known or not.
        QVERIFY(s.home.ui.picks.isEmpty());
        // An empty expected type marks a refused code: one message box, and focus stays on the
        // shown field. A known code moves focus on to the name field.
        if (type.isEmpty()) {
            QCOMPARE(s.home.ui.boxes.size(), 1);
            QCOMPARE(s.home.ui.boxes[0].text, QStringLiteral("查無此票券類別"));
            QCOMPARE(s.focusName(), QStringLiteral("txtDispTKType"));
        } else {
            QVERIFY(s.home.ui.boxes.isEmpty());
            QCOMPARE(s.focusName(), QStringLiteral("txtTKDscp"));
        }
    }

    // Which helper each key or button opens in each mode.
    void helpersByMode_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("action");  // "F8 <field>", "click <button>" or "double-click <field>"
        QTest::addColumn<QString>("opened");  // the picker's first heading, "calendar", or nothing
        struct Helper {
            const char* action;
            const char* opened;
        };
        // Each action with the helper it opens in add mode; the other modes narrow this list
        // through opensIn.
        const Helper helpers[] = {
            {"F8 txtDispTKType", "券別"},
            {"click cmdTKType", "券別"},
            {"F8 txtTKCust", "客戶編號"},
            {"click cmdCust", "客戶編號"},
            {"F8 txtStoreID", "售出單位:"},
            {"click cmdStoreID", "售出單位:"},
            {"F8 txtTKDateS", "calendar"},
            {"double-click txtTKDateS", "calendar"},
            {"F8 txtTKValidDate", "calendar"},
            {"double-click txtTKValidDate", "calendar"},
            {"F8 txtTKDscp", ""},
        };
        // A correction keeps the type and the issue date; browsing opens nothing.
        const auto opensIn = [](const QString& mode, const QString& action) {
            // Browsing opens nothing, and F8 in the name field opens nothing in any mode.
            if (mode == QLatin1String("browse") || action.contains(QLatin1String("F8 txtTKDscp")))
                return false;
            // Add opens every helper. Update closes any action naming TKType (both F8 in
            // txtDispTKType and click cmdTKType) or txtTKDateS. For example, "update: F8
            // txtTKValidDate" still expects "calendar", while "update: click cmdTKType" expects
            // nothing.
            return mode == QLatin1String("add")
                || !(action.contains(QLatin1String("TKType")) || action.contains(QLatin1String("txtTKDateS")));
        };
        // Three modes times eleven actions make 33 rows, named like "add: F8 txtTKCust".
        for (const char* mode : {"add", "update", "browse"})
            for (const Helper& h : helpers) {
                const QString action = QString::fromLatin1(h.action);
                QTest::addRow("%s: %s", mode, h.action)
                    << QString::fromLatin1(mode) << action
                    << (opensIn(QString::fromLatin1(mode), action) ? QString::fromUtf8(h.opened) : QString());
            }
    }
    void helpersByMode()
    {
        QFETCH(QString, mode);
        QFETCH(QString, action);
        QFETCH(QString, opened);
        ScreenFixture s;
        openIn(s, mode);
        // section(' ', 1) takes everything after the first space, which is the widget's object
        // name.
        const QString target = action.section(QLatin1Char(' '), 1);
        if (action.startsWith(QLatin1String("F8 ")))
            pressF8(s, target.toLatin1().constData());
        else if (action.startsWith(QLatin1String("click ")))
            s.button(target.toLatin1().constData())->click();  // the store's button is hidden at a store
        else
            QTest::mouseDClick(s.field(target.toLatin1().constData()), Qt::LeftButton);

        // Pickers and calendar requests are gathered into one list, so an action that opened both,
        // or opened the wrong helper, fails the single comparison.
        QStringList asked = pickersAsked(s);
        if (!s.home.ui.dateRequests.isEmpty())
            asked << QStringLiteral("calendar");
        // An empty expectation requires that nothing at all opened.
        QCOMPARE(asked, opened.isEmpty() ? QStringList() : QStringList{opened});
    }

    // The customer picker fills the customer and, read from the customer table, how to reach them.
    void customerLookup()
    {
        ScreenFixture s;
        openIn(s, QStringLiteral("add"));
        // The mobile field starts with a value so the check below shows that the lookup overwrites
        // it with the customer's empty mobile.
        s.field("txtMobile")->setText(QStringLiteral("舊號碼"));
        // Row 1 of the picker is customer C003.
        s.home.ui.pickAnswers.enqueue(1);
        pressF8(s, "txtTKCust");
        QCOMPARE(s.home.ui.picks[0].headings, (QStringList{QStringLiteral("客戶編號"), QStringLiteral("客戶名稱")}));
        QCOMPARE(s.field("txtCustNo")->text(), QStringLiteral("C003"));
        const QStringList filled{s.field("txtTKCust")->text(), s.field("txtTEL1")->text(), s.field("txtTEL2")->text(),
                                 s.field("txtMobile")->text(), s.field("txtZIP")->text(),  s.field("txtADDR1")->text(),
                                 s.field("txtADDR2")->text()};
        QCOMPARE(filled,
                 (QStringList{QStringLiteral("林志強"), QStringLiteral("04-2301-5566"), QStringLiteral("04-2301-7788"), QString(),
                              QStringLiteral("403"), QStringLiteral("台中市西區"), QStringLiteral("公益路二段51號")}));
        // A successful lookup leaves the message line empty.
        QVERIFY(s.message().isEmpty());

        // Left without a choice: the customer already chosen is read again.
        s.field("txtTEL1")->setText(QStringLiteral("改過"));
        pressF8(s, "txtTKCust");
        QCOMPARE(s.home.ui.picks.size(), 2);
        // The picker still opens, and the texts come back from the customer already chosen,
        // undoing the edit to txtTEL1.
        QCOMPARE(s.field("txtTKCust")->text(), QStringLiteral("林志強"));
        QCOMPARE(s.field("txtTEL1")->text(), QStringLiteral("04-2301-5566"));

        // No customers at all: nothing is shown and the notice stays.
        Failure failure;
        // Every customer is deleted through the screen's own connection; the call must succeed
        // before the empty-table case means anything.
        QVERIFY(sqlexec::exec(s.home.ctx.gConn, QStringLiteral("DELETE FROM CUST"), failure));
        s.field("txtTEL1")->setText(QStringLiteral("改過"));
        pressF8(s, "txtTKCust");
        // The count stays at 2: with no customers, no picker opens, and txtTEL1 keeps the edited
        // text.
        QCOMPARE(s.home.ui.picks.size(), 2);
        QCOMPARE(s.message(), QStringLiteral("客戶資料查詢中..."));
        QCOMPARE(s.field("txtTEL1")->text(), QStringLiteral("改過"));
    }

    // At a store the store button is hidden; F8 in the field still opens the list picker.
    void storeLookup()
    {
        ScreenFixture s;
        openIn(s, QStringLiteral("add"));
        // Add mode at a store hides the store button and fills in the store's own code.
        QVERIFY(!s.button("cmdStoreID")->isVisible());
        QCOMPARE(s.field("txtStoreID")->text(), QStringLiteral("S01"));
        // Row 1 of the two-row list picker is S02.
        s.home.ui.pickAnswers.enqueue(1);
        pressF8(s, "txtStoreID");
        QCOMPARE(s.home.ui.picks.size(), 1);
        // The store list is a one-column combo picker, not the two-column code picker used for
        // types.
        QCOMPARE(s.home.ui.picks[0].kind, PickKind::Combo);
        QCOMPARE(s.home.ui.picks[0].rows, (QList<QStringList>{{QStringLiteral("S01")}, {QStringLiteral("S02")}}));
        QCOMPARE(s.field("txtStoreID")->text(), QStringLiteral("S02"));
        QCOMPARE(s.message(), QStringLiteral("資料表:Store"));
    }

    // A calendar opens on the field's date and writes the pick in the display form.
    void calendar_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("picked");  // null: left without a pick
        QTest::addColumn<QString>("result");
        // Each row gives the field, its starting text, the date the calendar must open on, the
        // answer and the text expected afterwards.
        QTest::newRow("issue date") << "txtTKDateS"
                                    << "2026/12/13" << QDate(2026, 12, 13) << QDate(2026, 12, 25) << "2026/12/25";
        // A pick in another year is written back zero-padded as yyyy/MM/dd, for example
        // 2028/01/31.
        QTest::newRow("validity date") << "txtTKValidDate"
                                       << "2027/12/31" << QDate(2027, 12, 31) << QDate(2028, 1, 31) << "2028/01/31";
        // Leaving the calendar keeps the field's old text.
        QTest::newRow("left without a pick") << "txtTKValidDate"
                                             << "2027/12/31" << QDate(2027, 12, 31) << QDate() << "2027/12/31";
        // An empty field makes the calendar open on today's date.
        QTest::newRow("no date in the field") << "txtTKDateS"
                                              << "" << QDate::currentDate() << QDate(2026, 1, 2) << "2026/01/02";
    }
    void calendar()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QDate, picked);
        ScreenFixture s;
        openIn(s, QStringLiteral("add"));
        QLineEdit* f = s.field(field.toLatin1().constData());
        f->setText(text);
        // An invalid QDate is queued as std::nullopt, which stands for closing the calendar
        // without a pick.
        s.home.ui.dateAnswers.enqueue(picked.isValid() ? std::optional(picked) : std::nullopt);
        pressF8(s, field.toLatin1().constData());
        // Exactly one calendar is asked for, and its recorded start date is compared with the
        // start column.
        QCOMPARE(s.home.ui.dateRequests.size(), 1);
        QTEST(s.home.ui.dateRequests[0], "start");
        QTEST(f->text(), "result");
    }

    // Clicking a caption tells which code category the field draws on.
    void captionHints_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("message");
        // Only the type and store captions give a hint; the customer caption and a plain field
        // caption leave the message empty.
        QTest::newRow("type") << "lblTKTYPE"
                              << "代碼:TKTYPE";
        QTest::newRow("store") << "lblTKSaleDept"
                               << "代碼:TKSaleDept";
        QTest::newRow("customer") << "lblCustNo"
                                  << "";
        QTest::newRow("other field") << "lblFieldLabel"
                                     << "";
    }
    void captionHints()
    {
        QFETCH(QString, label);
        ScreenFixture s;
        // Browse mode with a record shown, and a record-count caption on the message line, make up
        // the state in which the label is clicked.
        fmQM305& form = openIn(s, QStringLiteral("browse"));
        s.button("cmdBrowse")->click();
        form.messageLine()->setCaption(QStringLiteral("第1/3筆資料"));
        QTest::mouseClick(s.child<QLabel>(label.toLatin1().constData()), Qt::LeftButton);
        QTEST(s.message(), "message");
    }
};

// The Q_OBJECT class is declared in this .cpp, so its moc output is included at the end for the
// slots to build.
QX_TEST_MAIN(TestFmQM305Lookups)
#include "tst_fmqm305lookups.moc"
