/*
 * Checks passwordhash::make and passwordhash::matches: a stored value matches only the exact
 * password it was made from, each value carries its own salt, and a stored value that is not well
 * formed matches nothing. Most cases pass kQuick rounds to make, since matches takes the round
 * count from the stored value.
 */
#include "frame/passwordhash.h"

#include <QTest>

namespace {

// The same derivation with fewer rounds: the cases are about matching, not about the cost.
constexpr int kQuick = 1000;

}  // namespace

class TestPasswordHash : public QObject {
    Q_OBJECT
private slots:
    void matchesOnlyItsPassword_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("tried");
        QTest::addColumn<bool>("matches");
        QTest::newRow("same") << QStringLiteral("s3cret!") << QStringLiteral("s3cret!") << true;
        QTest::newRow("case differs") << QStringLiteral("s3cret!") << QStringLiteral("S3cret!") << false;
        QTest::newRow("one character short") << QStringLiteral("s3cret!") << QStringLiteral("s3cret") << false;
        QTest::newRow("empty tried") << QStringLiteral("s3cret!") << QString() << false;
        QTest::newRow("Chinese, same") << QStringLiteral("票券密碼") << QStringLiteral("票券密碼") << true;
        QTest::newRow("Chinese, other") << QStringLiteral("票券密碼") << QStringLiteral("票卷密碼") << false;
        // The stored value splits on dollar signs, yet a password containing them still matches.
        QTest::newRow("a dollar sign inside") << QStringLiteral("a$b$c") << QStringLiteral("a$b$c") << true;
    }
    void matchesOnlyItsPassword()
    {
        QFETCH(QString, password);
        QFETCH(QString, tried);
        QFETCH(bool, matches);
        const QString stored = passwordhash::make(password, kQuick);
        QCOMPARE(passwordhash::matches(tried, stored), matches);
    }

    // Uses the default round count; the stored value has four parts, scheme, round count, salt and
    // key, and two values for the same password differ in salt and key while both still match.
    void eachHashHasItsOwnSaltAndHidesThePassword()
    {
        const QString a = passwordhash::make(QStringLiteral("same password"));
        const QString b = passwordhash::make(QStringLiteral("same password"));
        const QStringList pa = a.split(QLatin1Char('$'));
        const QStringList pb = b.split(QLatin1Char('$'));
        QCOMPARE(pa.size(), 4);
        QCOMPARE(pa[0], QStringLiteral("pbkdf2-sha256"));
        QCOMPARE(pa[1].toInt(), passwordhash::kIterations);
        QVERIFY(pa[2] != pb[2]);
        QVERIFY(pa[3] != pb[3]);
        QVERIFY(passwordhash::matches(QStringLiteral("same password"), a));
        QVERIFY(passwordhash::matches(QStringLiteral("same password"), b));
        QVERIFY(!a.contains(QStringLiteral("same")));
    }

    void malformedStoredValuesMatchNothing_data()
    {
        QTest::addColumn<QString>("stored");
        const QString good = passwordhash::make(QStringLiteral("pw"), kQuick);
        const QStringList p = good.split(QLatin1Char('$'));
        // Builds a value from the good one with only part `index` replaced, so each row breaks one
        // thing.
        const auto with = [&](int index, const QString& value) {
            QStringList q = p;
            q[index] = value;
            return q.join(QLatin1Char('$'));
        };
        QTest::newRow("empty") << QString();
        QTest::newRow("the password itself") << QStringLiteral("pw");
        QTest::newRow("another scheme") << with(0, QStringLiteral("pbkdf2-sha1"));
        QTest::newRow("no iterations") << with(1, QStringLiteral("0"));
        QTest::newRow("iterations not a number") << with(1, QStringLiteral("many"));
        // A round count above the limit matches accepts is refused rather than run.
        QTest::newRow("iterations past the limit") << with(1, QStringLiteral("2000000000"));
        QTest::newRow("salt not base64") << with(2, QStringLiteral("!!!"));
        QTest::newRow("empty salt") << with(2, QString());
        // Twenty characters of the key: a shorter key, even a prefix of the right one, must not
        // match.
        QTest::newRow("key cut short") << with(3, p[3].left(20));
        QTest::newRow("a part missing") << QStringList(p.mid(0, 3)).join(QLatin1Char('$'));
        QTest::newRow("a part more") << good + QStringLiteral("$x");
    }
    void malformedStoredValuesMatchNothing()
    {
        QFETCH(QString, stored);
        // Every row must fail even with the right password, pw.
        QVERIFY(!passwordhash::matches(QStringLiteral("pw"), stored));
    }
};

QTEST_GUILESS_MAIN(TestPasswordHash)
#include "tst_passwordhash.moc"
