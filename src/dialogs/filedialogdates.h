#pragma once
#include <QIdentityProxyModel>

class QFileDialog;

// The file list of Qt's file dialog with each file's time written as the program writes times
// (2026/12/15 14:05), its column wide enough for it: Qt writes it in the system's locale, English
// on a machine set up in English.
//
//   FileDialogDates::install(dialog);   // before the dialog shows
class FileDialogDates : public QIdentityProxyModel {
public:
    static void install(QFileDialog& dialog);
    QVariant data(const QModelIndex& index, int role) const override;

private:
    using QIdentityProxyModel::QIdentityProxyModel;
};
