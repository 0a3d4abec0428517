/*
 * Implements a table view addressed like a grid control: grid row r is model row r - FixedRows,
 * and TextMatrix row 0 reads the column titles. FlexGridModel holds the column settings and the
 * rows packed in a RowArena; FlexGrid turns calls into model calls and selection changes.
 * setRedraw(false) puts the model in a reset and keeps the current row and column in m_row and
 * m_col, which Row(), setRow(), addRow() and RemoveItem() then maintain instead of the selection
 * model. setRedraw(true) ends the reset, restores column widths and hidden columns, and re-selects
 * the kept row.
 */
#include "dialogs/flexgrid.h"
#include "dialogs/gridrow.h"

#include <QAbstractTableModel>
#include <QDataStream>
#include <QFile>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// Widths are given and read in twips at this fixed ratio: 1500 twips is 100 pixels, and 1510 is
// read back as 1500.
constexpr int kTwipsPerPixel = 15;
// The first values of every snapshot; LoadGrid refuses a file whose magic or version differs.
constexpr quint32 kSnapshotMagic = 0x51584647;  // "QXFG"
constexpr quint16 kSnapshotVersion = 1;

// Whole rows are selected, the current one alone.
constexpr auto kSelectRow = QItemSelectionModel::Rows | QItemSelectionModel::ClearAndSelect;

// Automatic widths stop here; a longer text is cut off in the cell, not in the grid's data.
constexpr int kMaxAutoWidthPixels = 9000 / kTwipsPerPixel;

// A cell's number, or nothing for empty text, text that is not wholly a number, or a non-finite
// value. Used both for sorting and for General alignment.
std::optional<double> numberOf(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok && std::isfinite(v) ? std::optional(v) : std::nullopt;
}

// Where a cell goes when the grid is sorted by its column: empty cells, then numbers by their
// value, then other texts by their characters. Comparing a number with a text as texts
// would make the order cyclic ("99" < "100" as numbers, "100" < "1000A" < "99" as texts), and
// a sort by such an order leaves a mixed column unsorted.
struct SortKey {
    enum Rank { Empty, Number, Text } rank;
    double number;
    QString text;

    // Worked: the cells "", "10", "9", "abc", "" sort ascending as "", "", "9", "10", "abc".
    explicit SortKey(QString cell)
        : rank(Text)
        , number(0)
        , text(std::move(cell))
    {
        if (text.isEmpty()) {
            rank = Empty;
        } else if (const std::optional<double> v = numberOf(text)) {
            rank = Number;
            number = *v;
        }
    }

    bool operator<(const SortKey& other) const
    {
        if (rank != other.rank)
            return rank < other.rank;
        // Equal numbers fall back to their text, so "1" comes before "1.0" and the order stays
        // total.
        if (rank == Number && number != other.number)
            return number < other.number;
        return text < other.text;
    }
};

}  // namespace

// The data rows packed (see GridRow): little fresh memory to fill from a query, and cheap to
// reorder when sorting.
class FlexGridModel : public QAbstractTableModel {
public:
    // Per-column settings kept apart from the header: the title, the tag setColData stores, the
    // alignment rule and the title color (an invalid color leaves the style's own).
    struct Column {
        QString title;
        QString tag;
        FlexGrid::Align align = FlexGrid::Align::General;
        QColor titleColor;
    };

