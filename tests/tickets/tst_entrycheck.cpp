/*
 * Checks DataCheck, which validates a ticket sale being entered, and issueBatchValidDate, which
 * finds the issue batch around a ticket range. The field cases run with no database open and must
 * stop before any statement, with a status-line message and a focus name. The range cases run
 * against one shared database per kind, filled from kFixture with code-table types, issue batches
 * in TK_C, sales in TK_H and ticket rows in TK_I, and compare every field of the returned
 * EntryCheck. Two further cases without a database check that a failed statement is written to the
 * error file and handed back instead of shown.
 */
#include "saledb.h"
#include "testfiles.h"
#include "testmain.h"
#include "tickets/entrycheck.h"

#include <QTest>
#include <map>

namespace {

// Issue batches, code-table types and earlier sales the database cases are checked against.
//   G500 (its own parent): batches C1 A00001-A01000 and C2 A01001-A02000; sales with their ticket rows:
//     S1 A00001-A00010; S2 A00011-A00020 marked "X" (cancelled); S4 A00041-A00050 without a remark (NULL);
//     S5 A00061-A00070 of which A00066-A00070 were cancelled (no ticket rows); ticket rows A00031 and a00085 whose sales
//     are gone
//   G500B (parent G500): sale S3 A00501-A00510; G100 (no batch), CG (no code entry): batch C3 CG00001-CG00100
//   a batch of 7-character numbers C4 B000001-B009999 of G500
const char* const kFixture[] = {
    "INSERT INTO xxCODE (CodeType, Code, Dscp, Remark) VALUES ('TKType', 'G500', '禮券500', '')",
    "INSERT INTO xxCODE (CodeType, Code, Dscp, Remark) VALUES ('TKType01', 'G500B', '禮券500(乙)', 'G500')",
    "INSERT INTO xxCODE (CodeType, Code, Dscp, Remark) VALUES ('TKType', 'G100', '禮券100', NULL)",
    "INSERT INTO xxCODE (CodeType, Code, Dscp, Remark) VALUES ('PayType', 'G900', '非券別', '')",
    "INSERT INTO TK_C (CSNO, TKType, TKNoB, TKNoE, TKValidDate) VALUES ('C1', 'G500', 'A00001', 'A01000', '2027-06-30')",
    "INSERT INTO TK_C (CSNO, TKType, TKNoB, TKNoE, TKValidDate) VALUES ('C2', 'G500', 'A01001', 'A02000', '2027-12-31')",
    "INSERT INTO TK_C (CSNO, TKType, TKNoB, TKNoE, TKValidDate) VALUES ('C3', 'CG', 'CG00001', 'CG00100', NULL)",
    "INSERT INTO TK_C (CSNO, TKType, TKNoB, TKNoE, TKValidDate) VALUES ('C4', 'G500', 'B000001', 'B009999', '2028-01-31')",
    "INSERT INTO TK_H (TKBatch, TKType, TKNoB, TKNoE, StoreID, Remark) VALUES ('S1', 'G500', 'A00001', 'A00010', 'S001', ''), "
    "('S2', 'G500', 'A00011', 'A00020', 'S001', 'X'), ('S3', 'G500B', 'A00501', 'A00510', 'S001', ''), "
    "('S4', 'G500', 'A00041', 'A00050', 'S001', NULL), ('S5', 'G500', 'A00061', 'A00070', 'S001', '')",
    "INSERT INTO TK_I (TKBatch, TKType, TKNo, StoreID) VALUES ('S1', 'G500', 'A00001', 'S001'), ('S1', 'G500', 'A00002', "
    "'S001'), ('S1', 'G500', 'A00003', 'S001'), ('S1', 'G500', 'A00004', 'S001'), ('S1', 'G500', 'A00005', 'S001'), ('S1', "
    "'G500', 'A00006', 'S001'), ('S1', 'G500', 'A00007', 'S001'), ('S1', 'G500', 'A00008', 'S001'), ('S1', 'G500', 'A00009', "
    "'S001'), ('S1', 'G500', 'A00010', 'S001')",
    "INSERT INTO TK_I (TKBatch, TKType, TKNo, StoreID) VALUES ('S2', 'G500', 'A00011', 'S001'), ('S2', 'G500', 'A00012', "
    "'S001'), ('S2', 'G500', 'A00013', 'S001'), ('S2', 'G500', 'A00014', 'S001'), ('S2', 'G500', 'A00015', 'S001'), ('S2', "
    "'G500', 'A00016', 'S001'), ('S2', 'G500', 'A00017', 'S001'), ('S2', 'G500', 'A00018', 'S001'), ('S2', 'G500', 'A00019', "
    "'S001'), ('S2', 'G500', 'A00020', 'S001')",
    "INSERT INTO TK_I (TKBatch, TKType, TKNo, StoreID) VALUES ('S3', 'G500B', 'A00501', 'S001'), ('S3', 'G500B', 'A00502', "
    "'S001'), ('S3', 'G500B', 'A00503', 'S001'), ('S3', 'G500B', 'A00504', 'S001'), ('S3', 'G500B', 'A00505', 'S001'), ('S3', "
    "'G500B', 'A00506', 'S001'), ('S3', 'G500B', 'A00507', 'S001'), ('S3', 'G500B', 'A00508', 'S001'), ('S3', 'G500B', 'A00509', "
    "'S001'), ('S3', 'G500B', 'A00510', 'S001')",
    "INSERT INTO TK_I (TKBatch, TKType, TKNo, StoreID) VALUES ('S4', 'G500', 'A00041', 'S001'), ('S4', 'G500', 'A00042', "
    "'S001'), ('S4', 'G500', 'A00043', 'S001'), ('S4', 'G500', 'A00044', 'S001'), ('S4', 'G500', 'A00045', 'S001'), ('S4', "
    "'G500', 'A00046', 'S001'), ('S4', 'G500', 'A00047', 'S001'), ('S4', 'G500', 'A00048', 'S001'), ('S4', 'G500', 'A00049', "
    "'S001'), ('S4', 'G500', 'A00050', 'S001')",
    "INSERT INTO TK_I (TKBatch, TKType, TKNo, StoreID) VALUES ('S5', 'G500', 'A00061', 'S001'), ('S5', 'G500', 'A00062', "
    "'S001'), ('S5', 'G500', 'A00063', 'S001'), ('S5', 'G500', 'A00064', 'S001'), ('S5', 'G500', 'A00065', 'S001')",
    "INSERT INTO TK_I (TKBatch, TKType, TKNo, StoreID) VALUES ('S9', 'G500', 'A00031', 'S001')",
    // Typed before numbers were upper-cased: in byte order it lies above every upper-case number.
    "INSERT INTO TK_I (TKBatch, TKType, TKNo, StoreID) VALUES ('S8', 'G500', 'a00085', 'S001')",
};

// Field steps: the first refusal, with its message and focus, before the database is asked.
struct FieldCase {
    const char* name;
    const char* type;
    const char* noB;
    const char* noE;
    // The typed issue date, checked only after both numbers have passed their presence, length and
    // order steps.
    const char* dateS;
    const char* message;
    // Name of the field expected to take focus; it is empty for the type and tail refusals.
    const char* focus;
};
// Rows follow the order in which DataCheck refuses: type, first and last number, their lengths,
// their order, the issue date and its form, the prefixes, then the tails. Each row passes every
// earlier step, so it shows which step refuses first. For example, "A0001" against "A00010" would
// pass the order test, because a text that begins another sorts first, so only the length step can
// refuse it.
const FieldCase kFieldCases[] = {
    {"no type", " ", "A00001", "A00010", "2026/12/13", "需輸入券別", ""},
    {"no first number", "G500", "  ", "A00010", "2026/12/13", "需輸入起號", "txtTKNoB"},
    {"no last number", "G500", "A00001", "", "2026/12/13", "需輸入迄號", "txtTKNoE"},
    {"lengths differ before any comparison", "G500", "A0001", "A00010", "2026/12/13", "迄號和起號的長度不同", "txtTKNoE"},
    {"numbers compared as stored, blanks and case aside", "G500", " A00011 ", "a00010", "2026/12/13", "起號不應該大於迄號",
     "txtTKNoB"},
    {"reversed", "G500", "A00010", "A00001", "2026/12/13", "起號不應該大於迄號", "txtTKNoB"},
    {"prefixes compared as texts", "G500", "B00001", "A00010", "2026/12/13", "起號不應該大於迄號", "txtTKNoB"},
    {"no issue date", "G500", "A00001", "A00010", " ", "需輸入發行日期", "txtTKDateS"},
    {"issue date no date", "G500", "A00001", "A00010", "2026/13/45", "發行日必須為日期型態", "txtTKDateS"},
    {"prefixes differ", "G500", "GA00900", "GB00909", "2026/12/13", "起號和迄號的字頭不同", "txtTKNoE"},
    {"tails that are not digits", "G500", "A0001X", "A0002X", "2026/12/13", "售出張數計算錯誤", ""},
};

// Database steps: what a whole check of a range finds in the fixture.
struct RangeCase {
    const char* name;
    const char* type;
    const char* noB;
    const char* noE;
    // Empty or "S" means the own database and gives the same results; "HQ01" runs the headquarters
    // rows.
    const char* tkHost;
    // Correcting a stored sale instead of adding one. The rows show this skips the sale and batch
    // tests and the prefix and tail refusals, but still checks the type against the code table.
    bool updateMode;
    bool ok;
    const char* message;
    bool sure;  // shown in frmSure rather than on the status line
    // Tickets from first to last number. For example, A00990-A01010 gives 1010 - 990 + 1 = 21, and
    // non-digit tails give 0.
    int count;
    // The issue batch found. It stays empty when the check is refused or when update mode skips
    // the batch lookup.
    const char* csno;
    // Set when the range runs past either end of the batch it was matched to, although the check
    // still passes. B009990-B010010 ends above C4's last number, B009999.
    bool beyondBatch = false;
};
// Traced against kFixture, a sale is freed only by the remark X. S4's NULL remark still blocks,
// and the five rows S5 keeps block while the five it lost sell again. A00081-A00090 stays free
// although a00085 exists: in byte order 'a' sorts after 'A', so a00085 lies above A00090. A
// case-insensitive comparison on either kind would place it inside the range and refuse it.
const RangeCase kRangeCases[] = {
    {"free range", "G500", "A00021", "A00030", "", false, true, "", false, 10, "C1"},
    {"store S is the own database", "G500", "A00021", "A00030", "S", false, true, "", false, 10, "C1"},
    {"overlaps a sale", "G500", "A00008", "A00012", "", false, false, "此批票券已售出", false, 5, ""},
    {"touches a sale's last number", "G500", "A00010", "A00010", "", false, false, "此批票券已售出", false, 1, ""},
    {"cancelled sale does not block", "G500", "A00011", "A00015", "", false, true, "", false, 5, "C1"},
    {"a sale without a remark blocks", "G500", "A00045", "A00046", "", false, false, "此批票券已售出", false, 2, ""},
    {"cancelled tickets sell again", "G500", "A00066", "A00070", "", false, true, "", false, 5, "C1"},
    {"the tickets left of a partly cancelled sale block", "G500", "A00065", "A00066", "", false, false, "此批票券已售出", false,
     2, ""},
    {"a ticket row without its sale blocks", "G500", "A00031", "A00031", "", false, false, "此批票券已售出", false, 1, ""},
    {"the same tickets under a child type", "G500B", "A00001", "A00010", "", false, false, "此批票券已售出", false, 10, ""},
    {"sale of the child type blocks", "G500B", "A00505", "A00520", "", false, false, "此批票券已售出", false, 16, ""},
    {"the child's tickets under the parent type", "G500", "A00505", "A00506", "", false, false, "此批票券已售出", false, 2, ""},
    {"free range of a child type", "G500B", "A00521", "A00530", "", false, true, "", false, 10, "C1"},
    {"numbers compare by bytes on both kinds", "G500", "A00081", "A00090", "", false, true, "", false, 10, "C1"},
    {"two issue batches", "G500", "A00990", "A01010", "", false, false, "找到2筆票券發行資料，請分開售出", true, 21, ""},
    {"no issue batch", "G100", "A00001", "A00005", "", false, false, "找不到票券發行資料", true, 5, ""},
    {"batch of another length", "G500", "B0000021", "B0000030", "", false, false, "找不到票券發行資料", true, 10, ""},
    {"batch of the 7-character numbers", "G500", "B000021", "B000030", "", false, true, "", false, 10, "C4"},
    {"past the end of its batch", "G500", "B009990", "B010010", "", false, true, "", false, 21, "C4", true},
    {"before the start of its batch", "G500", "B000000", "B000002", "", false, true, "", false, 3, "C4", true},
    {"type not in the code table", "G900", "A00021", "A00030", "", false, false, "代碼檔中券別設定錯誤", false, 10, ""},
    {"CG needs no code entry", "CG", "CG00001", "CG00010", "", false, true, "", false, 10, "C3"},
    {"update mode skips the sale and batch tests", "G500", "A00001", "A00010", "", true, true, "", false, 10, ""},
    {"update mode keeps a prefix typo", "G500", "GA00001", "GB00010", "", true, true, "", false, 10, ""},
    // A sale stored before tails had to be digits stays correctable; a new one is refused.
    {"update mode keeps an old sale's non-digit tail", "G500", "AB12C34", "AB12C40", "", true, true, "", false, 0, ""},
    {"add mode refuses a non-digit tail", "G500", "AB12C34", "AB12C40", "", false, false, "售出張數計算錯誤", false, 0, ""},
    {"update mode still reads the type", "G900", "A00001", "A00010", "", true, false, "代碼檔中券別設定錯誤", false, 10, ""},
    // Headquarters database: the ticket rows of TK_I decide, not the ranges of TK_H.
    {"headquarters: a sale's range without ticket rows", "G500", "A00066", "A00069", "HQ01", false, true, "", false, 4, "C1"},
    {"headquarters: a sold ticket inside", "G500", "A00004", "A00006", "HQ01", false, false, "此批票券已售出", false, 3, ""},
    {"headquarters: ticket row without its sale", "G500", "A00031", "A00031", "HQ01", false, false, "此批票券已售出", false, 1,
     ""},
    // One rule across the chain: at headquarters too a sale marked "X" frees its tickets.
    {"headquarters: a sale marked X frees its tickets", "G500", "A00011", "A00020", "HQ01", false, true, "", false, 10, "C1"},
    {"headquarters: the child's tickets under the parent type", "G500", "A00505", "A00505", "HQ01", false, false,
     "此批票券已售出", false, 1, ""},
    // Text typed into the fields is data: quotes and SQL stay inside the literals.
    {"quote in the type", "G500' or '1'='1", "A00021", "A00030", "", false, false, "代碼檔中券別設定錯誤", false, 10, ""},
    {"quotes in the numbers", "G500", "A'00021", "A'00030", "", false, false, "找不到票券發行資料", true, 10, ""},
    {"SQL in the numbers", "G500", "X');DELETE FROM TK_H;--00021", "X');DELETE FROM TK_H;--00030", "", false, false,
     "找不到票券發行資料", true, 10, ""},
    {"left( in the type", "left(codetype", "A00021", "A00030", "HQ01", false, false, "代碼檔中券別設定錯誤", false, 10, ""},
};

// Builds a SaleEntry from raw UTF-8 text, wrapping both numbers in TicketNo. Update mode and host
// are left as SaleEntry sets them unless the caller changes them.
SaleEntry entryOf(const char* type, const char* noB, const char* noE, const char* dateS)
{
    SaleEntry entry;
    entry.type = QString::fromUtf8(type);
    entry.noB = TicketNo(QString::fromUtf8(noB));
    entry.noE = TicketNo(QString::fromUtf8(noE));
    entry.typedDateS = QString::fromUtf8(dateS);
    return entry;
}

}  // namespace

