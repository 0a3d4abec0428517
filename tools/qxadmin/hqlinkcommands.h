#pragma once
#include <QString>
#include <QTextStream>

class Installation;

// The installation's link to headquarters' service (DAT/HQLINK.INI): the store it greets as, that store's secret and
// the pinned digest of headquarters' certificate. Each returns false with a one-line reason in `error`.
namespace hqlinkcommands {

// Writes the link: `certificateFile` is headquarters' certificate in PEM form, whose SHA-256 the link pins. The store
// becomes the installation's store ID (parameter StoreID) when it has none; one with another ID is refused. A `host`
// becomes the store's headquarters address (TKZHQIP), with every announcement kept until headquarters took it
// (TKZHQResend Y).
bool set(const Installation& installation, const QString& storeId, const QString& certificateFile, const QString& host,
         const QString& secret, QTextStream& out, QString& error);
// Prints the link without its secret.
bool show(const Installation& installation, QTextStream& out, QString& error);
// Removes the link: the installation greets with the shared access code again.
bool remove(const Installation& installation, QTextStream& out, QString& error);

}  // namespace hqlinkcommands
