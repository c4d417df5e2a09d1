#pragma once
// A colour choice stored as a COLORREF: the standard colours, and a first item
// (the caption) that picks any other colour. Black, 0, means no special colour.
#include <QComboBox>
#include <cstdint>

class ColorBox : public QComboBox {
    Q_OBJECT
public:
    explicit ColorBox(QWidget *parent = nullptr);
    uint32_t cvet() const { return cvet_; }
    void setCvet(uint32_t c);
    void setCaption(const QString &t);

private:
    void vybran(int index);
    uint32_t cvet_ = 0;
    bool ustanovka_ = false;
};