class TestEntryCheck : public QObject {
    Q_OBJECT
private slots:
    void fieldSteps_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(std::size(kFieldCases)); ++i)
            QTest::newRow(kFieldCases[i].name) << i;
    }
    // No database is open: every one of these ends before the first statement.
    void fieldSteps()
    {
        QFETCH(int, index);
        const FieldCase& c = kFieldCases[index];
        // A statement run here would fail and come back with an empty message, as databaseFailure
        // shows, so a non-empty expected message proves the refusal came before any statement.
        TestHome home;
        // " A00011 " against "a00010" has lengths 8 and 6, and as stored 'A' sorts before 'a'. The
        // order refusal follows only because blanks are trimmed and case is folded, giving A00011
        // against A00010.
        const EntryCheck check = DataCheck(home.ctx, home.ctx.gConn, entryOf(c.type, c.noB, c.noE, c.dateS));
        QVERIFY(!check.ok);
        QCOMPARE(check.message, QString::fromUtf8(c.message));
        QCOMPARE(check.focus, QString::fromUtf8(c.focus));
        // Every field refusal goes to the status line, never to frmSure.
        QCOMPARE(check.notice, NoticeKind::StatusLine);
        QVERIFY(home.ui.boxes.isEmpty());
    }

    // A database failure after the field steps: recorded under DataCheck and handed back, no message, the count kept.
    void databaseFailure()
    {
        TestHome home;
        // AB00001-AB00003 passes every field step, so the first statement is reached. The count, 3
        // from tails 00001 to 00003, is already set when that statement fails.
        const EntryCheck check = DataCheck(home.ctx, home.ctx.gConn, entryOf("G500", "AB00001", "AB00003", "2026/12/13"));
        QVERIFY(!check.ok);
        QVERIFY(check.message.isEmpty());
        QCOMPARE(check.count, 3);
        QCOMPARE(check.failure.where, QStringLiteral("DataCheck"));
        QVERIFY(home.ui.boxes.isEmpty());
        // The error file is read as Big5 text and must name DataCheck as the failing procedure.
        QVERIFY(readBig5(home.ctx.gErrFile).contains(QStringLiteral("處理程序: (DataCheck)")));
    }

    void ranges_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("index");
        for (const char* kind : {"sqlite", "postgres"})
            for (int i = 0; i < int(std::size(kRangeCases)); ++i)
                QTest::newRow((QByteArray(kind) + ": " + kRangeCases[i].name).constData()) << QString::fromLatin1(kind) << i;
    }
    void ranges()
    {
        QFETCH(QString, kind);
        QFETCH(int, index);
        const RangeCase& c = kRangeCases[index];
        // The database is shared by all rows of a kind, so these rows may only read it. Null means
        // it was skipped or failed to build.
        SaleDb* db = fixture(kind);
        if (!db)
            return;
        // Boxes left by an earlier row on the same database are cleared, so this row starts from
        // none.
        db->home.ui.boxes.clear();
        SaleEntry entry = entryOf(c.type, c.noB, c.noE, "2026/12/13");
        entry.updateMode = c.updateMode;
        entry.tkHost = QString::fromUtf8(c.tkHost);
        const EntryCheck check = DataCheck(db->ctx(), db->ctx().gConn, entry);
        // On failure the text of the first box is printed, to show what was raised.
        QVERIFY2(db->home.ui.boxes.isEmpty(), db->home.ui.boxes.isEmpty() ? "" : qPrintable(db->home.ui.boxes[0].text));
        QCOMPARE(check.message, QString::fromUtf8(c.message));
        QCOMPARE(check.ok, c.ok);
        // Only the two batch-lookup refusals, no batch found and two batches found, use frmSure;
        // every other message uses the status line.
        QCOMPARE(check.notice, c.sure ? NoticeKind::SureMessage : NoticeKind::StatusLine);
        QVERIFY(check.focus.isEmpty());
        QCOMPARE(check.count, c.count);
        // A child type looks up its parent's batches: G500B A00521-A00530 finds C1, a G500 batch.
        QCOMPARE(check.csno, QString::fromUtf8(c.csno));
        QCOMPARE(check.beyondBatch, c.beyondBatch);
        // TK_H still holds its five fixture sales, so no row, including the ones with SQL typed
        // into their fields, wrote to or deleted from it.
        QCOMPARE(db->count(QStringLiteral("TK_H")), 5);
    }

    // The last number's lookup: any batch around the range, of any type and length.
    void issueBatchLookup_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("validDate");
        for (const char* kind : {"sqlite", "postgres"}) {
            const QByteArray k(kind);
            QTest::newRow((k + ": inside C1").constData()) << QString::fromLatin1(kind) << "A00500"
                                                           << "A00600" << true << "2027/06/30";
            // A00990-A01010 lies across C1 and C2. The lookup returns C1's date, while DataCheck
            // refuses the same range as two batches.
            QTest::newRow((k + ": across C1 and C2: the first").constData()) << QString::fromLatin1(kind) << "A00990"
                                                                             << "A01010" << true << "2027/06/30";
            QTest::newRow((k + ": batch without a date").constData()) << QString::fromLatin1(kind) << "CG00005"
                                                                      << "CG00005" << true << "";
            // Compared as texts, B000001 sorts before B00500 and B00600 before B009999, so C4
            // encloses this shorter range.
            QTest::newRow((k + ": any length: the 7-character batch").constData()) << QString::fromLatin1(kind) << "B00500"
                                                                                   << "B00600" << true << "2028/01/31";
            QTest::newRow((k + ": no batch").constData()) << QString::fromLatin1(kind) << "D00001"
                                                          << "D00009" << false << "";
            // A quote in the numbers finds no batch and records no failure.
            QTest::newRow((k + ": quote").constData()) << QString::fromLatin1(kind) << "A'1"
                                                       << "A'9" << false << "";
        }
    }
    void issueBatchLookup()
    {
        QFETCH(QString, kind);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(bool, found);
        SaleDb* db = fixture(kind);
        if (!db)
            return;
        // The failure starts filled, so an empty failure afterwards shows that a lookup whose
        // statement runs clears it, even when no batch is found.
        Failure failure = Failure::of(1, QStringLiteral("left from before"));
        const std::optional<QString> date =
            issueBatchValidDate(db->ctx(), db->ctx().gConn, TicketNo(start), TicketNo(end), failure);
        QVERIFY(failure.isEmpty());
        QCOMPARE(date.has_value(), found);
        // Dates are stored as 2027-06-30 but come back as 2027/06/30. A batch with a NULL date
        // comes back as an empty text, which value_or cannot tell apart from no batch; the found
        // column covers that case.
        QTEST(date.value_or(QString()), "validDate");
    }

    void issueBatchLookupFails()
    {
        TestHome home;
        Failure failure;
        // With no database open the statement fails. The lookup returns no date and records the
        // failure under txtTKNoE_Validate instead of raising a box.
        QVERIFY(!issueBatchValidDate(home.ctx, home.ctx.gConn, TicketNo(QStringLiteral("A1")), TicketNo(QStringLiteral("A2")),
                                     failure));
        QCOMPARE(failure.where, QStringLiteral("txtTKNoE_Validate"));
        QVERIFY(home.ui.boxes.isEmpty());
        QVERIFY(readBig5(home.ctx.gErrFile).contains(QStringLiteral("處理程序: (txtTKNoE_Validate)")));
    }

