#include "dialogs/qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// Words Qt's Chinese catalogue has no entry for, or a wrong one: the file dialog's type of a
// folder, and Letter paper, which the catalogue calls an envelope.
struct WordFix {
    const char* context;
    const char* source;
    const char* text;
};

constexpr WordFix kWordFixes[] = {
    {"QAbstractFileIconProvider", "Folder", "資料夾"},
    {"QAbstractFileIconProvider", "Drive", "磁碟機"},
    {"QAbstractFileIconProvider", "File", "檔案"},
    {"QAbstractFileIconProvider", "Unknown", "未知"},
    {"QPageSize", "Letter / ANSI A", "Letter / ANSI A (8.5 x 11 英吋)"},
};

class QtWordFixes : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        for (const WordFix& fix : kWordFixes)
            if (qstrcmp(context, fix.context) == 0 && qstrcmp(sourceText, fix.source) == 0)
                return QString::fromUtf8(fix.text);
        return {};
    }
};

}  // namespace

bool installQtTranslations(QCoreApplication& app)
{
    // Month names, and the names of file types Qt reads from the system's type catalogue, follow
    // the default locale.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::TraditionalHanScript, QLocale::Taiwan));
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_zh_TW"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    // Installed last, asked first.
    QCoreApplication::installTranslator(new QtWordFixes(&app));
    return true;
}
