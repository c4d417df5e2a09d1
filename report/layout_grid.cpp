/*
 * Turns the free positions of report objects into a table of rows and columns. buildLayoutGrid
 * collects the edges of the objects, merges near ones into grid lines, marks lines and frames as
 * cell borders, and then lets memos claim rectangular blocks of cells. Columns are shared by all
 * chosen pages, while rows are made page by page and stacked. rowCells and textTable then read the
 * finished grid in two forms. The results hold pointers into the report and the grid, so both must
 * outlive them and stay unchanged.
 */
#include "report/layout_grid.h"

#include <algorithm>
#include <cmath>

namespace report {

namespace {

constexpr double kTol = 0.3;   // mm: edges closer than this are one grid line

// With snapLoose these bands decide where the columns lie, and objects of other bands adapt to
// them.
bool isTableBand(BandType t) { return t == BandType::Header || t == BandType::MasterData || t == BandType::DetailData; }

std::vector<double> cluster(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    std::vector<double> out;
    for (double x : v)
        if (out.empty() || x - out.back() > kTol) out.push_back(x);
    return out;
}

// Needs edges in ascending order, as cluster returns them. A value beyond the last edge gets the
// last index, and one exactly halfway goes to the higher edge. An empty list would give -1, so
// callers make sure that there are edges.
int nearest(const std::vector<double> &edges, double x)
{
    auto it = std::lower_bound(edges.begin(), edges.end(), x);
    int i = int(it - edges.begin());
    if (i >= int(edges.size())) return int(edges.size()) - 1;
    if (i > 0 && x - edges[size_t(i - 1)] < edges[size_t(i)] - x) return i - 1;
    return i;
}

// The absolute value is needed because a line drawn upwards or to the left may have a negative
// extent.
bool horizontal(const PreparedItem &i) { return std::abs(i.rect.height()) < kTol; }
bool vertical(const PreparedItem &i) { return std::abs(i.rect.width()) < kTol; }

// The objects of one page that the grid uses.
std::vector<const PreparedItem *> gridItems(const PreparedPage &p, const GridOptions &o)
{
    std::vector<const PreparedItem *> v;
    for (const PreparedItem &i : p.items) {
        // With dataBandsOnly, lines and rectangles are dropped as well, even those within data
        // bands.
        if (o.dataBandsOnly && (i.kind != ObjectKind::Memo || !isDataBand(i.band))) continue;
        // Memos and rectangles are taken whatever their shape, but a line only when it is
        // straight, as a slanted one matches no side of a cell.
        if (i.kind == ObjectKind::Memo || i.kind == ObjectKind::Rect) v.push_back(&i);
        else if (i.kind == ObjectKind::Line && (horizontal(i) || vertical(i))) v.push_back(&i);
    }
    return v;
}

// Column edges of the report: the table bands' edges, then the others', snapped to the
// table's when asked and close enough.
std::vector<double> columnEdges(const std::vector<std::vector<const PreparedItem *>> &pages, const GridOptions &o)
{
    std::vector<double> table, loose;
    for (const auto &items : pages)
        for (const PreparedItem *i : items) {
            QRectF r = i->rect.normalized();
            // Without snapLoose everything counts as table, so each object's edges take part on
            // equal terms and the second pass below adds nothing.
            auto &dst = (!o.snapLoose || isTableBand(i->band)) ? table : loose;
            dst.push_back(r.left());
            dst.push_back(r.right());
        }
    std::vector<double> edges = cluster(table);
    // No table band on the chosen pages: there is nothing to snap to, so the other objects make
    // the columns themselves.
    if (edges.empty()) return cluster(loose);
    std::vector<double> added = edges;
    for (const auto &items : pages)
        for (const PreparedItem *i : items) {
            if (!o.snapLoose || isTableBand(i->band)) continue;
            QRectF r = i->rect.normalized();
            // An edge may move by a quarter of the object's width, but by no more than 10 mm: an
            // object 20 mm wide snaps within 5 mm, one 60 mm wide within 10 mm. Edges within that
            // distance are not added, and nearest() later places them on the existing line.
            double tol = std::min(10.0, 0.25 * r.width());
            for (double x : {r.left(), r.right()}) {
                double e = edges[size_t(nearest(edges, x))];
                if (std::abs(e - x) > tol) added.push_back(x);
            }
        }
    return cluster(added);
}

} // namespace

// Only cells along the block's rim are asked, each for its outward side, so lines crossing the
// inside do not count. Where widths differ along a side, the widest is used for all of it.
CellEdges LayoutGrid::blockEdges(const GridBlock &b) const
{
    CellEdges e;
    for (int r = b.row; r < b.row + b.rowSpan; ++r) {
        e.left = std::max(e.left, edge(r, b.col).left);
        e.right = std::max(e.right, edge(r, b.col + b.colSpan - 1).right);
    }
    for (int c = b.col; c < b.col + b.colSpan; ++c) {
        e.top = std::max(e.top, edge(b.row, c).top);
        e.bottom = std::max(e.bottom, edge(b.row + b.rowSpan - 1, c).bottom);
    }
    return e;
}

// True only for the top left cell of a block; an uncovered cell gives false. This lets a walk over
// all cells meet each block once.
bool LayoutGrid::startsBlock(int r, int c) const
{
    int b = blockAt(r, c);
    return b >= 0 && blocks[size_t(b)].row == r && blocks[size_t(b)].col == c;
}

// The work runs in a fixed order: columns over all chosen pages, rows per page, borders, block
// claims, and last the sorting of the blocks. A page number that the report does not have yields
// an empty grid.
LayoutGrid buildLayoutGrid(const PreparedReport &rep, const GridOptions &o, int page)
{
    LayoutGrid g;
    std::vector<int> pageIdx;
    for (int i = 0; i < int(rep.pages.size()); ++i)
        if (page < 0 || page == i) pageIdx.push_back(i);
    std::vector<std::vector<const PreparedItem *>> items;
    for (int p : pageIdx) items.push_back(gridItems(rep.pages[size_t(p)], o));
    const std::vector<double> xs = columnEdges(items, o);
    // n grid lines enclose n - 1 columns; the lower bound covers a selection without objects,
    // where there are no lines.
    const int cols = std::max(0, int(xs.size()) - 1);
    for (int c = 0; c < cols; ++c) {
        g.colLeft.push_back(xs[size_t(c)]);
        g.colWidth.push_back(xs[size_t(c + 1)] - xs[size_t(c)]);
    }
    // Rows page by page.
    std::vector<std::vector<double>> ysOf;
    for (size_t k = 0; k < items.size(); ++k) {
        std::vector<double> ys;
        for (const PreparedItem *i : items[k]) {
            QRectF r = i->rect.normalized();
            ys.push_back(r.top());
            ys.push_back(r.bottom());
        }
        ys = cluster(ys);
        // Recorded before the page's rows are added, so a page without rows still has an entry,
        // equal to the start of the next page.
        g.pageStartRow.push_back(g.rows());
        for (size_t j = 0; j + 1 < ys.size(); ++j) {
            g.rowTop.push_back(ys[j]);
            g.rowHeight.push_back(ys[j + 1] - ys[j]);
            // k counts the chosen pages, not the report's: when only page 3 is asked for, its rows
            // carry 0.
            g.pageOfRow.push_back(int(k));
        }
        ysOf.push_back(std::move(ys));
    }
    const int rows = g.rows();
    // Both arrays are stored row after row with cols entries each, the layout on which blockAt and
    // edge rely.
    g.owner.assign(size_t(rows) * size_t(cols), -1);
    g.edges.assign(size_t(rows) * size_t(cols), CellEdges{});
    // Without cells there is nothing to mark or claim, and the code below needs at least one
    // column and one row.
    if (cols == 0 || rows == 0) return g;

    auto cellEdges = [&](int r, int c) -> CellEdges & { return g.edges[size_t(r) * size_t(cols) + size_t(c)]; };
    for (size_t k = 0; k < items.size(); ++k) {
        const std::vector<double> &ys = ysOf[k];
        const int base = g.pageStartRow[k];
        const int pageRows = std::max(0, int(ys.size()) - 1);
        if (pageRows == 0) continue;
        // Index range [a, b) of edges, at least one cell wide.
        auto span = [](const std::vector<double> &e, double lo, double hi, int n, int *a, int *b) {
            *a = nearest(e, lo);
            *b = nearest(e, hi);
            if (*b <= *a) *b = *a + 1;
            if (*b > n) {
                *b = n;
                *a = std::min(*a, n - 1);
            }
        };
        // A horizontal line is shared by two rows, so it is stored as the top of the row below and
        // the bottom of the row above. The tests on k2 stop at the page's first and last line,
        // which keeps a line from marking a row of a neighbouring page. Where several lines meet
        // on one side, the widest stays.
        auto hLine = [&](double y, double x1, double x2, float w) {
            int k2 = nearest(ys, y), c0, c1;
            span(xs, std::min(x1, x2), std::max(x1, x2), cols, &c0, &c1);
            for (int c = c0; c < c1; ++c) {
                if (k2 < pageRows) cellEdges(base + k2, c).top = std::max(cellEdges(base + k2, c).top, w);
                if (k2 > 0) cellEdges(base + k2 - 1, c).bottom = std::max(cellEdges(base + k2 - 1, c).bottom, w);
            }
        };
        // The same for columns: the line becomes the left side of the cell after it and the right
        // side of the cell before it, and at the outer edges of the grid only one of them exists.
        auto vLine = [&](double x, double y1, double y2, float w) {
            int c = nearest(xs, x), r0, r1;
            span(ys, std::min(y1, y2), std::max(y1, y2), pageRows, &r0, &r1);
            for (int r = r0; r < r1; ++r) {
                if (c < cols) cellEdges(base + r, c).left = std::max(cellEdges(base + r, c).left, w);
                if (c > 0) cellEdges(base + r, c - 1).right = std::max(cellEdges(base + r, c - 1).right, w);
            }
        };
        std::vector<const PreparedItem *> memos;
        for (const PreparedItem *i : items[k]) {
            QRectF r = i->rect.normalized();
            // A width of 0 in CellEdges means no border, so a line of zero width is raised to 0.05
            // mm to remain visible.
            float w = float(std::max(0.05, i->frameWidth));
            if (i->kind == ObjectKind::Line) {
                // gridItems let only straight lines through, so one that is not horizontal must be
                // vertical. One that is short both ways is treated as horizontal.
                if (horizontal(*i)) hLine(r.top(), r.left(), r.right(), w);
                else vLine(r.left(), r.top(), r.bottom(), w);
                continue;
            }
            // A rectangle draws all four sides whatever its frame says. It gives borders only and
            // never claims cells, so memos lying inside it keep their places.
            int fr = i->kind == ObjectKind::Rect ? int(FrameAll) : i->frame;
            if (fr & FrameTop) hLine(r.top(), r.left(), r.right(), w);
            if (fr & FrameBottom) hLine(r.bottom(), r.left(), r.right(), w);
            if (fr & FrameLeft) vLine(r.left(), r.top(), r.bottom(), w);
            if (fr & FrameRight) vLine(r.right(), r.top(), r.bottom(), w);
            if (i->kind == ObjectKind::Memo) memos.push_back(i);
        }
        // Memos with text claim their cells first, in reading order; empty ones (frames,
        // fills) take what is left.
        std::stable_sort(memos.begin(), memos.end(), [](const PreparedItem *a, const PreparedItem *b) {
            bool ea = a->text.isEmpty(), eb = b->text.isEmpty();
            // When exactly one of the two is empty, a goes first if b is the empty one.
            if (ea != eb) return eb;
            if (std::abs(a->rect.top() - b->rect.top()) > kTol) return a->rect.top() < b->rect.top();
            return a->rect.left() < b->rect.left();
        });
        for (const PreparedItem *m : memos) {
            QRectF r = m->rect.normalized();
            int r0, r1, c0, c1;
            span(ys, r.top(), r.bottom(), pageRows, &r0, &r1);
            span(xs, r.left(), r.right(), cols, &c0, &c1);
            // span counted rows within the page; from here on they are rows of the whole grid.
            r0 += base;
            r1 += base;
            auto ownerAt = [&](int rr, int cc) -> int & { return g.owner[size_t(rr) * size_t(cols) + size_t(cc)]; };
            // Only the top left cell decides whether the place is taken. The block found there
            // keeps its own memo as item and merely gains the text after a space, so the format of
            // the joined memo is not used.
            if (int o0 = ownerAt(r0, c0); o0 >= 0) {
                // The place is taken: nothing is lost, the text joins the memo there.
                if (!m->text.isEmpty()) {
                    QString &t = g.blocks[size_t(o0)].text;
                    if (!t.isEmpty()) t += QLatin1Char(' ');
                    t += m->text;
                }
                continue;
            }
            // The block grows right along its first row until it meets a taken cell, then down as
            // long as the full width is free. So it stays a rectangle and overlaps no other: a
            // memo meant for columns 2 to 5 whose column 4 is taken gets columns 2 and 3.
            int cEnd = c0 + 1;
            while (cEnd < c1 && ownerAt(r0, cEnd) < 0) ++cEnd;
            int rEnd = r0 + 1;
            for (; rEnd < r1; ++rEnd) {
                bool free = true;
                for (int c = c0; c < cEnd && free; ++c) free = ownerAt(rEnd, c) < 0;
                if (!free) break;
            }
            GridBlock b{m, r0, c0, rEnd - r0, cEnd - c0, m->text};
            int id = int(g.blocks.size());
            g.blocks.push_back(b);
            // The claimed cells are marked at once, since the memos that follow test them.
            for (int rr = r0; rr < rEnd; ++rr)
                for (int cc = c0; cc < cEnd; ++cc) ownerAt(rr, cc) = id;
        }
    }
    // Reading order: by row, then column.
    std::vector<int> order(g.blocks.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const GridBlock &x = g.blocks[size_t(a)], &y = g.blocks[size_t(b)];
        return x.row != y.row ? x.row < y.row : x.col < y.col;
    });
    // Blocks were numbered in the order of claiming, so owner has to be translated after sorting,
    // or blockAt would lead to the wrong blocks. With the order 2, 0, 1, old block 2 becomes 0,
    // old 0 becomes 1 and old 1 becomes 2.
    std::vector<int> newId(order.size());
    std::vector<GridBlock> sorted;
    for (size_t i = 0; i < order.size(); ++i) {
        newId[size_t(order[i])] = int(i);
        sorted.push_back(g.blocks[size_t(order[i])]);
    }
    g.blocks = std::move(sorted);
    for (int &id : g.owner)
        if (id >= 0) id = newId[size_t(id)];
    return g;
}

