/*
 * Tests the ticket-sale entry screen by driving it like a clerk, with typed keys, Return, Tab, F2,
 * F4, Alt shortcuts and mouse clicks, then checking the status line, the recorded dialogs, where
 * the focus went, what the checks filled in and which rows reached TK_H. startAdding prepares
 * every test the same way: the entry data, one earlier GT sale (GA00001-GA00010, with GA00008 and
 * GA00009 still in TK_I), the screen opened and put into add mode. salesStored and setFields help
 * the data-driven slots, where each _data method builds the rows and the slot of the same name
 * fetches and checks them. A count of 1 in TK_H means nothing new was stored.
 */
#include "entryfixture.h"
#include "salerows.h"
#include "testmain.h"

#include <QSignalSpy>

namespace {

// The screen of a store with the entry data and one earlier sale (GT GA00001-GA00010, of which GA00008 and GA00009
// are still sold), in add mode.
fmQM305& startAdding(ScreenFixture& s)
{
    addEntryData(s);
    Failure failure;
    // The earlier sale goes straight into the database before the screen opens, so the screen
    // finds it already stored. If either insert fails, qFatal stops the whole run, so no test can
    // pass on a store that lacks the sale it overlaps with.
    if (!sqlexec::exec(s.home.ctx.gConn,
                       QStringLiteral("INSERT INTO TK_H (TKBatch, TKType, TKNoB, TKNoE, StoreID, Remark) "
                                      "VALUES ('202601-001', 'GT', 'GA00001', 'GA00010', 'S01', '')"),
                       failure)
        || !sqlexec::exec(s.home.ctx.gConn,
                          QStringLiteral("INSERT INTO TK_I (TKBatch, TKType, TKNo, StoreID) VALUES ('202601-001', 'GT', "
                                         "'GA00008', 'S01'), ('202601-001', 'GT', 'GA00009', 'S01')"),
                          failure))
        qFatal("cannot add the earlier sale: %s", qPrintable(failure.description));
    // The screen opens only after the data is in place, and cmdAddnew then puts it into add mode.
    // The returned reference lets tests check form.mode() later.
    fmQM305& form = s.open();
    s.button("cmdAddnew")->click();
    return form;
}

// Counts all rows of TK_H, or gives -1 when the query fails or returns no row. A failure therefore
// never matches the expected 1 that the refusing tests compare against.
int salesStored(ScreenFixture& s)
{
    QSqlQuery q;
    Failure failure;
    // q.next() moves onto the single result row before value(0) is read. Without it, the value
    // would come from an invalid position.
    return sqlexec::run(s.home.ctx.gConn, QStringLiteral("SELECT COUNT(*) FROM TK_H"), q, failure) && q.next()
        ? q.value(0).toInt()
        : -1;
}

// "txtA=x;txtB=y" into the named fields.
void setFields(ScreenFixture& s, const QString& assignments)
{
    // SkipEmptyParts makes an empty string assign nothing, so an empty preset in leavingAField
    // leaves every field as startAdding left it.
    for (const QString& assignment : assignments.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // section(…, 0, 0) takes the text before the first '='. section(…, 1) keeps everything
        // after it, including any further '=', so the name is split off only once.
        const QString name = assignment.section(QLatin1Char('='), 0, 0);
        s.field(name.toLatin1().constData())->setText(assignment.section(QLatin1Char('='), 1));
    }
}

}  // namespace

