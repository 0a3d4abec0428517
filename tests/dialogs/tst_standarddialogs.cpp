/*
 * Checks the standard dialogs that QtInteraction builds: message boxes, the save-file dialog, the
 * print dialog and the folder the save dialogs start in. Each dialog test arms driveModal with a
 * callback that skips windows of the wrong type, records what it needs and closes the window. The
 * test then makes the blocking QtInteraction call and checks the records along with the run's
 * acted and stuck flags. Qt's translations are installed at most once, remembered in m_translated,
 * and stay installed for later tests. Tests that need a known home folder point HOME at a
 * temporary folder, unset XDG_CONFIG_HOME and restore both afterwards.
 */
#include "dialogs/qtinteraction.h"
#include "dialogs/qttranslations.h"
#include "modaldriver.h"
#include "salesreports.h"
#include "testmain.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPageSize>
#include <QRegularExpression>
#include <QTreeView>

// Lets BoxButtons and BoxAnswer serve as column types of the data-driven test and be read back
// with QFETCH.
Q_DECLARE_METATYPE(BoxButtons)
Q_DECLARE_METATYPE(BoxAnswer)

namespace {

// Texts of the message box's buttons, in the order the box shows them.
QStringList buttonTexts(QMessageBox* box)
{
    QStringList texts;
    // The box's QDialogButtonBox child is dereferenced without a check, and only its push buttons
    // are listed.
    for (QAbstractButton* b : box->findChild<QDialogButtonBox*>()->findChildren<QPushButton*>())
        texts << b->text();
    return texts;
}

// Runs a box built by QtInteraction, clicking the button captioned `click`; gives the captions.
QStringList runBox(QtInteraction& dialogs, BoxButtons buttons, const QString& click, BoxAnswer& answer)
{
    QStringList captions;
    const auto run = driveModal([&](QWidget* window) {
        auto* box = qobject_cast<QMessageBox*>(window);
        if (!box)
            return;
        captions = buttonTexts(box);
        // Every button captioned `click` is clicked. When none matches, nothing closes the box
        // here; if the run then reports it stuck, the captions get a "(left open)" entry so the
        // comparison fails visibly.
        for (QAbstractButton* b : box->buttons())
            if (b->text() == click)
                b->click();
    });
    // The answer is written back through the reference. The icon, code and text are fixed because
    // only the buttons are under test.
    answer =
        dialogs.box(BoxIcon::Question, QStringLiteral("QM305"), QStringLiteral("是否要選擇列印欄位?"), buttons, std::nullopt);
    if (run->stuck)
        captions << QStringLiteral("(left open)");
    return captions;
}

}  // namespace

class TestStandardDialogs : public QObject {
    Q_OBJECT
private slots:
    // A reply of megabytes, or one with markup, makes a box of a screenful of plain text whose 確定 can be reached; the
    // whole text is behind its details button.
    void longTextFitsTheScreen()
    {
        QtInteraction dialogs;
        // Each repetition is 12 characters long, so the text comes to 2,400,000 characters, far
        // more than a box can show.
        const QString text = QStringLiteral("<b>總部</b>回覆\n").repeated(200000);
        int height = -1;
        QString shown, details;
        const auto run = driveModal([&](QWidget* window) {
            auto* box = qobject_cast<QMessageBox*>(window);
            if (!box)
                return;
            height = box->sizeHint().height();
            shown = box->text();
            details = box->detailedText();
            box->button(QMessageBox::Ok)->click();
        });
        QCOMPARE(dialogs.box(BoxIcon::Critical, QStringLiteral("QM305"), text, BoxButtons::Ok, std::nullopt), BoxAnswer::Ok);
        QVERIFY(!run->stuck);
        // A height under 700 pixels counts as fitting the screen. The height is printed when the
        // check fails.
        QVERIFY2(height > 0 && height < 700, qPrintable(QString::number(height)));
        // The markup is shown literally at the start, and the ellipsis at the end shows that the
        // visible text was cut short.
        QVERIFY(shown.startsWith(QStringLiteral("<b>總部</b>回覆\n")) && shown.endsWith(QStringLiteral("…")));
        QCOMPARE(details, text);
    }

