#pragma once
// Small makers of the settings dialog's controls: each gets its name, which the
// rules, the captions and the tests address it by.
#include "platform/spin_edit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace nastr {

template <class T> T *sozdat(QWidget *roditel, const char *imya)
{
    auto *w = new T(roditel);
    w->setObjectName(QLatin1String(imya));
    return w;
}

inline QLineEdit *pole(QWidget *roditel, const char *imya, int maks)
{
    auto *e = sozdat<QLineEdit>(roditel, imya);
    e->setMaxLength(maks);
    return e;
}

inline QLineEdit *parol(QWidget *roditel, const char *imya, int maks)
{
    auto *e = pole(roditel, imya, maks);
    e->setEchoMode(QLineEdit::Password);
    return e;
}

inline platform::SpinEdit *schetchik(QWidget *roditel, const char *imya, int min, int max)
{
    auto *s = new platform::SpinEdit(min, max, roditel);
    s->setObjectName(QLatin1String(imya));
    return s;
}

// A label and its field on one row of a grid.
inline QLabel *stroka(QGridLayout *g, QWidget *roditel, const char *metka, QWidget *pole, int ryad, int kol = 0)
{
    auto *l = sozdat<QLabel>(roditel, metka);
    l->setBuddy(pole);
    g->addWidget(l, ryad, kol);
    g->addWidget(pole, ryad, kol + 1);
    return l;
}

} // namespace nastr
