/*
 * Turns report text into glyphs of the faces Qt's layout picks, and writes those faces into the
 * PDF. Canvases call styleId once per style, then glyphsOf for each piece of text. glyphsOf caches
 * the glyphs by style and character and records in each face every glyph used and the character it
 * reads back as. write must run after the last page is drawn, since it subsets each face to
 * exactly those recorded glyphs. It emits a font file, descriptor, CID font, ToUnicode map and
 * Type0 font for each face, and returns the resource entries that name them.
 */
#include "reports/pdffonts.h"
#include "reports/fontprogram.h"
#include "reports/pdffile.h"
#include "reports/reportfont.h"

#include <QGlyphRun>
#include <QMap>
#include <QTextLayout>

namespace {

// Glyph numbers and the character each stands for, a hundred at a time as the format allows;
// a glyph that stands for none (0) is left out.
QByteArray toUnicodeMap(const QMap<quint16, char32_t>& characters)
{
    QByteArray map = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                     "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                     "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                     "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    auto hex4 = [](uint value) { return QByteArray::number(value, 16).rightJustified(4, '0'); };
    int inBlock = 0;
    QByteArray block;
    // Writes the gathered entries under their count and starts a new block, so 250 mapped glyphs
    // give blocks of 100, 100 and 50.
    auto flush = [&] {
        if (inBlock > 0)
            map += QByteArray::number(inBlock) + " beginbfchar\n" + block + "endbfchar\n";
        inBlock = 0;
        block.clear();
    };
    for (auto it = characters.cbegin(); it != characters.cend(); ++it) {
        if (it.value() == 0)
            continue;
        QByteArray utf16;
        // A character beyond the basic plane becomes a surrogate pair, written as eight hex digits
        // in one entry.
        const QString text = QString::fromUcs4(&it.value(), 1);
        for (const QChar c : text)
            utf16 += hex4(c.unicode());
        // Keys come in ascending glyph order from the QMap, e.g. glyph 36 for "A" gives "<0024>
        // <0041>".
        block += '<' + hex4(it.key()) + "> <" + utf16 + ">\n";
        if (++inBlock == 100)
            flush();
    }
    flush();
    return map + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

// A subset's name starts with six capitals of its own, so that readers do not take it for the
// whole face.
QByteArray subsetTag(int face)
{
    QByteArray tag = "QX";
    // The face index is spelt in base 26, lowest digit first: face 0 gives QXAAAA and face 27
    // gives QXBBAA.
    for (int i = 0, n = face; i < 4; ++i, n /= 26)
        tag += char('A' + n % 26);
    return tag;
}

}  // namespace

struct PdfFonts::Face {
    QRawFont raw;
    // Null when FontProgram::read gives nothing; such a face is drawn as outlines, never embedded,
    // and keeps the weight 400 below.
    std::unique_ptr<FontProgram> program;
    int weight = 400;
    // glyph -> the character the map back to text gives it: the first it was drawn for, none
    // (0) for .notdef
    QMap<quint16, char32_t> used;
};

PdfFonts::PdfFonts() = default;
PdfFonts::~PdfFonts() = default;

int PdfFonts::styleId(const TextStyle& style)
{
    // Point size is not in the key, so styles that differ only in size share one id. Advances are
    // kept per thousand units of size and scaled by the canvas.
    const QString key = style.family + (style.bold ? QStringLiteral("|b") : QStringLiteral("|n"));
    const auto found = m_styleIds.constFind(key);
    if (found != m_styleIds.cend())
        return found.value();
    // Built at 72 dots per inch, so that a point and a font unit of layout coincide.
    m_styleFonts.append(reportFont(style, 72));
    return m_styleIds[key] = int(m_styleFonts.size() - 1);
}

int PdfFonts::faceOf(const QRawFont& raw)
{
    // The head table's bytes tell apart files that share a family and style name. The NUL bytes
    // keep one name's end from running into the next.
    const QByteArray key = raw.familyName().toUtf8() + '\0' + raw.styleName().toUtf8() + '\0' + raw.fontTable("head");
    const auto found = m_faceByKey.constFind(key);
    if (found != m_faceByKey.cend())
        return found.value();
    auto face = std::make_unique<Face>();
    face->raw = raw;
    face->program = FontProgram::read(raw);
    if (face->program)
        face->weight = face->program->weight();
    m_faces.push_back(std::move(face));
    return m_faceByKey[key] = int(m_faces.size() - 1);
}

const QList<PdfGlyph>& PdfFonts::lookUp(int styleId, char32_t character)
{
    // The style id takes the high 32 bits and the character the low 32, so each pair has its own
    // cache entry.
    const quint64 key = quint64(styleId) << 32 | character;
    const auto found = m_glyphs.constFind(key);
    if (found != m_glyphs.cend())
        return found.value();
    if (character != kStandIn && noFaceDraws(m_styleFonts.at(styleId), character)) {
        // Drawn as the stand-in, read back as itself.
        QList<PdfGlyph> glyphs = lookUp(styleId, kStandIn);
        if (!glyphs.isEmpty())
            glyphs.first().actual = character;
        return m_glyphs[key] = glyphs;
    }
    QList<PdfGlyph> glyphs;
    // One character may come back in several runs or glyphs, each run in whatever face the layout
    // fell back to.
    QTextLayout layout(QString::fromUcs4(&character, 1), m_styleFonts.at(styleId));
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const int face = faceOf(run.rawFont());
        Face& f = *m_faces[face];
        for (const quint32 index : run.glyphIndexes()) {
            const quint16 id = quint16(index);
            double advance = 0;
            if (f.program) {
                // Font units scaled to thousandths of the size: an advance of 1229 in a 2048-unit
                // face gives 600.
                advance = f.program->advance(id) * 1000.0 / f.program->unitsPerEm();
            } else {
                QRawFont unit = f.raw;
                // At a pixel size of 1000 the design advance is already in thousandths.
                unit.setPixelSize(1000);
                const QList<QPointF> advances = unit.advancesForGlyphIndexes(QList<quint32>{id}, QRawFont::UseDesignMetrics);
                advance = advances.isEmpty() ? 0 : advances.first().x();
            }
            // The character's text rides on its first glyph; any further glyph adds none.
            const char32_t text = glyphs.isEmpty() ? character : 0;
            if (!f.used.contains(id))
                f.used.insert(id, id == 0 ? 0 : text);
            const char32_t mapsTo = f.used.value(id);
            // actual is set only when the map would read the glyph back as something else, e.g. a
            // glyph first recorded for one character and later drawn for another.
            glyphs.append({face, id, advance, text != 0 && text != mapsTo ? text : 0});
        }
    }
    return m_glyphs[key] = glyphs;
}

