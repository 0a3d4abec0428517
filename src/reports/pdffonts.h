#pragma once
#include "reports/reportlayout.h"

#include <QByteArray>
#include <QFont>
#include <QHash>
#include <QList>
#include <QRawFont>
#include <QStringView>
#include <memory>
#include <vector>

class PdfFile;

// One glyph as the PDF pages use it: the face it comes from (an index into the faces), its
// glyph number in that face, its advance in thousandths of the font size, and the character it
// stands for when the face's map back to text cannot say so (.notdef, or a glyph the map already
// gives to another character), which the page then spells out beside the glyph.
struct PdfGlyph {
    int face = -1;
    quint16 id = 0;
    double advance = 0;
    char32_t actual = 0;
};

// The font faces of a PDF document. Every character is looked up once per style, through Qt's
// own font matching and the report font's fallbacks, so that a page shows the faces the screen
// shows. Faces with TrueType or CFF outlines go into the file as subsets that keep their glyph
// numbers, with a map back to the characters (those beyond the Basic Multilingual Plane too), so
// that the text can be searched and copied; glyphs of other faces are drawn as outlines.
class PdfFonts {
public:
    PdfFonts();
    ~PdfFonts();

    // A number for the family and weight of `style` (its size does not choose glyphs).
    int styleId(const TextStyle& style);
    // The glyphs of `text` in a style, in order, into `glyphs`; a character without any glyph (a
    // control) adds none. Every glyph returned goes into its face's subset.
    void glyphsOf(int styleId, QStringView text, QList<PdfGlyph>& glyphs);

    bool embeds(int face) const;
    // Whether the style wants bold and the face has none of its own, so the page thickens its strokes.
    bool needsBolder(int face, const TextStyle& style) const;
    const QRawFont& rawFont(int face) const;
    // The name pages use for the face in their resources: F1, F2, ...
    static QByteArray resourceName(int face);

    // Writes every embedded face; returns the entries of the pages' font resources.
    QByteArray write(PdfFile& file) const;

private:
    struct Face;
    int faceOf(const QRawFont& raw);
    const QList<PdfGlyph>& lookUp(int styleId, char32_t character);

    std::vector<std::unique_ptr<Face>> m_faces;
    QHash<QByteArray, int> m_faceByKey;
    QList<QFont> m_styleFonts;
    QHash<QString, int> m_styleIds;
    QHash<quint64, QList<PdfGlyph>> m_glyphs;  // style id << 32 | character
};