// Qt Test runs each private slot as a test. A slot with a matching _data slot runs once per row
// added there.
class TestFmQM305Entry : public QObject {
    Q_OBJECT
private slots:
    // F2 with an entry the whole-entry check refuses: its message where it belongs, the focus
    // where it sends it, the count from the counting step on, and nothing stored.
    void refusedEntries_data()
    {
        QTest::addColumn<QString>("entry");  // txtTKType, txtTKNoB, txtTKNoE, txtTKDateS
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("sure");  // in frmSure rather than on the status line
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("count");
        // Every row built by entry gets this valid issue date, so only the two issue-date rows,
        // which are written out in full, reach that check. For example, entry("GT", "GA00021",
        // "GA00030") gives "txtTKType=GT;txtTKNoB=GA00021;txtTKNoE=GA00030;txtTKDateS=2026/12/13".
        const QString ok = QStringLiteral(";txtTKDateS=2026/12/13");
        const auto entry = [&ok](const char* type, const char* first, const char* last) {
            return QStringLiteral("txtTKType=%1;txtTKNoB=%2;txtTKNoE=%3")
                       .arg(QString::fromUtf8(type), QString::fromUtf8(first), QString::fromUtf8(last))
                + ok;
        };
        // A type of a single blank counts as missing, just as an empty one would. The focus column
        // shows where the check sends the focus; txtTEL1 means it stayed where F2 was pressed.
        QTest::newRow("no type") << entry(" ", "GA00021", "GA00030") << "需輸入券別" << false << "txtTEL1"
                                 << "0";
        QTest::newRow("no first number") << entry("GT", "", "GA00030") << "需輸入起號" << false << "txtTKNoB"
                                         << "0";
        QTest::newRow("no last number") << entry("GT", "GA00021", " ") << "需輸入迄號" << false << "txtTKNoE"
                                        << "0";
        // GA0021 has six characters and GA00030 has seven. The count column stays "0" for every
        // refusal raised before the counting step.
        QTest::newRow("lengths differ") << entry("GT", "GA0021", "GA00030") << "迄號和起號的長度不同" << false << "txtTKNoE"
                                        << "0";
        QTest::newRow("reversed") << entry("GT", "GA00030", "GA00021") << "起號不應該大於迄號" << false << "txtTKNoB"
                                  << "0";
        QTest::newRow("no issue date") << QStringLiteral("txtTKType=GT;txtTKNoB=GA00021;txtTKNoE=GA00030;txtTKDateS=")
                                       << "需輸入發行日期" << false << "txtTKDateS"
                                       << "0";
        QTest::newRow("issue date no date") << QStringLiteral(
            "txtTKType=GT;txtTKNoB=GA00021;txtTKNoE=GA00030;txtTKDateS=2026/13/45")
                                            << "發行日必須為日期型態" << false << "txtTKDateS"
                                            << "0";
        QTest::newRow("prefixes differ") << entry("GT", "GA00030", "GB00031") << "起號和迄號的字頭不同" << false << "txtTKNoE"
                                         << "0";
        // Tails that end in a letter give no number to count from, so the refusal comes from the
        // counting step itself and the count stays 0.
        QTest::newRow("tails count nothing") << entry("GT", "GA0003X", "GA0004X") << "售出張數計算錯誤" << false << "txtTEL1"
                                             << "0";
        // From here on the range was already counted before the refusal: GA00021-GA00030 gives 10
        // even though the type is unknown.
        QTest::newRow("type not in the code table")
            << entry("ZZ", "GA00021", "GA00030") << "代碼檔中券別設定錯誤" << false << "txtTEL1"
            << "10";
        // GA00008-GA00012 counts 5 and includes GA00008 and GA00009, which startAdding left in
        // TK_I as sold.
        QTest::newRow("overlaps the earlier sale") << entry("GT", "GA00008", "GA00012") << "此批票券已售出" << false << "txtTEL1"
                                                   << "5";
        // Refusals about the issue batch arrive through frmSure, not on the status line, so sure
        // is true for them. GZ00001-GZ00005 still counts 5.
        QTest::newRow("no issue batch") << entry("GT", "GZ00001", "GZ00005") << "找不到票券發行資料" << true << "txtTEL1"
                                        << "5";
        // GA00990-GA01010 counts 1010 - 990 + 1 = 21 and falls into two issue batches, so the
        // clerk is asked to sell it as separate sales.
        QTest::newRow("two issue batches") << entry("GT", "GA00990", "GA01010") << "找到2筆票券發行資料，請分開售出" << true
                                           << "txtTEL1"
                                           << "21";
        // Quotes and SQL words in the numbers are looked up as plain text: no batch matches and
        // nothing breaks. The two numbers share their length and their text before the digits, so
        // the count is 2.
        QTest::newRow("SQL text in the numbers")
            << entry("GT", "G' OR 00001", "G' OR 00002") << "找不到票券發行資料" << true << "txtTEL1"
            << "2";
    }
    void refusedEntries()
    {
        QFETCH(QString, entry);
        QFETCH(QString, message);
        QFETCH(bool, sure);
        ScreenFixture s;
        fmQM305& form = startAdding(s);
        setFields(s, entry);
        // F2 is pressed from txtTEL1. An expected focus of txtTEL1 therefore means the refusal
        // left the focus where it was, and any other name shows where the check moved it.
        s.field("txtTEL1")->setFocus();

        QTest::keyClick(s.field("txtTEL1"), Qt::Key_F2);

        if (sure) {
            // Exactly one frmSure showing is recorded, in message form and without a title.
            QCOMPARE(s.home.ui.sures.size(), 1);
            QCOMPARE(s.home.ui.sures[0].form, SureForm::Message);
            QCOMPARE(s.home.ui.sures[0].title, QString());
            QCOMPARE(s.home.ui.sures[0].text, message);
            // The catalogue has no text for the key: the key itself shows.
            QCOMPARE(s.message(), QStringLiteral("ErrorIO"));
        } else {
            QVERIFY(s.home.ui.sures.isEmpty());
            QCOMPARE(s.message(), message);
        }
        QTEST(s.focusName(), "focus");
        QTEST(s.field("txtTKCount")->text(), "count");
        // txtCSNo stays empty, so a refused confirm leaves no issue batch behind in the hidden
        // field.
        QCOMPARE(s.field("txtCSNo")->text(), QString());
        QCOMPARE(form.mode(), ScreenMode::AddNew);
        QVERIFY(s.button("cmdExec")->isEnabled());
        // Only the earlier sale from startAdding is in TK_H, so the refused entry stored nothing.
        QCOMPARE(salesStored(s), 1);
    }

