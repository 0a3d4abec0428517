#include "entryfixture.h"
#include "dialogs/qtinteraction.h"
#include "modaldriver.h"
#include "salerows.h"
#include "testmain.h"
#include "tickets/recordsale.h"

#include <QTest>

namespace {

// The new sale of the fixture, its validity date still the screen's default (the issue batch's is 2027/12/31).
void enterSaleWithDefaultDate(ScreenFixture& s)
{
    enterSale(s);
    s.field("txtTKValidDate")->setText(QStringLiteral("2027/12/13"));
}

// The new sale turned into DS tickets DA01995-DA02004, which run past their batch (DA00001-DA02000).
void enterRangePastItsBatch(ScreenFixture& s, BoxAnswer answer)
{
    enterSaleWithDefaultDate(s);
    s.field("txtTKType")->setText(QStringLiteral("DS"));
    s.field("txtTKNoB")->setText(QStringLiteral("DA01995"));
    s.field("txtTKNoE")->setText(QStringLiteral("DA02004"));
    s.home.ui.boxAnswers.enqueue(answer);
}

// Range, count and validity date of the sales stored besides the fixture's three.
QStringList newSales(const ScreenFixture& s)
{
    return rowsOf(s.home.ctx.gConn,
                  QStringLiteral("SELECT TKNoB, TKNoE, TKCount, TKValidDate FROM TK_H WHERE CSNO IS NOT NULL "
                                 "ORDER BY RNo"));
}

}  // namespace

