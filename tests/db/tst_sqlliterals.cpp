/*
 * Table-driven tests for SQL literals and connection texts. They cover quoting values, writing
 * doubles without an exponent, date literals for each dialect's quoting style, and choosing a
 * dialect from a connection text. They also cover the key-based Encrypt, masking passwords, and
 * brace-quoting values so they read back intact. Each *_data slot supplies rows, and the matching
 * slot compares one function's output with the expected text.
 */
#include "db/dialect.h"
#include "db/connection.h"
#include "db/connstring.h"
#include "db/sqlliterals.h"
#include "testmain.h"

#include <QTest>

class TestSqlLiterals : public QObject {
    Q_OBJECT
private slots:
    void quotStr_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");
        // Inner single quotes are doubled and surrounding blanks are trimmed, so blank-only text
        // and null both become ''. A number is turned into text and quoted like any other value.
        QTest::newRow("quote") << QVariant(QStringLiteral("it's")) << "'it''s'";
        QTest::newRow("two blanks") << QVariant(QStringLiteral("  ")) << "''";
        QTest::newRow("blanks around") << QVariant(QStringLiteral(" a b ")) << "'a b'";
        QTest::newRow("null") << QVariant() << "''";
        QTest::newRow("number") << QVariant(12.5) << "'12.5'";
        // Because the embedded quote is doubled, the whole value stays one literal and the rest of
        // the statement never comes out as SQL.
        QTest::newRow("injection") << QVariant(QStringLiteral("x'; DROP TABLE TK_H; --")) << "'x''; DROP TABLE TK_H; --'";
    }
    void quotStr()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, expected);
        QCOMPARE(QuotStr(value), expected);
    }

    void plainNumber_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        // Products of doubles carry binary error, such as 0.1 * 3 = 0.30000000000000004. Rounding
        // to 15 significant digits gives back the short decimal text.
        QTest::newRow("33.3 x 3") << 33.3 * 3 << "99.9";
        QTest::newRow("0.1 x 3") << 0.1 * 3 << "0.3";
        QTest::newRow("1.005 x 1000") << 1.005 * 1000 << "1005";
        // Two thirds shows the 15-significant-digit limit: the last digit rounds up, giving
        // ...667.
        QTest::newRow("two thirds") << 2.0 / 3 << "0.666666666666667";
        QTest::newRow("integer") << 5.0 << "5";
        QTest::newRow("zero") << 0.0 << "0";
        // Negative zero is written as 0, without a minus sign.
        QTest::newRow("negative zero") << -0.0 << "0";
        QTest::newRow("negative") << -400.5 << "-400.5";
        QTest::newRow("hundred million") << 1e8 << "100000000";
        QTest::newRow("15 digits") << 123456789012345.0 << "123456789012345";
        // Large and small values are written out in full, never with an exponent.
        QTest::newRow("1e15") << 1e15 << "1000000000000000";
        // Digits past the fifteenth become zeros. 1234567890123456789 rounds to 123456789012346,
        // and four zeros restore its magnitude, giving -1234567890123460000.
        QTest::newRow("beyond 15 digits") << -1234567890123456789.0 << "-1234567890123460000";
        QTest::newRow("ten thousandth") << 0.0001 << "0.0001";
        QTest::newRow("small") << 0.00001234 << "0.00001234";
    }
    void plainNumber()
    {
        QFETCH(double, value);
        // The leading :: calls the free function plainNumber rather than this slot of the same
        // name. QTEST fetches "expected" itself.
        QTEST(::plainNumber(value), "expected");
    }

    void quotDate_data()
    {
        QTest::addColumn<QString>("dateQuote");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");
        // With the ' style a midnight value is written as a date alone and a time only when it is
        // not midnight. The # and TO_DATE rows show midnight with its full time.
        const QVariant midnight(QDateTime(QDate(2021, 8, 18), QTime(0, 0)));
        const QVariant afternoon(QDateTime(QDate(2021, 8, 18), QTime(14, 5, 9)));
        QTest::newRow("quote midnight") << "'" << midnight << "'2021-08-18'";
        QTest::newRow("quote time") << "'" << afternoon << "'2021-08-18 14:05:09'";
        QTest::newRow("access midnight") << "#" << midnight << "#2021/08/18 00:00:00#";
        // Oracle style wraps the text in TO_DATE with a matching format mask.
        QTest::newRow("oracle midnight") << "TO_DATE" << midnight << "TO_DATE('2021/08/18 00:00:00','YYYY/MM/DD HH24:MI:SS')";
        // Text in slash form is read as a date and written back in dash form.
        QTest::newRow("text date") << "'" << QVariant(QStringLiteral("2021/08/18")) << "'2021-08-18'";
        // Empty text, text that is not a date, and an impossible date like 2021/02/30 all give an
        // unquoted NULL.
        QTest::newRow("empty") << "'" << QVariant(QString()) << "NULL";
        QTest::newRow("abc") << "'" << QVariant(QStringLiteral("abc")) << "NULL";
        QTest::newRow("feb 30") << "'" << QVariant(QStringLiteral("2021/02/30")) << "NULL";
    }
    void quotDate()
    {
        QFETCH(QString, dateQuote);
        QFETCH(QVariant, value);
        QFETCH(QString, expected);
        // Only dateQuote is set on a default Dialect; the tests show that it alone decides the
        // literal's form.
        Dialect dialect;
        dialect.dateQuote = dateQuote;
        QCOMPARE(QuotDate(dialect, value), expected);
    }

    void kinds_data()
    {
        QTest::addColumn<QString>("cntStr");
        QTest::addColumn<QString>("dbType");
        QTest::addColumn<QString>("nowSql");
        QTest::addColumn<QString>("dateQuote");
        QTest::addColumn<QString>("identity");
        // Kinds without their own identity query share the SQL Server @@IDENTITY form; every
        // PostgreSQL kind uses lastval().
        const QString ms = QStringLiteral(" SELECT @@IDENTITY AS 'NewRNo' ");
        const QString pg = QStringLiteral(" SELECT lastval() AS NewRNo ");
        QTest::newRow("sqlite") << "Provider=SQLite3;Data Source=/x.db"
                                << "SQLITE"
                                << "strftime('%Y-%m-%d %H:%M:%S' , 'now', 'localtime')"
                                << "'"
                                << " SELECT last_insert_rowid() AS NewRNo ";
        QTest::newRow("sql server") << "Provider=SQLOLEDB;Data Source=srv"
                                    << "MS_SQL"
                                    << "getDate()"
                                    << "'" << ms;
        QTest::newRow("oracle") << "Provider=MSDAORA;Data Source=orcl"
                                << "ORACLE"
                                << "SYSDATE"
                                << "TO_DATE" << ms;
        QTest::newRow("odbc pg unicode") << "DRIVER={PostgreSQL Unicode};SERVER=h;DATABASE=ZHQ"
                                         << "PG_SQL"
                                         << "now()"
                                         << "'" << pg;
        // Any ODBC DRIVER text counts as PostgreSQL, not only the PostgreSQL Unicode driver.
        QTest::newRow("odbc other") << "DRIVER={Some Driver};SERVER=h"
                                    << "PG_SQL"
                                    << "now()"
                                    << "'" << pg;
        QTest::newRow("native pg") << "Provider=PostgreSQL;Server=h;Database=d"
                                   << "PG_SQL"
                                   << "now()"
                                   << "'" << pg;
        QTest::newRow("jet") << "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a.mdb"
                             << "ACCESS"
                             << "now()"
                             << "#" << ms;
        // An unknown provider gives the SQL_DB kind with SQL Server's getDate() and @@IDENTITY.
        QTest::newRow("short provider") << "Provider=ABC;Data Source=x"
                                        << "SQL_DB"
                                        << "getDate()"
                                        << "'" << ms;
        // A PostgreSQL key at the very start of the text does not make it a PostgreSQL kind; the
        // unknown provider XYZ decides, giving SQL_DB.
        QTest::newRow("word at position 1 does not count") << "PostgreSQL=1;Provider=XYZ"
                                                           << "SQL_DB"
                                                           << "getDate()"
                                                           << "'" << ms;
    }
    void kinds()
    {
        QFETCH(QString, cntStr);
        QFETCH(QString, dbType);
        QFETCH(QString, nowSql);
        QFETCH(QString, dateQuote);
        QFETCH(QString, identity);
        // dbKindKey reduces the text to a kind key, and dialectOfKind maps that key to the
        // dialect's SQL pieces.
        const Dialect d = dialectOfKind(dbKindKey(cntStr));
        QCOMPARE(d.dbType, dbType);
        QCOMPARE(d.nowSql, nowSql);
        QCOMPARE(d.dateQuote, dateQuote);
        QCOMPARE(d.identitySql, identity);
    }

    void encryptIsItsOwnInverse()
    {
        const QString clear = QStringLiteral("s3cret!");
        const QString scrambled = Encrypt(clear, QStringLiteral("MZ_QRW"));
        QVERIFY(scrambled != clear);
        QCOMPARE(scrambled.size(), clear.size());
        // The first character is XORed with the first key character. Applying Encrypt twice with
        // the same key restores the text, and the length never changes.
        QCOMPARE(scrambled.at(0).unicode(), ushort('s' ^ 'M'));
        QCOMPARE(Encrypt(scrambled, QStringLiteral("MZ_QRW")), clear);
        QCOMPARE(Encrypt(QString(), QStringLiteral("MZ_QRW")), QString());
    }

    void maskedPasswords_data()
    {
        QTest::addColumn<QString>("cntStr");
        QTest::addColumn<QString>("expected");
        // Password keys are found in any letter case, and under the names Password, PWD and Jet
        // OLEDB:Database Password.
        QTest::newRow("password") << "Provider=PostgreSQL;Server=h;Password=abc;"
                                  << "Provider=PostgreSQL;Server=h;Password=***;";
        QTest::newRow("upper") << "PROVIDER=X;PASSWORD=abc"
                               << "PROVIDER=X;PASSWORD=***";
        QTest::newRow("pwd") << "DRIVER={PostgreSQL Unicode};UID=u;PWD=1234;"
                             << "DRIVER={PostgreSQL Unicode};UID=u;PWD=***;";
        QTest::newRow("jet") << "Provider=Microsoft.Jet.OLEDB.4.0;Jet OLEDB:Database Password=zz;"
                             << "Provider=Microsoft.Jet.OLEDB.4.0;Jet OLEDB:Database Password=***;";
        QTest::newRow("none") << "Provider=SQLite3;Data Source=/a.db"
                              << "Provider=SQLite3;Data Source=/a.db";
        // What stands in for a password is not searched again: "*" once tripled the text per key.
        QTest::newRow("asterisk passwords") << "PWD=*;PWD=*;Password=*;pwd=*;User=a*b"
                                            << "PWD=***;PWD=***;Password=***;pwd=***;User=a***b";
        // Masking replaces each occurrence of a password's text anywhere in the string, not only
        // the key's value: "ab" inside "xaby" becomes x***y.
        QTest::newRow("a password inside another value") << "Password=ab;User=xaby"
                                                         << "Password=***;User=x***y";
    }
    void maskedPasswords()
    {
        QFETCH(QString, cntStr);
        QFETCH(QString, expected);
        QCOMPARE(connstring::masked(cntStr), expected);
    }

    void quotedValueReadsBack_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("written");
        // Plain and empty values are written unchanged. A value with ; { } = quotes, or blanks at
        // either end, is wrapped in braces.
        QTest::newRow("plain") << "pw1"
                               << "pw1";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("semicolon") << "a;b"
                                   << "{a;b}";
        // A closing brace inside the value is doubled: a}b; becomes {a}}b;}.
        QTest::newRow("closing brace") << "a}b;"
                                       << "{a}}b;}";
        QTest::newRow("opening brace") << "{ab"
                                       << "{{ab}";
        QTest::newRow("equals") << "a=b"
                                << "{a=b}";
        QTest::newRow("quotes") << "a'b\"c"
                                << "{a'b\"c}";
        QTest::newRow("blanks around") << " a "
                                       << "{ a }";
    }
    void quotedValueReadsBack()
    {
        QFETCH(QString, value);
        QFETCH(QString, written);
        QCOMPARE(connstring::quoteValue(value), written);
        // The written value sits between other keys, so reading it back also shows that its braces
        // and semicolons do not disturb PWD's neighbours.
        const QString cntStr = QStringLiteral("DRIVER={PostgreSQL Unicode};PWD=") + written + QStringLiteral(";UID=QXSA;");
        QCOMPARE(connstring::value(cntStr, QStringLiteral("PWD")), value);
        QCOMPARE(connstring::value(cntStr, QStringLiteral("UID")), QStringLiteral("QXSA"));
        QCOMPARE(connstring::value(cntStr, QStringLiteral("DRIVER")), QStringLiteral("PostgreSQL Unicode"));
        // secrets is checked only for a non-empty value, where it must list exactly that password.
        if (!value.isEmpty())
            QCOMPARE(connstring::secrets(cntStr), QStringList{value});
    }
};

QX_TEST_MAIN(TestSqlLiterals)
#include "tst_sqlliterals.moc"
