/*
 * Checks saveNewWorkbook by writing an ExportTable to a .xls in a fresh QTemporaryDir and reading
 * it back with readXls, which uses libfreexl rather than the writer's own code. Golden cases come
 * from every xls-new-* folder and are compared with that folder's expected.json through
 * sheetsDiffer. The other cases build their tables in code. They cover texts too long for one
 * string-table record, a report too long for one sheet, and targets that cannot be written.
 */
#include "goldentable.h"
#include "reports/xlsworkbook.h"
#include "testfiles.h"
#include "testmain.h"
#include "xlsreadback.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class tst_xlsworkbook : public QObject {
    Q_OBJECT
private slots:
    // One row per folder matching xls-new-*; the QVERIFY makes a missing or empty golden directory
    // fail instead of silently running no cases.
    void goldenWorkbooks_data()
    {
        QTest::addColumn<QString>("folder");
        const QDir golden(QStringLiteral(QX_GOLDEN_DIR));
        const QStringList cases = golden.entryList({QStringLiteral("xls-new-*")}, QDir::Dirs);
        QVERIFY(!cases.isEmpty());
        for (const QString& name : cases)
            QTest::newRow(qPrintable(name)) << golden.filePath(name);
    }
    // The workbook read back by libfreexl holds the expected sheets and text cells; a file
    // already at the target is replaced.
    void goldenWorkbooks()
    {
        QFETCH(QString, folder);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("QM305報表輸出.xls"));
        QFile old(target);
        // A file that is not a workbook sits at the target first, so the test checks that saving
        // replaces it rather than failing on it.
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("an older export, not a workbook") > 0);
        old.close();

        const XlsOutcome outcome = saveNewWorkbook(goldenTable(folder), target);
        QVERIFY2(outcome.result == XlsOutcome::Saved, qPrintable(outcome.error));
        QList<XlsSheetText> sheets;
        QString error;
        QVERIFY2(readXls(target, sheets, error), qPrintable(error));
        // sheetsDiffer trims trailing empty cells from the read rows, since readXls pads each row
        // to the sheet's used width.
        const QString diff = sheetsDiffer(sheets, goldenSheets(folder));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }

    // Texts longer than one record's room continue in further records of the string table,
    // split inside their characters, one-byte and two-byte forms alike.
    void longTextsCrossRecords()
    {
        ExportTable table;
        table.reset(3);
        // wide has 4,152 characters and goes in the two-byte form because it holds characters
        // outside Latin-1, so it takes 8,304 bytes; narrow has 8,304 one-byte characters, so both
        // must continue past a record.
        const QString wide = QString(4150, QChar(0x7968)) + QStringLiteral("尾");
        const QString narrow = QString(8300, QLatin1Char('n')) + QStringLiteral("end");
        // Four rows give the string table several long texts in a row; the numeric suffix keeps
        // the four texts distinct.
        for (int i = 0; i < 4; ++i)
            table.addLine({wide + QString::number(i), narrow + QString::number(i), QStringLiteral("短%1").arg(i)});
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("long.xls"));
        const XlsOutcome outcome = saveNewWorkbook(table, target);
        QVERIFY2(outcome.result == XlsOutcome::Saved, qPrintable(outcome.error));
        QList<XlsSheetText> sheets;
        QString error;
        QVERIFY2(readXls(target, sheets, error), qPrintable(error));
        QCOMPARE(sheets.size(), 1);
        // mid(1) skips the F-row that saveNewWorkbook writes above the table; no trim is needed
        // because every one of the three columns is filled.
        QCOMPARE(sheets.first().rows.mid(1), table.rows());
    }

    // 100,000 report rows: sheet REPORT takes the F-row and the first 65,535 rows, REPORT2 starts
    // again with the F-row and the title line and takes the remaining ones, in order, nothing dropped.
    void longReportsContinueOnFurtherSheets()
    {
        ExportTable table;
        // reset(23) makes 23 columns, so the F-row reads F0 to F22; the lines fill only two of
        // them, and trimmedRows drops the empty rest before comparing.
        table.reset(23);
        table.addLine({QStringLiteral("售出單號"), QStringLiteral("客戶名稱")});
        // Together with the title line this gives 100,000 lines: REPORT holds the F-row plus
        // 65,535 lines, and REPORT2 holds the F-row, the title again and the remaining 34,465.
        for (int i = 1; i < 100000; ++i)
            table.addLine({QStringLiteral("TK%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("客戶%1").arg(i % 500)});
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("big.xls"));
        const XlsOutcome outcome = saveNewWorkbook(table, target);
        QVERIFY2(outcome.result == XlsOutcome::Saved, qPrintable(outcome.error));
        QList<XlsSheetText> sheets;
        QString error;
        QVERIFY2(readXls(target, sheets, error), qPrintable(error));
        QCOMPARE(sheets.size(), 2);
        QCOMPARE(sheets.at(0).name, QStringLiteral("REPORT"));
        QCOMPARE(sheets.at(1).name, QStringLiteral("REPORT2"));
        QCOMPARE(sheets.at(0).rows.size(), 65536);
        QCOMPARE(sheets.at(0).rows.first().first(), QStringLiteral("F0"));
        QCOMPARE(sheets.at(0).rows.first().last(), QStringLiteral("F22"));
        // REPORT2 repeats REPORT's first two rows, the F-row and the title line.
        QCOMPARE(trimmedRows(sheets.at(1).rows.mid(0, 2)), trimmedRows(sheets.at(0).rows.mid(0, 2)));
        // Dropping REPORT's F-row and REPORT2's two repeated rows must leave exactly the table's
        // lines in order, 65,535 + 34,465 = 100,000.
        QCOMPARE(trimmedRows(sheets.at(0).rows.mid(1) + sheets.at(1).rows.mid(2)), trimmedRows(table.rows()));
    }

    // A target that cannot be written: Failed with a reason; what is at the path stays.
    void unwritableTargets_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::newRow("missing folder") << "no-such-folder/out.xls";
        QTest::newRow("target is a folder") << "busy";
    }
    void unwritableTargets()
    {
        QFETCH(QString, relative);
        QTemporaryDir dir;
        // busy/inside makes "busy" a non-empty folder, so the "target is a folder" row cannot be
        // replaced by a file, and the last check can see that the folder is still there.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("busy/inside")));
        const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        ExportTable table;
        table.reset(1);
        table.addLine({"a"});
        const XlsOutcome outcome = saveNewWorkbook(table, dir.filePath(relative));
        QCOMPARE(outcome.result, XlsOutcome::Failed);
        QVERIFY(!outcome.error.isEmpty());
        // The same listing before and after means no partial or temporary file was left next to
        // the target.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("busy/inside"))).isDir());
    }
};

QX_TEST_MAIN(tst_xlsworkbook)
#include "tst_xlsworkbook.moc"
