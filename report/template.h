#pragma once
// The band report template: pages, bands and objects, kept in our own XML format
// under the *.fr3 file names. Sizes are millimetres, font sizes points.
#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>
#include <utility>
#include <vector>

namespace report {

enum class BandType { ReportTitle, PageHeader, Header, MasterData, DetailData, PageFooter, ReportSummary };
enum class ObjectKind { Memo, Line, Rect, Picture };
enum class HAlign { Left, Center, Right, Justify };
enum class VAlign { Top, Center, Bottom };
enum class StretchMode { None, Actual, MaxHeight };   // grow to own text / to the band's height

// Frame sides as bits.
enum FrameSide { FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };

struct FontSpec {
    QString family = QStringLiteral("DejaVu Sans");
    double size = 10;
    bool bold = false, italic = false, underline = false;
    bool operator==(const FontSpec &) const = default;
};

struct ReportItem {
    ObjectKind kind = ObjectKind::Memo;
    QString name;
    double left = 0, top = 0, width = 0, height = 0;
    bool visible = true;
    // memo
    QString text;
    FontSpec font;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    int frame = 0;               // FrameSide bits; for Rect the outline is always drawn
    double frameWidth = 0.2;
    QColor color = Qt::black;    // text / line colour
    QColor fill;                 // invalid: transparent
    bool wordWrap = true;
    StretchMode stretch = StretchMode::None;
    int maxLength = 0;           // 0: no limit
    bool blankWhenNoData = false;// prints nothing when every data field in the text is empty
    // picture: PNG/JPEG bytes
    QByteArray picture;
    bool keepAspect = true;
    bool operator==(const ReportItem &) const = default;
};

struct Band {
    BandType type = BandType::MasterData;
    QString name;
    double height = 10;
    bool visible = true;
    QString dataSet;             // data bands: the data set's name
    int rowCount = 0;            // master band without a data set prints this many times
    bool startNewPage = false;   // page break before each row (data bands)
    bool reprintOnNewPage = true;// headers: repeat on each page while their band runs
    std::vector<ReportItem> items;
    bool operator==(const Band &) const = default;
};

struct Page {
    QString name = QStringLiteral("Page1");
    double paperWidth = 210, paperHeight = 297;   // portrait measures
    bool landscape = false;
    double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;
    std::vector<Band> bands;
    double width() const { return landscape ? paperHeight : paperWidth; }
    double height() const { return landscape ? paperWidth : paperHeight; }
    bool operator==(const Page &) const = default;
};

struct Template {
    QString name;
    QString title;               // the document title; may hold [Variables]
    std::vector<std::pair<QString, QString>> variables;   // declared, with design-time values
    std::vector<Page> pages;
    bool operator==(const Template &) const = default;

    static Template empty();   // one blank A4 page

    // Find a band or object by name (case-insensitive); null when none.
    Band *findBand(const QString &name);
    ReportItem *findItem(const QString &name);
    const Band *findBand(const QString &name) const;
    const ReportItem *findItem(const QString &name) const;
};

// Bounds for reading: no damaged file may make us allocate without limit.
constexpr qint64 MaxTemplateBytes = 64ll * 1024 * 1024;
constexpr int MaxPages = 200, MaxBands = 5000, MaxItems = 100000;
constexpr double MaxMillimetres = 10000;

// Serialisation. Writing is deterministic: save -> load -> save gives the same bytes.
QByteArray writeTemplate(const Template &t);
// Returns false with a readable reason on damaged or foreign input; t is untouched then.
bool readTemplate(const QByteArray &bytes, Template *t, QString *error);

QString bandTypeName(BandType t);
bool bandTypeFromName(const QString &s, BandType *t);
bool isDataBand(BandType t);

} // namespace report
