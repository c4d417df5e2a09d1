/*
 * Stores report templates as XML, reads them back, and finds bands and objects by name. Writer and
 * reader share the name tables below, and the writer leaves out many attributes that hold their
 * usual value. The reader goes down from the root through pages and bands to objects, adding each
 * to its parent only once it has been read whole. The first error stops the reading, and the
 * caller's template is replaced only after complete success.
 */
#include "report/template.h"

#include <QLocale>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cmath>

namespace report {

namespace {

// The position in each of these tables is the numeric value of the matching enum, used as an index
// when writing and cast back when reading. Order must therefore follow the enums, and a changed
// spelling makes stored templates unreadable.
const char *const kBandNames[] = {"ReportTitle", "PageHeader", "Header", "MasterData",
                                  "DetailData", "PageFooter", "ReportSummary"};
const char *const kKindNames[] = {"Memo", "Line", "Rect", "Picture"};
const char *const kHAlign[] = {"left", "center", "right", "justify"};
const char *const kVAlign[] = {"top", "center", "bottom"};
const char *const kStretch[] = {"none", "actual", "max"};

// Gives the shortest text that reads back as the same double, with a point as decimal separator
// whatever the user's locale: 0.1 stays 0.1.
QString num(double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); }

// Letters come in the fixed order L, T, R, B, so left plus bottom gives LB; readItem accepts them
// in any order.
QString frameText(int f)
{
    QString s;
    if (f & FrameLeft) s += QLatin1Char('L');
    if (f & FrameTop) s += QLatin1Char('T');
    if (f & FrameRight) s += QLatin1Char('R');
    if (f & FrameBottom) s += QLatin1Char('B');
    return s;
}

// Being a template over the page container, it serves the const and the non-const finders, and the
// pointers returned are const or not to match. The first match in page order wins, so a later
// duplicate of a name is not reached.
template <typename Find>
auto findIn(Find &&pages, const QString &name, bool wantBand)
{
    using BandPtr = decltype(&pages.front().bands.front());
    using ItemPtr = decltype(&pages.front().bands.front().items.front());
    // At most one half gets filled, the band or the item according to wantBand; both stay null
    // when nothing matches.
    std::pair<BandPtr, ItemPtr> r{nullptr, nullptr};
    for (auto &p : pages)
        for (auto &b : p.bands) {
            if (wantBand && b.name.compare(name, Qt::CaseInsensitive) == 0) {
                r.first = &b;
                return r;
            }
            if (!wantBand)
                for (auto &i : b.items)
                    if (i.name.compare(name, Qt::CaseInsensitive) == 0) {
                        r.second = &i;
                        return r;
                    }
        }
    return r;
}

} // namespace

QString bandTypeName(BandType t) { return QString::fromLatin1(kBandNames[int(t)]); }

// The match is exact, including case, and *t is left alone when the name is unknown.
bool bandTypeFromName(const QString &s, BandType *t)
{
    // The bound must equal the number of entries in kBandNames.
    for (int i = 0; i < 7; ++i)
        if (s == QLatin1String(kBandNames[i])) {
            *t = BandType(i);
            return true;
        }
    return false;
}

bool isDataBand(BandType t) { return t == BandType::MasterData || t == BandType::DetailData; }

// Starts with one default page because the reader refuses a template that has none.
Template Template::empty()
{
    Template t;
    t.pages.emplace_back();
    return t;
}

Band *Template::findBand(const QString &n) { return findIn(pages, n, true).first; }
ReportItem *Template::findItem(const QString &n) { return findIn(pages, n, false).second; }
const Band *Template::findBand(const QString &n) const { return findIn(pages, n, true).first; }
const ReportItem *Template::findItem(const QString &n) const { return findIn(pages, n, false).second; }

