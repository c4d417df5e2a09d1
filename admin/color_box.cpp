/*
 * Offers sixteen standard colours behind a caption item and keeps the choice in cvet_. Item 0 also
 * stands for a colour outside the table: setCvet paints its icon, and picking it opens the colour
 * dialog, whose result returns through setCvet.
 */
#include "admin/color_box.h"

#include "platform/colorref.h"

#include <QColorDialog>
#include <QPixmap>

namespace {

// The standard colours of a colour box, as COLORREF.
const uint32_t kCveta[] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080,
                           0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

QIcon obrazec(uint32_t ref)
{
    QPixmap p(16, 12);
    p.fill(platform::colorFromRef(ref));
    return QIcon(p);
}

} // namespace

ColorBox::ColorBox(QWidget *parent) : QComboBox(parent)
{
    addItem(obrazec(0), QString());
    for (uint32_t c : kCveta)
        addItem(obrazec(c), platform::colorFromRef(c).name(), QVariant::fromValue(uint(c)));
    setCurrentIndex(1);
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int i) { vybran(i); });
}

void ColorBox::setCaption(const QString &t) { setItemText(0, t); }

void ColorBox::setCvet(uint32_t c)
{
    // The top byte is cut so that the value can match an item's data.
    cvet_ = c & 0xFFFFFF;
    ustanovka_ = true;
    const int i = findData(QVariant::fromValue(uint(cvet_)));
    // Item 0 carries no data and a miss gives -1, so only table colours pass.
    if (i > 0) {
        setCurrentIndex(i);
    } else {
        setItemIcon(0, obrazec(cvet_));
        setCurrentIndex(0);
    }
    ustanovka_ = false;
}

void ColorBox::vybran(int index)
{
    if (ustanovka_)
        return;
    if (index > 0) {
        cvet_ = itemData(index).toUInt();
        return;
    }
    const QColor c = QColorDialog::getColor(platform::colorFromRef(cvet_), this);
    // After a cancel, setCvet moves the selection from the caption back to the colour held before.
    if (c.isValid())
        setCvet(platform::refFromColor(c));
    else
        setCvet(cvet_);
}
