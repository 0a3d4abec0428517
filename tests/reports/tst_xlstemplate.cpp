#include "goldentable.h"
#include "reports/ole2file.h"
#include "reports/xlsrecords.h"
#include "reports/xlsworkbook.h"
#include "testfiles.h"
#include "testmain.h"
#include "xlsreadback.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString templateFolder = QStringLiteral(QX_GOLDEN_DIR "/xls-template-report");
const QString templateFile = templateFolder + QStringLiteral("/template.xls");

// The records of a file's Workbook stream that filling must leave as they are: all but the shared
// strings, the cells, the used range, the sheet offsets and the row index.
QList<QPair<quint16, QByteArray>> keptRecords(const QString& path)
{
    Ole2Entry root;
    QString error;
    QList<biff::Record> records;
    QList<QPair<quint16, QByteArray>> kept;
    if (!readOle2(fileBytes(path), root, error) || !root.child(QStringLiteral("Workbook"))
        || !biff::readRecords(root.child(QStringLiteral("Workbook"))->data, records))
        return kept;
    const QList<quint16> rebuilt{biff::Sst,        biff::Continue, biff::ExtSst, biff::LabelSst,
                                 biff::Dimensions, biff::Index,    biff::DbCell, biff::BoundSheet};
    for (const biff::Record& record : records)
        if (!rebuilt.contains(record.type))
            kept.append({record.type, record.data});
    return kept;
}

// Every stream of the file but the Workbook, by name.
QMap<QString, QByteArray> otherStreams(const QString& path)
{
    Ole2Entry root;
    QString error;
    QMap<QString, QByteArray> streams;
    if (!readOle2(fileBytes(path), root, error))
        return streams;
    for (const Ole2Entry& child : root.children)
        if (child.name != QStringLiteral("Workbook"))
            streams.insert(child.name, child.data);
    return streams;
}

}  // namespace

