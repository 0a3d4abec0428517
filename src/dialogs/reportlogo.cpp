/*
 * Picks the report logo: an empty name, a missing file or an unreadable picture falls back to the
 * built-in logo, 480 twips (a third of an inch) each way.
 */
#include "dialogs/reportlogo.h"
#include "reports/salesreport.h"

#include <QFileInfo>

namespace {

constexpr double kBuiltInTwips = 480.0;

}  // namespace

ReportLogo reportLogo(const QString& logoFile)
{
    if (!logoFile.isEmpty() && QFileInfo(logoFile).isFile()) {
        const QImage image(logoFile);
        if (!image.isNull())
            return {image, imageSizeTwips(image)};
    }
    return {builtInLogo(), QSizeF(kBuiltInTwips, kBuiltInTwips)};
}
