/*
 * Reads and writes the per-user INI store, each entry point running inside privilege::AsUser so
 * files are made with the user's group and mask. set() first asks writeProblem(), which makes the
 * folder owner-only, strips a leading byte-order mark and looks for lines Qt would drop. Only then
 * does it write through QSettings and narrow the file to its owner. ReadIni stands apart from the
 * store: it reads any file whole and leaves the lookup to iniValue.
 */
#include "frame/settingsstore.h"
#include "frame/appcontext.h"
#include "frame/initext.h"
#include "frame/privilege.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSettings>

namespace {

const QByteArray kByteOrderMark("\xEF\xBB\xBF");

// Qt's INI reader takes a leading byte-order mark for a format error and then writes nothing.
bool dropByteOrderMark(const QString& file)
{
    QFile in(file);
    // A file not made yet is no obstacle; QSettings makes it on the first write.
    if (!in.exists())
        return true;
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = in.readAll();
    in.close();
    if (!bytes.startsWith(kByteOrderMark))
        return true;
    // QSaveFile replaces the file only on commit, so a failed rewrite leaves the original in
    // place.
    QSaveFile out(file);
    return out.open(QIODevice::WriteOnly) && out.write(bytes.mid(kByteOrderMark.size())) >= 0 && out.commit()
        && QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// The first line (from 1) that is neither blank, a comment, a [section] nor a key=value line; 0
// when there is none. Qt's writer would drop such a line without a word.
int formatErrorLine(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return 0;
    int number = 0;
    // Split on '\n' alone; trimmed() then removes the '\r' of Windows line ends. A file whose
    // third line reads 'abc' gives 3.
    for (const QByteArray& raw : in.readAll().split('\n')) {
        ++number;
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#') || line.contains('=')
            || (line.startsWith('[') && line.endsWith(']')))
            continue;
        return number;
    }
    return 0;
}

QString cannotWrite(const QString& file)
{
    return QStringLiteral("無法寫入設定檔 ") + file + QStringLiteral("，請檢查資料夾與檔案的權限");
}

}  // namespace

namespace settingsstore {

QString fileOf(const QString& application)
{
    return AppContext::settingsFolder() + QLatin1Char('/') + application + QStringLiteral(".ini");
}

QString get(const QString& application, const QString& section, const QString& key)
{
    const privilege::AsUser user;
    const QString file = fileOf(application);
    // Checked first, so a read of a missing store yields empty text.
    if (!QFile::exists(file))
        return {};
    QSettings s(file, QSettings::IniFormat);
    return s.value(section + QLatin1Char('/') + key).toString();
}

QString writeProblem(const QString& application)
{
    const privilege::AsUser user;
    const QString file = fileOf(application);
    // The folder is its user's alone, whatever file mask the program runs with (a shared installation's is 007).
    const QString folder = AppContext::settingsFolder();
    if (!QDir().mkpath(folder)
        || !QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)
        || !dropByteOrderMark(file))
        return cannotWrite(file);
    if (const int line = formatErrorLine(file); line > 0)
        return QStringLiteral("設定檔 ") + file + QStringLiteral(" 第 ") + QString::number(line)
            + QStringLiteral(" 行格式錯誤，請更正後再試");
    return {};
}

bool set(const QString& application, const QString& section, const QString& key, const QString& value, QString* problem)
{
    const privilege::AsUser user;
    const QString file = fileOf(application);
    const auto failed = [&](const QString& why) {
        if (problem)
            *problem = why;
        return false;
    };
    if (const QString before = writeProblem(application); !before.isEmpty())
        return failed(before);
    {
        QSettings s(file, QSettings::IniFormat);
        s.setValue(section + QLatin1Char('/') + key, value);
        // sync() writes now, so status() reports the outcome of this write.
        s.sync();
        if (s.status() != QSettings::NoError)
            return failed(cannotWrite(file));
    }
    // Narrowed after the write as well, for the case where the write made the file.
    if (!QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return failed(cannotWrite(file));
    return true;
}

}  // namespace settingsstore

QString ReadIni(const QString& file, const QString& section, const QString& key)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return iniValue(f.readAll(), section, key);
}
