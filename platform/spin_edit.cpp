/*
 * Sets up a QSpinBox with inclusive bounds, 0 to 100 when none are given, and repeats its
 * valueChanged as changed().
 */
#include "platform/spin_edit.h"

namespace platform {

SpinEdit::SpinEdit(QWidget *parent) : SpinEdit(0, 100, parent) {}

SpinEdit::SpinEdit(int minimum, int maximum, QWidget *parent) : QSpinBox(parent)
{
    setRange(minimum, maximum);
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    setAccelerated(true);
    connect(this, &QSpinBox::valueChanged, this, &SpinEdit::changed);
}

} // namespace platform