    QList<Column> columns;
    // The title drawn in `markedFont`, -1 for none.
    int markedTitle = -1;
    QFont markedFont;
    QList<GridRow> rows;  // in `arena`
    RowArena arena;
    // True between beginResetModel and endResetModel: changes are not announced one by one.
    bool frozen = false;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(columns.size()); }

    // Rows outside the data give empty text.
    QString cell(int r, int c) const
    {
        if (r < 0 || r >= rows.size())
            return {};
        return rows[r].cell(c);
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.column() >= columns.size())
            return {};
        if (role == Qt::DisplayRole)
            return cell(index.row(), index.column());
        // General aligns right only the cells that read as a number, so a column mixing codes and
        // amounts aligns each cell on its own.
        if (role == Qt::TextAlignmentRole) {
            Qt::Alignment h = Qt::AlignLeft;
            switch (columns[index.column()].align) {
            case FlexGrid::Align::Center:
                h = Qt::AlignHCenter;
                break;
            case FlexGrid::Align::Right:
                h = Qt::AlignRight;
                break;
            case FlexGrid::Align::Left:
                break;
            case FlexGrid::Align::General:
                if (numberOf(cell(index.row(), index.column())))
                    h = Qt::AlignRight;
                break;
            }
            return int(h | Qt::AlignVCenter);
        }
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section < 0 || section >= columns.size())
            return {};
        if (role == Qt::DisplayRole)
            return columns[section].title;
        if (role == Qt::ForegroundRole && columns[section].titleColor.isValid())
            return columns[section].titleColor;
        if (role == Qt::FontRole && section == markedTitle)
            return markedFont;
        return {};
    }

    // Cells can be selected but never edited; the view also turns its edit triggers off.
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    // Views hear of added or removed columns unless a reset is in progress. Shrinking also repacks
    // every row holding more cells than the new count, so dropped cells do not reappear when
    // columns are added again.
    void setColumnCount(int n)
    {
        n = std::max(n, 0);
        const int old = int(columns.size());
        if (n == old)
            return;
        if (n > old) {
            if (!frozen)
                beginInsertColumns({}, old, n - 1);
            columns.resize(n);
            if (!frozen)
                endInsertColumns();
            return;
        }
        if (!frozen)
            beginRemoveColumns({}, n, old - 1);
        columns.resize(n);
        for (qsizetype r = 0; r < rows.size(); ++r) {
            if (rows[r].size() > n)
                replaceRow(r, rows[r].cells(), n);
        }
        if (!frozen)
            endRemoveColumns();
    }

    // Growing appends empty rows. Shrinking releases the dropped rows' bytes one by one, unless
    // all rows go; then tidyArena clears the arena whole.
    void setRowCount(int n)
    {
        n = std::max(n, 0);
        const int old = int(rows.size());
        if (n == old)
            return;
        if (n > old) {
            if (!frozen)
                beginInsertRows({}, old, n - 1);
            rows.resize(n);
            if (!frozen)
                endInsertRows();
            return;
        }
        if (!frozen)
            beginRemoveRows({}, n, old - 1);
        if (n > 0) {
            for (qsizetype r = n; r < old; ++r)
                arena.release(rows[r].bytes());
        }
        rows.resize(n);
        tidyArena();
        if (!frozen)
            endRemoveRows();
    }

    void insertRow(int at, const QStringList& cells)
    {
        if (!frozen)
            beginInsertRows({}, at, at);
        // The new row is packed with at most as many cells as there are columns.
        rows.insert(at, GridRow::pack(cells, columns.size(), arena));
        if (!frozen)
            endInsertRows();
    }

    void removeRowAt(int at)
    {
        if (!frozen)
            beginRemoveRows({}, at, at);
        // The bytes are released while the row is still there to report its size.
        arena.release(rows[at].bytes());
        rows.removeAt(at);
        tidyArena();
        if (!frozen)
            endRemoveRows();
    }

    // Repacks the whole row. A row shorter than `c` is padded with empty cells, and replaceRow
    // gets -1 rather than the column count.
    void setCell(int r, int c, const QString& text)
    {
        QStringList cells = rows[r].cells();
        if (cells.size() <= c)
            cells.resize(c + 1);
        cells[c] = text;
        replaceRow(r, cells, -1);
        if (!frozen)
            emit dataChanged(index(r, c), index(r, c), {Qt::DisplayRole});
    }

    void setTitle(int c, const QString& text)
    {
        columns[c].title = text;
        if (!frozen)
            emit headerDataChanged(Qt::Horizontal, c, c);
    }

    void markTitle(int c)
    {
        const int old = markedTitle;
        if (c == old)
            return;
        markedTitle = c;
        if (frozen)
            return;
        if (old >= 0 && old < columns.size())
            emit headerDataChanged(Qt::Horizontal, old, old);
        if (c >= 0 && c < columns.size())
            emit headerDataChanged(Qt::Horizontal, c, c);
    }

    void setTitleColor(int c, const QColor& color)
    {
        columns[c].titleColor = color;
        if (!frozen)
            emit headerDataChanged(Qt::Horizontal, c, c);
    }

    // Reorders only the row handles; the packed bytes stay where they are in the arena. Persistent
    // indexes, the view's current one among them, are cleared rather than moved with their rows,
    // so the caller picks the current row afterwards.
    void sortRows(int col, Qt::SortOrder order)
    {
        // Keys are worked out once per row, so a sort of many rows parses each cell once.
        struct Key {
            SortKey key;
            qsizetype at;
        };
        std::vector<Key> keys;
        keys.reserve(rows.size());
        for (qsizetype i = 0; i < rows.size(); ++i)
            keys.push_back({SortKey(rows[i].cell(col)), i});
        // stable_sort keeps equal cells in their previous order. Descending swaps the comparison's
        // arguments instead of reversing the result, so ties are not flipped.
        if (order == Qt::AscendingOrder)
            std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.key < b.key; });
        else
            std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return b.key < a.key; });
        if (!frozen)
            emit layoutAboutToBeChanged();
        QList<GridRow> sorted;
        sorted.reserve(rows.size());
        for (const Key& k : keys)
            sorted.append(rows[k.at]);
        rows = std::move(sorted);
        if (!frozen) {
            const QModelIndexList persistent = persistentIndexList();
            for (const QModelIndex& p : persistent)
                changePersistentIndex(p, QModelIndex());
            emit layoutChanged();
        }
    }

    // Packs the new row, then releases the old row's byte count and tidies. maxCells caps the
    // cells kept; setColumnCount passes the new column count.
    void replaceRow(qsizetype r, const QStringList& cells, qsizetype maxCells)
    {
        const qsizetype old = rows[r].bytes();
        rows[r] = GridRow::pack(cells, maxCells, arena);
        arena.release(old);
        tidyArena();
    }

    // The arena is emptied with the rows, and copied when most of it lies unused.
    void tidyArena()
    {
        if (rows.isEmpty()) {
            arena.clear();
        } else if (arena.wasteful()) {
            RowArena fresh;
            for (GridRow& row : rows)
                row = row.copyTo(fresh);
            arena.swap(fresh);
        }
    }

    // Every row replaced by `lists`, packed into a fresh arena.
    void setAllRows(const QList<QStringList>& lists)
    {
        RowArena fresh;
        QList<GridRow> packed;
        packed.reserve(lists.size());
        for (const QStringList& cells : lists)
            packed.append(GridRow::pack(cells, -1, fresh));
        // The old arena goes only after every row is packed. Nothing is announced, so callers use
        // this inside a reset, as LoadGrid does.
        arena.swap(fresh);
        rows = std::move(packed);
    }

    // freeze and thaw bracket a model reset: no change in between is announced, and views learn of
    // all of them once, at thaw.
    void freeze()
    {
        beginResetModel();
        frozen = true;
    }

    void thaw()
    {
        frozen = false;
        endResetModel();
    }
};

