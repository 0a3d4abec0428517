/*
 * Puts a proxy over QFileDialog's file model that rewrites only the change-time column's display
 * text into the program's date format. It also sizes that column of the detail view to fit; every
 * other role and column passes through unchanged.
 */
#include "dialogs/filedialogdates.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QTreeView>

namespace {

// The file model's column of the time a file was last changed.
constexpr int kChangedColumn = 3;

}  // namespace

void FileDialogDates::install(QFileDialog& dialog)
{
    // The dialog owns the proxy. The detail view is found by its object name; when it is absent,
    // the column keeps its width.
    dialog.setProxyModel(new FileDialogDates(&dialog));
    if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView")))
        details->header()->setSectionResizeMode(kChangedColumn, QHeaderView::ResizeToContents);
}

QVariant FileDialogDates::data(const QModelIndex& index, int role) const
{
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    // Anything but display text of that column over a file model passes through to the identity
    // proxy.
    if (files && role == Qt::DisplayRole && index.column() == kChangedColumn) {
        const QDateTime changed = files->lastModified(mapToSource(index));
        return changed.isValid() ? changed.toString(QStringLiteral("yyyy/MM/dd HH:mm")) : QString();
    }
    return QIdentityProxyModel::data(index, role);
}
