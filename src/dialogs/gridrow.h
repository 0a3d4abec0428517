#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QTypeInfo>

class RowArena;

// The rows of a grid, packed. A list of a hundred thousand sales is loaded into memory the
// process has never used, and here every new page of memory costs far more than filling it: a
// string per cell made the first load of the list two and a half times slower than the fetch.
// A packed row holds, in one stretch of memory, a length byte per cell and then the cells'
// characters, one byte each when a cell has no character above U+00FF, two otherwise; the rows
// of a grid lie one after another in large blocks of its RowArena, which are mapped in whole.

// One row: a handle on its packed cells in the grid's arena. Copies share the cells; the grid
// that owns the arena decides when they are released.
class GridRow {
public:
    GridRow() = default;
    // The first `maxCells` of `cells` (all when negative), packed into `arena`.
    static GridRow pack(const QStringList& cells, qsizetype maxCells, RowArena& arena);
    // The same cells packed into another arena.
    GridRow copyTo(RowArena& arena) const;

    qsizetype size() const;
    // Empty text beyond the last cell.
    QString cell(qsizetype c) const;
    QStringList cells() const;
    // The bytes the row takes in its arena.
    qsizetype bytes() const;

private:
    struct Cell {
        const uchar* chars = nullptr;
        qsizetype length = 0;
        bool wide = false;
    };
    Cell locate(qsizetype c) const;

    const uchar* m_block = nullptr;
};
Q_DECLARE_TYPEINFO(GridRow, Q_PRIMITIVE_TYPE);

// The memory of one grid's rows: blocks filled from the front. A row that is replaced or
// removed leaves its bytes unused until the arena is cleared or its rows are copied into a
// fresh one (see wasteful()). Cleared blocks are kept and filled again, so a list loaded anew
// by the next query writes into memory it already has; they are given back with the arena.
class RowArena {
public:
    RowArena() = default;
    ~RowArena();
    RowArena(const RowArena&) = delete;
    RowArena& operator=(const RowArena&) = delete;
    void swap(RowArena& other) noexcept;

    uchar* allocate(qsizetype bytes);
    // A row of `bytes` is no longer in use.
    void release(qsizetype bytes);
    // More bytes unused than in use, and enough of them to be worth copying the rows.
    bool wasteful() const;
    void clear();

private:
    struct Block {
        uchar* data;
        qsizetype size;
    };
    QList<Block> m_blocks;  // in use; the last one is being filled
    QList<Block> m_spare;   // cleared, to be filled again
    qsizetype m_free = 0;   // left in the last block
    qsizetype m_inUse = 0;
    qsizetype m_unused = 0;
};
