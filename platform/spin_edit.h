#pragma once
// A whole-number spin edit with bounds. A typed value outside the bounds is brought
// to the nearest bound instead of being thrown away.
#include <QSpinBox>

namespace platform {

class SpinEdit : public QSpinBox {
    Q_OBJECT
public:
    explicit SpinEdit(QWidget *parent = nullptr);
    SpinEdit(int minimum, int maximum, QWidget *parent = nullptr);

signals:
    void changed(int value);
};

} // namespace platform
