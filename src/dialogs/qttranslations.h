#pragma once

class QCoreApplication;

// Makes Qt's own windows and buttons (file, printer and page dialogs, message-box buttons) speak
// Traditional Chinese, from the translations installed with Qt and a few words of the program's
// own where that catalogue has none or a wrong one; the default locale becomes Taiwan's. False
// when the translations are not installed: those texts stay English, except the captions the
// program sets itself.
bool installQtTranslations(QCoreApplication& app);
