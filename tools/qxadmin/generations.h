#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>

// The folder that keeps the backup generations of an installation, each a subfolder
// qm305-YYYYMMDD-HHMMSS (with -2, -3, ... for more than one in a second). A generation is written
// under a hidden temporary name and renamed when it is complete, and renamed back to a hidden name
// before it is removed, so a folder with a generation's name is always whole. Each returns false
// with a one-line reason in `error`.
class GenerationFolder {
public:
    explicit GenerationFolder(const QString& path);
    ~GenerationFolder();
    GenerationFolder(const GenerationFolder&) = delete;
    GenerationFolder& operator=(const GenerationFolder&) = delete;

    QString path() const { return m_path; }

    // Creates the folder when missing (with the group and permissions of `like`) and takes it for
    // this process alone until the end: another backup into it is refused meanwhile.
    bool open(const QString& like, QString& error);
    // Removes what interrupted backups and removals left behind; only while the folder is taken.
    void removeLeftovers() const;
    // Creates the temporary folder of a new generation made at `now` (with the group and
    // permissions of `like`); its final name goes into `name`.
    bool begin(const QDateTime& now, const QString& like, QString& temporary, QString& name, QString& error) const;
    // Makes the generation written into `temporary` the complete generation `name`, on disk.
    bool publish(const QString& temporary, const QString& name, QString& error) const;
    // The complete generations, newest first.
    QStringList generations() const;
    // Removes all but `keep` generations: `made` and the newest others; the names of those removed.
    QStringList prune(int keep, const QString& made) const;

    // Whether `name` is that of a generation still being written or removed.
    static bool unfinished(const QString& name);

private:
    QString m_path;
    int m_lock = -1;
};

// Gives `path` the group and permission bits of `like`, so that a copy is no more open than what it
// copies.
bool mirrorAccess(const QString& path, const QString& like, QString& error);
