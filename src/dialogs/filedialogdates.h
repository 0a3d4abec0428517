#pragma once
#include <QIdentityProxyModel>

// The file list of Qt's file dialog with each file's time written as the program writes times
// (2026/12/15 14:05): Qt writes it in the system's locale, English on a machine set up in English.
//
//   dialog.setProxyModel(new FileDialogDates(&dialog));
class FileDialogDates : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override;
};
