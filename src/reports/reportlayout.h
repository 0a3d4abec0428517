#pragma once
#include <QColor>
#include <QImage>
#include <QList>
#include <QtGlobal>
#include <QSizeF>
#include <QString>
#include <QStringList>

// The vocabulary of the report composer and the compact form of a composed document: per page
// only where its paragraphs and table rows go. Cell texts are kept once, in the tables.

enum class TextAlign { Left, Centre, Right };
enum class PageOrientation { Portrait, Landscape };

struct TextStyle {
    QString family = QStringLiteral("標楷體");
    double pointSize = 10;
    bool bold = false;
    TextAlign align = TextAlign::Left;
};

struct TableColumn {
    int widthTwips = 0;
    TextAlign align = TextAlign::Left;
};

// What the finished pages are stamped with (drawn on every page once the page count is known).
struct PageStamp {
    QString customerName;
    QString header;
    QString progId;
    QString printedAt;
    QImage logo;
    QSizeF logoTwips;
};

struct ReportLayout {
    struct Paragraph {
        QString text;
        TextStyle style;
    };
    // A run of body rows sharing one shading, from `firstRow` to the next run.
    struct ShadeRun {
        int firstRow = 0;
        QColor shade;
    };
    struct Table {
        QList<TableColumn> columns;
        TextStyle style;
        double left = 0;             // x of the table's left edge
        double firstLineHeight = 0;  // a row of one line, its padding included
        double lineSpacing = 0;      // what each further line of a row adds
        QStringList header;          // repeated at the top of continuation pages
        int headerLines = 1;
        QColor headerShade;
        QList<QStringList> rows;
        QList<int> rowLines;  // per row, the lines of its tallest cell (cell texts wrap in their column)
        // Per row, whether every cell shows its whole text as one line, as it is: such a row is
        // painted without breaking its cells into lines again.
        QList<bool> plainRows;
        QList<ShadeRun> shades;

        double heightOf(int lines) const { return firstLineHeight + (qMax(lines, 1) - 1) * lineSpacing; }
    };
    struct PlacedParagraph {
        int paragraph = 0;
        double top = 0;
        double height = 0;
    };
    // Rows first..first+count-1 of a table, from `top`, below its header when `withHeader`. A row
    // taller than a page goes in parts: `lineCount` > 0 places lines firstLine..firstLine+lineCount-1
    // of row `first` alone.
    struct PlacedRows {
        int table = 0;
        int first = 0;
        int count = 0;
        double top = 0;
        bool withHeader = false;
        int firstLine = 0;
        int lineCount = 0;
    };
    struct Page {
        QList<PlacedParagraph> paragraphs;
        QList<PlacedRows> rows;
    };

    PageOrientation orientation = PageOrientation::Portrait;
    QList<Paragraph> paragraphs;
    QList<Table> tables;
    QList<Page> pages;
};
