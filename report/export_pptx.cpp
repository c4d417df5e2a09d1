/*
 * Builds a PowerPoint package in memory: the presentation, one master, one blank layout, a theme
 * and a slide for each page. The parts refer to each other by relationship ids, so the ids in a
 * part's XML must agree with those in its rels file, and each slide leads to the layout, the
 * layout to the master and the master to the theme. While a slide's XML is made, its pictures are
 * collected in a list, and that list then gives both the media files and the slide's
 * relationships. Positions and sizes are converted from millimetres to EMU.
 */
#include "report/exports.h"
#include "report/office_parts.h"
#include "report/zip_writer.h"

// A slide per page with the memos as text boxes, lines and rectangles as shapes.
namespace report {

namespace {
const char *kNs = "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
                  "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
                  "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"";
const char *kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
// The p:spTree is left open here: slides add their shapes after it, and each user must append the
// closing tag. The group itself takes shape id 1.
const char *kEmptyTree = "<p:spTree><p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>"
                         "<p:grpSpPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"0\" cy=\"0\"/><a:chOff x=\"0\" y=\"0\"/><a:chExt cx=\"0\" cy=\"0\"/></a:xfrm></p:grpSpPr>";

// One millimetre is 36000 EMU (914400 per inch), so 0.25 mm gives 9000. Adding 0.5 before the cast
// rounds positive values to the nearest unit.
qint64 emu(double mm) { return qint64(mm * 36000.0 + 0.5); }
QString hex(const QColor &c) { return hexColor(c); }

// PowerPoint needs a full theme even though the shapes carry their own colours and fonts. The
// fill, line, effect and background lists must each have at least three entries, so one plain
// entry is repeated three times.
QByteArray theme()
{
    QString clr = QStringLiteral("<a:clrScheme name=\"Office\"><a:dk1><a:srgbClr val=\"000000\"/></a:dk1><a:lt1><a:srgbClr val=\"FFFFFF\"/></a:lt1>"
                                 "<a:dk2><a:srgbClr val=\"1F497D\"/></a:dk2><a:lt2><a:srgbClr val=\"EEECE1\"/></a:lt2>");
    const char *acc[] = {"4F81BD", "C0504D", "9BBB59", "8064A2", "4BACC6", "F79646"};
    for (int i = 0; i < 6; ++i) clr += QStringLiteral("<a:accent%1><a:srgbClr val=\"%2\"/></a:accent%1>").arg(i + 1).arg(QLatin1String(acc[i]));
    clr += QStringLiteral("<a:hlink><a:srgbClr val=\"0000FF\"/></a:hlink><a:folHlink><a:srgbClr val=\"800080\"/></a:folHlink></a:clrScheme>");
    QString fonts = QStringLiteral("<a:fontScheme name=\"Office\"><a:majorFont><a:latin typeface=\"DejaVu Sans\"/><a:ea typeface=\"\"/><a:cs typeface=\"\"/></a:majorFont>"
                                   "<a:minorFont><a:latin typeface=\"DejaVu Sans\"/><a:ea typeface=\"\"/><a:cs typeface=\"\"/></a:minorFont></a:fontScheme>");
    QString fill = QStringLiteral("<a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill>");
    QString ln = QStringLiteral("<a:ln w=\"9525\"><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill></a:ln>");
    QString eff = QStringLiteral("<a:effectStyle><a:effectLst/></a:effectStyle>");
    QString fmt = QStringLiteral("<a:fmtScheme name=\"Office\"><a:fillStyleLst>") + fill + fill + fill + QStringLiteral("</a:fillStyleLst><a:lnStyleLst>") + ln + ln + ln
        + QStringLiteral("</a:lnStyleLst><a:effectStyleLst>") + eff + eff + eff + QStringLiteral("</a:effectStyleLst><a:bgFillStyleLst>") + fill + fill + fill
        + QStringLiteral("</a:bgFillStyleLst></a:fmtScheme>");
    return (QLatin1String(kHead) + QStringLiteral("<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" name=\"Office\"><a:themeElements>")
            + clr + fonts + fmt + QStringLiteral("</a:themeElements></a:theme>"))
        .toUtf8();
}

QString rels(const QStringList &items)
{
    QString s = QLatin1String(kHead) + QStringLiteral("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">");
    for (const QString &i : items) s += i;
    return s + QStringLiteral("</Relationships>");
}
// Covers the relationship types under the officeDocument address only. The core properties use a
// package address, which is why exportPptx writes that entry by hand.
QString rel(int id, const char *type, const QString &target)
{
    return QStringLiteral("<Relationship Id=\"rId%1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/%2\" Target=\"%3\"/>")
        .arg(id)
        .arg(QLatin1String(type), target);
}

// A picture on its way from slide() to the package: its file name under ppt/media and its bytes as
// they came, without re-encoding.
struct Media {
    QString name;
    QByteArray bytes;
};

// Goes by the first bytes of the data, not by a file name. The result serves as the file
// extension, so it must be one of the Default extensions in the content types; an empty result
// means the picture is left out.
QString imageExt(const QByteArray &b)
{
    if (b.startsWith("\x89PNG")) return QStringLiteral("png");
    if (b.startsWith("\xFF\xD8")) return QStringLiteral("jpeg");
    return {};
}

// A straight line from the rectangle's top-left to its bottom-right corner.
QString lineShape(int id, const QRectF &line, double width, const QColor &color)
{
    const QRectF r = line.normalized();
    // The shape runs from top-left to bottom-right of its box, so it needs a flip when exactly one
    // side is negative. From (10, 20) with width 50 and height -5 the box starts at (10, 15) and
    // the line rises, hence flipV. With both sides negative it is the same diagonal, and no flip
    // is needed.
    const bool flipV = (line.height() < 0) != (line.width() < 0);
    // The line is at least 3175 EMU wide, a quarter of a point, so a zero width still shows.
    return QStringLiteral("<p:cxnSp><p:nvCxnSpPr><p:cNvPr id=\"%1\" name=\"Line %1\"/><p:cNvCxnSpPr/><p:nvPr/></p:nvCxnSpPr><p:spPr>"
                          "<a:xfrm%2><a:off x=\"%3\" y=\"%4\"/><a:ext cx=\"%5\" cy=\"%6\"/></a:xfrm>"
                          "<a:prstGeom prst=\"line\"><a:avLst/></a:prstGeom><a:ln w=\"%7\"><a:solidFill><a:srgbClr val=\"%8\"/></a:solidFill></a:ln>"
                          "</p:spPr></p:cxnSp>")
        .arg(id)
        .arg(flipV ? QStringLiteral(" flipV=\"1\"") : QString())
        .arg(emu(r.left()))
        .arg(emu(r.top()))
        .arg(emu(r.width()))
        .arg(emu(r.height()))
        .arg(std::max<qint64>(3175, emu(width)))
        .arg(hex(color));
}

// media receives the pictures of the slide; their relationships are rId2 onwards.
QString slide(const PreparedPage &pg, std::vector<Media> *media, int slideNo)
{
    QString s = QLatin1String(kHead) + QStringLiteral("<p:sld %1><p:cSld>").arg(QLatin1String(kNs)) + QLatin1String(kEmptyTree);
    // Shape ids must be unique on a slide, and 1 belongs to the group in kEmptyTree.
    int id = 2;
    for (const PreparedItem &i : pg.items) {
        QRectF r = i.rect.normalized();
        // These calls fill %1 to %4 and leave %5 open, so each user of xfrm must call arg once
        // more; here an empty string removes it.
        QString xfrm = QStringLiteral("<a:xfrm%5><a:off x=\"%1\" y=\"%2\"/><a:ext cx=\"%3\" cy=\"%4\"/></a:xfrm>")
                           .arg(emu(r.left()))
                           .arg(emu(r.top()))
                           .arg(emu(r.width()))
                           .arg(emu(r.height()));
        if (i.kind == ObjectKind::Line) {
            s += lineShape(id++, i.rect, i.frameWidth, i.color);
            continue;
        }
        if (i.kind == ObjectKind::Picture) {
            QString ext = imageExt(i.picture);
            if (ext.isEmpty()) continue;   // only PNG and JPEG go into the package
            // The name is made before the push and the relationship id after it. The first picture
            // of slide 2 becomes image2_1 with rId2, since rId1 is the slide's layout. The slide
            // number keeps names apart across the package.
            media->push_back({QStringLiteral("image%1_%2.%3").arg(slideNo).arg(media->size() + 1).arg(ext), i.picture});
            s += QStringLiteral("<p:pic><p:nvPicPr><p:cNvPr id=\"%1\" name=\"Picture %1\"/><p:cNvPicPr><a:picLocks noChangeAspect=\"1\"/></p:cNvPicPr><p:nvPr/></p:nvPicPr>"
                                "<p:blipFill><a:blip r:embed=\"rId%2\"/><a:stretch><a:fillRect/></a:stretch></p:blipFill><p:spPr>%3"
                                "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></p:spPr></p:pic>")
                     .arg(id++)
                     .arg(media->size() + 1)
                     .arg(xfrm.arg(QString()));
            continue;
        }
        QString fill = i.fill.isValid() ? QStringLiteral("<a:solidFill><a:srgbClr val=\"%1\"/></a:solidFill>").arg(hex(i.fill)) : QStringLiteral("<a:noFill/>");
        // A rectangle or a memo framed on all sides can use the shape's own outline: the rectangle
        // in its own colour, the memo in black.
        bool outline = i.kind == ObjectKind::Rect || i.frame == FrameAll;
        QString ln = outline ? QStringLiteral("<a:ln w=\"%1\"><a:solidFill><a:srgbClr val=\"%2\"/></a:solidFill></a:ln>")
                                   .arg(emu(i.frameWidth))
                                   .arg(i.kind == ObjectKind::Rect ? hex(i.color) : QStringLiteral("000000"))
                             : QStringLiteral("<a:ln><a:noFill/></a:ln>");
        // A frame of some sides only (an underline, a column's rule): a line per side.
        if (!outline && i.frame) {
            // Each side is a rectangle of zero width or height, which lineShape draws as a
            // straight line with an id of its own.
            const QRectF f = i.rect.normalized();
            if (i.frame & FrameTop) s += lineShape(id++, QRectF(f.topLeft(), f.topRight()), i.frameWidth, Qt::black);
            if (i.frame & FrameBottom) s += lineShape(id++, QRectF(f.bottomLeft(), f.bottomRight()), i.frameWidth, Qt::black);
            if (i.frame & FrameLeft) s += lineShape(id++, QRectF(f.topLeft(), f.bottomLeft()), i.frameWidth, Qt::black);
            if (i.frame & FrameRight) s += lineShape(id++, QRectF(f.topRight(), f.bottomRight()), i.frameWidth, Qt::black);
        }
        s += QStringLiteral("<p:sp><p:nvSpPr><p:cNvPr id=\"%1\" name=\"Text %1\"/><p:cNvSpPr txBox=\"1\"/><p:nvPr/></p:nvSpPr><p:spPr>%2"
                            "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>%3%4</p:spPr>")
                 .arg(id++)
                 .arg(xfrm.arg(QString()), fill, ln);
        // Both arrays are indexed by enum values, so their order must follow hAlign and vAlign.
        static const char *al[] = {"l", "ctr", "r", "just"};
        static const char *an[] = {"t", "ctr", "b"};
        // The insets are 0.6 mm at the sides and 0.4 mm above and below (21600 and 14400 EMU), the
        // same as the padding in the HTML export. With noAutofit the text does not resize the box.
        s += QStringLiteral("<p:txBody><a:bodyPr wrap=\"%1\" lIns=\"21600\" tIns=\"14400\" rIns=\"21600\" bIns=\"14400\" anchor=\"%2\"><a:noAutofit/></a:bodyPr><a:lstStyle/>")
                 .arg(i.wordWrap ? QStringLiteral("square") : QStringLiteral("none"), QLatin1String(an[int(i.vAlign)]));
        // Splitting an empty text still gives one empty entry, so the body has the paragraph it
        // must have, also for rectangles.
        const QStringList paras = i.text.split(QLatin1Char('\n'));
        for (const QString &para : paras) {
            s += QStringLiteral("<a:p><a:pPr algn=\"%1\"/>").arg(QLatin1String(al[int(i.hAlign)]));
            // Sizes are in hundredths of a point: 10.5 pt becomes 1050. The clamp holds them
            // between 1 pt and 4000 pt, the limits of the format.
            QString rpr = QStringLiteral("<a:rPr lang=\"ru-RU\" sz=\"%1\"%2%3%4 dirty=\"0\"><a:solidFill><a:srgbClr val=\"%5\"/></a:solidFill>"
                                         "<a:latin typeface=\"%6\"/><a:cs typeface=\"%6\"/></a:rPr>")
                              .arg(std::clamp(int(i.font.size * 100 + 0.5), 100, 400000))
                              .arg(i.font.bold ? QStringLiteral(" b=\"1\"") : QString(), i.font.italic ? QStringLiteral(" i=\"1\"") : QString(),
                                   i.font.underline ? QStringLiteral(" u=\"sng\"") : QString(), hex(i.color), xmlEscape(i.font.family));
            // One arg call for both values leaves percent signs in the text alone.
            if (!para.isEmpty()) s += QStringLiteral("<a:r>%1<a:t>%2</a:t></a:r>").arg(rpr, xmlEscape(para));
            // The size is repeated for the paragraph's end, so that a blank line is as tall as the
            // font and not of a default height.
            s += QStringLiteral("<a:endParaRPr lang=\"ru-RU\" sz=\"%1\" dirty=\"0\"/></a:p>").arg(std::clamp(int(i.font.size * 100 + 0.5), 100, 400000));
        }
        s += QStringLiteral("</p:txBody></p:sp>");
    }
    // Closes the p:spTree that kEmptyTree opened.
    return s + QStringLiteral("</p:spTree></p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sld>");
}
} // namespace

bool exportPptx(const PreparedReport &r, const QString &file, QString *error)
{
    const int n = int(r.pages.size());
    ZipWriter z;
    QString ct = QLatin1String(kHead)
        + QStringLiteral("<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                         "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                         "<Default Extension=\"png\" ContentType=\"image/png\"/>"
                         "<Default Extension=\"jpeg\" ContentType=\"image/jpeg\"/>"
                         "<Override PartName=\"/ppt/presentation.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml\"/>"
                         "<Override PartName=\"/ppt/slideMasters/slideMaster1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.presentationml.slideMaster+xml\"/>"
                         "<Override PartName=\"/ppt/slideLayouts/slideLayout1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.presentationml.slideLayout+xml\"/>"
                         "<Override PartName=\"/ppt/theme/theme1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.theme+xml\"/>"
                         "<Override PartName=\"/docProps/core.xml\" ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>");
    // Every slide needs its own Override, while pictures are covered by the Default entries for
    // their extensions.
    for (int i = 1; i <= n; ++i)
        ct += QStringLiteral("<Override PartName=\"/ppt/slides/slide%1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.presentationml.slide+xml\"/>").arg(i);
    ct += QStringLiteral("</Types>");
    z.add(QStringLiteral("[Content_Types].xml"), ct.toUtf8());
    z.add(QStringLiteral("_rels/.rels"),
          rels({rel(1, "officeDocument", QStringLiteral("ppt/presentation.xml")),
                QStringLiteral("<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" "
                               "Target=\"docProps/core.xml\"/>")})
              .toUtf8());
    z.add(QStringLiteral("docProps/core.xml"), corePropsXml(r.title));

    // A presentation has a single slide size, and it is taken from the first page, so the report
    // must have one. Pages of another size keep their own coordinates on slides of this size.
    const PreparedPage &p0 = r.pages.front();
    QString pres = QLatin1String(kHead) + QStringLiteral("<p:presentation %1><p:sldMasterIdLst><p:sldMasterId id=\"2147483648\" r:id=\"rId1\"/></p:sldMasterIdLst><p:sldIdLst>").arg(QLatin1String(kNs));
    QStringList presRels{rel(1, "slideMaster", QStringLiteral("slideMasters/slideMaster1.xml"))};
    for (int i = 1; i <= n; ++i) {
        // Slide ids start at 256, the lowest the format allows. With three slides they are 256 to
        // 258 and the relationships rId2 to rId4, after the master's rId1; the theme then takes
        // rId5. The XML and presRels must be counted alike.
        pres += QStringLiteral("<p:sldId id=\"%1\" r:id=\"rId%2\"/>").arg(255 + i).arg(i + 1);
        presRels << rel(i + 1, "slide", QStringLiteral("slides/slide%1.xml").arg(i));
    }
    presRels << rel(n + 2, "theme", QStringLiteral("theme/theme1.xml"));
    // Both sides are raised to at least 914400 EMU, one inch, the smallest slide the format
    // accepts. The notes page gets the same two values swapped.
    pres += QStringLiteral("</p:sldIdLst><p:sldSz cx=\"%1\" cy=\"%2\"/><p:notesSz cx=\"%2\" cy=\"%1\"/></p:presentation>")
                .arg(std::max<qint64>(914400, emu(p0.width)))
                .arg(std::max<qint64>(914400, emu(p0.height)));
    z.add(QStringLiteral("ppt/presentation.xml"), pres.toUtf8());
    z.add(QStringLiteral("ppt/_rels/presentation.xml.rels"), rels(presRels).toUtf8());

    // The master names its layout as rId1, which the rels part added next resolves. Master and
    // layout ids share one number space, so the layout's id is one above the master's.
    z.add(QStringLiteral("ppt/slideMasters/slideMaster1.xml"),
          (QLatin1String(kHead) + QStringLiteral("<p:sldMaster %1><p:cSld>").arg(QLatin1String(kNs)) + QLatin1String(kEmptyTree)
           + QStringLiteral("</p:spTree></p:cSld><p:clrMap bg1=\"lt1\" tx1=\"dk1\" bg2=\"lt2\" tx2=\"dk2\" accent1=\"accent1\" accent2=\"accent2\" "
                            "accent3=\"accent3\" accent4=\"accent4\" accent5=\"accent5\" accent6=\"accent6\" hlink=\"hlink\" folHlink=\"folHlink\"/>"
                            "<p:sldLayoutIdLst><p:sldLayoutId id=\"2147483649\" r:id=\"rId1\"/></p:sldLayoutIdLst></p:sldMaster>"))
              .toUtf8());
    z.add(QStringLiteral("ppt/slideMasters/_rels/slideMaster1.xml.rels"),
          rels({rel(1, "slideLayout", QStringLiteral("../slideLayouts/slideLayout1.xml")), rel(2, "theme", QStringLiteral("../theme/theme1.xml"))}).toUtf8());
    z.add(QStringLiteral("ppt/slideLayouts/slideLayout1.xml"),
          (QLatin1String(kHead) + QStringLiteral("<p:sldLayout %1 type=\"blank\" preserve=\"1\"><p:cSld name=\"Blank\">").arg(QLatin1String(kNs))
           + QLatin1String(kEmptyTree) + QStringLiteral("</p:spTree></p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sldLayout>"))
              .toUtf8());
    z.add(QStringLiteral("ppt/slideLayouts/_rels/slideLayout1.xml.rels"), rels({rel(1, "slideMaster", QStringLiteral("../slideMasters/slideMaster1.xml"))}).toUtf8());
    z.add(QStringLiteral("ppt/theme/theme1.xml"), theme());
    for (int i = 0; i < n; ++i) {
        // A fresh list for each slide, because ids and picture numbers start again. slide() has to
        // run before the relationships are built, as it fills this list.
        std::vector<Media> media;
        z.add(QStringLiteral("ppt/slides/slide%1.xml").arg(i + 1), slide(r.pages[i], &media, i + 1).toUtf8());
        QStringList sr{rel(1, "slideLayout", QStringLiteral("../slideLayouts/slideLayout1.xml"))};
        for (size_t k = 0; k < media.size(); ++k) {
            // Index 0 becomes rId2, matching the size() + 1 that slide() wrote after its push. The
            // target is relative to ppt/slides, hence the step up, while the zip entry has the
            // full path.
            sr << rel(int(k) + 2, "image", QStringLiteral("../media/") + media[k].name);
            z.add(QStringLiteral("ppt/media/") + media[k].name, media[k].bytes);
        }
        // The rels part must carry the slide's own file name, or the slide loses its layout and
        // pictures.
        z.add(QStringLiteral("ppt/slides/_rels/slide%1.xml.rels").arg(i + 1), rels(sr).toUtf8());
    }
    return writeFileAtomically(file, z.finish(), error);
}

} // namespace report