FlexGrid::FlexGrid(QWidget* parent)
    : QTableView(parent)
    , m_model(new FlexGridModel)
{
    m_model->setParent(this);
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A fixed row height derived from the font, so rows never resize to their contents.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    // Sizing to contents considers up to 1000 rows, not only the visible ones.
    horizontalHeader()->setResizeContentsPrecision(1000);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &FlexGrid::clickTitle);
    connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        // A double click reports the model row plus one.
        if (index.isValid())
            emit rowActivated(index.row() + 1);
    });
}

FlexGrid::~FlexGrid() = default;

int FlexGrid::Rows() const
{
    // Counts the fixed rows too: an empty grid has Rows() == FixedRows.
    return int(m_model->rows.size()) + FixedRows;
}

void FlexGrid::setRows(int rows)
{
    m_model->setRowCount(rows - FixedRows);
    // With drawing off, the kept current row is pulled back onto the last data row, or -1 when
    // none remain.
    if (!m_redraw && m_row >= Rows())
        m_row = Rows() > FixedRows ? Rows() - 1 : -1;
}

int FlexGrid::Cols() const
{
    return int(m_model->columns.size());
}

void FlexGrid::setCols(int cols)
{
    m_model->setColumnCount(cols);
}

QString FlexGrid::TextMatrix(int row, int col) const
{
    // Columns out of range and rows outside the data give empty text.
    if (col < 0 || col >= Cols())
        return {};
    if (row == 0)
        return m_model->columns[col].title;
    return m_model->cell(row - FixedRows, col);
}

