/*
 * Turns a report template with its data sets and variables into positioned pages. prepareReport
 * runs a Builder over the template's pages: it opens an output page, places title, data and
 * summary bands downwards, and closes the page with its footers. Laying out a band expands its
 * memo texts against the records the data sets stand on at that moment, so stepping through the
 * data and placing bands go hand in hand. The vertical position, the line counters and the
 * finished pages are state shared inside the Builder. When a memo mentions the total page count, a
 * first run only counts pages and a second one produces the result.
 */
#include "report/engine.h"

#include "report/render.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <cmath>
#include <map>

namespace report {

// A date-time at exactly midnight prints as a plain date. Floating-point numbers get 15
// significant digits, which hides binary noise: 0.1 + 0.2 prints 0.3. Invalid and null values give
// an empty text, which evaluate() counts as a field met but not filled.
QString valueText(const QVariant &v)
{
    if (!v.isValid() || v.isNull()) return {};
    switch (v.metaType().id()) {
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime: {
        QDateTime d = v.toDateTime();
        if (d.time() == QTime(0, 0)) return d.toString(QStringLiteral("dd.MM.yyyy"));
        return d.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    }
    case QMetaType::Double: case QMetaType::Float: return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default: return v.toString();
    }
}

QVariant parseFieldText(const QString &text, FieldKind kind)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return {};
    switch (kind) {
    case FieldKind::Text: return {};
    case FieldKind::Number: {
        // Digits with at most one separator, point or comma: "-12,50" gives -12.5, while "1 234"
        // and "1e+20" are refused and give no value.
        static const QRegularExpression re(QStringLiteral("^[+-]?\\d+([.,]\\d+)?$"));
        if (!re.match(t).hasMatch()) return {};
        bool ok = false;
        double d = QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        return ok && std::isfinite(d) ? QVariant(d) : QVariant();
    }
    case FieldKind::Date: {
        QDate d = QDate::fromString(t, QStringLiteral("dd.MM.yyyy"));
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case FieldKind::DateTime: {
        for (const char *f : {"dd.MM.yyyy hh:mm:ss", "dd.MM.yyyy hh:mm", "dd.MM.yyyy"}) {
            QDateTime d = QDateTime::fromString(t, QLatin1String(f));
            if (d.isValid()) return d;
        }
        return {};
    }
    }
    return {};
}

namespace {

// The first match in list order wins. Null means the name is unknown; evaluate() then prints an
// empty text and iterate() makes no rows.
DataSet *findDataSet(const PrepareInput &in, const QString &name)
{
    for (DataSet *d : in.dataSets)
        if (d && d->matches(name)) return d;
    return nullptr;
}

// Letters of any alphabet count, and "#" is allowed after the first character so that names like
// LINE# pass.
bool isIdentifier(const QString &s)
{
    static const QRegularExpression re(QStringLiteral("^[\\p{L}_][\\p{L}\\p{N}_#]*$"));
    return re.match(s).hasMatch();
}

// Resolves the inside of one pair of brackets. known turns false only when the text is neither a
// field reference nor a name; expandText then keeps the brackets as written. A well-formed but
// unknown name is still known and gives an empty text.
QString evaluate(const QString &expr, const ExpandContext &c, bool *known)
{
    *known = true;
    QString e = expr.trimmed();
    // DataSet."Field" (quotes optional)
    int dot = e.indexOf(QLatin1Char('.'));
    // Splits at the first dot, so the field part may contain more dots. "1.5" does not pass as a
    // data set name, falls through to the identifier test and stays in the text as "[1.5]".
    if (dot > 0) {
        QString ds = e.left(dot).trimmed();
        QString field = e.mid(dot + 1).trimmed();
        if (field.size() >= 2 && field.startsWith(QLatin1Char('"')) && field.endsWith(QLatin1Char('"')))
            field = field.mid(1, field.size() - 2);
        if (isIdentifier(ds) && !field.isEmpty() && !field.contains(QLatin1Char('"'))) {
            DataSet *d = findDataSet(*c.in, ds);
            QString v = d ? valueText(d->value(field)) : QString();
            // Counted even when the data set is missing, so a memo with blankWhenNoData is cleared
            // in that case too.
            if (c.fields) ++*c.fields;
            if (c.filledFields && !v.trimmed().isEmpty()) ++*c.filledFields;
            return v;
        }
    }
    if (!isIdentifier(e)) {
        *known = false;
        return {};
    }
    QString u = e.toUpper();
    if (u == QLatin1String("PAGE") || u == QLatin1String("PAGE#")) return QString::number(c.page);
    if (u == QLatin1String("TOTALPAGES") || u == QLatin1String("TOTALPAGES#")) return QString::number(c.totalPages);
    if (u == QLatin1String("LINE")) return QString::number(c.line);
    if (u == QLatin1String("LINE#")) return QString::number(c.lineAll);
    // The page and line names above win over variables of the same name, but a variable called
    // DATE or TIME replaces the clock values below. Keys are upper-cased, hence the lookup by u.
    auto it = c.in->variables.constFind(u);
    if (it != c.in->variables.constEnd()) return *it;
    if (u == QLatin1String("DATE")) return QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    if (u == QLatin1String("TIME")) return QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
    return {};   // an unknown name prints empty
}

// A band laid out but not yet on a page. The item rectangles are relative to the band's top left
// corner, and put() shifts them to page coordinates. height may exceed the band's own height when
// items stretch or reach below it.
struct Placed {
    const Band *band;
    std::vector<PreparedItem> items;
    double height;
};

// Does one pass over the template. The object serves for a single pass: pages and running line
// counts pile up in it, so page numbers continue from one template page to the next.
class Builder {
public:
    Builder(const PrepareInput &in, int totalPages) : in_(in), total_(totalPages) {}

