#pragma once
#include <QColor>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <functional>

class FlexGridModel;

// A read-only text grid with the vocabulary the ticket screens are written in.
//
//   FlexGrid fg;
//   fg.setFormatString(QStringLiteral("券別|券名|>張數"));   // title row; <, ^, > set alignment
//   fg.AddItem(QStringLiteral("A\t禮券\t10\t"));               // appended as row 1
//   fg.setTextMatrix(1, 1, QStringLiteral("折價券"));
//   fg.setRow(1);                                             // current row
//   fg.setRedraw(false); ...many AddItem...; fg.setRedraw(true);   // drawn once
//
// Row 0 is the title row (shown as the column header); data rows are numbered from 1, so
// Rows() is the number of data rows plus one. Row() is the current row, -1 when there is none.
// Widths are in twips (15 per screen pixel). Every cell holds text.
class FlexGrid : public QTableView {
    Q_OBJECT
public:
    enum class Align { General, Left, Center, Right };

    explicit FlexGrid(QWidget* parent = nullptr);
    ~FlexGrid() override;

    // Shape. Rows() counts the title row; setRows(1) keeps the title row only.
    int Rows() const;
    void setRows(int rows);
    int Cols() const;
    void setCols(int cols);
    static constexpr int FixedRows = 1;

    // Cells; row 0 addresses the titles. Out-of-range reads give empty text.
    QString TextMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString& text);
    // The cells of one data row (missing trailing cells are absent).
    QStringList rowCells(int row) const;
    // Column titles and alignments in one text: "|" separates columns, a leading <, ^ or >
    // sets the alignment. Sets the column count.
    void setFormatString(const QString& format);

    // Adding and removing rows. AddItem fills cells from column 0 with the tab-separated
    // pieces of `text` (the piece after a last tab fills nothing); index -1 appends.
    void AddItem(const QString& text, int index = -1);
    // Same without splitting: the loaders' fast path. Cells beyond the grid's columns are dropped.
    void addRow(const QStringList& cells, int index = -1);
    void RemoveItem(int row);

    // Current cell.
    int Row() const;
    void setRow(int row);
    int Col() const;
    void setCol(int col);
    // Scrolls so that the cell is visible; whether a row is within the visible part.
    void ShowCell(int row, int col);
    bool rowIsVisible(int row) const;

    // Columns: data tag, width in twips, alignment, hidden, title text colour.
    QString ColData(int col) const;
    void setColData(int col, const QString& tag);
    int ColWidth(int col) const;
    void setColWidth(int col, int twips);
    Align ColAlignment(int col) const;
    void setColAlignment(int col, Align align);
    bool ColHidden(int col) const;
    void setColHidden(int col, bool hidden);
    // An invalid colour means the window-text colour.
    QColor titleForeColor(int col) const;
    void setTitleForeColor(int col, const QColor& color);
    // Fits the widths of columns col1..col2 to their contents (titles included), each at most
    // 9000 twips wide; a longer text shows cut off and stays whole in its cell.
    void AutoSize(int col1, int col2);
    // Widens every column whose cell in `row` needs more room than it has, up to the same limit;
    // no column gets narrower. For a row added or rewritten after the widths were fitted.
    void WidenToRow(int row);

    // Drawing: while off, changes are collected and the grid is drawn once when it is
    // switched on again; the current row is restored then.
    bool Redraw() const;
    void setRedraw(bool on);

    // Sorting by a title click (on by default). A click asks `beforeSort` first (when set);
    // false cancels the sort. A second click on the same title reverses the order.
    void setSortOnTitleClick(bool on);
    bool sortOnTitleClick() const;
    void setBeforeSort(std::function<bool(int col)> hook);
    // What a click on the title of `col` does; the keyboard's way to the same.
    void clickTitle(int col);
    // While on, the title of the current column is drawn bold and underlined, so that a title
    // reached by the arrow keys shows where it is. Off by default.
    void setCurrentTitleMarked(bool on);
    bool currentTitleMarked() const;
    // The nearest column that shows to the left (direction < 0) or right of `col`; `col` itself
    // when none is there.
    int visibleColBeside(int col, int direction) const;
    // Sorts the data rows: empty cells first, then numbers by value, then other texts by their
    // characters (descending: the reverse). Stable; the first data row becomes current when
    // there is one.
    void sortByColumn(int col, Qt::SortOrder order);

    // The whole grid (cells, titles, widths, alignments, tags, hidden columns, title colours)
    // to and from a file. A failed save leaves any earlier file intact; a failed load leaves
    // the grid as it was. `error` receives the reason.
    bool SaveGrid(const QString& path, QString& error) const;
    bool LoadGrid(const QString& path, QString& error);

signals:
    // The current row or column changed (not emitted while drawing is off; once when it is
    // switched on again if the current cell moved meanwhile).
    void rowColChanged();
    // A title click sorted the grid by `col`.
    void afterSort(int col);
    // Enter pressed or a data row double-clicked.
    void rowActivated(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void updateTitleMark();
    QModelIndex indexOf(int row, int col) const;

    FlexGridModel* m_model;
    bool m_redraw = true;
    int m_row = -1;  // current row while drawing is off, and as last announced
    int m_rowAtFreeze = -1;
    bool m_restoring = false;  // the current row is being put back after drawing was off
    int m_col = 0;
    bool m_sortOnClick = true;
    bool m_markCurrentTitle = false;
    int m_sortCol = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    std::function<bool(int)> m_beforeSort;
};