void FlexGrid::setTextMatrix(int row, int col, const QString& text)
{
    // Writes outside the grid are ignored; row 0 sets a title.
    if (col < 0 || col >= Cols() || row < 0 || row >= Rows())
        return;
    if (row == 0)
        m_model->setTitle(col, text);
    else
        m_model->setCell(row - FixedRows, col, text);
}

QStringList FlexGrid::rowCells(int row) const
{
    if (row < FixedRows || row >= Rows())
        return {};
    return m_model->rows[row - FixedRows].cells();
}

void FlexGrid::setFormatString(const QString& format)
{
    // Worked: "<Code|^Qty|>Price|Memo" gives four columns aligned Left, Center, Right and General.
    // Only the first character is taken as a marker and stripped.
    const QStringList pieces = format.split(QLatin1Char('|'));
    setCols(int(pieces.size()));
    for (int c = 0; c < pieces.size(); ++c) {
        QString title = pieces[c];
        Align align = Align::General;
        if (title.startsWith(QLatin1Char('<')))
            align = Align::Left;
        else if (title.startsWith(QLatin1Char('^')))
            align = Align::Center;
        else if (title.startsWith(QLatin1Char('>')))
            align = Align::Right;
        if (align != Align::General)
            title.remove(0, 1);
        m_model->columns[c].align = align;
        m_model->setTitle(c, title);
    }
}

void FlexGrid::AddItem(const QString& text, int index)
{
    // Worked: "a\tb\t" gives ["a","b"] and "a\t\tb" gives ["a","","b"]; an empty text gives one
    // empty cell.
    QStringList cells = text.split(QLatin1Char('\t'));
    // The piece after a closing tab is not a cell.
    if (text.endsWith(QLatin1Char('\t')))
        cells.removeLast();
    addRow(std::move(cells), index);
}

void FlexGrid::addRow(const QStringList& cells, int index)
{
    // An index before the data or past the end appends: with Rows() 5, index 9 inserts at 5.
    const int at = (index < FixedRows || index > Rows()) ? Rows() : index;
    m_model->insertRow(at - FixedRows, cells);
    // With drawing off, the kept row moves down when a row lands at or above it: kept at 5, insert
    // at 3, kept becomes 6.
    if (!m_redraw && m_row >= at)
        ++m_row;
}

void FlexGrid::RemoveItem(int row)
{
    if (row < FixedRows || row >= Rows())
        return;
    m_model->removeRowAt(row - FixedRows);
    // Removing the kept row itself leaves m_row on the row that took its place; removing the last
    // row clamps it.
    if (!m_redraw) {
        if (m_row > row)
            --m_row;
        if (m_row >= Rows())
            m_row = Rows() > FixedRows ? Rows() - 1 : -1;
    }
}

int FlexGrid::Row() const
{
    // With drawing off, the kept m_row answers instead of the view's current index, because the
    // model is in a reset.
    if (!m_redraw)
        return m_row;
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() + FixedRows : -1;
}

QModelIndex FlexGrid::indexOf(int row, int col) const
{
    // The column is clamped into range, to 0 when there are no columns, so a row can be addressed
    // whatever m_col holds.
    return m_model->index(row - FixedRows, std::clamp(col, 0, std::max(Cols() - 1, 0)));
}

