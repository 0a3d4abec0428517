#pragma once
#include <QString>

class AppContext;

// How this installation proves itself to headquarters' service: its store ID, the secret headquarters made for it,
// and the SHA-256 of headquarters' certificate, which the link pins. Kept for the whole installation in DAT/HQLINK.INI,
// a file only the installation's owner (and, shared, its group) may read; without it the link greets with the shared
// access code of the settings store in the clear, as stores not yet changed over do.
struct StoreLink {
    QString storeId;
    QString secret;
    QString certSha256;  // lower-case hex, no separators

    bool identified() const { return !storeId.isEmpty() && !secret.isEmpty(); }

    // The file of the installation whose home is `homeDir`.
    static QString fileIn(const QString& homeDir);
    // The installation's link; an installation without the file has an empty one. False with `error` when the file
    // exists and cannot be read, or may be read by others than the installation.
    static bool read(const QString& file, StoreLink& link, QString& error);
    // Writes the file whole (or leaves the old one), readable and writable by its owner only; the caller gives it the
    // installation's group when the installation is shared.
    bool write(const QString& file, QString& error) const;
    // A certificate digest as the link compares it: hex without separators, lower case; empty when it is none.
    static QString normalDigest(const QString& text);
};
