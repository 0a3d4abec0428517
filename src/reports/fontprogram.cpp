/*
 * Rebuilds a face from the tables Qt hands out, then measures it and cuts subsets from it through
 * HarfBuzz. read() copies each listed table the face has into a HarfBuzz face builder, turns the
 * builder into one font file and opens a fresh face on it. It refuses a face with neither a glyf
 * nor a CFF table, or with no glyphs. The measures come from an hb_font made on that face, and
 * subsets are cut from the same face; the object owns both and destroys them together.
 */
#include "reports/fontprogram.h"

#include <hb-subset.h>
#include <hb.h>

namespace {

// The tables a PDF reader draws and measures with; Qt hands out tables, not the file, and the
// layout tables of a CJK face would only be copied to be dropped.
constexpr const char* kTables[] = {"head", "hhea", "hmtx", "maxp", "OS/2", "post", "cmap",
                                   "loca", "glyf", "cvt ", "fpgm", "prep", "CFF "};
// Left out of the subsets: the pages name glyphs by number, and the descriptor carries the rest.
constexpr const char* kDropped[] = {"OS/2", "post", "cmap", "name"};

// The blob reads a heap copy of the bytes, which the callback deletes when HarfBuzz drops the
// blob's last reference, so the caller's array may go away at once.
hb_blob_t* blobOf(const QByteArray& bytes)
{
    auto* held = new QByteArray(bytes);
    return hb_blob_create(held->constData(), unsigned(held->size()), HB_MEMORY_MODE_READONLY, held,
                          [](void* data) { delete static_cast<QByteArray*>(data); });
}

// Copies the bytes out, then releases the blob: this takes over the caller's reference.
QByteArray bytesOf(hb_blob_t* blob)
{
    unsigned length = 0;
    const char* data = hb_blob_get_data(blob, &length);
    QByteArray bytes(data, qsizetype(length));
    hb_blob_destroy(blob);
    return bytes;
}

}  // namespace

std::unique_ptr<FontProgram> FontProgram::read(const QRawFont& font)
{
    hb_face_t* builder = hb_face_builder_create();
    bool glyf = false;
    bool cff = false;
    for (const char* name : kTables) {
        const QByteArray table = font.fontTable(name);
        if (table.isEmpty())
            continue;
        glyf |= qstrcmp(name, "glyf") == 0;
        cff |= qstrcmp(name, "CFF ") == 0;
        hb_blob_t* blob = blobOf(table);
        hb_face_builder_add_table(builder, hb_tag_from_string(name, 4), blob);
        hb_blob_destroy(blob);
    }
    // This blob is the assembled font file; the new face keeps its own reference to it, so builder
    // and blob are released here.
    hb_blob_t* file = hb_face_reference_blob(builder);
    hb_face_destroy(builder);
    hb_face_t* face = hb_face_create(file, 0);
    hb_blob_destroy(file);
    if ((!glyf && !cff) || hb_face_get_glyph_count(face) == 0) {
        hb_face_destroy(face);
        return nullptr;
    }
    // A face carrying both outline tables counts as TrueType.
    return std::unique_ptr<FontProgram>(new FontProgram(face, glyf ? Outlines::TrueType : Outlines::Cff));
}

FontProgram::FontProgram(hb_face_t* face, Outlines outlines)
    : m_face(face)
    , m_font(hb_font_create(face))
    , m_outlines(outlines)
    , m_unitsPerEm(int(hb_face_get_upem(face)))
{}

FontProgram::~FontProgram()
{
    hb_font_destroy(m_font);
    hb_face_destroy(m_face);
}

int FontProgram::ascender() const
{
    // A new hb_font is scaled to the face's units per em, so these values are font units.
    hb_font_extents_t extents{};
    hb_font_get_h_extents(m_font, &extents);
    return extents.ascender;
}

int FontProgram::descender() const
{
    hb_font_extents_t extents{};
    hb_font_get_h_extents(m_font, &extents);
    return extents.descender;
}

int FontProgram::advance(quint16 glyph) const
{
    return hb_font_get_glyph_h_advance(m_font, glyph);
}

int FontProgram::weight() const
{
    return qRound(hb_style_get_value(m_font, HB_STYLE_TAG_WEIGHT));
}

QRect FontProgram::box(const QSet<quint16>& glyphs) const
{
    QRect box;
    for (const quint16 glyph : glyphs) {
        hb_glyph_extents_t e{};
        // Glyphs without an outline, such as a space, are skipped, and an empty union stays a null
        // QRect. Example: x_bearing 50, y_bearing 700, width 400, height -710 give the corners
        // (50, -10) and (450, 700).
        if (!hb_font_get_glyph_extents(m_font, glyph, &e) || e.width == 0 || e.height == 0)
            continue;
        // Extents run down from the top (a negative height); the box holds its corners as points.
        box |= QRect(QPoint(e.x_bearing, e.y_bearing + e.height), QPoint(e.x_bearing + e.width, e.y_bearing));
    }
    return box;
}

QByteArray FontProgram::subset(const QSet<quint16>& glyphs) const
{
    hb_subset_input_t* input = hb_subset_input_create_or_fail();
    if (!input)
        return QByteArray();
    // Without kept numbers the subset would renumber its glyphs, and the numbers already on the
    // pages would name other glyphs.
    hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS);
    hb_set_t* wanted = hb_subset_input_glyph_set(input);
    for (const quint16 glyph : glyphs)
        hb_set_add(wanted, glyph);
    hb_set_t* dropped = hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG);
    for (const char* name : kDropped)
        hb_set_add(dropped, hb_tag_from_string(name, 4));
    hb_face_t* result = hb_subset_or_fail(m_face, input);
    hb_subset_input_destroy(input);
    if (!result)
        return QByteArray();
    // For CFF outlines only the subset's CFF table is kept; TrueType outlines go out as the whole
    // rebuilt font file.
    const QByteArray bytes = bytesOf(m_outlines == Outlines::Cff ? hb_face_reference_table(result, HB_TAG('C', 'F', 'F', ' '))
                                                                 : hb_face_reference_blob(result));
    hb_face_destroy(result);
    return bytes;
}