void FlexGrid::setRow(int row)
{
    // -1 clears the current row; any other row outside the data is ignored.
    if (row != -1 && (row < FixedRows || row >= Rows()))
        return;
    if (!m_redraw) {
        m_row = row;
        return;
    }
    if (row == -1) {
        selectionModel()->clearCurrentIndex();
        selectionModel()->clearSelection();
        return;
    }
    const QModelIndex i = indexOf(row, Col());
    // Keeps the current column and selects the whole row.
    selectionModel()->setCurrentIndex(i, kSelectRow);
}

int FlexGrid::Col() const
{
    if (!m_redraw)
        return m_col;
    const QModelIndex i = currentIndex();
    // Without a current cell, the last known column answers.
    return i.isValid() ? i.column() : m_col;
}

void FlexGrid::setCol(int col)
{
    if (col < 0 || col >= Cols())
        return;
    m_col = col;
    const int row = Row();
    // Moves the current cell to the new column on the same row; without a current data row, only
    // m_col changes.
    if (m_redraw && row >= FixedRows)
        selectionModel()->setCurrentIndex(indexOf(row, col), kSelectRow);
    updateTitleMark();
}

void FlexGrid::ShowCell(int row, int col)
{
    if (row >= FixedRows && row < Rows())
        scrollTo(indexOf(row, col), QAbstractItemView::EnsureVisible);
}

bool FlexGrid::rowIsVisible(int row) const
{
    if (row < FixedRows || row >= Rows())
        return false;
    const QRect r = visualRect(indexOf(row, 0));
    // True only when column 0's cell lies wholly inside the viewport; a half-scrolled row counts
    // as not visible.
    return r.isValid() && viewport()->rect().contains(r);
}

QString FlexGrid::ColData(int col) const
{
    return col >= 0 && col < Cols() ? m_model->columns[col].tag : QString();
}

void FlexGrid::setColData(int col, const QString& tag)
{
    if (col >= 0 && col < Cols())
        m_model->columns[col].tag = tag;
}

int FlexGrid::ColWidth(int col) const
{
    return col >= 0 && col < Cols() ? horizontalHeader()->sectionSize(col) * kTwipsPerPixel : 0;
}

void FlexGrid::setColWidth(int col, int twips)
{
    if (col >= 0 && col < Cols())
        horizontalHeader()->resizeSection(col, std::max(twips, 0) / kTwipsPerPixel);
}

FlexGrid::Align FlexGrid::ColAlignment(int col) const
{
    return col >= 0 && col < Cols() ? m_model->columns[col].align : Align::General;
}

void FlexGrid::setColAlignment(int col, Align align)
{
    if (col < 0 || col >= Cols())
        return;
    m_model->columns[col].align = align;
    viewport()->update();
}

bool FlexGrid::ColHidden(int col) const
{
    return col >= 0 && col < Cols() && isColumnHidden(col);
}

void FlexGrid::setColHidden(int col, bool hidden)
{
    if (col >= 0 && col < Cols())
        setColumnHidden(col, hidden);
}

QColor FlexGrid::titleForeColor(int col) const
{
    return col >= 0 && col < Cols() ? m_model->columns[col].titleColor : QColor();
}

void FlexGrid::setTitleForeColor(int col, const QColor& color)
{
    if (col >= 0 && col < Cols())
        m_model->setTitleColor(col, color);
}

void FlexGrid::AutoSize(int col1, int col2)
{
    // Columns col1 to col2 inclusive, clamped to the grid; each fits its content up to the
    // automatic-width limit.
    for (int c = std::max(col1, 0); c <= std::min(col2, Cols() - 1); ++c) {
        resizeColumnToContents(c);
        if (horizontalHeader()->sectionSize(c) > kMaxAutoWidthPixels)
            horizontalHeader()->resizeSection(c, kMaxAutoWidthPixels);
    }
}