    // out receives the pages only after the whole template succeeded; on failure it keeps its old
    // content.
    bool run(PreparedReport *out, QString *err)
    {
        for (const Page &p : in_.tmpl->pages) {
            if (!runPage(p)) {
                *err = err_;
                return false;
            }
        }
        out->pages = std::move(pages_);
        return true;
    }

private:
    const PrepareInput &in_;
    int total_;
    QString err_;
    std::vector<PreparedPage> pages_;
    const Page *pt_ = nullptr;
    // y_ is the top of the next band, measured from the paper's top edge; limit_ is where the page
    // footers begin.
    double y_ = 0, limit_ = 0;
    // True while the page holds nothing but its page headers and repeated headers. It keeps
    // place() from breaking a page that could not offer more room anyway.
    bool fresh_ = true;
    int line_ = 0, lineAll_ = 0;
    std::vector<const Band *> headers_;   // active headers to repeat on a new page
    std::map<const Band *, int> lineAllOf_;   // references must stay valid while nested bands add entries

    // Keeps the first reason and returns false, so callers can pass the failure up in one
    // statement.
    bool fail(const QString &e)
    {
        if (err_.isEmpty()) err_ = e;
        return false;
    }

    double footerHeight() const
    {
        double h = 0;
        for (const Band &b : pt_->bands)
            if (b.type == BandType::PageFooter && b.visible) h += b.height;
        return h;
    }

    // Builds the band's items from the current records and counters, without touching y_ or the
    // pages. It must run again whenever the page or the record changes, because the texts depend
    // on both.
    Placed layout(const Band &b)
    {
        Placed pl{&b, {}, b.height};
        int fields = 0, filled = 0;
        // The current page is already in pages_, so its size is the page number counted from 1.
        // The two counters are handed over by address and filled by evaluate().
        ExpandContext c{&in_, int(pages_.size()), total_, line_, lineAll_, &fields, &filled};
        std::vector<double> heights;
        for (const ReportItem &it : b.items) {
            if (!it.visible) continue;
            PreparedItem p;
            p.kind = it.kind;
            p.name = it.name;
            p.rect = QRectF(it.left, it.top, it.width, it.height);
            p.font = it.font;
            p.hAlign = it.hAlign;
            p.vAlign = it.vAlign;
            p.frame = it.frame;
            p.frameWidth = it.frameWidth;
            p.color = it.color;
            p.fill = it.fill;
            p.wordWrap = it.wordWrap;
            p.picture = it.picture;
            p.keepAspect = it.keepAspect;
            p.band = b.type;
            if (it.kind == ObjectKind::Memo) {
                // Reset per memo, since blankWhenNoData judges a memo by its own fields: "Phone:
                // [c.phone]" vanishes whole when the phone is empty, while a memo without fields
                // stays.
                fields = filled = 0;
                p.text = normaliseBreaks(expandText(it.text, c));
                if (it.blankWhenNoData && fields > 0 && filled == 0) p.text.clear();
                if (it.maxLength > 0 && p.text.size() > it.maxLength) p.text.truncate(it.maxLength);
                // Taken after clearing and truncating, so the typed value agrees with the text
                // that is shown.
                p.value = memoValue(it.text, p.text, c);
                if (it.stretch != StretchMode::None) {
                    double h = measureTextHeight(p.text, it.font, it.width, it.wordWrap);
                    if (h > it.height) p.rect.setHeight(h);
                    pl.height = std::max(pl.height, p.rect.bottom());
                }
            }
            // Both edges are compared because a rectangle with negative height has its bottom
            // above its top.
            pl.height = std::max(pl.height, std::max(p.rect.top(), p.rect.bottom()));
            pl.items.push_back(std::move(p));
        }
        // Memos that stretch to the band's height follow the tallest one.
        size_t k = 0;
        // Needs the final pl.height, hence a second loop. k counts visible items only and must
        // skip the same ones as the first loop. Example: a band of 5 grown to 12 gives such a memo
        // at top 1 a height of 11.
        for (const ReportItem &it : b.items) {
            if (!it.visible) continue;
            PreparedItem &p = pl.items[k++];
            if (it.kind == ObjectKind::Memo && it.stretch == StretchMode::MaxHeight && pl.height > b.height)
                p.rect.setHeight(std::max(p.rect.height(), pl.height - p.rect.top()));
        }
        return pl;
    }

