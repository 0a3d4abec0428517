// Writes the golden cases' workbooks into a folder, for scripts/check-xls-libreoffice.sh:
// new.xls (xls-new-report) and filled.xls (xls-template-report filled).
#include "goldentable.h"
#include "reports/xlsworkbook.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

// Both saves run before any outcome is checked. The program exits with 2 on a wrong argument
// count, with 1 after printing the error of the first save that is not Saved, and with 0 when both
// workbooks were written.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: xlssamples OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const QString golden = QStringLiteral(QX_GOLDEN_DIR);
    // The first entry writes a new workbook from the xls-new-report table. The second fills the
    // template folder's template.xls with its table, the same fill tst_xlstemplate checks.
    const XlsOutcome made[] = {
        saveNewWorkbook(goldenTable(golden + QStringLiteral("/xls-new-report")), out.filePath(QStringLiteral("new.xls"))),
        saveIntoTemplate(goldenTable(golden + QStringLiteral("/xls-template-report")),
                         golden + QStringLiteral("/xls-template-report/template.xls"),
                         out.filePath(QStringLiteral("filled.xls"))),
    };
    for (const XlsOutcome& outcome : made) {
        if (outcome.result != XlsOutcome::Saved) {
            std::fprintf(stderr, "%s\n", qPrintable(outcome.error));
            return 1;
        }
    }
    return 0;
}
