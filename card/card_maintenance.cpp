// The maintenance tab: six slots, each with its date, period, volume and cost.
#include "card/card_form.h"

#include "core/common.h"
#include "platform/calc_edit.h"
#include "platform/date_edit.h"

#include <QComboBox>
#include <QGroupBox>

// Days up to 9999 count as no date, and the date editor is then left as it was; the other fields
// of the slot are filled regardless.
void TAForm2::vTO()
{
    const AListSI &r = *RabZapSI;
    for (int n = 0; n < kSlotovTO; ++n) {
        const QString c = QString::number(n);
        if (r.DAT_TO[n] > 9999)
            data(QStringLiteral("DateEdit_DAT_TO") + c)->setText(DataVStr(r.DAT_TO[n]));
        kombo(QStringLiteral("Combo_PER_TO") + c)->setEditText(QString::number(r.PER_TO[n]));
        calc(QStringLiteral("Calc_OBEM_TO") + c)->setValue(r.OBEM_TO[n]);
        calc(QStringLiteral("Calc_STOIM_TO") + c)->setValue(r.STOIM_TO[n]);
        gruppa(QStringLiteral("GroupBox_TO") + c)->setChecked(r.ISP_TO[n]);
    }
}

void TAForm2::TOvZapis()
{
    AListSI &r = *RabZapSI;
    for (int n = 0; n < kSlotovTO; ++n) {
        const QString c = QString::number(n);
        const int den = StrVDen(data(QStringLiteral("DateEdit_DAT_TO") + c)->text());
        bool ok = false;
        int per = kombo(QStringLiteral("Combo_PER_TO") + c)->currentText().trimmed().toInt(&ok);
        if (!ok)
            per = 0;
        const double obem = calc(QStringLiteral("Calc_OBEM_TO") + c)->value();
        const double stoim = calc(QStringLiteral("Calc_STOIM_TO") + c)->value();
        // The comparison must precede the assignments below, which overwrite the old values. The
        // flag is only raised here, so a mark set earlier survives an unchanged slot.
        if (den != r.DAT_TO[n] || per != r.PER_TO[n] || obem != r.OBEM_TO[n] || stoim != r.STOIM_TO[n])
            r.Izm_TO[n] = true;
        r.DAT_TO[n] = den;
        r.PER_TO[n] = per;
        r.OBEM_TO[n] = obem;
        r.STOIM_TO[n] = stoim;
        // A slot is in use only when its own box and the common GroupBox_PROV_TO are checked and
        // it has a period and a date. A period text such as "abc" was read as 0, which switches
        // the slot off.
        r.ISP_TO[n] = gruppa(QStringLiteral("GroupBox_TO") + c)->isChecked() && GroupBox_PROV_TO->isChecked() &&
                      per != 0 && den >= 9999;
    }
}