    // Puts the items on the last page and moves y_ down by h. With h smaller than the laid-out
    // height the band is clipped: at h = 20 an item at top 22 is dropped, and one from 5 to 28
    // ends at 20. Lines that start above the cut keep their full length.
    void put(const Placed &pl, double h)
    {
        PreparedPage &pg = pages_.back();
        double x0 = pt_->marginLeft;
        for (PreparedItem p : pl.items) {
            if (p.rect.top() >= h && h < pl.height) continue;   // cut off on an over-tall band
            if (p.kind != ObjectKind::Line && p.rect.bottom() > h) p.rect.setBottom(std::max(p.rect.top(), h));
            p.rect.translate(x0, y_);
            pg.items.push_back(std::move(p));
        }
        y_ += h;
    }

    // Opens a page and prints its page headers, then the active headers marked for reprinting.
    // They are placed with mayBreak false, because a break here would call startPage() again.
    bool startPage()
    {
        if (int(pages_.size()) >= MaxPreparedPages) return fail(QStringLiteral("the report has more than %1 pages").arg(MaxPreparedPages));
        PreparedPage pg;
        pg.width = pt_->width();
        pg.height = pt_->height();
        pg.landscape = pt_->landscape;
        pg.marginLeft = pt_->marginLeft;
        pg.marginTop = pt_->marginTop;
        pg.marginRight = pt_->marginRight;
        pg.marginBottom = pt_->marginBottom;
        pages_.push_back(std::move(pg));
        y_ = pt_->marginTop;
        // Room for the footers is set aside up front, as endPage() fills it in later. With a
        // height of 297, a bottom margin of 10 and footers of 10, data bands end at 277.
        limit_ = pt_->height() - pt_->marginBottom - footerHeight();
        fresh_ = true;
        for (const Band &b : pt_->bands)
            if (b.type == BandType::PageHeader && b.visible) place(b, false);
        for (const Band *h : headers_)
            if (h->reprintOnNewPage) place(*h, false);
        // Placing the headers cleared the flag, but for the break rule the page still counts as
        // empty.
        fresh_ = true;
        return true;
    }

    // Prints the footers at the bottom, at their nominal heights: a stretched footer is clipped so
    // that it matches footerHeight(). It runs before the next startPage(), while the page number
    // is still that of the page being closed.
    void endPage()
    {
        double save = y_;
        y_ = pt_->height() - pt_->marginBottom - footerHeight();
        for (const Band &b : pt_->bands)
            if (b.type == BandType::PageFooter && b.visible) {
                Placed pl = layout(b);
                put(pl, b.height);
            }
        y_ = save;
    }

    // Places a band, breaking the page first when it does not fit.
    bool place(const Band &b, bool mayBreak = true)
    {
        Placed pl = layout(b);
        // The small tolerance absorbs rounding from adding up heights, so a band that fits exactly
        // stays. With limit_ 277 and y_ 270, a band of 10 moves on and one of 7 does not.
        if (mayBreak && !fresh_ && y_ + pl.height > limit_ + 1e-6) {
            endPage();
            if (!startPage()) return false;
            pl = layout(b);   // page number changed
        }
        // A band taller than a whole page is cut at the footer line instead of being split over
        // pages. Headers placed by startPage() keep their full height.
        double h = std::min(pl.height, std::max(0.0, limit_ - y_));
        if (!mayBreak) h = pl.height;
        put(pl, h);
        fresh_ = false;
        return true;
    }