    // The box buttons are captioned in Chinese by the program itself, before and after Qt's
    // translations are loaded.
    void boxButtonsSpeakChinese_data()
    {
        QTest::addColumn<bool>("translated");
        QTest::addColumn<BoxButtons>("buttons");
        QTest::addColumn<QString>("click");
        QTest::addColumn<BoxAnswer>("answer");
        // Rows without translations are added first, so they run before the first translated row
        // installs them. There are eight rows in all.
        for (const bool translated : {false, true}) {
            const char* tag = translated ? "with Qt's translations" : "without";
            QTest::addRow("OK, %s", tag) << translated << BoxButtons::Ok << "確定" << BoxAnswer::Ok;
            QTest::addRow("OK/cancel, %s", tag) << translated << BoxButtons::OkCancel << "取消" << BoxAnswer::Cancel;
            QTest::addRow("yes/no: yes, %s", tag) << translated << BoxButtons::YesNo << "是(&Y)" << BoxAnswer::Yes;
            QTest::addRow("yes/no: no, %s", tag) << translated << BoxButtons::YesNo << "否(&N)" << BoxAnswer::No;
        }
    }
    void boxButtonsSpeakChinese()
    {
        QFETCH(bool, translated);
        QFETCH(BoxButtons, buttons);
        QFETCH(QString, click);
        QFETCH(BoxAnswer, answer);
        // Translations are installed on the first translated row only. Later rows and tests find
        // m_translated set and skip this.
        if (translated && !m_translated)
            QVERIFY(m_translated = installQtTranslations(*qApp));
        QtInteraction dialogs;
        BoxAnswer given = BoxAnswer::Ok;
        QStringList captions = runBox(dialogs, buttons, click, given);
        // Both lists are sorted, so the order in which the platform places the buttons does not
        // matter.
        captions.sort();
        QStringList expected = buttons == BoxButtons::Ok ? QStringList{QStringLiteral("確定")}
            : buttons == BoxButtons::OkCancel            ? QStringList{QStringLiteral("確定"), QStringLiteral("取消")}
                                                         : QStringList{QStringLiteral("是(&Y)"), QStringLiteral("否(&N)")};
        expected.sort();
        QCOMPARE(captions, expected);
        QCOMPARE(given, answer);
    }

    // The save dialog, Qt's own file dialog with Qt's translations: Chinese labels and buttons,
    // each file type named once, opened in the documents folder.
    void saveDialogSpeaksChinese()
    {
        // Installs the translations when this test runs first or alone.
        if (!m_translated)
            QVERIFY(m_translated = installQtTranslations(*qApp));
        QtInteraction dialogs;
        QString fileName, fileType, lookIn, accept, cancel, folder;
        QStringList types;
        // The object names looked up are those of Qt's widget-based file dialog. Each lookup is
        // dereferenced without a check, so the callback relies on that dialog being the one shown.
        const auto run = driveModal([&](QWidget* window) {
            auto* dialog = qobject_cast<QFileDialog*>(window);
            if (!dialog)
                return;
            fileName = dialog->findChild<QLabel*>(QStringLiteral("fileNameLabel"))->text();
            fileType = dialog->findChild<QLabel*>(QStringLiteral("fileTypeLabel"))->text();
            lookIn = dialog->findChild<QLabel*>(QStringLiteral("lookInLabel"))->text();
            auto* box = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            accept = box->button(QDialogButtonBox::Save)->text();
            cancel = box->button(QDialogButtonBox::Cancel)->text();
            const QComboBox* combo = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            for (int i = 0; i < combo->count(); ++i)
                types << combo->itemText(i);
            folder = dialog->directory().absolutePath();
            // Rejecting makes saveFileName return no name, which the comparison below expects.
            dialog->reject();
        });
        // The filter alternates description and pattern, separated by |. The csv description
        // already names its pattern and is listed as is, while 所有檔案 gets " (*.*)" appended, as the
        // expected combo items show.
        QCOMPARE(dialogs.saveFileName(QStringLiteral("票券銷售統計表"), QStringLiteral("csv檔案(*.csv)|*.csv|所有檔案|*.*|")),
                 std::nullopt);
        QVERIFY(run->acted && !run->stuck);
        QCOMPARE(fileName, QStringLiteral("檔名(&N)："));
        QCOMPARE(fileType, QStringLiteral("檔案型態："));
        QCOMPARE(lookIn, QStringLiteral("尋找於："));
        QCOMPARE(accept, QStringLiteral("儲存(&S)"));
        QCOMPARE(cancel, QStringLiteral("取消"));
        QCOMPARE(types, QStringList({QStringLiteral("csv檔案(*.csv)"), QStringLiteral("所有檔案 (*.*)")}));
        // Both folders are compared as absolute paths, so differently written paths to the same
        // folder still match.
        QCOMPARE(folder, QDir(saveDialogFolder()).absolutePath());
    }

