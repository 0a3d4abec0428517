#pragma once
#include <QString>

class AppContext;

// Reads the settings file into the context; fills the file locations and defaults.
// With a folder, the settings file and both log files lie in that folder.
void InitGlobal(AppContext& ctx, const QString& iniName = {}, const QString& folder = {});

QString GetPCName();
QString GetLoginUser();