private:
    // One fixture database of each kind, shared by the rows that only read it.
    SaleDb* fixture(const QString& kind)
    {
        // operator[] adds an empty slot the first time a kind is asked for.
        auto& slot = m_fixtures[kind];
        if (!slot) {
            auto db = std::make_unique<SaleDb>();
            db->kind = kind;
            if (kind == QStringLiteral("postgres")) {
                db->pg = std::make_unique<PgTestDb>();
                // Without a server every postgres row is skipped. The slot stays empty, so each
                // later row of that kind checks again and skips too.
                if (!pgserver::given()) {
                    QTest::qSkip(pgserver::kNone, __FILE__, __LINE__);
                    return nullptr;
                }
            }
            // A failed setup fails the current row and leaves the slot empty, so the next row of
            // that kind tries to build the database again.
            if (!db->open()) {
                QTest::qFail("fixture database does not open", __FILE__, __LINE__);
                return nullptr;
            }
            for (const char* sql : kFixture)
                if (!db->exec(QString::fromUtf8(sql))) {
                    QTest::qFail(sql, __FILE__, __LINE__);
                    return nullptr;
                }
            // The database is stored only after every fixture statement has succeeded, so a
            // half-filled one is never handed out.
            slot = std::move(db);
        }
        return slot.get();
    }
    // Owns one database per kind for the lifetime of the test object.
    std::map<QString, std::unique_ptr<SaleDb>> m_fixtures;
};

QX_TEST_MAIN(TestEntryCheck)
#include "tst_entrycheck.moc"
