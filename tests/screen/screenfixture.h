#pragma once
#include "frame/msgcatalog.h"
#include "db/params.h"
#include "db/sqlexec.h"
#include "dialogs/flexgrid.h"
#include "screen/browselist.h"
#include "screen/fmqm305.h"
#include "tickets/salesqueries.h"
#include "testhome.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

// Failures name the modes compared.
inline char* toString(ScreenMode mode)
{
    return qstrdup(qPrintable(modeName(mode)));
}
inline char* toString(const std::optional<ScreenMode>& mode)
{
    return mode ? toString(*mode) : qstrdup("no mode");
}

// Under the offscreen platform a window that comes up becomes active a moment later, and keys
// reach its focused control only then. True once it is active.
inline bool waitActive(QWidget* window)
{
    window->activateWindow();
    return QTest::qWaitFor([window] { return window->isActiveWindow() && window->focusWidget(); });
}

// A store installation with a real SQLite main database, a message catalogue that knows
// some of the screen's keys, and the main screen on top. Only the parameters given are set.
class ScreenFixture {
public:
    explicit ScreenFixture(const QList<QPair<QString, QString>>& params = {}, const QString& apid = QStringLiteral("QX"))
    {
        home.ctx.gAPID = apid;
        home.ctx.gStoreID = QStringLiteral("S01");
        home.ctx.gUserID = QStringLiteral("clerk1");
        // BROWSEMODE is left out: a key without a row shows as itself.
        if (!home.writeCatalogue({{QStringLiteral("INITMODE"), QStringLiteral("起始模式")},
                                  {QStringLiteral("ADDNEWMODE"), QStringLiteral("新增模式")},
                                  {QStringLiteral("UPDATEMODE"), QStringLiteral("修正模式")},
                                  {QStringLiteral("RecBOF"), QStringLiteral("已到第一筆")},
                                  {QStringLiteral("RecEOF"), QStringLiteral("已到最後一筆")}}))
            qFatal("cannot create the message catalogue");
        InitMsgDB(home.ctx);
        if (!home.openSqliteMain())
            qFatal("cannot open the test database");
        for (const auto& [id, value] : params)
            SetParamValue(home.ctx, id, value);
    }

    // Builds the form and runs its start, as the program's first use does.
    fmQM305& open()
    {
        form = std::make_unique<fmQM305>(home.ctx);
        form->ensureLoaded();
        // A start that ended the program never shows the form.
        if (form->isVisible()) {
            form->activateWindow();
            if (!QTest::qWaitForWindowActive(form.get()))
                qFatal("the main screen did not become active");
        }
        return *form;
    }

    // Three sales of this store in TK_H.
    void insertThreeSales()
    {
        static const char* const rows[] = {
            "('B1','A','禮券','A00001','A00010','2024-01-05','2025-01-05',10,100,1000,'王小明','02-1111','02-2222',"
            "'0911','100','台北市中正區','重慶南路1號','S01','首筆',NULL,NULL)",
            "('B2','A','禮券','A00011','A00020','2024-02-05','2025-02-05',10,100,1000,'李大華','','', NULL,'','','','S01',NULL,"
            "NULL,NULL)",
            "('B3','C','折價券','C00001','C00005','2024-03-05','2025-03-05',5,50,250,'陳美麗','','','','','','','S01','末筆',"
            "NULL,NULL)",
        };
        for (const char* values : rows) {
            Failure failure;
            const QString sql =
                QStringLiteral(
                    "INSERT INTO TK_H (TKBatch, TKType, TKDscp, TKNoB, TKNoE, TKDateS, TKValidDate, TKCount, TKPrice, TKAmt, "
                    "TKCust, TEL1, TEL2, Mobile, ZIP, ADDR1, ADDR2, StoreID, Remark, FileDate, UpdDate) VALUES ")
                + QString::fromUtf8(values);
            if (!sqlexec::exec(home.ctx.gConn, sql, failure))
                qFatal("cannot insert a sale: %s", qPrintable(failure.description));
        }
    }

    // The three sales loaded into the list as a query does, and the screen in browse mode.
    void browseThreeSales()
    {
        insertThreeSales();
        LoadFG(home.ctx, *form->list(), sales::listSql(QString()));
        form->SetBrowseMode();
        form->DataDisp();
    }

    template <typename T = QWidget> T* child(const char* name) const { return form->findChild<T*>(QString::fromLatin1(name)); }
    QLineEdit* field(const char* name) const { return child<QLineEdit>(name); }
    QPushButton* button(const char* name) const { return child<QPushButton>(name); }
    QString message() const { return child<QLabel>("elaMsg")->text(); }
    int page() const { return child<QTabWidget>("tabPage")->currentIndex(); }
    QString focusName() const
    {
        QWidget* focus = QApplication::focusWidget();
        return focus ? focus->objectName() : QString();
    }

    TestHome home;
    std::unique_ptr<fmQM305> form;
};
