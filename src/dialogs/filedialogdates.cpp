#include "dialogs/filedialogdates.h"

#include <QFileSystemModel>

namespace {

// The file model's column of the time a file was last changed.
constexpr int kChangedColumn = 3;

}  // namespace

QVariant FileDialogDates::data(const QModelIndex& index, int role) const
{
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (files && role == Qt::DisplayRole && index.column() == kChangedColumn) {
        const QDateTime changed = files->lastModified(mapToSource(index));
        return changed.isValid() ? changed.toString(QStringLiteral("yyyy/MM/dd HH:mm")) : QString();
    }
    return QIdentityProxyModel::data(index, role);
}