void FlexGrid::WidenToRow(int row)
{
    if (row < FixedRows || row >= Rows())
        return;
    // As resizeColumnToContents measures: the cell's own hint and the grid line.
    const int gridLine = showGrid() ? 1 : 0;
    // Only widens: a column already wider than this row's cell keeps its width.
    for (int c = 0; c < Cols(); ++c) {
        const int needed = std::min(sizeHintForIndex(model()->index(row - FixedRows, c)).width() + gridLine, kMaxAutoWidthPixels);
        if (needed > horizontalHeader()->sectionSize(c))
            horizontalHeader()->resizeSection(c, needed);
    }
}

bool FlexGrid::Redraw() const
{
    return m_redraw;
}

void FlexGrid::setRedraw(bool on)
{
    if (on == m_redraw)
        return;
    if (!on) {
        // Row() and Col() are read while m_redraw is still true, so they come from the view; from
        // here on they answer from m_row and m_col.
        m_row = Row();
        // Remembered so that turning drawing back on can tell whether the current row really
        // moved.
        m_rowAtFreeze = m_row;
        m_col = Col();
        m_redraw = false;
        setUpdatesEnabled(false);
        m_model->freeze();
        return;
    }
    // A model reset forgets the header's sections; keep the widths and hidden columns.
    QList<int> widths;
    QList<bool> hidden;
    for (int c = 0; c < horizontalHeader()->count(); ++c) {
        widths.append(horizontalHeader()->sectionSize(c));
        hidden.append(horizontalHeader()->isSectionHidden(c));
    }
    // Read before thaw. Re-selected only if it still lies in the data; otherwise the selection is
    // cleared.
    const int wanted = m_row;
    m_model->thaw();
    for (int c = 0; c < std::min(int(widths.size()), Cols()); ++c) {
        horizontalHeader()->resizeSection(c, widths[c]);
        setColumnHidden(c, hidden[c]);
    }
    m_redraw = true;
    setUpdatesEnabled(true);
    // m_restoring keeps currentChanged from signalling this re-selection. The comparison below
    // emits rowColChanged at most once, and only if the row differs from the one before drawing
    // went off.
    m_restoring = true;
    setRow(wanted >= FixedRows && wanted < Rows() ? wanted : -1);
    m_restoring = false;
    if (Row() != m_rowAtFreeze)
        emit rowColChanged();
}

void FlexGrid::setSortOnTitleClick(bool on)
{
    m_sortOnClick = on;
}

bool FlexGrid::sortOnTitleClick() const
{
    return m_sortOnClick;
}

void FlexGrid::setBeforeSort(std::function<bool(int col)> hook)
{
    m_beforeSort = std::move(hook);
}

void FlexGrid::setCurrentTitleMarked(bool on)
{
    m_markCurrentTitle = on;
    updateTitleMark();
}

bool FlexGrid::currentTitleMarked() const
{
    return m_markCurrentTitle;
}

// The mark is the header font made bold and underlined, rebuilt on each call so a changed header
// font is followed.
void FlexGrid::updateTitleMark()
{
    QFont font = horizontalHeader()->font();
    font.setBold(true);
    font.setUnderline(true);
    m_model->markedFont = font;
    m_model->markTitle(m_markCurrentTitle ? Col() : -1);
}

int FlexGrid::visibleColBeside(int col, int direction) const
{
    // The nearest shown column to the left (direction < 0) or right; `col` itself when none lies
    // that way.
    const int step = direction < 0 ? -1 : 1;
    for (int c = col + step; c >= 0 && c < Cols(); c += step)
        if (!ColHidden(c))
            return c;
    return col;
}

void FlexGrid::clickTitle(int col)
{
    // m_beforeSort can veto the sort. A second click on the ascending sorted column sorts it
    // descending; any other click sorts ascending.
    if (!m_sortOnClick)
        return;
    if (m_beforeSort && !m_beforeSort(col))
        return;
    const Qt::SortOrder order =
        (col == m_sortCol && m_sortOrder == Qt::AscendingOrder) ? Qt::DescendingOrder : Qt::AscendingOrder;
    sortByColumn(col, order);
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setSortIndicator(col, order);
    emit afterSort(col);
}

