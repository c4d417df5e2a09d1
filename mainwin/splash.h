#pragma once
#include <QWidget>

// The splash window: created hidden before the main window, never shown.
class TAForm9 : public QWidget {
    Q_OBJECT
public:
    TAForm9() { setObjectName(QStringLiteral("AForm9")); }
};
