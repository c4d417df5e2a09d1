/*
 * Flattens the pages of a prepared report into one worksheet. buildSheet puts them on a common
 * grid and takes sizes, row breaks and margins from it. It then walks the grid by row and column,
 * gives each position a look, and stores each distinct look once in a list that cells refer to by
 * index.
 */
#include "report/sheet_model.h"

#include "report/layout_grid.h"

namespace report {

QStringList SheetModel::formats() const
{
    // Style 0 has no format, so it adds nothing; the order is that in which buildSheet first met
    // each format.
    QStringList f;
    for (const SheetStyle &s : styles)
        if (!s.format.isEmpty() && !f.contains(s.format)) f << s.format;
    return f;
}

SheetModel buildSheet(const PreparedReport &r)
{
    SheetModel m;
    m.name = sheetName(r.title);
    const LayoutGrid g = buildLayoutGrid(r, GridOptions{true, false});
    m.colWidth = g.colWidth;
    m.rowHeight = g.rowHeight;
    // Page 0 needs no break. With 30 rows, starts 0, 12, 12, 30 give one break at 12: the repeat
    // is dropped and 30 lies past the last row.
    for (size_t k = 1; k < g.pageStartRow.size(); ++k)
        if (g.pageStartRow[k] > 0 && g.pageStartRow[k] < g.rows()
            && (m.rowBreaks.empty() || m.rowBreaks.back() != g.pageStartRow[k]))
            m.rowBreaks.push_back(g.pageStartRow[k]);
    // The report must have at least one page; the first one sets paper and orientation for the
    // whole sheet.
    const PreparedPage &p0 = r.pages.front();
    m.landscape = p0.landscape;
    m.paperCode = paperSizeCode(p0);
    // The sheet starts at the grid's first column and row: the margins are what lies before.
    m.marginLeft = g.cols() ? std::max(0.0, g.colLeft.front()) : p0.marginLeft;
    // On a page 210 wide, a last column starting at 180 and 20 wide leaves 10.
    m.marginRight = g.cols() ? std::max(0.0, p0.width - g.colLeft.back() - g.colWidth.back()) : p0.marginRight;
    m.marginTop = g.rows() ? std::max(0.0, g.rowTop.front()) : p0.marginTop;
    m.marginBottom = p0.marginBottom;
    // Must go in first: the test that skips empty cells takes style 0 for the default look.
    m.styles.push_back(SheetStyle{});
    auto styleId = [&](const SheetStyle &s) {
        for (size_t i = 0; i < m.styles.size(); ++i)
            if (m.styles[i] == s) return int(i);
        m.styles.push_back(s);
        return int(m.styles.size()) - 1;
    };
    for (int row = 0; row < g.rows(); ++row)
        for (int col = 0; col < g.cols(); ++col) {
            SheetStyle s;
            SheetCell c;
            c.row = row;
            c.col = col;
            const CellEdges &e = g.edge(row, col);
            int id = g.blockAt(row, col);
            if (id >= 0) {
                const GridBlock &b = g.blocks[size_t(id)];
                const PreparedItem &i = *b.item;
                s.font = i.font;
                s.color = i.color;
                s.fill = i.fill;
                s.hAlign = i.hAlign;
                s.vAlign = i.vAlign;
                s.wrap = i.wordWrap;
                // The range's outline, drawn by the cells on its edges.
                if (col == b.col) s.left = e.left;
                if (col == b.col + b.colSpan - 1) s.right = e.right;
                if (row == b.row) s.top = e.top;
                if (row == b.row + b.rowSpan - 1) s.bottom = e.bottom;
                // Only the top left cell carries text, value and spans; the rest of the range gets
                // just its look.
                if (row == b.row && col == b.col) {
                    c.rowSpan = b.rowSpan;
                    c.colSpan = b.colSpan;
                    c.text = b.text;
                    c.value = sheetValue(i, b.text);
                    s.format = c.value.format;
                }
            } else {
                s.left = e.left;
                s.right = e.right;
                s.top = e.top;
                s.bottom = e.bottom;
            }
            c.style = styleId(s);
            // A gap with a border has another style and so is kept.
            if (c.text.isEmpty() && c.style == 0 && c.rowSpan == 1 && c.colSpan == 1) continue;
            m.cells.push_back(c);
        }
    return m;
}

} // namespace report