// The cells returned fill the row without gaps, so their colSpan values add up to g.cols(). Their
// block pointers refer to g.blocks and are valid only while the grid exists unchanged.
std::vector<RowCell> rowCells(const LayoutGrid &g, int r)
{
    std::vector<RowCell> v;
    for (int c = 0; c < g.cols();) {
        int id = g.blockAt(r, c);
        if (id < 0) {
            v.push_back(RowCell{nullptr, c, 1, true, g.edge(r, c)});
            ++c;
            continue;
        }
        const GridBlock &b = g.blocks[size_t(id)];
        CellEdges e;
        // Top and bottom are taken from this row alone, unlike in blockEdges, because a block over
        // several rows gives a separate cell in each of them.
        for (int k = b.col; k < b.col + b.colSpan; ++k) {
            e.top = std::max(e.top, g.edge(r, k).top);
            e.bottom = std::max(e.bottom, g.edge(r, k).bottom);
        }
        e.left = g.edge(r, b.col).left;
        e.right = g.edge(r, b.col + b.colSpan - 1).right;
        v.push_back(RowCell{&b, b.col, b.colSpan, b.row == r, e});
        // Jumps past the whole block. As blocks are rectangles and the walk goes left to right, it
        // meets each one at its first column.
        c = b.col + b.colSpan;
    }
    return v;
}

