/*
 * Turns a table of named looks into full palettes and style sheets and applies one to the
 * application. A look's table row is expanded by deriveColors, and the resulting colours feed both
 * buildPalette and buildStyleSheet. Text colours are picked by measured contrast, and some
 * backgrounds are shifted until their text is readable. primenitSkin sets style, palette and sheet
 * and remembers the index, which is the row's position in the table.
 */
#include "platform/skins.h"

#include <QApplication>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>
#include <cmath>

namespace platform {
namespace {

// A look is given by four colours; the rest is derived so that every text stays readable.
// Dark looks keep the entry fields lighter than the window: the check boxes' outline
// is drawn darker than the window, and must show on the fields.
struct SkinSpec {
    const char *name;
    // Plain 0xRRGGBB: QColor built from a QRgb ignores the alpha byte and is opaque.
    QRgb window, base, accent, header;
};

// The order matters: an index is a row number, and alertStyleForSkin names rows by number, so a
// row inserted in the middle shifts both. Too few rows would still compile and leave zeroed
// entries with a null name.
const SkinSpec kSpecs[kSkinCount] = {
    {"Classic", 0xd4d0c8, 0xffffff, 0x0a246a, 0xc0bcb2},
    {"Steel", 0xdde3ea, 0xffffff, 0x3b6e9e, 0xb9c7d6},
    {"Sand", 0xece4d4, 0xfffdf8, 0x9a6b2f, 0xd8c8a8},
    {"Olive", 0xe3e6d5, 0xfbfcf6, 0x5f7030, 0xc9cfae},
    {"Ocean", 0xd9eaf2, 0xffffff, 0x006d8f, 0xa9d2e3},
    {"Graphite", 0x25282c, 0x33373d, 0x4f8cc9, 0x41464e},
    {"Lavender", 0xe8e4f2, 0xffffff, 0x6a4fa3, 0xcfc6e6},
    {"Vestalon Blue", 0xe4ecf7, 0xffffff, 0x2b5797, 0xc3d5ee},
    {"Mint", 0xe0f0e8, 0xffffff, 0x1f7a5a, 0xb8dcc9},
    {"Copper", 0xefe2d8, 0xfffaf6, 0xa0522d, 0xdcc0ab},
    {"Office 2003 Blue", 0xc3daf9, 0xffffff, 0x316ac5, 0x9ebef5},
    {"Office 2007 Luna Blue", 0xbfdbff, 0xffffff, 0x2a5ea8, 0xa5c4ee},
    {"Office 2007 Luna Silver", 0xd0d4dd, 0xffffff, 0x5b6b80, 0xe3e6ec},
    {"Office 2010 Black", 0x2b2b2b, 0x3d3d3d, 0xe2a72e, 0x4f4f4f},
    {"Office 2010 Blue", 0xcfddee, 0xffffff, 0x2d5c93, 0xb6cbe6},
    {"Office 2010 Silver", 0xe9edf1, 0xffffff, 0x4a6785, 0xd4dbe3},
    {"Office 2010 Blue Light", 0xdfe9f5, 0xffffff, 0x3a6fb0, 0xc5d7ee},
    {"Office 2013 White", 0xffffff, 0xffffff, 0x2b579a, 0xf0f0f0},
    {"Office 2013 Light Gray", 0xf3f3f3, 0xffffff, 0x217346, 0xe1e1e1},
    {"Office 2013 Dark Gray", 0xd4d4d4, 0xf7f7f7, 0x444444, 0xbcbcbc},
    {"Midnight", 0x141a26, 0x232c3f, 0x3d7eff, 0x2c3852},
    {"Forest", 0xdde8d5, 0xfbfdf9, 0x2e6b30, 0xbdd3af},
    {"Ruby", 0xf2e1e3, 0xfffafa, 0x9b1c31, 0xe2bcc2},
    {"Amber", 0xf7ecd0, 0xfffdf5, 0xb26b00, 0xebd49a},
    {"Slate", 0x27313b, 0x36434f, 0x5fa8d3, 0x455666},
    {"Ice", 0xeef5fb, 0xffffff, 0x1f6fb2, 0xd6e8f6},
    {"Windows XP", 0xece9d8, 0xffffff, 0x316ac5, 0xd6d2c2},
    {"Windows Vista", 0xe9ecf0, 0xffffff, 0x1e6fc8, 0xd3dbe6},
    {"Windows 7", 0xf0f0f0, 0xffffff, 0x2a64b4, 0xdde7f3},
    {"Carbon", 0x1c1c1c, 0x2e2e2e, 0xd9822b, 0x3a3a3a},
    {"Aqua", 0xe8eef5, 0xffffff, 0x0b63ce, 0xcfdcec},
    {"Windows 8 Blue", 0xf0f0f0, 0xffffff, 0x2b5797, 0x2b5797},
    {"Windows 8 Green", 0xf0f0f0, 0xffffff, 0x00802b, 0x00802b},
    {"Windows 8 Purple", 0xf0f0f0, 0xffffff, 0x603cba, 0x603cba},
};

int g_current = kDefaultSkin;
// Becomes null when the application object is destroyed, so a new one at the same address still
// gets its style.
QPointer<QApplication> g_fusionApp;

// Undoes the sRGB curve for one 0-255 channel. Values up to 10 take the straight part (10/255 =
// 0.0392); from 11 on the power applies.
double channel(int c)
{
    const double v = c / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// The weights add up to 1, so black gives 0 and white gives 1.
double luminance(const QColor &c)
{
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

// At luminance 0.18 white and black text read about equally well, 1.05/0.23 and 0.23/0.05, both
// close to 4.6:1, so it suits the choice of which way to shift a colour.
bool isDark(const QColor &c) { return luminance(c) < 0.18; }

QColor mix(const QColor &a, const QColor &b, double t)
{
    // t = 0 gives a, t = 1 gives b. From 212 towards 255 at 0.35: 212 + 15.05, rounded to 227.
    return QColor(int(std::lround(a.red() + (b.red() - a.red()) * t)),
                  int(std::lround(a.green() + (b.green() - a.green()) * t)),
                  int(std::lround(a.blue() + (b.blue() - a.blue()) * t)));
}

const QColor kInk(0x1a, 0x1a, 0x1a);
const QColor kPaper(0xf4, 0xf4, 0xf4);

QColor textOn(const QColor &bg)
{
    // On the Classic window (luminance about 0.63) ink gives about 11.3:1 and paper 1.4:1, so ink
    // is taken. On a middle tone of luminance 0.19 both stay near 4:1, too little for
    // readablePair.
    return contrastRatio(kInk, bg) >= contrastRatio(kPaper, bg) ? kInk : kPaper;
}

// Moves a coloured background away from its text until they read at 4.5:1.
void readablePair(QColor &bg, QColor &fg)
{
    // The text is picked again on each pass, as the shift changes the contrast. Amber's accent
    // starts at about 4.1:1 with ink; one step lighter brings it to about 4.7:1. The pass limit
    // ends the loop whatever the colours.
    for (int i = 0; i < 40; ++i) {
        fg = textOn(bg);
        if (contrastRatio(fg, bg) >= 4.5)
            return;
        bg = (fg == kPaper) ? bg.darker(108) : bg.lighter(108);
    }
}

// A coloured text on a fixed background (links, group titles).
QColor readableOn(QColor fg, const QColor &bg)
{
    // The direction comes from the fixed background, so it stays the same through the loop; each
    // step covers 15% of the way left to white or black.
    const bool darkBg = isDark(bg);
    for (int i = 0; i < 40 && contrastRatio(fg, bg) < 4.5; ++i)
        fg = darkBg ? mix(fg, Qt::white, 0.15) : mix(fg, Qt::black, 0.15);
    return fg;
}

// Keep the order: border needs windowText, tabIdle needs border, and each text colour is picked
// after its background.
SkinColors deriveColors(const SkinSpec &s)
{
    SkinColors c;
    c.window = QColor(s.window);
    c.base = QColor(s.base);
    c.windowText = textOn(c.window);
    c.text = textOn(c.base);
    const bool dark = isDark(c.window);
    const QColor accent(s.accent);
    c.alternateBase = dark ? mix(c.base, Qt::white, 0.05) : mix(c.base, accent, 0.06);
    c.button = dark ? mix(c.window, Qt::white, 0.08) : mix(c.window, Qt::white, 0.35);
    c.buttonText = textOn(c.button);
    c.highlight = accent;
    // May change the highlight itself as well as fill in its text, so the final colour can differ
    // from the table's accent.
    readablePair(c.highlight, c.highlightedText);
    c.header = QColor(s.header);
    readablePair(c.header, c.headerText);
    c.border = mix(c.window, c.windowText, 0.35);
    // Behind the current tab: darker than the window in both kinds of look, never lighter.
    c.tabIdle = dark ? mix(c.window, Qt::black, 0.25) : mix(c.window, c.border, 0.35);
    c.toolTip = dark ? mix(c.window, Qt::white, 0.12) : QColor(0xff, 0xff, 0xe1);
    c.toolTipText = textOn(c.toolTip);
    c.disabledText = mix(c.windowText, c.window, 0.5);
    c.link = readableOn(accent, c.base);
    return c;
}

// setColor without a group writes every colour group, so the Disabled values must come after the
// general ones or they would be overwritten.
QPalette buildPalette(const SkinColors &c)
{
    QPalette p;
    p.setColor(QPalette::Window, c.window);
    p.setColor(QPalette::WindowText, c.windowText);
    p.setColor(QPalette::Base, c.base);
    p.setColor(QPalette::AlternateBase, c.alternateBase);
    p.setColor(QPalette::Text, c.text);
    p.setColor(QPalette::Button, c.button);
    p.setColor(QPalette::ButtonText, c.buttonText);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Highlight, c.highlight);
    p.setColor(QPalette::HighlightedText, c.highlightedText);
    p.setColor(QPalette::ToolTipBase, c.toolTip);
    p.setColor(QPalette::ToolTipText, c.toolTipText);
    p.setColor(QPalette::Link, c.link);
    p.setColor(QPalette::LinkVisited, c.link);
    p.setColor(QPalette::PlaceholderText, c.disabledText);
    // Bevel shades follow the button's own darkness; Midlight reads Light back from the palette,
    // so Light must be set before it.
    const bool dark = isDark(c.button);
    p.setColor(QPalette::Light, dark ? c.button.lighter(140) : c.button.lighter(115));
    p.setColor(QPalette::Midlight, mix(c.button, p.color(QPalette::Light), 0.5));
    p.setColor(QPalette::Mid, dark ? c.button.lighter(125) : c.button.darker(125));
    p.setColor(QPalette::Dark, dark ? c.button.darker(140) : c.button.darker(160));
    p.setColor(QPalette::Shadow, Qt::black);
    for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, r, c.disabledText);
    p.setColor(QPalette::Disabled, QPalette::Base, c.window);
    p.setColor(QPalette::Disabled, QPalette::Highlight, mix(c.highlight, c.window, 0.5));
    return p;
}

QString buildStyleSheet(const SkinColors &c)
{
    // The @ words are placeholders filled in below; a new one needs a row in the key list, or it
    // stays in the sheet as text.
    QString s = QStringLiteral(
        "QToolTip { color: @tiptext; background-color: @tip; border: 1px solid @border; padding: 2px; }\n"
        "QHeaderView::section { background-color: @header; color: @headertext; border: none;"
        " border-right: 1px solid @border; border-bottom: 1px solid @border; padding: 2px 4px; }\n"
        "QTableView, QTreeView { gridline-color: @border; }\n"
        "QGroupBox { border: 1px solid @border; border-radius: 3px; margin-top: 0.7em; padding-top: 0.5em; }\n"
        "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 8px;"
        " padding: 0 3px; color: @windowtext; background-color: @window; }\n"
        "QStatusBar { background-color: @header; color: @headertext; }\n"
        "QStatusBar QLabel { color: @headertext; }\n"
        "QTabWidget::pane { border: 1px solid @border; top: -1px; }\n"
        // The current tab must read as current at a glance: it stands taller, joins its
        // list's header in colour and carries the accent on top; the others sit back,
        // shorter and darker (a lighter fill there made the wrong tab look current).
        "QTabBar::tab { background-color: @tabidle; color: @windowtext; border: 1px solid @border;"
        " border-bottom: none; padding: 3px 12px; margin-right: 1px; margin-top: 4px;"
        " border-top-left-radius: 3px; border-top-right-radius: 3px; }\n"
        "QTabBar::tab:selected { background-color: @header; color: @headertext;"
        " border-top: 3px solid @highlight; margin-top: 0px; }\n"
        "QTabBar::tab:!selected:hover { background-color: @button; color: @buttontext; }\n"
        "QTabBar::tab:disabled { color: @disabled; }\n"
        "QMenuBar { background-color: @window; color: @windowtext; }\n"
        "QMenuBar::item:selected, QMenu::item:selected { background-color: @highlight; color: @hightext; }\n");
    // Longer keys first, so "@header" does not eat "@headertext".
    const std::pair<const char *, QColor> keys[] = {
        {"@tiptext", c.toolTipText}, {"@tip", c.toolTip},
        {"@headertext", c.headerText}, {"@header", c.header},
        {"@buttontext", c.buttonText}, {"@button", c.button},
        {"@windowtext", c.windowText}, {"@window", c.window},
        {"@hightext", c.highlightedText}, {"@highlight", c.highlight},
        {"@border", c.border}, {"@disabled", c.disabledText}, {"@tabidle", c.tabIdle},
    };
    // name() gives #rrggbb, which holds no @, so a value put in cannot be taken for another key.
    for (const auto &[key, colour] : keys)
        s.replace(QLatin1String(key), colour.name());
    return s;
}

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    // The lighter colour goes on top, so argument order does not matter; results run from 1 for
    // equal colours to 1.05/0.05 = 21 for black and white.
    double la = luminance(a), lb = luminance(b);
    if (la < lb)
        std::swap(la, lb);
    return (la + 0.05) / (lb + 0.05);
}

int validSkinIndex(int index)
{
    return index >= 0 && index < kSkinCount ? index : kDefaultSkin;
}

// Derived anew on each call; s.index holds the corrected number, so a bad one yields the default
// look throughout.
Skin skin(int index)
{
    Skin s;
    s.index = validSkinIndex(index);
    const SkinSpec &spec = kSpecs[s.index];
    s.name = QString::fromLatin1(spec.name);
    s.colors = deriveColors(spec);
    s.palette = buildPalette(s.colors);
    s.styleSheet = buildStyleSheet(s.colors);
    return s;
}

QString skinName(int index)
{
    return QString::fromLatin1(kSpecs[validSkinIndex(index)].name);
}

int primenitSkin(QApplication &app, int index)
{
    const Skin s = skin(index);
    // Fusion follows the palette fully; set it once per application object,
    // since setStyle resets the palette.
    if (g_fusionApp != &app) {
        if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
            app.setStyle(fusion);
        g_fusionApp = &app;
    }
    app.setPalette(s.palette);
    app.setStyleSheet(s.styleSheet);
    g_current = s.index;
    return s.index;
}

int currentSkin() { return g_current; }

QString alertStyleForSkin(int index)
{
    // Numbers are rows of kSpecs: 13 is "Office 2010 Black", 31 to 33 the "Windows 8" looks. The
    // index is not corrected here, so one out of range ends in the default branch.
    switch (index) {
    case 10: return QStringLiteral("asOffice2003Blue");
    case 11: case 12: return QStringLiteral("asOffice2007Luna");
    case 13: return QStringLiteral("asOffice2010Black");
    case 14: case 16: return QStringLiteral("asOffice2010Blue");
    case 15: return QStringLiteral("asOffice2010Silver");
    case 17: case 18: case 19: return QStringLiteral("asOffice2013White");
    case 26: return QStringLiteral("asWindowsXP");
    case 27: return QStringLiteral("asWindowsVista");
    case 28: return QStringLiteral("asWindows7");
    case 31: case 32: case 33: return QStringLiteral("asWindows8");
    default: return QStringLiteral("asTerminal");
    }
}

} // namespace platform
