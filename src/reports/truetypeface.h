#pragma once
#include <QByteArray>
#include <QRawFont>
#include <QRect>
#include <QSet>
#include <optional>

// The tables of a face with TrueType outlines, as far as a PDF needs them: measures, advances and
// a subset that keeps the glyph numbers (glyphs not used are left empty), so that a page can
// name a glyph by its number in the face.
class TrueTypeFace {
public:
    // Nothing when the face has no TrueType outlines or its tables do not hold together.
    static std::optional<TrueTypeFace> read(const QRawFont& font);

    int unitsPerEm() const { return m_unitsPerEm; }
    int glyphCount() const { return m_glyphCount; }
    int ascender() const { return m_ascender; }
    int descender() const { return m_descender; }
    QRect box() const { return m_box; }  // xMin, yMin to xMax, yMax in font units
    int advance(quint16 glyph) const;    // font units

    // The font file holding `glyphs` (and the parts of composite ones).
    QByteArray subset(QSet<quint16> glyphs) const;

private:
    TrueTypeFace() = default;
    bool glyphRange(quint16 glyph, quint32& start, quint32& end) const;
    void addComponents(quint16 glyph, QSet<quint16>& glyphs) const;

    QByteArray m_head, m_hhea, m_maxp, m_hmtx, m_loca, m_glyf, m_cvt, m_fpgm, m_prep;
    bool m_longLoca = false;
    int m_metricCount = 0;
    int m_unitsPerEm = 1000;
    int m_glyphCount = 0;
    int m_ascender = 0;
    int m_descender = 0;
    QRect m_box;
};

// The weight class a face declares (400 regular, 700 bold), 400 when it declares none.
int declaredWeight(const QRawFont& font);