QByteArray writeTemplate(const Template &t)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    // The added line breaks and indents do no harm on reading, since the reader steps from one
    // start element to the next.
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(1);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("VestlnReport"));
    // The reader accepts exactly this version text, so the two must change together.
    w.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
    w.writeAttribute(QStringLiteral("name"), t.name);
    if (!t.title.isEmpty()) w.writeAttribute(QStringLiteral("title"), t.title);
    if (!t.variables.empty()) {
        w.writeStartElement(QStringLiteral("Variables"));
        for (const auto &[n, v] : t.variables) {
            w.writeStartElement(QStringLiteral("Variable"));
            w.writeAttribute(QStringLiteral("name"), n);
            w.writeAttribute(QStringLiteral("value"), v);
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    for (const Page &p : t.pages) {
        w.writeStartElement(QStringLiteral("Page"));
        w.writeAttribute(QStringLiteral("name"), p.name);
        w.writeAttribute(QStringLiteral("paperWidth"), num(p.paperWidth));
        w.writeAttribute(QStringLiteral("paperHeight"), num(p.paperHeight));
        w.writeAttribute(QStringLiteral("orientation"), p.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
        w.writeAttribute(QStringLiteral("marginLeft"), num(p.marginLeft));
        w.writeAttribute(QStringLiteral("marginTop"), num(p.marginTop));
        w.writeAttribute(QStringLiteral("marginRight"), num(p.marginRight));
        w.writeAttribute(QStringLiteral("marginBottom"), num(p.marginBottom));
        for (const Band &b : p.bands) {
            w.writeStartElement(QStringLiteral("Band"));
            w.writeAttribute(QStringLiteral("type"), bandTypeName(b.type));
            w.writeAttribute(QStringLiteral("name"), b.name);
            w.writeAttribute(QStringLiteral("height"), num(b.height));
            // From here on, values are written only when they differ from the usual one. The
            // reader keeps the field's initial value for an absent attribute, so this holds only
            // while visible and reprintOnNewPage start out true and rowCount and startNewPage
            // start out zero and false.
            if (!b.visible) w.writeAttribute(QStringLiteral("visible"), QStringLiteral("0"));
            if (!b.dataSet.isEmpty()) w.writeAttribute(QStringLiteral("dataSet"), b.dataSet);
            if (b.rowCount) w.writeAttribute(QStringLiteral("rowCount"), QString::number(b.rowCount));
            if (b.startNewPage) w.writeAttribute(QStringLiteral("startNewPage"), QStringLiteral("1"));
            if (!b.reprintOnNewPage) w.writeAttribute(QStringLiteral("reprintOnNewPage"), QStringLiteral("0"));
            for (const ReportItem &i : b.items) {
                w.writeStartElement(QString::fromLatin1(kKindNames[int(i.kind)]));
                w.writeAttribute(QStringLiteral("name"), i.name);
                w.writeAttribute(QStringLiteral("left"), num(i.left));
                w.writeAttribute(QStringLiteral("top"), num(i.top));
                w.writeAttribute(QStringLiteral("width"), num(i.width));
                w.writeAttribute(QStringLiteral("height"), num(i.height));
                if (!i.visible) w.writeAttribute(QStringLiteral("visible"), QStringLiteral("0"));
                // The colour is stored as #rrggbb, without its alpha part.
                if (i.color != QColor(Qt::black)) w.writeAttribute(QStringLiteral("color"), i.color.name());
                // An invalid colour stands for no fill and is expressed by leaving the attribute
                // out.
                if (i.fill.isValid()) w.writeAttribute(QStringLiteral("fill"), i.fill.name());
                // Lines and rectangles keep their thickness in frameWidth too, but under another
                // attribute name; readItem maps it back.
                if (i.kind != ObjectKind::Memo && i.kind != ObjectKind::Picture)
                    w.writeAttribute(QStringLiteral("lineWidth"), num(i.frameWidth));
                if (i.kind == ObjectKind::Memo) {
                    w.writeAttribute(QStringLiteral("font"), i.font.family);
                    w.writeAttribute(QStringLiteral("size"), num(i.font.size));
                    QString st;
                    if (i.font.bold) st += QLatin1Char('b');
                    if (i.font.italic) st += QLatin1Char('i');
                    if (i.font.underline) st += QLatin1Char('u');
                    if (!st.isEmpty()) w.writeAttribute(QStringLiteral("style"), st);
                    w.writeAttribute(QStringLiteral("align"), QString::fromLatin1(kHAlign[int(i.hAlign)]));
                    w.writeAttribute(QStringLiteral("valign"), QString::fromLatin1(kVAlign[int(i.vAlign)]));
                    // The width goes out only together with a frame; a memo without one reads back
                    // with the initial width.
                    if (i.frame) {
                        w.writeAttribute(QStringLiteral("frame"), frameText(i.frame));
                        w.writeAttribute(QStringLiteral("frameWidth"), num(i.frameWidth));
                    }
                    if (!i.wordWrap) w.writeAttribute(QStringLiteral("wordWrap"), QStringLiteral("0"));
                    if (i.stretch != StretchMode::None)
                        w.writeAttribute(QStringLiteral("stretch"), QString::fromLatin1(kStretch[int(i.stretch)]));
                    if (i.maxLength > 0) w.writeAttribute(QStringLiteral("maxLength"), QString::number(i.maxLength));
                    if (i.blankWhenNoData) w.writeAttribute(QStringLiteral("blankWhenNoData"), QStringLiteral("1"));
                    // Carriage returns survive as character references (a reader turns raw ones into LF).
                    const QStringList parts = i.text.split(QLatin1Char('\r'));
                    for (qsizetype k = 0; k < parts.size(); ++k) {
                        // A reference stands between two parts, never before the first. The text
                        // a, CR, CR, b splits into "a", "" and "b", which gives two references and
                        // skips the empty part.
                        if (k) w.writeEntityReference(QStringLiteral("#13"));
                        if (!parts[k].isEmpty()) w.writeCharacters(parts[k]);
                    }
                } else if (i.kind == ObjectKind::Picture) {
                    if (!i.keepAspect) w.writeAttribute(QStringLiteral("keepAspect"), QStringLiteral("0"));
                    w.writeCharacters(QString::fromLatin1(i.picture.toBase64()));
                }
                w.writeEndElement();
            }
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

namespace {

// Makes a single pass over the XML. Each of readPage, readBand and readItem is entered on its
// start tag and must leave the stream on the matching end tag when it returns true, or the
// caller's loop loses its place. The bands and items counters run over the whole template, not per
// page.
struct Reader {
    QXmlStreamReader x;
    QString err;
    int bands = 0, items = 0;

    // Keeps the first message, which is the one closest to the cause, and returns false so that
    // callers can report and leave in one statement.
    bool fail(const QString &why)
    {
        if (err.isEmpty()) err = why;
        return false;
    }
    // A missing attribute gives an empty string; has() tells the two cases apart. Both work only
    // while the stream is still on the start tag.
    QString attr(const char *n) const { return x.attributes().value(QLatin1String(n)).toString(); }
    bool has(const char *n) const { return x.attributes().hasAttribute(QLatin1String(n)); }

    // An absent optional attribute succeeds and leaves *v as it was. The limits themselves are
    // allowed values.
    bool number(const char *n, double *v, double lo, double hi, bool required)
    {
        if (!has(n)) return required ? fail(QStringLiteral("missing attribute %1 of <%2>").arg(QLatin1String(n), x.name())) : true;
        bool ok = false;
        double d = attr(n).toDouble(&ok);
        // The finite test is needed for NaN, which compares false with both limits and would pass
        // the range check.
        if (!ok || !std::isfinite(d) || d < lo || d > hi)
            return fail(QStringLiteral("bad value of %1 in <%2> at line %3").arg(QLatin1String(n), x.name()).arg(x.lineNumber()));
        *v = d;
        return true;
    }
    // There is no required form: absence counts as success. Text too big for an int fails in toInt
    // instead of wrapping round.
    bool integer(const char *n, int *v, int lo, int hi)
    {
        if (!has(n)) return true;
        bool ok = false;
        int d = attr(n).toInt(&ok);
        if (!ok || d < lo || d > hi) return fail(QStringLiteral("bad value of %1 at line %2").arg(QLatin1String(n)).arg(x.lineNumber()));
        *v = d;
        return true;
    }
    // Only the texts 1 and 0 are accepted; "true" is an error.
    bool flag(const char *n, bool *v)
    {
        if (!has(n)) return true;
        QString s = attr(n);
        if (s == QLatin1String("1")) *v = true;
        else if (s == QLatin1String("0")) *v = false;
        else return fail(QStringLiteral("bad flag %1 at line %2").arg(QLatin1String(n)).arg(x.lineNumber()));
        return true;
    }
    // Yields the position in the table: align="right" gives 2, which readItem then casts to
    // HAlign. N comes from the array, so a longer table needs no change here.
    template <size_t N>
    bool choice(const char *n, const char *const (&names)[N], int *v)
    {
        if (!has(n)) return true;
        QString s = attr(n);
        for (size_t i = 0; i < N; ++i)
            if (s == QLatin1String(names[i])) {
                *v = int(i);
                return true;
            }
        return fail(QStringLiteral("unknown %1 \"%2\" at line %3").arg(QLatin1String(n), s).arg(x.lineNumber()));
    }
    bool color(const char *n, QColor *c)
    {
        if (!has(n)) return true;
        // Colour names such as "red" are understood as well as the #rrggbb form that the writer
        // produces.
        QColor k = QColor::fromString(attr(n));
        if (!k.isValid()) return fail(QStringLiteral("bad colour at line %1").arg(x.lineNumber()));
        *c = k;
        return true;
    }

    bool readItem(ObjectKind kind, Band &b)
    {
        // Counted before parsing, so the object numbered MaxItems is still read and the next one
        // fails.
        if (++items > MaxItems) return fail(QStringLiteral("too many objects"));
        ReportItem i;
        i.kind = kind;
        i.name = attr("name");
        // Position and size are required for each kind of object, and negative sizes still pass at
        // this point.
        if (!number("left", &i.left, -MaxMillimetres, MaxMillimetres, true) || !number("top", &i.top, -MaxMillimetres, MaxMillimetres, true)
            || !number("width", &i.width, -MaxMillimetres, MaxMillimetres, true) || !number("height", &i.height, -MaxMillimetres, MaxMillimetres, true)
            || !flag("visible", &i.visible) || !color("color", &i.color) || !color("fill", &i.fill))
            return false;
        // Lines and rectangles may keep a negative width or height; memos and pictures may not,
        // though zero is allowed.
        if (kind == ObjectKind::Memo || kind == ObjectKind::Picture) {
            if (i.width < 0 || i.height < 0) return fail(QStringLiteral("negative size at line %1").arg(x.lineNumber()));
        }
        if (kind == ObjectKind::Line || kind == ObjectKind::Rect)
            if (!number("lineWidth", &i.frameWidth, 0, 100, false)) return false;
        if (kind == ObjectKind::Memo) {
            if (has("font")) i.font.family = attr("font");
            if (!number("size", &i.font.size, 1, 500, false)) return false;
            QString st = attr("style");
            for (QChar c : st) {
                if (c == QLatin1Char('b')) i.font.bold = true;
                else if (c == QLatin1Char('i')) i.font.italic = true;
                else if (c == QLatin1Char('u')) i.font.underline = true;
                else return fail(QStringLiteral("bad font style at line %1").arg(x.lineNumber()));
            }
            // Zero is the first name in each table, so an absent attribute means left, top and no
            // stretching, whatever the item started with.
            int ha = 0, va = 0, sm = 0;
            if (!choice("align", kHAlign, &ha) || !choice("valign", kVAlign, &va) || !choice("stretch", kStretch, &sm)) return false;
            i.hAlign = HAlign(ha);
            i.vAlign = VAlign(va);
            i.stretch = StretchMode(sm);
            if (has("frame")) {
                // Bits are combined with OR, so order and repeats do not matter: "BL" and "LBB"
                // give the same frame.
                for (QChar c : attr("frame")) {
                    if (c == QLatin1Char('L')) i.frame |= FrameLeft;
                    else if (c == QLatin1Char('T')) i.frame |= FrameTop;
                    else if (c == QLatin1Char('R')) i.frame |= FrameRight;
                    else if (c == QLatin1Char('B')) i.frame |= FrameBottom;
                    else return fail(QStringLiteral("bad frame at line %1").arg(x.lineNumber()));
                }
            }
            if (!number("frameWidth", &i.frameWidth, 0, 100, false) || !flag("wordWrap", &i.wordWrap)
                || !integer("maxLength", &i.maxLength, 0, 1 << 24) || !flag("blankWhenNoData", &i.blankWhenNoData))
                return false;
        }
        if (kind == ObjectKind::Picture && !flag("keepAspect", &i.keepAspect)) return false;
        // Must come after the last attribute has been read, because it moves the stream to the end
        // tag, where attr() finds nothing. A nested element is an error.
        QString text = x.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (x.hasError()) return fail(x.errorString());
        if (kind == ObjectKind::Memo) i.text = text;
        else if (kind == ObjectKind::Picture) {
            // Strict decoding stops at a stray character instead of skipping it, which would give
            // a picture with wrong bytes. Empty text gives an empty picture.
            auto dec = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (!dec) return fail(QStringLiteral("damaged picture data"));
            i.picture = *dec;
        } else if (!text.trimmed().isEmpty())
            return fail(QStringLiteral("unexpected text in <%1>").arg(QLatin1String(kKindNames[int(kind)])));
        b.items.push_back(std::move(i));
        return true;
    }

    bool readBand(Page &p)
    {
        if (++bands > MaxBands) return fail(QStringLiteral("too many bands"));
        Band b;
        // The type is required in effect, as the empty text of a missing attribute matches no band
        // name.
        if (!bandTypeFromName(attr("type"), &b.type)) return fail(QStringLiteral("unknown band type \"%1\"").arg(attr("type")));
        b.name = attr("name");
        b.dataSet = attr("dataSet");
        if (!number("height", &b.height, 0, MaxMillimetres, true) || !flag("visible", &b.visible)
            || !integer("rowCount", &b.rowCount, 0, 1000000) || !flag("startNewPage", &b.startNewPage)
            || !flag("reprintOnNewPage", &b.reprintOnNewPage))
            return false;
        while (x.readNextStartElement()) {
            int k = -1;
            // The index found becomes the ObjectKind, so the bound must equal the number of
            // entries in kKindNames.
            for (int i = 0; i < 4; ++i)
                if (x.name() == QLatin1String(kKindNames[i])) k = i;
            if (k < 0) return fail(QStringLiteral("unknown object <%1> at line %2").arg(x.name()).arg(x.lineNumber()));
            if (!readItem(ObjectKind(k), b)) return false;
        }
        // The loop ends at the closing tag and also on broken XML. Without this check a band cut
        // off halfway would be taken as complete.
        if (x.hasError()) return fail(x.errorString());
        p.bands.push_back(std::move(b));
        return true;
    }

    bool readPage(Template &t)
    {
        // Pages are appended only after they have been read, so the size here counts the finished
        // ones and exactly MaxPages are accepted.
        if (int(t.pages.size()) >= MaxPages) return fail(QStringLiteral("too many pages"));
        Page p;
        p.name = attr("name");
        QString o = attr("orientation");
        if (o == QLatin1String("landscape")) p.landscape = true;
        else if (!o.isEmpty() && o != QLatin1String("portrait")) return fail(QStringLiteral("bad orientation"));
        if (!number("paperWidth", &p.paperWidth, 10, 5000, true) || !number("paperHeight", &p.paperHeight, 10, 5000, true)
            || !number("marginLeft", &p.marginLeft, 0, 1000, false) || !number("marginTop", &p.marginTop, 0, 1000, false)
            || !number("marginRight", &p.marginRight, 0, 1000, false) || !number("marginBottom", &p.marginBottom, 0, 1000, false))
            return false;
        // Tested once size, orientation and margins are all set. Margins that just fill the page
        // fail too: 100 and 110 on a width of 210 leave nothing.
        if (p.marginLeft + p.marginRight >= p.width() || p.marginTop + p.marginBottom >= p.height())
            return fail(QStringLiteral("margins leave no room on page \"%1\"").arg(p.name));
        while (x.readNextStartElement()) {
            if (x.name() != QLatin1String("Band")) return fail(QStringLiteral("unknown element <%1> in a page").arg(x.name()));
            if (!readBand(p)) return false;
        }
        if (x.hasError()) return fail(x.errorString());
        t.pages.push_back(std::move(p));
        return true;
    }

    bool read(Template &t)
    {
        if (!x.readNextStartElement()) return fail(x.hasError() ? x.errorString() : QStringLiteral("no root element"));
        // Tested ahead of the general root check so that the user learns which kind of file this
        // is, not merely that it is no template.
        if (x.name() == QLatin1String("TfrxReport"))
            return fail(QStringLiteral("the template was written for another report engine (FastReport) and cannot be read; "
                                       "build it again in this program's designer"));
        if (x.name() != QLatin1String("VestlnReport")) return fail(QStringLiteral("not a report template (root <%1>)").arg(x.name()));
        // Compared as text, so a missing version and "1.0" are both refused.
        if (attr("version") != QLatin1String("1")) return fail(QStringLiteral("unsupported template version \"%1\"").arg(attr("version")));
        t.name = attr("name");
        t.title = attr("title");
        // Variables and Page elements may come in any order and may repeat; their contents are
        // appended.
        while (x.readNextStartElement()) {
            if (x.name() == QLatin1String("Variables")) {
                while (x.readNextStartElement()) {
                    if (x.name() != QLatin1String("Variable")) return fail(QStringLiteral("unknown element <%1>").arg(x.name()));
                    // The limit covers all Variables elements together: 10000 entries pass and the
                    // next one fails.
                    if (t.variables.size() >= 10000) return fail(QStringLiteral("too many variables"));
                    t.variables.emplace_back(attr("name"), attr("value"));
                    // Moves to the end tag of this Variable. Without it the next
                    // readNextStartElement would meet that tag, return false and end the loop
                    // after one entry.
                    x.skipCurrentElement();
                }
            } else if (x.name() == QLatin1String("Page")) {
                if (!readPage(t)) return false;
            } else
                return fail(QStringLiteral("unknown element <%1> at line %2").arg(x.name()).arg(x.lineNumber()));
        }
        if (x.hasError()) return fail(x.errorString());
        // The root is closed here; reading on to the end brings out errors in whatever follows it.
        x.readNext();
        while (!x.atEnd() && !x.hasError()) x.readNext();
        // A premature end is tolerated at this point, because the root element has already been
        // read in full.
        if (x.hasError() && x.error() != QXmlStreamReader::PrematureEndOfDocumentError) return fail(x.errorString());
        if (t.pages.empty()) return fail(QStringLiteral("the template has no page"));
        return true;
    }
};

} // namespace

// Parses into a local template, so *t keeps its old content on failure. The error pointer may be
// null, but t must not be.
bool readTemplate(const QByteArray &bytes, Template *t, QString *error)
{
    auto set = [&](const QString &e) {
        if (error) *error = e;
        return false;
    };
    if (bytes.isEmpty()) return set(QStringLiteral("the template is empty"));
    // Checked before parsing to bound the work; a template of exactly MaxTemplateBytes still
    // passes.
    if (bytes.size() > MaxTemplateBytes) return set(QStringLiteral("the template is too large"));
    Reader r;
    r.x.addData(bytes);
    Template tmp;
    // Failures inside Reader go through fail(), so err holds the reason by now.
    if (!r.read(tmp)) return set(QStringLiteral("damaged report template: %1").arg(r.err));
    *t = std::move(tmp);
    return true;
}

} // namespace report
