#pragma once
// The administrator window's tests: the boxes it shows, answered in order, and the
// texts its input boxes receive.
#include "admin/admin_state.h"
#include "admin/admin_window.h"
#include "core/app_state.h"
#include "platform/dialog_windows.h"

#include <QComboBox>
#include <QStringList>
#include <QtTest>

struct OtvetyDialogov {
    QStringList boxes;                   // the text of every box, trimmed
    QList<platform::Answer> answers;     // consumed in order; Ok when exhausted
    QStringList inputs;                  // consumed in order; cancel when exhausted

    void ustanovit()
    {
        boxes.clear();
        answers.clear();
        inputs.clear();
        platform::setDialogHandler([this](const platform::BoxRequest &r) {
            boxes << r.text.trimmed();
            return answers.isEmpty() ? platform::Answer::Ok : answers.takeFirst();
        });
        platform::setInputHandler([this](const platform::InputRequest &, QString *a) {
            if (inputs.isEmpty())
                return false;
            *a = inputs.takeFirst();
            return true;
        });
    }
    static void snyat()
    {
        platform::setDialogHandler({});
        platform::setInputHandler({});
    }
};

// The reference tab on the kind with this caption, chosen as the user chooses it.
inline void VybratVid(TAForm5 &f, const QString &caption)
{
    QTRY_VERIFY(f.ComboBox_TipSpr->count() > 0);
    const int i = f.ComboBox_TipSpr->findText(caption);
    QVERIFY(i >= 0);
    f.ComboBox_TipSpr->setCurrentIndex(i);
    f.ComboBox_TipSprChange();
}

// The names the reference tab shows, in its order.
inline QStringList ImenaVkladki()
{
    QStringList l;
    for (const auto &e : SpisSprAdm)
        l << e->NAME;
    return l;
}

// A reference entry of the local lists, as the data file would have brought it.
inline void spr(int kind, int id, const QString &name)
{
    auto e = std::make_unique<AListSpr>();
    e->tip = uint8_t(kind);
    e->ID = id;
    e->NAME = name;
    SpisSpr.push_back(std::move(e));
    PoslIDSpr = std::max(PoslIDSpr, id);
}
