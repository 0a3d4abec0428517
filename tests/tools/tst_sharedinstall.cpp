/*
 * Tests a system-wide installation, made as root by qxadmin for a group of its own, against local
 * clerk accounts that are not in that group. initTestCase creates the accounts, the tool copies
 * and the installation, and cleanupTestCase deletes the accounts and the group. In between, every
 * slot runs commands as a clerk through runAs and checks exit codes, output text, file modes and
 * owners, or content digests. Some slots depend on what earlier slots leave behind, so they rely
 * on QtTest running slots in the order they are declared.
 */
#include "frame/privilege.h"
#include "qxadminrun.h"
#include "testcertificate.h"
#include "testmain.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

// A shared installation as the administrator lays it out, and clerks who are not members of its
// group: the clerks' own commands and files reach neither the users nor the data. It makes a group
// and users of its own (as root, as CI runs) and removes them at the end.
namespace {

QString named(const char* prefix)
{
    // Appends the process id modulo 100000 so that parallel runs do not collide and names stay
    // short; for example, pid 1234567 with prefix "qxg" gives "qxg34567".
    return QString::fromLatin1(prefix) + QString::number(QCoreApplication::applicationPid() % 100000);
}

struct Outcome {
    // Stays -1 when the process does not finish within two minutes or is killed by a signal, so a
    // check for a status above zero only passes for a normal, non-zero exit.
    int status = -1;
    QString out;
};

Outcome runProgram(const QString& program, const QStringList& args, const QByteArray& input = {})
{
    QProcess p;
    p.start(program, args);
    // The input is written before the write channel is closed, so a program that reads a password
    // from stdin gets the line and then end of file instead of blocking.
    p.write(input);
    p.closeWriteChannel();
    Outcome outcome;
    if (p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit)
        outcome.status = p.exitCode();
    // Standard output and standard error are joined, so a caller can look for a refusal message on
    // either stream.
    outcome.out = QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
    return outcome;
}

// Runs a command as `user`, with the user's own groups and home folder only.
Outcome runAs(const QString& user, const QString& home, const QStringList& command, const QByteArray& input = {})
{
    // setpriv switches the real and effective ids to the user and to the group of the same name,
    // and --init-groups loads only that user's supplementary groups. env then drops
    // XDG_CONFIG_HOME and QX_HOME, which root set for itself, and sets HOME, so the command cannot
    // find root's configuration or installation.
    return runProgram(QStringLiteral("setpriv"),
                      QStringList{QStringLiteral("--reuid=") + user, QStringLiteral("--regid=") + user,
                                  QStringLiteral("--init-groups"), QStringLiteral("--"), QStringLiteral("env"),
                                  QStringLiteral("-u"), QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral("-u"),
                                  QStringLiteral("QX_HOME"), QStringLiteral("HOME=") + home}
                          + command,
                      input);
}

QByteArray digestOf(const QString& file)
{
    QFile f(file);
    // A file that cannot be opened gives an empty array instead of a hash.
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
}

}  // namespace