class tst_xlstemplate : public QObject {
    Q_OBJECT
private slots:
    // The template (made with LibreOffice from template.fods: a bold title and heading row, set
    // column widths, a second sheet) gets the table rows below its headings, without an F-row;
    // a file already at the target is replaced; the template stays as it was.
    void fillsBelowTheHeadings()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("QM305報表輸出.xls"));
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("an older export") > 0);
        old.close();
        const QByteArray templateBefore = fileBytes(templateFile);

        const XlsOutcome outcome = saveIntoTemplate(goldenTable(templateFolder), templateFile, target);
        QVERIFY2(outcome.result == XlsOutcome::Saved, qPrintable(outcome.error));
        QList<XlsSheetText> sheets;
        QString error;
        QVERIFY2(readXls(target, sheets, error), qPrintable(error));
        const QString diff = sheetsDiffer(sheets, goldenSheets(templateFolder));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
        QCOMPARE(fileBytes(templateFile), templateBefore);
    }

    // Fonts, formats, column widths, the heading cells, the other sheet and the other streams
    // of the compound file all come through unchanged.
    void keepsWhatTheTemplateHolds()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("filled.xls"));
        const XlsOutcome outcome = saveIntoTemplate(goldenTable(templateFolder), templateFile, target);
        QVERIFY2(outcome.result == XlsOutcome::Saved, qPrintable(outcome.error));
        const auto kept = keptRecords(templateFile);
        QVERIFY(kept.size() > 20);
        QCOMPARE(keptRecords(target), kept);
        QVERIFY(!otherStreams(templateFile).isEmpty());
        QCOMPARE(otherStreams(target), otherStreams(templateFile));
    }

    // A filled workbook serves as a template in turn: its shared strings, long texts split
    // over two records among them, are read back and kept, the new rows go below. (libfreexl
    // misreads a text spread over three records, which LibreOffice reads right; the texts here
    // stay shorter than one record.)
    void filledWorkbookFillsAgain()
    {
        ExportTable first;
        first.reset(2);
        for (int i = 0; i < 3; ++i)
            first.addLine({QString(3000, QChar(0x5238 + i)), QString(7000, QLatin1Char('a' + i))});
        ExportTable second;
        second.reset(2);
        second.addLine({QStringLiteral("第二次"), QString(3000, QChar(0x5238))});
        QTemporaryDir dir;
        const QString once = dir.filePath(QStringLiteral("once.xls"));
        const QString twice = dir.filePath(QStringLiteral("twice.xls"));
        XlsOutcome outcome = saveIntoTemplate(first, templateFile, once);
        QVERIFY2(outcome.result == XlsOutcome::Saved, qPrintable(outcome.error));
        outcome = saveIntoTemplate(second, once, twice);
        QVERIFY2(outcome.result == XlsOutcome::Saved, qPrintable(outcome.error));
        QList<XlsSheetText> sheets;
        QString error;
        QVERIFY2(readXls(twice, sheets, error), qPrintable(error));
        QCOMPARE(trimmedRows(sheets.first().rows.mid(2)), trimmedRows(first.rows() + second.rows()));
    }

    // 100,000 rows: REPORT is filled to its 65,536th row, the rest continue on a new sheet
    // REPORT2 after the template's sheets, which stay readable; REPORT2 starts with the title line.
    void longReportsContinueOnFurtherSheets()
    {
        ExportTable table;
        table.reset(23);
        table.addLine({QStringLiteral("售出單號"), QStringLiteral("客戶名稱")});
        for (int i = 1; i < 100000; ++i)
            table.addLine({QStringLiteral("TK%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("客戶%1").arg(i % 700)});
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("big.xls"));
        const XlsOutcome outcome = saveIntoTemplate(table, templateFile, target);
        QVERIFY2(outcome.result == XlsOutcome::Saved, qPrintable(outcome.error));
        QList<XlsSheetText> sheets;
        QString error;
        QVERIFY2(readXls(target, sheets, error), qPrintable(error));
        QCOMPARE(sheets.size(), 3);
        QCOMPARE(sheets.at(0).name, QStringLiteral("REPORT"));
        QCOMPARE(sheets.at(0).rows.size(), 65536);
        QCOMPARE(trimmedRows(sheets.at(0).rows.mid(0, 2)), goldenSheets(templateFolder).first().rows.mid(0, 2));
        QCOMPARE(sheets.at(1).rows, goldenSheets(templateFolder).at(1).rows);
        QCOMPARE(sheets.at(2).name, QStringLiteral("REPORT2"));
        QCOMPARE(trimmedRows(sheets.at(2).rows.mid(0, 1)), trimmedRows(table.rows().mid(0, 1)));
        QCOMPARE(trimmedRows(sheets.at(0).rows.mid(2) + sheets.at(2).rows.mid(1)), trimmedRows(table.rows()));
    }

    // A template that cannot be used as a workbook with a sheet REPORT: CannotOpen, and
    // nothing is written (a file already at the target stays as it was).
    void badTemplates_data()
    {
        QTest::addColumn<QString>("templateName");
        QTest::newRow("missing") << "missing.xls";
        QTest::newRow("empty") << "empty.xls";
        QTest::newRow("not a workbook") << "not-a-workbook.xls";
        QTest::newRow("no sheet REPORT") << "no-report.xls";
    }
    void badTemplates()
    {
        QFETCH(QString, templateName);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("out.xls"));
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("earlier") == 7);
        old.close();
        const QString path = QStringLiteral(QX_GOLDEN_DIR "/xls-bad-templates/") + templateName;
        QCOMPARE(QFileInfo::exists(path), templateName != QStringLiteral("missing.xls"));

        const XlsOutcome outcome = saveIntoTemplate(goldenTable(templateFolder), path, target);
        QCOMPARE(outcome.result, XlsOutcome::CannotOpen);
        QVERIFY(outcome.error.contains(path));
        QCOMPARE(fileBytes(target), QByteArray("earlier"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"out.xls"});
    }

    // A target that cannot be written: Failed with a reason, what is at the path stays.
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
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("busy/inside")));
        const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        const XlsOutcome outcome = saveIntoTemplate(goldenTable(templateFolder), templateFile, dir.filePath(relative));
        QCOMPARE(outcome.result, XlsOutcome::Failed);
        QVERIFY(!outcome.error.isEmpty());
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("busy/inside"))).isDir());
    }
};

QX_TEST_MAIN(tst_xlstemplate)
#include "tst_xlstemplate.moc"