    // The total of a new sale follows price x count as they are typed or counted, exact to the
    // cent; the total stored is price x count whatever was typed into it.
    void amountFollowsPriceAndCount_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("last");   // the range runs from GA00021
        QTest::addColumn<QString>("total");  // shown and stored
        // The range GA00021-GA00030 counts 10, so 2.5 × 10 gives 25.
        QTest::newRow("half price") << "2.5"
                                    << "GA00030"
                                    << "25";
        // 33.30 × 3 (GA00021-GA00023) must show exactly 99.9. Binary floating point could come out
        // just below that value.
        QTest::newRow("cents a double misses") << "33.30"
                                               << "GA00023"
                                               << "99.9";
        // The thousands separator is accepted: 1,000.05 × 2 gives 2000.1, shown without grouping
        // and without a trailing zero.
        QTest::newRow("thousands grouped") << "1,000.05"
                                           << "GA00022"
                                           << "2000.1";
        // 0.285 × 1 is rounded half up at the cent, giving 0.29.
        QTest::newRow("third decimal rounds") << "0.285"
                                              << "GA00021"
                                              << "0.29";
    }
    void amountFollowsPriceAndCount()
    {
        QFETCH(QString, price);
        QFETCH(QString, last);
        QFETCH(QString, total);
        ScreenFixture s;
        startAdding(s);
        setFields(s, QStringLiteral("txtTKType=GT;txtTKDscp=禮券500元;txtTKDateS=2026/12/13"));
        s.field("txtTKPrice")->setFocus();
        QTest::keyClicks(s.field("txtTKPrice"), price);
        // A price alone leaves the total at 0, because no range has been counted yet.
        QCOMPARE(s.field("txtTKAmt")->text(), QStringLiteral("0"));
        s.field("txtTKNoB")->setFocus();
        QTest::keyClicks(s.field("txtTKNoB"), QStringLiteral("GA00021"));
        // Return runs the first number's check, which copies the number and counts. The total is
        // recomputed from price and count at that point.
        QTest::keyClick(s.field("txtTKNoB"), Qt::Key_Return);
        QTest::keyClicks(s.field("txtTKNoE"), last);
        QTest::keyClick(s.field("txtTKNoE"), Qt::Key_Return);
        QCOMPARE(s.field("txtTKAmt")->text(), total);
        // An amount typed over the computed one must not survive: the stored TKAmt is recomputed,
        // so it still equals price × count.
        s.field("txtTKAmt")->setText(QStringLiteral("999"));
        QTest::keyClick(s.field("txtTKDateS"), Qt::Key_F2);
        QCOMPARE(rowsOf(s.home.ctx.gConn, QStringLiteral("SELECT TKAmt FROM TK_H WHERE TKNoB = 'GA00021'")), QStringList{total});
    }

    // Leaving a checked field: the text it is given, whether the focus may go, the message, and
    // what the check fills in elsewhere.
    void leavingAField_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QString>("typed");
        // Made read-only after the typing, so the check sees a locked field that already has text
        // in it.
        QTest::addColumn<bool>("locked");
        // Whether the focus may leave the field. A refusal keeps it there.
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("effects");  // fields filled by the check

        // The first number is trimmed and upper-cased. Because the last number is empty, it is
        // copied there and the count becomes 1.
        QTest::newRow("first number trimmed, upper-cased, copied, counted") << "txtTKNoB"
                                                                            << ""
                                                                            << " ga00021 " << false << true << "GA00021"
                                                                            << ""
                                                                            << "txtTKNoE=GA00021;txtTKCount=1";
        // A last number that is already filled is left alone, and the count runs over
        // GA00021-GA00030, giving 10.
        QTest::newRow("first number keeps the last one") << "txtTKNoB"
                                                         << "txtTKNoE=GA00030"
                                                         << "ga00021" << false << true << "GA00021"
                                                         << ""
                                                         << "txtTKNoE=GA00030;txtTKCount=10";
        QTest::newRow("first number left empty") << "txtTKNoB"
                                                 << ""
                                                 << "" << false << true << ""
                                                 << ""
                                                 << "txtTKNoE=;txtTKCount=0";
        // Leaving the last number also looks up its issue batch and copies that batch's validity
        // date.
        QTest::newRow("last number finds its issue batch") << "txtTKNoE"
                                                           << "txtTKNoB=GA00021"
                                                           << "ga00030" << false << true << "GA00030"
                                                           << ""
                                                           << "txtTKCount=10;txtTKValidDate=2027/12/31";
        // An empty first number takes the copy this time. GA01500 belongs to another batch, and
        // its date 2028/06/30 is the one filled in.
        QTest::newRow("last number copied into the first") << "txtTKNoE"
                                                           << ""
                                                           << "ga01500" << false << true << "GA01500"
                                                           << ""
                                                           << "txtTKNoB=GA01500;txtTKCount=1;txtTKValidDate=2028/06/30";
        // When no batch is found, a message is shown but the focus may still go. The count is 2,
        // and the preset validity date stays.
        QTest::newRow("last number without issue batch") << "txtTKNoE"
                                                         << "txtTKNoB=ZZ00001;txtTKValidDate=2030/01/01"
                                                         << "zz00002" << false << true << "ZZ00002"
                                                         << "找不到發行檔"
                                                         << "txtTKCount=2;txtTKValidDate=2030/01/01";
        // Quotes and SQL text are upper-cased and copied like any number, and the lookup simply
        // finds no batch. The effect string is split only at its first '=', so "1=1" stays part of
        // the value.
        QTest::newRow("quotes and SQL in a number") << "txtTKNoE"
                                                    << ""
                                                    << "g' or 1=1 --" << false << true << "G' OR 1=1 --"
                                                    << "找不到發行檔"
                                                    << "txtTKNoB=G' OR 1=1 --";
        // The number checks refuse text that is not a number and keep it exactly as typed, so the
        // clerk can correct it.
        QTest::newRow("count with a letter") << "txtTKCount"
                                             << ""
                                             << "12a" << false << false << "12a"
                                             << "張數一定要是數字"
                                             << "";
        QTest::newRow("price not a number") << "txtTKPrice"
                                            << ""
                                            << "abc" << false << false << "abc"
                                            << "單價一定要是數字"
                                            << "";
        QTest::newRow("amount with two points") << "txtTKAmt"
                                                << ""
                                                << "1.2.3" << false << false << "1.2.3"
                                                << "售價一定要是數字"
                                                << "";
        // Blanks around a whole number are accepted and the text is not trimmed.
        QTest::newRow("count with blanks") << "txtTKCount"
                                           << ""
                                           << " 12 " << false << true << " 12 "
                                           << ""
                                           << "";
        // A minus sign and a decimal point are both accepted in a price.
        QTest::newRow("negative decimal price") << "txtTKPrice"
                                                << ""
                                                << "-3.5" << false << true << "-3.5"
                                                << ""
                                                << "";
        QTest::newRow("empty amount") << "txtTKAmt"
                                      << ""
                                      << "" << false << true << ""
                                      << ""
                                      << "";
        QTest::newRow("locked count is not checked") << "txtTKCount"
                                                     << ""
                                                     << "12a" << true << true << "12a"
                                                     << ""
                                                     << "";
        // Eight digits are rewritten as yyyy/MM/dd: 20261213 becomes 2026/12/13.
        QTest::newRow("issue date typed as digits") << "txtTKDateS"
                                                    << ""
                                                    << "20261213" << false << true << "2026/12/13"
                                                    << ""
                                                    << "";
        QTest::newRow("issue date with separators") << "txtTKDateS"
                                                    << ""
                                                    << "2026/12/13" << false << true << "2026/12/13"
                                                    << ""
                                                    << "";
        // Well-formed text that names no real day is refused with the ErrorDate key.
        QTest::newRow("no such day") << "txtTKDateS"
                                     << ""
                                     << "2026/02/30" << false << false << "2026/02/30"
                                     << "ErrorDate"
                                     << "";
        // Six digits are rewritten as 26/12/13 and then refused, because a two-digit year is not
        // accepted.
        QTest::newRow("two-digit year is too short") << "txtTKValidDate"
                                                     << ""
                                                     << "261213" << false << false << "26/12/13"
                                                     << "ErrorDate"
                                                     << "";
        QTest::newRow("letters in a date stay") << "txtTKValidDate"
                                                << ""
                                                << "abc" << false << false << "abc"
                                                << "ErrorDate"
                                                << "";
        // Only eight digits are rewritten; seven are left exactly as typed and refused.
        QTest::newRow("seven digits stay") << "txtTKValidDate"
                                           << ""
                                           << "2027123" << false << false << "2027123"
                                           << "ErrorDate"
                                           << "";
        // A date with dashes is accepted and kept as typed, not rewritten with slashes.
        QTest::newRow("validity date with dashes") << "txtTKValidDate"
                                                   << ""
                                                   << "2027-12-31" << false << true << "2027-12-31"
                                                   << ""
                                                   << "";
        QTest::newRow("empty date") << "txtTKValidDate"
                                    << ""
                                    << "" << false << true << ""
                                    << ""
                                    << "";
        // As with the count, a read-only field skips its check and lets the focus go whatever it
        // holds.
        QTest::newRow("locked date is not checked") << "txtTKDateS"
                                                    << ""
                                                    << "abc" << true << true << "abc"
                                                    << ""
                                                    << "";
    }
    void leavingAField()
    {
        QFETCH(QString, field);
        QFETCH(QString, preset);
        QFETCH(QString, typed);
        QFETCH(bool, locked);
        QFETCH(bool, accepted);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(QString, effects);
        ScreenFixture s;
        startAdding(s);
        setFields(s, preset);
        QLineEdit* f = s.field(field.toLatin1().constData());
        f->setFocus();
        // The field is cleared and then typed into key by key, so the field's own key handling
        // sees the input the same way a clerk's typing would produce it.
        f->clear();
        QTest::keyClicks(f, typed);
        // Set read-only only after typing, because a read-only QLineEdit would ignore the typed
        // keys.
        f->setReadOnly(locked);

        QTest::keyClick(f, Qt::Key_Return);

        // The focus stays on the field exactly when the check refuses.
        QCOMPARE(s.focusName() == field, !accepted);
        QCOMPARE(f->text(), text);
        QCOMPARE(s.message(), message);
        // A refused count field has its whole text selected, so the next typing replaces it.
        if (!accepted && !message.isEmpty() && field.endsWith(QLatin1String("Count")))
            QCOMPARE(f->selectedText(), text);
        // Each name=value pair in effects must match the text of that field after the check. An
        // empty effects string checks nothing.
        for (const QString& effect : effects.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString name = effect.section(QLatin1Char('='), 0, 0);
            QCOMPARE(s.field(name.toLatin1().constData())->text(), effect.section(QLatin1Char('='), 1));
        }
    }

    // Every way out of a field whose check refuses keeps the focus there; the commands that do
    // not check the field, and the function keys, still act.
    void waysOutOfAField_data()
    {
        // 12a fails the count check and 12 passes it. Each way of leaving is tried with both.
        QTest::addColumn<QString>("count");  // text of txtTKCount, which has the focus
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("stays");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("execClicks");
        QTest::addColumn<ScreenMode>("mode");
        QTest::addColumn<QStringList>("pickers");
        const QString refused = QStringLiteral("張數一定要是數字");
        const ScreenMode add = ScreenMode::AddNew;
        // Cancelling leaves add mode and returns the screen to Init.
        const ScreenMode init = ScreenMode::Init;
        // The entry has no type: a confirm that runs stops at the first step.
        const QString confirmed = QStringLiteral("需輸入券別");
        const QStringList none;
        // addRow formats %s, giving one refused row per key or click.
        for (const char* way : {"Enter", "Tab", "Shift+Tab", "Down", "Up", "click txtTKPrice"})
            QTest::addRow("refused: %s", way) << "12a" << way << true << refused << 0 << add << none;
        QTest::newRow("refused: click 確認") << "12a"
                                             << "click cmdExec" << true << refused << 0 << add << none;
        QTest::newRow("refused: Alt+Y") << "12a"
                                        << "Alt+Y" << true << refused << 0 << add << none;
        QTest::newRow("refused: click customer picker") << "12a"
                                                        << "click cmdCust" << true << refused << 0 << add << none;
        // F2 leaves the field as Alt+Y does: its check first.
        QTest::newRow("refused: F2") << "12a"
                                     << "F2" << true << refused << 0 << add << none;
        // F4, a click on cancel and Alt+X abandon the entry without running the count check, so
        // the 12a in the field does not hold them back.
        QTest::newRow("refused: F4 cancels unchecked") << "12a"
                                                       << "F4" << false << "" << 0 << init << none;
        QTest::newRow("refused: click 取消 checks nothing") << "12a"
                                                            << "click cmdCancel" << false << "" << 0 << init << none;
        QTest::newRow("refused: Alt+X checks nothing") << "12a"
                                                       << "Alt+X" << false << "" << 0 << init << none;
        QTest::newRow("accepted: Enter") << "12"
                                         << "Enter" << false << "" << 0 << add << none;
        // A mouse click moves the focus to cmdExec, so the focus does not stay. Alt+Y and F2
        // confirm from the keyboard and leave the focus in txtTKCount.
        QTest::newRow("accepted: click 確認") << "12"
                                              << "click cmdExec" << false << confirmed << 1 << add << none;
        QTest::newRow("accepted: Alt+Y") << "12"
                                         << "Alt+Y" << true << confirmed << 1 << add << none;
        QTest::newRow("accepted: F2") << "12"
                                      << "F2" << true << confirmed << 1 << add << none;
        // A passing count lets the customer picker open. The picker is identified by its title.
        QTest::newRow("accepted: click customer picker")
            << "12"
            << "click cmdCust" << false << "" << 0 << add << QStringList{QStringLiteral("客戶編號")};
    }
    void waysOutOfAField()
    {
        QFETCH(QString, count);
        QFETCH(QString, way);
        QFETCH(int, execClicks);
        ScreenFixture s;
        fmQM305& form = startAdding(s);
        QLineEdit* field = s.field("txtTKCount");
        field->setText(count);
        field->setFocus();
        QSignalSpy exec(s.button("cmdExec"), &QPushButton::clicked);

        if (way.startsWith(QLatin1String("click ")))
            QTest::mouseClick(s.child(way.mid(6).toLatin1().constData()), Qt::LeftButton);
        else if (way.startsWith(QLatin1String("Alt+"))) {
            // Only Alt+Y and Alt+X occur, so any shortcut other than Alt+Y targets cmdCancel.
            QPushButton* command = s.button(way == QLatin1String("Alt+Y") ? "cmdExec" : "cmdCancel");
            QSignalSpy clicked(command, &QPushButton::clicked);
            // way.at(4) is the letter after "Alt+". Qt::Key_X and Qt::Key_Y have the same values
            // as the upper-case letters, so the code can be cast directly.
            QTest::keyClick(field, Qt::Key(way.at(4).unicode()), Qt::AltModifier);
            // A shortcut the check lets through presses the button and clicks it a moment later.
            if (command->isDown())
                QTRY_COMPARE(clicked.count(), 1);
            else
                QCOMPARE(clicked.count(), 0);
        } else {
            // Shift+Tab is sent the way Qt delivers it, as Key_Backtab with ShiftModifier.
            static const QHash<QString, std::pair<Qt::Key, Qt::KeyboardModifiers>> keys = {
                {QStringLiteral("Enter"), {Qt::Key_Return, Qt::NoModifier}},
                {QStringLiteral("Tab"), {Qt::Key_Tab, Qt::NoModifier}},
                {QStringLiteral("Shift+Tab"), {Qt::Key_Backtab, Qt::ShiftModifier}},
                {QStringLiteral("Down"), {Qt::Key_Down, Qt::NoModifier}},
                {QStringLiteral("Up"), {Qt::Key_Up, Qt::NoModifier}},
                {QStringLiteral("F2"), {Qt::Key_F2, Qt::NoModifier}},
                {QStringLiteral("F4"), {Qt::Key_F4, Qt::NoModifier}}};
            // An unlisted way fails the test. Otherwise keys[way] would insert and send a default
            // key.
            QVERIFY(keys.contains(way));
            QTest::keyClick(field, keys[way].first, keys[way].second);
        }

        QTEST(s.focusName() == QLatin1String("txtTKCount"), "stays");
        QTEST(s.message(), "message");
        // The count of cmdExec clicks shows whether a confirm really ran: 1 only for an accepted
        // field left by click, Alt+Y or F2.
        QCOMPARE(exec.count(), execClicks);
        QFETCH(ScreenMode, mode);
        QCOMPARE(form.mode(), mode);
        QTEST(pickersAsked(s), "pickers");
        // The count stays 1 in every row, because either the check refused or the confirm stopped
        // at the missing type.
        QCOMPARE(salesStored(s), 1);
    }

    // A check that cannot do its work is reported under its own name and lets the focus go.
    void failingCheckIsReportedAndLetsGo()
    {
        ScreenFixture s;
        startAdding(s);
        Failure failure;
        // Dropping TK_C makes the last number's check fail partway through its work.
        QVERIFY(sqlexec::exec(s.home.ctx.gConn, QStringLiteral("DROP TABLE TK_C"), failure));
        QLineEdit* last = s.field("txtTKNoE");
        last->setFocus();
        QTest::keyClicks(last, QStringLiteral("ga00030"));
        QTest::keyClick(last, Qt::Key_Return);
        // Despite the failure, the focus moves on to the next field instead of holding the clerk
        // in txtTKNoE.
        QCOMPARE(s.focusName(), QStringLiteral("txtTKDateS"));
        QCOMPARE(s.home.ui.boxes.size(), 1);
        // The single box shown names txtTKNoE_Validate as the failing step, and nothing goes to
        // the status line.
        QX_VERIFY_TOLD_BY_CAUSE(s.home.ctx, s.home.ui.boxes[0].text, QStringLiteral("txtTKNoE_Validate"));
        QVERIFY(s.message().isEmpty());
        // The upper-cased text is still written back even though the check failed.
        QCOMPARE(last->text(), QStringLiteral("GA00030"));
    }
};

// QX_TEST_MAIN supplies the entry point for this test class. The moc include that follows compiles
// the meta-object code for the Q_OBJECT class declared in this .cpp file.
QX_TEST_MAIN(TestFmQM305Entry)
#include "tst_fmqm305entry.moc"