class TestFmQM305Confirm : public QObject {
    Q_OBJECT
private slots:
    // F2 leaves a field without its own check: the confirm refuses what that check would have,
    // and nothing is stored as 0.
    void numbersRefusedAtConfirm_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("price") << "txtTKPrice"
                               << "5OO"
                               << "單價一定要是數字";
        QTest::newRow("amount") << "txtTKAmt"
                                << "5,000元"
                                << "售價一定要是數字";
        QTest::newRow("count") << "txtTKCount"
                               << "十"
                               << "張數一定要是數字";
    }
    void numbersRefusedAtConfirm()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        ScreenFixture s;
        fmQM305& form = openBrowsing(s);
        enterSale(s);
        s.field(field.toLatin1().constData())->setText(text);
        QTest::keyClick(s.field("txtTKCust"), Qt::Key_F2);

        QTEST(s.message(), "message");
        QCOMPARE(s.focusName(), field);
        QCOMPARE(form.mode(), ScreenMode::AddNew);
        QCOMPARE(newSales(s), QStringList());
    }

    // F2 typed while still in the last number acts as leaving it: the range is stored as it is
    // checked (trimmed, half-width, upper case) and the validity date is the issue batch's.
    void lastNumberAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("lower case") << "ga00030";
        QTest::newRow("full-width from the input method") << "ＧＡ０００３０";
        QTest::newRow("blanks around") << "  GA00030 ";
    }
    void lastNumberAsTyped()
    {
        QFETCH(QString, typed);
        ScreenFixture s;
        fmQM305& form = openBrowsing(s);
        enterSaleWithDefaultDate(s);
        s.field("txtTKNoE")->setFocus();
        s.field("txtTKNoE")->setText(typed);
        QTest::keyClick(s.field("txtTKNoE"), Qt::Key_F2);

        QCOMPARE(form.mode(), ScreenMode::Browse);
        QCOMPARE(newSales(s), QStringList{QStringLiteral("GA00021|GA00030|10|2027-12-31")});
        QCOMPARE(rowsOf(s.home.ctx.gConn, QStringLiteral("SELECT MAX(TKNo), COUNT(*), MIN(TKDateE) FROM TK_I")),
                 QStringList{QStringLiteral("GA00030|10|2027-12-31")});
    }

    // An empty validity date is filled from the issue batch at the confirm, as leaving the last
    // number fills it: no tickets without expiry.
    void emptyValidityDateFilledAtConfirm()
    {
        ScreenFixture s;
        openBrowsing(s);
        enterSale(s);
        s.field("txtTKValidDate")->clear();
        QTest::keyClick(s.field("txtTKCust"), Qt::Key_F2);

        QCOMPARE(newSales(s), QStringList{QStringLiteral("GA00021|GA00030|10|2027-12-31")});
    }

    // Tickets past the end of their issue batch were never issued: they are stored only when the
    // clerk says so, and No (the default) changes nothing.
    void rangePastItsBatch_data()
    {
        QTest::addColumn<BoxAnswer>("answer");
        QTest::addColumn<QStringList>("stored");
        QTest::newRow("no") << BoxAnswer::No << QStringList();
        QTest::newRow("yes") << BoxAnswer::Yes << QStringList{QStringLiteral("DA01995|DA02004|10|2027-12-13")};
    }
    void rangePastItsBatch()
    {
        QFETCH(BoxAnswer, answer);
        ScreenFixture s;
        fmQM305& form = openBrowsing(s);
        enterRangePastItsBatch(s, answer);
        QTest::keyClick(s.field("txtTKCust"), Qt::Key_F2);

        QCOMPARE(s.home.ui.boxes.size(), 1);
        const ScriptedInteraction::Box& asked = s.home.ui.boxes[0];
        QCOMPARE(asked.text, QStringLiteral("票券號碼超出發行範圍,是否繼續?"));
        QCOMPARE(asked.buttons, BoxButtons::YesNo);
        QCOMPARE(asked.defaultButton, std::optional(BoxAnswer::No));
        QTEST(newSales(s), "stored");
        if (answer == BoxAnswer::No) {
            QCOMPARE(form.mode(), ScreenMode::AddNew);
            QCOMPARE(s.message(), QString());
            QCOMPARE(s.field("txtTKNoE")->text(), QStringLiteral("DA02004"));
        }
    }

    // Another workstation stores the same tickets while this clerk is still asked: the sale is
    // refused as if F2 had come second, and the entry stays for the clerk.
    void tooLateForTheTickets()
    {
        ScreenFixture s;
        fmQM305& form = openBrowsing(s);
        enterRangePastItsBatch(s, BoxAnswer::Yes);
        s.home.ui.whileBoxShown = [&s] {
            TKHRecord other;
            other.TKType = QStringLiteral("DSB");
            other.TKNoB = TicketNo(QStringLiteral("DA02000"));
            other.TKNoE = TicketNo(QStringLiteral("DA02000"));
            other.TKDateS = StoredDate(QDate(2026, 12, 13));
            QCOMPARE(recordSale(s.home.ctx, s.home.ctx.gConn, other, QString(), 5), RecordOutcome::Recorded);
        };
        QTest::keyClick(s.field("txtTKCust"), Qt::Key_F2);

        QCOMPARE(s.message(), QStringLiteral("此批票券已售出"));
        QCOMPARE(form.mode(), ScreenMode::AddNew);
        QVERIFY(s.button("cmdExec")->isEnabled());
        QCOMPARE(newSales(s), QStringList{QStringLiteral("DA02000|DA02000|1|")});
    }

    // A field takes no more than its column holds, on either database kind.
    void fieldsTakeTheirColumnsLength_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("length");
        QTest::newRow("customer") << "txtTKCust" << 60;
        QTest::newRow("street") << "txtADDR2" << 120;
        QTest::newRow("postal code") << "txtZIP" << 10;
        QTest::newRow("first number") << "txtTKNoB" << 30;
        QTest::newRow("issue batch (hidden)") << "txtCSNo" << 20;
    }
    void fieldsTakeTheirColumnsLength()
    {
        QFETCH(QString, field);
        QFETCH(int, length);
        ScreenFixture s;
        openBrowsing(s);
        s.button("cmdAddnew")->click();
        QLineEdit* edit = s.field(field.toLatin1().constData());
        edit->setText(QString(5000, QChar(0x738B)));
        QCOMPARE(edit->text().size(), length);
    }

    // One F2 runs the confirm once, also when the program's own dialog opens on the way and
    // leaves no window active as it closes.
    void oneKeyOneConfirm()
    {
        QtInteraction dialogs;
        ScreenFixture s;
        s.home.ctx.ui = &dialogs;
        openBrowsing(s);
        enterSale(s);
        s.field("txtTKNoB")->setText(QStringLiteral("GX00001"));
        s.field("txtTKNoE")->setText(QStringLiteral("GX00005"));
        QStringList shown;
        const auto answer = [&shown](QWidget* frmSure) {
            if (auto* text = frmSure->findChild<QLabel*>(QStringLiteral("elaMsg")))
                shown << text->text();
            QVERIFY(waitActive(frmSure));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        };
        const auto first = driveModal(answer);
        QTest::keyClick(s.field("txtTKCust"), Qt::Key_F2);
        QVERIFY(first->acted && !first->stuck);
        // A second showing would come up from what the same key press left queued: every event posted meanwhile is
        // delivered before looking, the watcher answering a showing within that.
        const auto second = driveModal(answer);
        for (int pass = 0; pass < 3; ++pass) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        QCOMPARE(shown, QStringList{QStringLiteral("找不到票券發行資料")});
        QVERIFY(!second->acted);
    }
};

QX_TEST_MAIN(TestFmQM305Confirm)
#include "tst_fmqm305confirm.moc"
