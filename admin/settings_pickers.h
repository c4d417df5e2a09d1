#pragma once
// The pickers of the settings dialog: printer, list font, colour and skin. Each
// uses the replacement in vyboryNastroek() when one is set (tests), else the
// standard dialog; false when cancelled.
#include <QColor>
#include <QFont>
#include <QString>

class QPushButton;
class QWidget;

bool VybratPrinter(QString &printer, const QString &title, QWidget *roditel);
bool VybratShrift(QFont &font, const QString &title, QWidget *roditel);
bool VybratCvet(QColor &cvet, QWidget *roditel);
bool VybratSkin(int &skin, const QString &title, QWidget *roditel);

// A colour button shows its colour as its icon and keeps it in the property "Cvet".
void UstCvetKnopki(QPushButton *b, const QColor &c);