// First marks the rows and columns where a text begins, then numbers those columns, and finally
// copies the blocks over. Blocks without text are left out, so a row holding only frames or fills
// disappears.
TextTable textTable(const LayoutGrid &g)
{
    TextTable t;
    std::vector<bool> rowUsed(size_t(g.rows()), false), colUsed(size_t(g.cols()), false);
    for (const GridBlock &b : g.blocks)
        if (!b.text.isEmpty()) {
            rowUsed[size_t(b.row)] = true;
            colUsed[size_t(b.col)] = true;
        }
    // Two opposite maps: colOf leads from a grid column to its table column, -1 where none begins,
    // and gridCol leads back.
    std::vector<int> colOf(size_t(g.cols()), -1), gridCol;
    for (int c = 0; c < g.cols(); ++c)
        if (colUsed[size_t(c)]) {
            colOf[size_t(c)] = int(gridCol.size());
            gridCol.push_back(c);
        }
    for (size_t j = 0; j < gridCol.size(); ++j) {
        // A table column is as wide as the grid columns from its start up to the next used one.
        // With starts 0, 2 and 5 the first covers grid columns 0 and 1. Unused columns before the
        // first start are not counted in any width.
        int end = j + 1 < gridCol.size() ? gridCol[j + 1] : g.cols();
        double w = 0;
        for (int c = gridCol[j]; c < end; ++c) w += g.colWidth[size_t(c)];
        t.colWidth.push_back(w);
    }
    size_t page = 0;
    for (int r = 0; r < g.rows(); ++r) {
        // Stands before the test for unused rows, so that a page whose first grid row is dropped
        // still gets its start. It is a loop because pages without rows share their start with the
        // next page.
        while (page < g.pageStartRow.size() && g.pageStartRow[page] <= r) {
            t.pageStartRow.push_back(int(t.cells.size()));
            ++page;
        }
        if (!rowUsed[size_t(r)]) continue;
        std::vector<const GridBlock *> row(gridCol.size(), nullptr);
        // Where cells holds null the span stays 0, so spanTo has a meaning only beside a block.
        std::vector<int> spans(gridCol.size(), 0);
        for (int c = 0; c < g.cols(); ++c) {
            if (!g.startsBlock(r, c)) continue;
            const GridBlock &b = g.blocks[size_t(g.blockAt(r, c))];
            if (b.text.isEmpty() || colOf[size_t(c)] < 0) continue;
            int j = colOf[size_t(c)];
            row[size_t(j)] = &b;
            // Moves on while the next table column starts inside the block. With starts 0, 2 and
            // 5, a block over grid columns 0 to 3 reaches table column 1, since 2 is below 4 and 5
            // is not.
            int last = j;
            while (last + 1 < int(gridCol.size()) && gridCol[size_t(last + 1)] < b.col + b.colSpan) ++last;
            spans[size_t(j)] = last;
        }
        t.cells.push_back(std::move(row));
        t.spanTo.push_back(std::move(spans));
    }
    // Pages without rows at the end were not met in the loop; they get the row count as their
    // start, so pageStartRow has one entry for each page of the grid.
    while (page < g.pageStartRow.size()) {
        t.pageStartRow.push_back(int(t.cells.size()));
        ++page;
    }
    return t;
}

} // namespace report
