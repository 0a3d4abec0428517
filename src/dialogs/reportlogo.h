#pragma once
#include <QImage>
#include <QSizeF>
#include <QString>

// The picture printed at the top left of every report page, with its size on paper.
struct ReportLogo {
    QImage image;
    QSizeF twips;
};

// The picture the file names when the file exists and reads as a picture; otherwise the built-in
// one of 480 x 480 twips. A picture's own resolution sizes it on paper (96 dpi when it records none).
ReportLogo reportLogo(const QString& logoFile);