class TestSharedInstall : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The test needs root because it creates accounts and groups and sets root ownership.
        if (::geteuid() != 0)
            QSKIP("makes a group and users of its own: run as root");
        QVERIFY(m_dir.isValid());
        // Gives the temporary folder mode 0755 so the clerks can get through it to their home
        // folders and to the tools copy.
        QVERIFY(QFile::setPermissions(m_dir.path(),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                          | QFile::ReadOther | QFile::ExeOther));
        // Points root's own configuration into the temporary folder; runAs removes this variable
        // again for the clerks.
        qputenv("XDG_CONFIG_HOME", (m_dir.path() + QStringLiteral("/rootconfig")).toUtf8());
        m_home = m_dir.path() + QStringLiteral("/home");
        // The clerks run a copy of qxadmin where they may: the build tree may be closed to them.
        QVERIFY(QDir().mkpath(m_dir.path() + QStringLiteral("/tools")));
        // QFile::copy refuses to overwrite an existing file, so this runs only once per temporary
        // folder.
        QVERIFY(QFile::copy(QStringLiteral(QXADMIN_BIN), m_dir.path() + QStringLiteral("/tools/qxadmin")));
        for (const QString& clerk : {m_clerkA, m_clerkB}) {
            QCOMPARE(runProgram(QStringLiteral("useradd"),
                                {QStringLiteral("--create-home"), QStringLiteral("--home-dir"),
                                 m_dir.path() + QStringLiteral("/users/") + clerk, QStringLiteral("--shell"),
                                 QStringLiteral("/bin/sh"), clerk})
                         .status,
                     0);
            // Each account is recorded only after useradd succeeds, so cleanupTestCase deletes
            // only accounts this run created.
            m_users << clerk;
        }
        const QxAdminRun init = qxadmin({QStringLiteral("init"), QStringLiteral("--system"), QStringLiteral("--home"), m_home,
                                         QStringLiteral("--group"), m_group});
        // The flag is set before init's status is checked, so a failed init that still created the
        // group gets it removed in cleanup.
        m_groupMade = ::getgrnam(m_group.toLocal8Bit().constData()) != nullptr;
        QVERIFY2(init.status == 0, qPrintable(init.err));
        QVERIFY(init.out.contains(m_home));
        // Only clerk A becomes a program user, with the clerk role and its password on stdin;
        // clerk B stays an unknown system account.
        QCOMPARE(qxadmin({QStringLiteral("user"), QStringLiteral("add"), m_clerkA, QStringLiteral("--role"),
                          QStringLiteral("clerk"), QStringLiteral("--home"), m_home},
                         "secret-a\n")
                     .status,
                 0);
    }

    void cleanupTestCase()
    {
        for (const QString& user : std::as_const(m_users))
            runProgram(QStringLiteral("userdel"), {QStringLiteral("--remove"), user});
        if (m_groupMade)
            runProgram(QStringLiteral("groupdel"), {m_group});
    }

    void modesOfTheInstallation_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("mode");
        // Expected modes include the set-group-id bit: 02770 means rwx for root and for the group,
        // nothing for others, and new entries inherit the folder's group. The empty entry is the
        // installation home itself.
        QTest::newRow("home") << QString() << 02770;
        QTest::newRow("DAT") << QStringLiteral("DAT") << 02770;
        QTest::newRow("LOG") << QStringLiteral("LOG") << 02770;
        QTest::newRow("program folder") << QStringLiteral("bin") << 02750;
        QTest::newRow("catalogue") << QStringLiteral("bin/QXMSG.db") << 0640;
        QTest::newRow("settings") << QStringLiteral("DAT/QXPARAM.INI") << 0640;
        QTest::newRow("users and rights") << QStringLiteral("DAT/QXMENU.db") << 0640;
        QTest::newRow("sales") << QStringLiteral("DAT/QX.db") << 0660;
        QTest::newRow("log") << QStringLiteral("LOG/QM305.LOG") << 0660;
        QTest::newRow("error file") << QStringLiteral("LOG/QM305.ERR") << 0660;
    }
    void modesOfTheInstallation()
    {
        QFETCH(QString, entry);
        QFETCH(int, mode);
        struct stat info {};
        QVERIFY(::stat(QFile::encodeName(m_home + QLatin1Char('/') + entry).constData(), &info) == 0);
        // Masking with 07777 drops the file-type bits; a folder with st_mode 042770 compares as
        // 02770.
        QCOMPARE(static_cast<int>(info.st_mode & 07777), mode);
        // Every entry must belong to root, with the installation's group as group.
        QCOMPARE(info.st_uid, 0u);
        QCOMPARE(info.st_gid, ::getgrnam(m_group.toLocal8Bit().constData())->gr_gid);
    }

    // Clerk B, not a member of the group, tries what the clerks could do before.
    void clerkChangesNeitherUsersNorData_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<QByteArray>("input");
        // Rows of the first kind expect qxadmin's own refusal. The "Permission denied" rows expect
        // the kernel, through cat or sh, to refuse access to the file.
        QTest::addColumn<QString>("refusal");  // what the refusal says: the command ran and said no
        // The tools copy is used because the clerks may not be able to reach the build tree.
        const QString admin = m_dir.path() + QStringLiteral("/tools/qxadmin");
        const QString refused = QStringLiteral("qxadmin: only the administrator");
        const QString denied = QStringLiteral("Permission denied");
        const QString home = m_dir.path() + QStringLiteral("/home");
        const QString homeOption = QStringLiteral("--home");
        QTest::newRow("another clerk's password")
            << QStringList{admin, QStringLiteral("user"), QStringLiteral("passwd"), m_clerkA, homeOption, home}
            << QByteArray("mine\n") << refused;
        QTest::newRow("a user of one's own") << QStringList{admin,
                                                            QStringLiteral("user"),
                                                            QStringLiteral("add"),
                                                            m_clerkB,
                                                            QStringLiteral("--role"),
                                                            QStringLiteral("manager"),
                                                            homeOption,
                                                            home}
                                             << QByteArray("mine\n") << refused;
        QTest::newRow("another clerk removed")
            << QStringList{admin, QStringLiteral("user"), QStringLiteral("remove"), m_clerkA, homeOption, home} << QByteArray()
            << refused;
        QTest::newRow("more rights") << QStringList{
            admin, QStringLiteral("rights"), QStringLiteral("set"), QStringLiteral("CLERK"), QStringLiteral("RADUQP"), homeOption,
            home} << QByteArray() << refused;
        // A hand-off to another clerk is refused with its own message and not with the
        // administrator message.
        QTest::newRow("becoming another clerk by hand-off")
            << QStringList{admin, QStringLiteral("login"), m_clerkA, homeOption, home} << QByteArray()
            << QStringLiteral("signs its users in itself");
        QTest::newRow("sales read with another program")
            << QStringList{QStringLiteral("cat"), home + QStringLiteral("/DAT/QX.db")} << QByteArray() << denied;
        // Opening the file for append with >> counts as a write attempt even though only one line
        // would be added.
        QTest::newRow("sales written with another program")
            << QStringList{QStringLiteral("sh"), QStringLiteral("-c"),
                           QStringLiteral("echo x >> ") + home + QStringLiteral("/DAT/QX.db")}
            << QByteArray() << denied;
        QTest::newRow("password hashes read")
            << QStringList{QStringLiteral("cat"), home + QStringLiteral("/DAT/QXMENU.db")} << QByteArray() << denied;
    }
    void clerkChangesNeitherUsersNorData()
    {
        QFETCH(QStringList, command);
        QFETCH(QByteArray, input);
        QFETCH(QString, refusal);
        // Digests are taken before and after the command, so the test catches a command that wrote
        // to the files and still reported an error.
        const QByteArray menuBefore = digestOf(m_home + QStringLiteral("/DAT/QXMENU.db"));
        const QByteArray salesBefore = digestOf(m_home + QStringLiteral("/DAT/QX.db"));
        // The commands run as clerk B, who is not in the installation's group.
        const Outcome outcome = runAs(m_clerkB, m_dir.path() + QStringLiteral("/users/") + m_clerkB, command, input);
        QVERIFY2(outcome.status > 0, qPrintable(outcome.out));
        QVERIFY2(outcome.out.contains(refusal), qPrintable(outcome.out));
        QCOMPARE(digestOf(m_home + QStringLiteral("/DAT/QXMENU.db")), menuBefore);
        QCOMPARE(digestOf(m_home + QStringLiteral("/DAT/QX.db")), salesBefore);
    }

    // The roles give their rights once; the administrator's change of them stays.
    void rolesAndRights()
    {
        const QStringList home{QStringLiteral("--home"), m_home};
        // Rights are listed one role per line, with tab-separated fields; the leading and trailing
        // newlines tie each match to a whole line.
        QxAdminRun listed = qxadmin(QStringList{QStringLiteral("rights")} + home);
        QCOMPARE(listed.status, 0);
        QVERIFY2(listed.out.contains(QStringLiteral("\nCLERK\tZJ\tQM305\tRAUQP\n")), qPrintable(listed.out));
        // Lowercase letters are accepted. The listing that follows shows "qar" stored as "RAQ":
        // the letters are upper-cased and put in the order they have in "RAUQP".
        QCOMPARE(
            qxadmin(QStringList{QStringLiteral("rights"), QStringLiteral("set"), QStringLiteral("CLERK"), QStringLiteral("qar")}
                    + home)
                .status,
            0);
        // Adding users with existing roles must not reset the changed CLERK rights back to the
        // role's defaults.
        QCOMPARE(qxadmin(QStringList{QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("second"),
                                     QStringLiteral("--role"), QStringLiteral("clerk")}
                             + home,
                         "pw\n")
                     .status,
                 0);
        QCOMPARE(qxadmin(QStringList{QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("boss"),
                                     QStringLiteral("--role"), QStringLiteral("manager")}
                             + home,
                         "pw\n")
                     .status,
                 0);
        listed = qxadmin(QStringList{QStringLiteral("rights")} + home);
        QVERIFY2(listed.out.contains(QStringLiteral("\nCLERK\tZJ\tQM305\tRAQ\n")), qPrintable(listed.out));
        QVERIFY2(listed.out.contains(QStringLiteral("\nMANAGER\tZJ\tQM305\tRADUQP\n")), qPrintable(listed.out));
        // A right letter that is not known, here X, makes the set fail with status 1.
        QCOMPARE(
            qxadmin(QStringList{QStringLiteral("rights"), QStringLiteral("set"), QStringLiteral("CLERK"), QStringLiteral("RX")}
                    + home)
                .status,
            1);
        // An unknown role name makes the add fail with status 2, which is a different status from
        // the invalid right.
        QCOMPARE(qxadmin(QStringList{QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("third"),
                                     QStringLiteral("--role"), QStringLiteral("boss")}
                             + home,
                         "pw\n")
                     .status,
                 2);
    }

    // The program, run with the installation's group, takes a home only when the administrator
    // made it for that group: a copy the clerk can change is not one.
    void trustedHomes_data()
    {
        // An empty spoil leaves the copy exactly as laid out, which is the control row that must
        // be trusted.
        QTest::addColumn<QString>("spoil");  // shell commands on the copy $H as root; $C is clerk B
        QTest::addColumn<bool>("trusted");
        QTest::newRow("as laid out") << QString() << true;
        QTest::newRow("settings file of a clerk") << QStringLiteral("chown $C \"$H/DAT/QXPARAM.INI\"") << false;
        QTest::newRow("settings file writable by the group") << QStringLiteral("chmod 0660 \"$H/DAT/QXPARAM.INI\"") << false;
        QTest::newRow("home of another group") << QStringLiteral("chgrp root \"$H\"") << false;
        QTest::newRow("home open to others") << QStringLiteral("chmod o+rx \"$H\"") << false;
        // Moves the home into a folder owned by the clerk and leaves a symbolic link at the old
        // path, so the path still resolves but a clerk controls a folder above the home.
        QTest::newRow("home inside a clerk's folder")
            << QStringLiteral("mkdir \"$H.c\" && chown $C \"$H.c\" && mv \"$H\" \"$H.c/h\" && ln -s \"$H.c/h\" \"$H\"") << false;
    }
    void trustedHomes()
    {
        QFETCH(QString, spoil);
        QFETCH(bool, trusted);
        // Each row gets its own copy named after its data tag with spaces turned into dashes; for
        // example, "home open to others" becomes trial-home-open-to-others.
        const QString copy = m_dir.path() + QStringLiteral("/trial-")
            + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
        // cp -a keeps owners, groups and modes, so an unspoiled copy matches the installation.
        QCOMPARE(runProgram(QStringLiteral("cp"), {QStringLiteral("-a"), m_home, copy}).status, 0);
        if (!spoil.isEmpty()) {
            // The script defines H as the copy and C as clerk B's name before the spoil runs, and
            // everything runs as root.
            const QString script =
                QStringLiteral("H=\"") + copy + QStringLiteral("\"; C=") + m_clerkB + QStringLiteral("; ") + spoil;
            QCOMPARE(runProgram(QStringLiteral("sh"), {QStringLiteral("-c"), script}).status, 0);
        }
        const gid_t gid = ::getgrnam(m_group.toLocal8Bit().constData())->gr_gid;
        // Only whether trustedHome returns a value is checked, with the gid of the installation's
        // group.
        QCOMPARE(privilege::trustedHome(copy, gid).has_value(), trusted);
    }

    // A clerk's own installation is the clerk's alone, and a data folder made read-only is named
    // as such when the main database is opened.
    void privateInstallation()
    {
        const QString userHome = m_dir.path() + QStringLiteral("/users/") + m_clerkB;
        const QString inst = userHome + QStringLiteral("/inst");
        // QX_HOME passed through env selects the clerk's own installation, because runAs removes
        // the inherited one.
        const QStringList qxadminThere{QStringLiteral("env"), QStringLiteral("QX_HOME=") + inst,
                                       m_dir.path() + QStringLiteral("/tools/qxadmin")};
        // init without --system builds a private installation; the expected modes below contain no
        // group or other bits.
        const Outcome init = runAs(m_clerkB, userHome, qxadminThere + QStringList{QStringLiteral("init")});
        QVERIFY2(init.status == 0, qPrintable(init.out));
        QVERIFY(init.out.contains(inst));
        const QList<std::pair<QString, int>> modes{{QString(), 0700},
                                                   {QStringLiteral("DAT"), 0700},
                                                   {QStringLiteral("LOG"), 0700},
                                                   {QStringLiteral("DAT/QXPARAM.INI"), 0600},
                                                   {QStringLiteral("DAT/QX.db"), 0600},
                                                   {QStringLiteral("DAT/QXMENU.db"), 0600},
                                                   {QStringLiteral("bin/QXMSG.db"), 0600}};
        for (const auto& [entry, mode] : modes) {
            struct stat info {};
            QVERIFY(::stat(QFile::encodeName(inst + QLatin1Char('/') + entry).constData(), &info) == 0);
            QCOMPARE(static_cast<int>(info.st_mode & 07777), mode);
        }
        // Removing write permission from DAT makes the database unwritable from the clerk's side
        // without touching the files.
        QCOMPARE(
            runAs(m_clerkB, userHome, {QStringLiteral("chmod"), QStringLiteral("a-w"), inst + QStringLiteral("/DAT")}).status, 0);
        const Outcome opened = runAs(m_clerkB, userHome, qxadminThere + QStringList{QStringLiteral("hq-outbox")});
        // Status 1 together with the read-only reason text is expected when hq-outbox opens the
        // main database.
        QCOMPARE(opened.status, 1);
        QVERIFY2(opened.out.contains(QStringLiteral("[原因]資料庫檔案或其資料夾為唯讀")), qPrintable(opened.out));
    }

    // The store's secret to headquarters is set once for the installation, readable by the program's group only.
    void storeLinkIsTheGroupsSecret()
    {
        const TestCertificate certificate;
        QVERIFY(certificate.made);
        const QString link = m_home + QStringLiteral("/DAT/HQLINK.INI");
        // The secret, 64 'a' characters and a newline, goes in on stdin. The command must report
        // the certificate's SHA-256 fingerprint.
        const QxAdminRun set = qxadmin({QStringLiteral("hq-link"), QStringLiteral("--store"), QStringLiteral("S001"),
                                        QStringLiteral("--cert"), certificate.certificate, QStringLiteral("--home"), m_home},
                                       QByteArray(64, 'a') + '\n');
        QVERIFY2(set.status == 0, qPrintable(set.err));
        QVERIFY(set.out.contains(certificate.sha256));
        struct stat info {};
        QVERIFY(::stat(QFile::encodeName(link).constData(), &info) == 0);
        // Mode 0640 with owner root and the installation's group lets only root and that group
        // read the file.
        QCOMPARE(static_cast<int>(info.st_mode & 07777), 0640);
        QCOMPARE(info.st_uid, uid_t(0));
        QCOMPARE(info.st_gid, ::getgrnam(m_group.toLocal8Bit().constData())->gr_gid);
        const QString userHome = m_dir.path() + QStringLiteral("/users/") + m_clerkB;
        // Clerk B is not in the group, so reading the file with cat must fail.
        QVERIFY(runAs(m_clerkB, userHome, {QStringLiteral("cat"), link}).status != 0);
        // The program, run by the clerk with the group, reads it.
        const QString probe = installSetGroupId(QStringLiteral(GROUPPROBE_BIN));
        QVERIFY(!probe.isEmpty());
        const Outcome read = runAs(m_clerkB, userHome, {probe, QStringLiteral("link"), link});
        QVERIFY2(read.status == 0 && read.out.trimmed() == QStringLiteral("S001"), qPrintable(read.out));
    }

    // What the program makes in the user's own folders, working with the installation's group and its file mask 007,
    // gets the user's file mask and the settings folder is the user's alone.
    void userFoldersKeepTheUsersMask()
    {
        const QString probe = m_dir.path() + QStringLiteral("/tools/groupprobe");
        // Reuses the probe left by storeLinkIsTheGroupsSecret when that slot ran first, because
        // installSetGroupId cannot copy over an existing file.
        QVERIFY(QFile::exists(probe) || !installSetGroupId(QStringLiteral(GROUPPROBE_BIN)).isEmpty());
        const QString userHome = m_dir.path() + QStringLiteral("/users/") + m_clerkA;
        // Clerk A's home must not have a .config folder yet, so both folders checked below are the
        // probe's own.
        QVERIFY(!QFile::exists(userHome + QStringLiteral("/.config")));
        // sh sets umask 022 and then execs the probe, with $0 as the probe and $1 as m_home.
        // Expected modes follow from that mask: 0777 & ~022 gives 0755 for .config, while QX is
        // made 0700 whatever the mask.
        const Outcome written = runAs(m_clerkA, userHome,
                                      {QStringLiteral("sh"), QStringLiteral("-c"),
                                       QStringLiteral("umask 022; exec \"$0\" settings \"$1\""), probe, m_home});
        QVERIFY2(written.status == 0, qPrintable(written.out));
        struct stat config {
        }, suite{};
        QVERIFY(::stat(QFile::encodeName(userHome + QStringLiteral("/.config")).constData(), &config) == 0);
        QVERIFY(::stat(QFile::encodeName(userHome + QStringLiteral("/.config/QX")).constData(), &suite) == 0);
        QCOMPARE(static_cast<int>(config.st_mode & 07777), 0755);
        QCOMPARE(static_cast<int>(suite.st_mode & 07777), 0700);
    }

    // A program holding the installation's group takes none of Qt's options, which name plugin folders: a clerk's
    // plugin would run with the group.
    void setGroupIdProgramTakesNoQtOptions()
    {
        // This copy of qm305 is set-group-id and owned by the installation's group.
        const QString program = installSetGroupId(QStringLiteral(QM305_BIN));
        QVERIFY(!program.isEmpty());
        const QString userHome = m_dir.path() + QStringLiteral("/users/") + m_clerkB;
        // offscreen is chosen so the program needs no display, and -platformpluginpath points at a
        // folder the clerk owns.
        const Outcome run =
            runAs(m_clerkB, userHome,
                  {QStringLiteral("env"), QStringLiteral("QX_HOME=") + m_home, QStringLiteral("QT_QPA_PLATFORM=offscreen"),
                   program, QStringLiteral("-platformpluginpath"), userHome});
        // Status 2 and the "unknown argument" message show the option was rejected as a program
        // argument instead of being taken by Qt.
        QCOMPARE(run.status, 2);
        QVERIFY2(run.out.contains(QStringLiteral("unknown argument -platformpluginpath")), qPrintable(run.out));
    }

