#pragma once
#include <QByteArray>
#include <QRawFont>
#include <QRect>
#include <QSet>
#include <memory>

struct hb_face_t;
struct hb_font_t;

// A face as a PDF embeds it: its measures and advances, and subsets made by HarfBuzz that keep
// the glyph numbers (glyphs not asked for are left empty), so that a page can name a glyph by
// its number in the face before the subset is made.
class FontProgram {
public:
    enum class Outlines { TrueType, Cff };

    // Nothing when the face has neither TrueType nor CFF outlines.
    static std::unique_ptr<FontProgram> read(const QRawFont& font);
    ~FontProgram();
    FontProgram(const FontProgram&) = delete;
    FontProgram& operator=(const FontProgram&) = delete;

    Outlines outlines() const { return m_outlines; }
    int unitsPerEm() const { return m_unitsPerEm; }
    int ascender() const;
    int descender() const;
    int advance(quint16 glyph) const;  // font units
    // The weight class the face declares (400 regular, 700 bold).
    int weight() const;
    // The box that holds every one of `glyphs`, x and y in font units upwards from the origin.
    QRect box(const QSet<quint16>& glyphs) const;

    // The outlines of `glyphs` and .notdef: a TrueType font file, or for CFF outlines the bare CFF
    // font; empty when HarfBuzz cannot subset the face.
    QByteArray subset(const QSet<quint16>& glyphs) const;

private:
    FontProgram(hb_face_t* face, Outlines outlines);

    hb_face_t* m_face;
    hb_font_t* m_font;
    Outlines m_outlines;
    int m_unitsPerEm;
};