    // Only a visible header directly above the data band belongs to it; any other band in between
    // breaks the link.
    const Band *headerBefore(const Page &p, size_t idx)
    {
        if (idx > 0 && p.bands[idx - 1].type == BandType::Header && p.bands[idx - 1].visible) return &p.bands[idx - 1];
        return nullptr;
    }

    // Runs the band's rows and calls perRow after placing each, before the data set moves on, so
    // detail bands see the record of their master row. Without a data set name the band repeats
    // rowCount times. False means the build has failed.
    bool iterate(const Page &p, size_t idx, const std::function<bool()> &perRow)
    {
        const Band &b = p.bands[idx];
        DataSet *ds = b.dataSet.isEmpty() ? nullptr : findDataSet(in_, b.dataSet);
        if (!b.dataSet.isEmpty() && !ds) return true;   // unknown data set: no rows
        const Band *hdr = headerBefore(p, idx);
        int n = 0;
        int &all = lineAllOf_[&b];
        auto row = [&]() -> bool {
            // The header waits for the first row, so a data set without records prints none. It
            // joins headers_ only after being placed; otherwise a page break caused by the header
            // itself would print it twice.
            if (n == 0 && hdr) {
                if (!place(*hdr)) return false;
                headers_.push_back(hdr);
            }
            ++n;
            ++all;
            // Stops a data set that does not reach its end. The count is per call, so a detail
            // band starts afresh for each master row.
            if (n > MaxBandRows) return fail(QStringLiteral("the data set of band \"%1\" does not end").arg(b.name));
            // The outer row's numbers come back afterwards, because perRow may run nested bands
            // that set their own.
            int saveLine = line_, saveAll = lineAll_;
            line_ = n;
            lineAll_ = all;
            if (b.startNewPage && !fresh_) {
                endPage();
                if (!startPage()) return false;
            }
            bool ok = place(b) && perRow();
            line_ = saveLine;
            lineAll_ = saveAll;
            return ok;
        };
        bool ok = true;
        if (ds) {
            // Each call starts from the first record, so a detail data set is walked again for
            // every master row.
            ds->first();
            while (ok && !ds->eof()) {
                ok = row();
                if (ok) ds->next();
            }
        } else {
            for (int i = 0; ok && i < b.rowCount; ++i) ok = row();
        }
        // n above 0 means the header was pushed; if placing it failed, n is still 0 and there is
        // nothing to pop.
        if (n > 0 && hdr) headers_.pop_back();
        return ok;
    }