    // The save dialog's list names a folder's type and writes each time in the program's words,
    // whatever the machine's language; Letter paper is no envelope.
    void saveDialogListsInChinese()
    {
        if (!m_translated)
            QVERIFY(m_translated = installQtTranslations(*qApp));
        QTemporaryDir home;
        // The 報表 folder gives the dialog's list a known folder row to read.
        QVERIFY(QDir(home.path()).mkpath(QStringLiteral("Documents/報表")));
        const QByteArray oldHome = qgetenv("HOME");
        const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        // With XDG_CONFIG_HOME unset, the user folders are looked up under the temporary HOME
        // rather than the real configuration.
        qunsetenv("XDG_CONFIG_HOME");
        QtInteraction dialogs;
        QString type, changed;
        const auto run = driveModal([&](QWidget* window) {
            auto* dialog = qobject_cast<QFileDialog*>(window);
            if (!dialog)
                return;
            const auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
            // Finds the 報表 row under the tree's root and returns the text in the given column. It
            // returns an empty string while the row is not listed yet.
            const auto folder = [tree](int column) {
                const QModelIndex root = tree->rootIndex();
                for (int r = 0; r < tree->model()->rowCount(root); ++r)
                    if (tree->model()->index(r, 0, root).data().toString() == QStringLiteral("報表"))
                        return tree->model()->index(r, column, root).data().toString();
                return QString();
            };
            // The folder is read in the background.
            if (QTest::qWaitFor([&] { return !folder(0).isEmpty(); }, 5000)) {
                // Columns 2 and 3 of the file system model are the type and the last-modified
                // time. If the row never appears within 5000 ms, both stay empty and the checks
                // below fail.
                type = folder(2);
                changed = folder(3);
            }
            dialog->reject();
        });
        dialogs.saveFileName(QStringLiteral("票券銷售統計表"), QStringLiteral("csv檔案(*.csv)|*.csv|"));
        qputenv("HOME", oldHome);
        // A null oldConfig means the variable was unset before the test, so it is left unset.
        if (!oldConfig.isNull())
            qputenv("XDG_CONFIG_HOME", oldConfig);
        QVERIFY(run->acted && !run->stuck);
        QCOMPARE(type, QStringLiteral("資料夾"));
        // The time must read like 2026/12/13 09:05: a four-digit year, slashes, and hours and
        // minutes with no seconds.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d$")).match(changed).hasMatch(),
                 qPrintable(changed));
        // This check runs after the translations are installed, and QPageSize gives a localized
        // name.
        QVERIFY(!QPageSize(QPageSize::Letter).name().contains(QStringLiteral("信封")));
        QVERIFY(QPageSize(QPageSize::Letter).name().startsWith(QStringLiteral("Letter")));
    }

    // Printing into a file is offered in the documents folder, not the program's, which stays the
    // current folder afterwards.
    void printToFileOffersTheDocuments()
    {
        // A program folder inside the home folder, as a demo installation's is.
        QTemporaryDir home;
        QVERIFY(QDir(home.path()).mkpath(QStringLiteral("Documents")) && QDir(home.path()).mkpath(QStringLiteral("program")));
        const QByteArray oldHome = qgetenv("HOME");
        const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        qunsetenv("XDG_CONFIG_HOME");
        const QString before = QDir::currentPath();
        // The program folder is made current, so a dialog that defaulted to the current folder
        // would offer it instead of Documents.
        QDir::setCurrent(home.filePath(QStringLiteral("program")));
        QtInteraction dialogs;
        QString offered;
        const auto run = driveModal([&](QWidget* window) {
            auto* dialog = qobject_cast<QPrintDialog*>(window);
            if (!dialog)
                return;
            // The file field is looked up by the object name filename. If it is absent, offered
            // stays empty and the check below fails.
            if (const auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename")))
                offered = file->text();
            dialog->reject();
        });
        const std::unique_ptr<ReportDocument> report = salesReport(3);
        QString error;
        const bool printed = dialogs.print(*report, 1, 1, true, error);
        // The current folder is read before the old one is restored, so the check sees the folder
        // that print left current.
        const QString after = QDir::currentPath();
        QDir::setCurrent(before);
        qputenv("HOME", oldHome);
        if (!oldConfig.isNull())
            qputenv("XDG_CONFIG_HOME", oldConfig);
        // The dialog was rejected, so print must report that nothing was printed.
        QVERIFY(!printed);
        QVERIFY(run->acted && !run->stuck);
        QVERIFY2(offered.startsWith(home.filePath(QStringLiteral("Documents"))), qPrintable(offered));
        QCOMPARE(after, home.filePath(QStringLiteral("program")));
    }

    // The save dialogs open in the documents folder, or in the home folder when there is none.
    void saveDialogFolderIsTheDocuments()
    {
        QTemporaryDir home;
        const QByteArray oldHome = qgetenv("HOME");
        const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        qunsetenv("XDG_CONFIG_HOME");
        // saveDialogFolder is called before Documents exists, so it must fall back to the home
        // folder itself.
        const QString withoutDocuments = saveDialogFolder();
        QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Documents")));
        const QString withDocuments = saveDialogFolder();
        qputenv("HOME", oldHome);
        if (!oldConfig.isNull())
            qputenv("XDG_CONFIG_HOME", oldConfig);
        QCOMPARE(withoutDocuments, home.path());
        QCOMPARE(withDocuments, home.filePath(QStringLiteral("Documents")));
    }

private:
    bool m_translated = false;
};

QX_TEST_MAIN(TestStandardDialogs)
#include "tst_standarddialogs.moc"
