/*
 * Checks how resolveHomeLayout picks the program folder, the home folder and whether the program
 * is packaged, from the executable's folder, the QX_HOME variable and a home stored through
 * settingsstore. Each case builds a throwaway folder tree, points the XDG variables into it and
 * sets QX_HOME through EnvironmentValue, whose destructor puts the variables back when the case
 * ends.
 */
#include "frame/homelayout.h"
#include "frame/settingsstore.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Sets an environment variable for its lifetime (unsets it for an empty value).
class EnvironmentValue {
public:
    // Saves the old value and whether it was set before changing anything, so the destructor can
    // tell an unset variable from an empty one and restore it as it was.
    EnvironmentValue(const char* name, const QString& value)
        : m_name(name)
        , m_saved(qgetenv(name))
        , m_wasSet(qEnvironmentVariableIsSet(name))
    {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value.toUtf8());
    }
    ~EnvironmentValue()
    {
        if (m_wasSet)
            qputenv(m_name, m_saved);
        else
            qunsetenv(m_name);
    }
    // Not copyable: two copies would each restore the variable when destroyed.
    EnvironmentValue(const EnvironmentValue&) = delete;
    EnvironmentValue& operator=(const EnvironmentValue&) = delete;

private:
    const char* m_name;
    QByteArray m_saved;
    bool m_wasSet;
};

}  // namespace

class TestHomeLayout : public QObject {
    Q_OBJECT
private slots:
    // A machine in a folder: a build tree's program folder, a packaged prefix with its
    // share/qm305, a user's data and settings folders. "@" in a row stands for that folder.
    void layout_data()
    {
        QTest::addColumn<QString>("executableDir");
        QTest::addColumn<QString>("qxHome");
        QTest::addColumn<QString>("storedHome");
        QTest::addColumn<QString>("programDir");
        QTest::addColumn<QString>("home");
        QTest::addColumn<bool>("packaged");
        // In a build tree the executable's folder is the program folder and its parent is the
        // home.
        QTest::newRow("build tree") << "@/build/src"
                                    << ""
                                    << ""
                                    << "@/build/src"
                                    << "@/build" << false;
        // QX_HOME given with a trailing slash still yields a home without one, with a program
        // folder of bin below it.
        QTest::newRow("build tree, QX_HOME") << "@/build/src"
                                             << "@/demo/"
                                             << ""
                                             << "@/demo/bin"
                                             << "@/demo" << false;
        QTest::newRow("build tree ignores the stored home") << "@/build/src"
                                                            << ""
                                                            << "@/shared"
                                                            << "@/build/src"
                                                            << "@/build" << false;
        // Packaged, the program folder is share/qm305 beside the executable's bin folder, and the
        // home is qm305 below XDG_DATA_HOME.
        QTest::newRow("package, the user's own") << "@/usr/bin"
                                                 << ""
                                                 << ""
                                                 << "@/usr/share/qm305"
                                                 << "@/data/qm305" << true;
        QTest::newRow("package, the stored home") << "@/usr/bin"
                                                  << ""
                                                  << "@/shared"
                                                  << "@/usr/share/qm305"
                                                  << "@/shared" << true;
        QTest::newRow("package, QX_HOME before the stored home") << "@/usr/bin"
                                                                 << "@/demo"
                                                                 << "@/shared"
                                                                 << "@/usr/share/qm305"
                                                                 << "@/demo" << true;
    }
    void layout()
    {
        QFETCH(QString, executableDir);
        QFETCH(QString, qxHome);
        QFETCH(QString, storedHome);
        QFETCH(QString, programDir);
        QFETCH(QString, home);
        QFETCH(bool, packaged);
        QTemporaryDir machine;
        QVERIFY(machine.isValid());
        // An empty row value stays empty after the replacement, so EnvironmentValue unsets QX_HOME
        // for it rather than setting it to a blank.
        const auto at = [&](QString path) { return path.replace(QLatin1Char('@'), machine.path()); };
        // Creates the folders the rows name, including usr/share/qm305 next to usr/bin, which a
        // packaged row expects as its program folder.
        for (const char* folder : {"build/src", "usr/bin", "usr/share/qm305"})
            QVERIFY(QDir(machine.path()).mkpath(QString::fromLatin1(folder)));
        const EnvironmentValue config("XDG_CONFIG_HOME", machine.path() + QStringLiteral("/config"));
        const EnvironmentValue data("XDG_DATA_HOME", machine.path() + QStringLiteral("/data"));
        const EnvironmentValue qxHomeValue("QX_HOME", at(qxHome));
        // The home is stored only when the row names one, so other rows start with nothing stored
        // in the fresh config folder.
        if (!storedHome.isEmpty())
            QVERIFY(settingsstore::set(homesetting::application(), homesetting::section(), homesetting::key(), at(storedHome)));

        const HomeLayout layout = resolveHomeLayout(at(executableDir));
        QCOMPARE(layout.packaged, packaged);
        QCOMPARE(layout.programDir, at(programDir));
        QCOMPARE(layout.home, at(home));
    }

    void userDataFolderDefaultsBelowTheHomeFolder()
    {
        QTemporaryDir machine;
        QVERIFY(QDir(machine.path()).mkpath(QStringLiteral("usr/bin")));
        QVERIFY(QDir(machine.path()).mkpath(QStringLiteral("usr/share/qm305")));
        const EnvironmentValue config("XDG_CONFIG_HOME", machine.path() + QStringLiteral("/config"));
        // With XDG_DATA_HOME unset the data folder falls back to the XDG default of .local/share
        // below the user's home, so the real home directory appears here even though the
        // executable sits in the temporary tree.
        const EnvironmentValue data("XDG_DATA_HOME", QString());
        const EnvironmentValue qxHome("QX_HOME", QString());
        QCOMPARE(resolveHomeLayout(machine.path() + QStringLiteral("/usr/bin")).home,
                 QDir::homePath() + QStringLiteral("/.local/share/qm305"));
    }
};

QTEST_GUILESS_MAIN(TestHomeLayout)
#include "tst_homelayout.moc"