    // Order on paper: title bands, then the master bands in template order with their details,
    // then summaries, and last the footers of the final page.
    bool runPage(const Page &p)
    {
        pt_ = &p;
        headers_.clear();
        if (!startPage()) return false;
        for (const Band &b : p.bands)
            if (b.type == BandType::ReportTitle && b.visible && !place(b)) return false;
        for (size_t i = 0; i < p.bands.size(); ++i) {
            const Band &m = p.bands[i];
            if (m.type != BandType::MasterData || !m.visible) continue;
            std::vector<size_t> details;
            // A master owns the detail bands up to the next master band. A hidden master still
            // ends that range, so its details are not printed under the one before.
            for (size_t j = i + 1; j < p.bands.size() && p.bands[j].type != BandType::MasterData; ++j)
                if (p.bands[j].type == BandType::DetailData && p.bands[j].visible) details.push_back(j);
            bool ok = iterate(p, i, [&]() {
                for (size_t d : details)
                    if (!iterate(p, d, [] { return true; })) return false;
                return true;
            });
            if (!ok) return false;
        }
        for (const Band &b : p.bands)
            if (b.type == BandType::ReportSummary && b.visible && !place(b)) return false;
        endPage();
        return true;
    }
};

// A plain text search: a memo that merely mentions the word costs an extra pass but does not
// change the result.
bool usesTotalPages(const Template &t)
{
    for (const Page &p : t.pages)
        for (const Band &b : p.bands)
            for (const ReportItem &i : b.items)
                if (i.kind == ObjectKind::Memo && i.text.contains(QLatin1String("TotalPages"), Qt::CaseInsensitive)) return true;
    return false;
}

} // namespace

// Gives exporters a number or date next to the text. It needs a memo that is one bracket and
// nothing else: "[s.sum]" qualifies, "Sum: [s.sum]" does not. The value is parsed from the shown
// text, not copied from the data set, so a truncated text gives the truncated number.
QVariant memoValue(const QString &memoText, const QString &shown, const ExpandContext &c)
{
    static const QRegularExpression one(QStringLiteral("^\\s*\\[([^\\[\\]]+)\\]\\s*$"));
    const auto m = one.match(memoText);
    if (!m.hasMatch() || shown.trimmed().isEmpty()) return {};
    const QString e = m.captured(1).trimmed();
    const QString u = e.toUpper();
    for (const char *n : {"LINE", "LINE#", "PAGE", "PAGE#", "TOTALPAGES", "TOTALPAGES#"})
        if (u == QLatin1String(n)) return parseFieldText(shown, FieldKind::Number);
    const int dot = e.indexOf(QLatin1Char('.'));
    if (dot <= 0 || !c.in) return {};
    QString field = e.mid(dot + 1).trimmed();
    if (field.size() >= 2 && field.startsWith(QLatin1Char('"')) && field.endsWith(QLatin1Char('"'))) field = field.mid(1, field.size() - 2);
    const DataSet *d = findDataSet(*c.in, e.left(dot).trimmed());
    if (!d) return {};
    FieldKind k = d->fieldKind(field);
    if (k == FieldKind::Text) {
        // A value the program hands over typed keeps its type.
        const QVariant raw = d->value(field);
        switch (raw.metaType().id()) {
        case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong: case QMetaType::Double:
        case QMetaType::Float: k = FieldKind::Number; break;
        case QMetaType::QDate: k = FieldKind::Date; break;
        case QMetaType::QDateTime: k = FieldKind::DateTime; break;
        default: return {};
        }
    }
    return parseFieldText(shown, k);
}

// Replaces one bracket at a time and does not expand inserted values again, so brackets inside the
// data print as they are. Text without "[" returns at once.
QString expandText(const QString &text, const ExpandContext &c)
{
    if (!text.contains(QLatin1Char('['))) return text;
    QString out;
    out.reserve(text.size());
    int i = 0;
    while (i < text.size()) {
        QChar ch = text[i];
        if (ch != QLatin1Char('[')) {
            out += ch;
            ++i;
            continue;
        }
        // Find the matching ']' outside quotes.
        int j = i + 1;
        bool inQuote = false;
        // A "]" inside quotes belongs to the field name. A second "[" outside quotes ends the
        // search: the first one is then copied literally, and on page 3 "[x [Page]" becomes "[x
        // 3".
        while (j < text.size() && (inQuote || text[j] != QLatin1Char(']'))) {
            if (text[j] == QLatin1Char('"')) inQuote = !inQuote;
            if (text[j] == QLatin1Char('[') && !inQuote) break;
            ++j;
        }
        if (j >= text.size() || text[j] != QLatin1Char(']')) {
            out += ch;
            ++i;
            continue;
        }
        bool known = false;
        QString v = evaluate(text.mid(i + 1, j - i - 1), c, &known);
        if (known) out += v;
        else out += text.mid(i, j - i + 1);
        i = j + 1;
    }
    return out;
}

bool prepareReport(const PrepareInput &in, PreparedReport *out, QString *error)
{
    QString err;
    if (!in.tmpl || in.tmpl->pages.empty()) {
        if (error) *error = QStringLiteral("the report has no template page");
        return false;
    }
    PreparedReport r;
    r.name = in.reportName;
    int total = 0;
    // The counting pass prints 0 as the total. Both passes walk the data sets from first() to the
    // end, so these must deliver the same rows twice.
    if (usesTotalPages(*in.tmpl)) {
        Builder first(in, 0);
        PreparedReport probe;
        if (!first.run(&probe, &err)) {
            if (error) *error = err;
            return false;
        }
        total = int(probe.pages.size());
    }
    Builder b(in, total);
    if (!b.run(&r, &err)) {
        if (error) *error = err;
        return false;
    }
    ExpandContext tc{&in, 1, total, 0, 0};
    // The title falls back to the NAMELIST variable, then to the report name, when it expands to
    // nothing but blanks.
    r.title = expandText(in.tmpl->title, tc).simplified();
    if (r.title.isEmpty()) r.title = in.variables.value(QStringLiteral("NAMELIST")).simplified();
    if (r.title.isEmpty()) r.title = in.reportName;
    *out = std::move(r);
    return true;
}

} // namespace report