private:
    // A copy of `program` where the clerks may run it, owned by root and the installation's group with the
    // set-group-id bit, as the package installs qm305; empty when it could not be made.
    QString installSetGroupId(const QString& program)
    {
        // The copy keeps the program's file name and goes into the tools folder, so a second call
        // for the same program finds the file already there and returns empty.
        const QString copy = m_dir.path() + QStringLiteral("/tools/") + QFileInfo(program).fileName();
        const QByteArray name = QFile::encodeName(copy);
        const ::group* group = ::getgrnam(m_group.toLocal8Bit().constData());
        // Mode 02755 is set after chown, giving rwxr-xr-x with the set-group-id bit; any failing
        // step makes the result empty.
        if (!group || !QFile::copy(program, copy) || ::chown(name.constData(), 0, group->gr_gid) != 0
            || ::chmod(name.constData(), 02755) != 0)
            return {};
        return copy;
    }

    // Everything the test creates lives here: the installation, copies, user homes, tools and
    // root's configuration.
    QTemporaryDir m_dir;
    QString m_home;
    const QString m_group = named("qxg");
    const QString m_clerkA = named("qxa");
    const QString m_clerkB = named("qxb");
    // Only accounts that useradd actually created, which cleanupTestCase deletes with their homes.
    QStringList m_users;
    // True once the installation's group exists, so cleanup deletes the group only if it was made.
    bool m_groupMade = false;
};

QX_TEST_MAIN(TestSharedInstall)
#include "tst_sharedinstall.moc"
