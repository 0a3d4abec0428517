/*
 * Reads an OLE2 compound file from memory into an Ole2Entry tree, and writes such a tree back out,
 * both through libgsf, which is initialised once before either. Reading walks each storage
 * recursively, copying every stream's bytes and any class id that is not all zeros. Writing
 * creates the children in tree order. A stream's bytes come from its write callback when it has
 * one, otherwise from data. Output goes straight into the caller's open file through a duplicated
 * descriptor, and the caller then commits that file.
 */
#include "reports/ole2file.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>

#include <QFileDevice>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

// Lets unique_ptr release libgsf objects with g_object_unref on every return path.
struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T> using GsfPtr = std::unique_ptr<T, GObjectUnref>;

void initGsf()
{
    // A function-local static runs gsf_init only once, even with several threads calling.
    static const bool once = [] {
        gsf_init();
        return true;
    }();
    Q_UNUSED(once);
}

bool readStorage(GsfInfile* storage, Ole2Entry& entry, QString& error)
{
    guint8 classId[16];
    // An all-zero class id counts as none, so classId stays empty and the writer sets no id for
    // that storage.
    if (GSF_IS_INFILE_MSOLE(storage) && gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(storage), classId)
        && QByteArray(reinterpret_cast<const char*>(classId), 16) != QByteArray(16, '\0'))
        entry.classId = QByteArray(reinterpret_cast<const char*>(classId), 16);
    const int count = gsf_infile_num_children(storage);
    for (int i = 0; i < count; ++i) {
        GsfPtr<GsfInput> input(gsf_infile_child_by_index(storage, i));
        if (!input) {
            error = QStringLiteral("unreadable entry in the compound file");
            return false;
        }
        Ole2Entry child;
        child.name = QString::fromUtf8(gsf_infile_name_by_index(storage, i));
        GsfInfile* asStorage = GSF_IS_INFILE(input.get()) ? GSF_INFILE(input.get()) : nullptr;
        // A child counts as a storage when it is an infile reporting a child count that is not
        // negative; anything else is read whole as a stream.
        if (asStorage && gsf_infile_num_children(asStorage) >= 0) {
            child.isStorage = true;
            if (!readStorage(asStorage, child, error))
                return false;
        } else {
            // An empty stream skips the read, since there is nothing to fetch.
            child.data.resize(qsizetype(gsf_input_size(input.get())));
            if (!child.data.isEmpty()
                && !gsf_input_read(input.get(), gsf_off_t(child.data.size()), reinterpret_cast<guint8*>(child.data.data()))) {
                error = QStringLiteral("unreadable stream %1 in the compound file").arg(child.name);
                return false;
            }
        }
        entry.children.append(child);
    }
    return true;
}

bool writeStorage(GsfOutfile* storage, const Ole2Entry& entry, QString& error)
{
    if (entry.classId.size() == 16)
        gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(storage), reinterpret_cast<const guint8*>(entry.classId.constData()));
    for (const Ole2Entry& child : entry.children) {
        GsfPtr<GsfOutput> output(gsf_outfile_new_child(storage, child.name.toUtf8().constData(), child.isStorage));
        if (!output) {
            error = QStringLiteral("cannot add %1 to the compound file").arg(child.name);
            return false;
        }
        // Tells a failed libgsf write apart from a writer that stopped on its own: in the second
        // case `error` is left untouched, which the header reads as a stop.
        bool sinkFailed = false;
        const ByteSink sink = [&](const char* data, qsizetype size) {
            sinkFailed = !gsf_output_write(output.get(), size_t(size), reinterpret_cast<const guint8*>(data));
            return !sinkFailed;
        };
        bool ok = child.isStorage ? writeStorage(GSF_OUTFILE(output.get()), child, error)
            : child.write         ? child.write(sink)
                                  : sink(child.data.constData(), child.data.size());
        if (!ok && !child.isStorage && sinkFailed)
            error = QStringLiteral("cannot write %1 into the compound file").arg(child.name);
        // The child is closed even after a failure, but a failed close replaces the error only
        // when all had gone well, so an earlier reason is kept.
        if (!gsf_output_close(output.get()) && ok) {
            error = QStringLiteral("cannot write %1 into the compound file").arg(child.name);
            ok = false;
        }
        if (!ok)
            return false;
    }
    return true;
}

}  // namespace

Ole2Entry* Ole2Entry::child(const QString& childName)
{
    for (Ole2Entry& c : children)
        if (c.name.compare(childName, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

bool readOle2(const QByteArray& bytes, Ole2Entry& root, QString& error)
{
    initGsf();
    GsfPtr<GsfInput> input(
        gsf_input_memory_new(reinterpret_cast<const guint8*>(bytes.constData()), gsf_off_t(bytes.size()), FALSE));
    GError* gerror = nullptr;
    GsfPtr<GsfInfile> file(input ? gsf_infile_msole_new(input.get(), &gerror) : nullptr);
    if (!file) {
        error = gerror ? QString::fromUtf8(gerror->message) : QStringLiteral("not a compound file");
        if (gerror)
            g_error_free(gerror);
        return false;
    }
    // Reset first, so a read failing halfway leaves root holding only what was read up to that
    // point.
    root = Ole2Entry{};
    root.isStorage = true;
    return readStorage(file.get(), root, error);
}

bool writeOle2(const Ole2Entry& root, QFileDevice& file, QString& error)
{
    initGsf();
    // libgsf writes through stdio on a descriptor of its own onto the same open file, so a large
    // stream goes to the disk as it is written instead of gathering in memory.
    const int descriptor = file.handle() >= 0 ? ::dup(file.handle()) : -1;
    FILE* stream = descriptor >= 0 ? ::fdopen(descriptor, "wb") : nullptr;
    if (!stream) {
        if (descriptor >= 0)
            ::close(descriptor);
        error = QStringLiteral("the file cannot be written");
        return false;
    }
    // FALSE hands the stream to the sink, which closes it; only when the sink cannot be made is
    // the stream closed here.
    GsfPtr<GsfOutput> sink(gsf_output_stdio_new_FILE(file.fileName().toUtf8().constData(), stream, FALSE));
    if (!sink) {
        std::fclose(stream);
        error = QStringLiteral("the file cannot be written");
        return false;
    }
    GsfPtr<GsfOutfile> ole(gsf_outfile_msole_new(sink.get()));
    bool ok = writeStorage(ole.get(), root, error);
    // Closes the sink as well, and with it the stdio stream.
    if (!gsf_output_close(GSF_OUTPUT(ole.get())) && ok) {
        error = QStringLiteral("cannot finish the compound file");
        ok = false;
    }
    return ok;
}
