#pragma once

class QCoreApplication;

// Makes Qt's own windows and buttons (file, printer and page dialogs, message-box buttons) speak
// Traditional Chinese, from the translations installed with Qt. False when they are not
// installed: those texts stay English, except the captions the program sets itself.
bool installQtTranslations(QCoreApplication& app);
