/*
 * Tests writeCsv two ways. The golden cases list every csv-* folder, build the table from that
 * folder's input.json through goldenTable, and compare the written bytes with expected.csv. The
 * unwritable cases prepare a temporary folder holding a plain file and a non-empty subfolder, then
 * check that writing fails with a reason and leaves the folder's entries exactly as they were.
 */
#include "goldentable.h"
#include "reports/csvwriter.h"
#include "testfiles.h"
#include "testmain.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class tst_csvwriter : public QObject {
    Q_OBJECT
private slots:
    // Each golden folder holds the table (input.json) and the exact file expected (expected.csv).
    void goldenFiles_data()
    {
        QTest::addColumn<QString>("folder");
        const QDir golden(QStringLiteral(QX_GOLDEN_DIR));
        const QStringList cases = golden.entryList({QStringLiteral("csv-*")}, QDir::Dirs);
        // Without this check, a missing or empty golden folder would give no rows and the test
        // would pass having checked nothing.
        QVERIFY(!cases.isEmpty());
        for (const QString& name : cases)
            QTest::newRow(qPrintable(name)) << golden.filePath(name);
    }
    void goldenFiles()
    {
        QFETCH(QString, folder);
        QTemporaryDir dir;
        // The target name is not ASCII, so the writer must handle such paths.
        const QString target = dir.filePath(QStringLiteral("報表輸出.csv"));
        QString error;
        QVERIFY2(writeCsv(goldenTable(folder), target, error), qPrintable(error));
        QCOMPARE(fileBytes(target), fileBytes(folder + QStringLiteral("/expected.csv")));
    }

    // A target that cannot be written: false with a reason, nothing left behind, an existing
    // entry at the path untouched.
    void unwritableTargets_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::newRow("missing folder") << "no-such-folder/out.csv";
        QTest::newRow("folder is a file") << "plain-file/out.csv";
        QTest::newRow("target is a folder") << "busy";
    }
    void unwritableTargets()
    {
        QFETCH(QString, relative);
        QTemporaryDir dir;
        QFile plain(dir.filePath(QStringLiteral("plain-file")));
        // plain-file holds "keep" so the test can show it was left untouched.
        QVERIFY(plain.open(QIODevice::WriteOnly) && plain.write("keep") == 4);
        plain.close();
        // busy holds a subfolder, so it is a folder that cannot be replaced by a file.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("busy/inside")));
        // Taken before the write so that any file the writer leaves behind, temporary or final,
        // shows up as a difference.
        const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        ExportTable table;
        table.reset(2);
        table.addLine({"a", "b"});
        QString error;
        QVERIFY(!writeCsv(table, dir.filePath(relative), error));
        QVERIFY(!error.isEmpty());
        // The same entries as before means the writer left nothing behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        QCOMPARE(fileBytes(dir.filePath(QStringLiteral("plain-file"))), QByteArray("keep"));
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("busy/inside"))).isDir());
    }
};

QX_TEST_MAIN(tst_csvwriter)
#include "tst_csvwriter.moc"