void FlexGrid::sortByColumn(int col, Qt::SortOrder order)
{
    if (col < 0 || col >= Cols())
        return;
    m_sortCol = col;
    m_sortOrder = order;
    m_model->sortRows(col, order);
    if (m_redraw)
        viewport()->update();
    // After every sort the first data row is current, or none when the grid is empty.
    setRow(Rows() > FixedRows ? FixedRows : -1);
}

bool FlexGrid::SaveGrid(const QString& path, QString& error) const
{
    // QSaveFile writes aside and replaces the target only on commit, so a failed save leaves an
    // existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return false;
    }
    QDataStream out(&file);
    // The stream version is fixed, so the encoding does not follow Qt's default. The order written
    // below is the order LoadGrid reads.
    out.setVersion(QDataStream::Qt_6_4);
    out << kSnapshotMagic << kSnapshotVersion << qint32(Cols());
    for (int c = 0; c < Cols(); ++c) {
        const FlexGridModel::Column& col = m_model->columns[c];
        // Widths are stored as twips through ColWidth, so they come back through setColWidth.
        out << col.title << col.tag << qint32(col.align) << qint32(ColWidth(c)) << ColHidden(c) << col.titleColor;
    }
    out << qint32(m_model->rows.size());
    for (const GridRow& row : m_model->rows)
        out << row.cells();
    if (out.status() != QDataStream::Ok || !file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

bool FlexGrid::LoadGrid(const QString& path, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return false;
    }
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0;
    quint16 version = 0;
    qint32 cols = 0;
    in >> magic >> version >> cols;
    // Column counts outside 0..10000 are refused before any list is sized from them.
    if (magic != kSnapshotMagic || version != kSnapshotVersion || cols < 0 || cols > 10000) {
        error = QStringLiteral("not a grid snapshot: ") + path;
        return false;
    }
    QList<FlexGridModel::Column> columns(cols);
    QList<int> widths(cols);
    QList<bool> hidden(cols);
    for (int c = 0; c < cols; ++c) {
        qint32 align = 0, width = 0;
        bool isHidden = false;
        in >> columns[c].title >> columns[c].tag >> align >> width >> isHidden >> columns[c].titleColor;
        // Alignment is clamped into 0..3 whatever the file holds.
        columns[c].align = static_cast<Align>(std::clamp(align, 0, 3));
        widths[c] = width;
        hidden[c] = isHidden;
    }
    qint32 count = 0;
    in >> count;
    QList<QStringList> rows;
    // Reading stops at the first stream error. The check below then catches a short or damaged
    // file, and the grid is still untouched because nothing has been applied yet.
    for (qint32 r = 0; r < count && in.status() == QDataStream::Ok; ++r) {
        QStringList row;
        in >> row;
        rows.append(row);
    }
    if (count < 0 || in.status() != QDataStream::Ok || rows.size() != count) {
        error = QStringLiteral("grid snapshot is damaged: ") + path;
        return false;
    }
    const bool wasOn = m_redraw;
    // Columns and rows are swapped in during a reset. Widths and hidden columns are applied only
    // after drawing is back, because ending the reset rebuilds the header sections.
    setRedraw(false);
    m_model->columns = std::move(columns);
    m_model->setAllRows(rows);
    m_row = Rows() > FixedRows ? FixedRows : -1;
    setRedraw(true);
    for (int c = 0; c < cols; ++c) {
        setColWidth(c, widths[c]);
        setColHidden(c, hidden[c]);
    }
    // Drawing is turned off again when the caller had it off.
    if (!wasOn)
        setRedraw(false);
    return true;
}

void FlexGrid::keyPressEvent(QKeyEvent* event)
{
    // Return and Enter are consumed even with no current data row, so they never reach the view's
    // own key handling.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (Row() >= FixedRows)
            emit rowActivated(Row());
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void FlexGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // m_col follows the view's current column, so Col() still has it when the current index is
    // lost; the title mark follows too.
    if (current.isValid())
        m_col = current.column();
    updateTitleMark();
    if (m_redraw && !m_restoring && current != previous)
        emit rowColChanged();
}
