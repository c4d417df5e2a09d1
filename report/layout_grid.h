#pragma once
// The objects of prepared pages set on a grid, as the table-like exports need them
// (word processors and spreadsheets): every edge of an object becomes a grid line, a
// memo covers a block of cells, frames and straight lines become cell borders.
#include "report/prepared.h"

#include <vector>

namespace report {

struct GridOptions {
    // Spreadsheets: objects of the title, summary and page header and footer bands snap
    // to the columns of the table bands, so that a page number adds no column of its own.
    bool snapLoose = false;
    // Only the memos of data bands (tables of records).
    bool dataBandsOnly = false;
};

struct GridBlock {
    const PreparedItem *item = nullptr;   // the memo
    int row = 0, col = 0, rowSpan = 1, colSpan = 1;
    QString text;                         // its text, plus texts of memos that fell on its cells
};

// Line widths of a cell's four sides, mm; 0 for none.
struct CellEdges {
    float left = 0, top = 0, right = 0, bottom = 0;
};

struct LayoutGrid {
    std::vector<double> colLeft, colWidth;   // mm from the paper's left edge
    std::vector<double> rowTop, rowHeight;   // mm from the top of the row's page
    std::vector<int> pageStartRow;           // first row of each page
    std::vector<int> pageOfRow;
    std::vector<GridBlock> blocks;           // in reading order
    std::vector<int> owner;                  // rows x cols: the block covering a cell, -1 for none
    std::vector<CellEdges> edges;            // rows x cols

    int rows() const { return int(rowTop.size()); }
    int cols() const { return int(colLeft.size()); }
    int blockAt(int r, int c) const { return owner[size_t(r) * colLeft.size() + size_t(c)]; }
    const CellEdges &edge(int r, int c) const { return edges[size_t(r) * colLeft.size() + size_t(c)]; }
    // The borders of a block: a side is drawn when any of its cells draws it.
    CellEdges blockEdges(const GridBlock &b) const;
    bool startsBlock(int r, int c) const;
};

// page < 0: every page, one below the other (pageStartRow tells where each begins).
LayoutGrid buildLayoutGrid(const PreparedReport &r, const GridOptions &o = {}, int page = -1);

// A row of the grid as a word processor's table row: its cells left to right. A block
// gives one cell over its columns in each of its rows (first: the row it begins in);
// a cell no memo covers is a cell of its own.
struct RowCell {
    const GridBlock *block = nullptr;
    int col = 0, colSpan = 1;
    bool first = true;
    CellEdges edges;
};
std::vector<RowCell> rowCells(const LayoutGrid &g, int r);

// The texts of a grid as a plain table: only the rows and columns where a memo with
// text begins. spanTo gives, for each cell, the last table column the memo reaches.
struct TextTable {
    std::vector<std::vector<const GridBlock *>> cells;   // rows x cols, null where nothing begins
    std::vector<std::vector<int>> spanTo;
    std::vector<int> pageStartRow;
    std::vector<double> colWidth;                        // mm, of the grid columns each table column starts
};
TextTable textTable(const LayoutGrid &g);

} // namespace report