void PdfFonts::glyphsOf(int styleId, QStringView text, QList<PdfGlyph>& glyphs)
{
    glyphs.clear();
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t character = text[i].unicode();
        // Only a well-formed pair is joined; a lone surrogate is looked up as its own code unit.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            character = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        glyphs.append(lookUp(styleId, character));
    }
}

bool PdfFonts::embeds(int face) const
{
    return m_faces[face]->program != nullptr;
}

bool PdfFonts::needsBolder(int face, const TextStyle& style) const
{
    constexpr int kSemiBold = 600;
    // A face without a program keeps weight 400, so bold text in it is always thickened.
    return style.bold && m_faces[face]->weight < kSemiBold;
}

const QRawFont& PdfFonts::rawFont(int face) const
{
    return m_faces[face]->raw;
}

QByteArray PdfFonts::resourceName(int face)
{
    // Face 0 is F1, matching the names write puts in the resources.
    return 'F' + QByteArray::number(face + 1);
}

QByteArray PdfFonts::write(PdfFile& file) const
{
    QByteArray resources;
    for (int index = 0; index < int(m_faces.size()); ++index) {
        const Face& face = *m_faces[index];
        // A face never drawn with, or without a readable program, gets no objects and no resource
        // entry.
        if (!face.program || face.used.isEmpty())
            continue;
        const FontProgram& program = *face.program;
        const bool cff = program.outlines() == FontProgram::Outlines::Cff;
        // Converts font units to the thousandths PDF glyph widths use.
        const double scale = 1000.0 / program.unitsPerEm();
        const QByteArray name = subsetTag(index) + '+' + PdfFile::plainName(face.raw.familyName() + face.raw.styleName(), "Face");
        const QSet<quint16> glyphs(face.used.keyBegin(), face.used.keyEnd());

        // A face HarfBuzz cannot subset is named, not embedded: the reader stands in for it.
        QByteArray fontFile;
        if (const QByteArray subset = program.subset(glyphs); !subset.isEmpty()) {
            const int stream = file.reserve();
            // A TrueType stream records its uncompressed length as /Length1, because stream
            // compresses it by default.
            file.stream(stream, cff ? QByteArray(" /Subtype /CIDFontType0C") : " /Length1 " + QByteArray::number(subset.size()),
                        subset);
            fontFile = (cff ? " /FontFile3 " : " /FontFile2 ") + QByteArray::number(stream) + " 0 R";
        }

        const int descriptor = file.reserve();
        // Flags 4 is the symbolic bit, which fits a font addressed by glyph numbers rather than by
        // a standard encoding.
        QByteArray body = "<< /Type /FontDescriptor /FontName /" + name + " /Flags 4 /FontBBox [";
        const QRect box = program.box(glyphs);
        for (const int v : {box.left(), box.top(), box.right(), box.bottom()}) {
            appendNumber(body, v * scale);
            body += ' ';
        }
        body += "] /ItalicAngle 0 /Ascent ";
        appendNumber(body, program.ascender() * scale);
        body += " /Descent ";
        appendNumber(body, program.descender() * scale);
        body += " /CapHeight ";
        appendNumber(body, program.ascender() * scale);
        body += " /StemV 80" + fontFile + " >>";
        file.object(descriptor, body);

        const int descendant = file.reserve();
        // Pages name glyphs by their numbers in the face: the subset keeps them, a TrueType one
        // through the identity map, a CFF one through its charset.
        body = "<< /Type /Font /Subtype /" + QByteArray(cff ? "CIDFontType0" : "CIDFontType2") + " /BaseFont /" + name
            + " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor "
            + QByteArray::number(descriptor) + " 0 R" + (cff ? "" : " /CIDToGIDMap /Identity") + " /W [";
        // Each used glyph gets its own entry, as "id [width]", in ascending glyph order.
        for (auto it = face.used.keyBegin(); it != face.used.keyEnd(); ++it) {
            body += QByteArray::number(*it) + " [";
            appendNumber(body, program.advance(*it) * scale);
            body += "] ";
        }
        body += "] >>";
        file.object(descendant, body);

        const int toUnicode = file.reserve();
        file.stream(toUnicode, QByteArray(), toUnicodeMap(face.used));

        const int font = file.reserve();
        file.object(font,
                    "<< /Type /Font /Subtype /Type0 /BaseFont /" + name + " /Encoding /Identity-H /DescendantFonts ["
                        + QByteArray::number(descendant) + " 0 R] /ToUnicode " + QByteArray::number(toUnicode) + " 0 R >>");
        // Only faces that got objects appear, so the F numbers of skipped faces are left out.
        resources += '/' + resourceName(index) + ' ' + QByteArray::number(font) + " 0 R ";
    }
    return resources;
}
