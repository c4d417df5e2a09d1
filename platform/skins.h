#pragma once
// The skin registry: 34 looks numbered 0..33, each a palette and a style sheet.
// Several numbers may share a style, but every one is a complete, readable look.
#include <QColor>
#include <QPalette>
#include <QString>

class QApplication;

namespace platform {

constexpr int kSkinCount = 34;
constexpr int kDefaultSkin = 7;   // the settings' default skin number

// The colours a skin is built from; the palette and the style sheet use only these.
struct SkinColors {
    QColor window, windowText;
    QColor base, alternateBase, text;
    QColor button, buttonText;
    QColor highlight, highlightedText;
    QColor header, headerText;     // list headers, status bar, selected tab
    QColor tabIdle;                // the tabs behind the current one
    QColor border;
    QColor toolTip, toolTipText;
    QColor disabledText;
    QColor link;
};

struct Skin {
    int index = kDefaultSkin;
    QString name;
    SkinColors colors;
    QPalette palette;
    QString styleSheet;
};

// Out-of-range numbers give the default skin.
int validSkinIndex(int index);
Skin skin(int index);
QString skinName(int index);

// Applies skin `index` to the whole application (Fusion style, palette, style sheet)
// and returns the number actually applied.
int primenitSkin(QApplication &app, int index);
// The number last applied (the default before any call).
int currentSkin();

// The desktop alert windows follow the skin: the style name for a skin number.
QString alertStyleForSkin(int index);

// WCAG contrast ratio of two colours, 1..21.
double contrastRatio(const QColor &a, const QColor &b);

} // namespace platform
