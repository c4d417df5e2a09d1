#pragma once
// A fresh register, the Russian texts and a recording dialog seam for card tests.
#include "core/records.h"
#include "platform/dialog_windows.h"
#include "support/dialog_recorder.h"

#include <QStringList>
#include <deque>
#include <functional>
#include <memory>

struct KartaStend {
    testsupport::DialogRecorder zapis;
    QList<platform::BoxRequest> &okna = zapis.boxes;
    std::deque<platform::Answer> &otvety = zapis.answers;   // in order; No / Ok when exhausted
    QStringList vvod;                      // answers of input boxes

    KartaStend();
    ~KartaStend();
    // Every field optional: a test sets the rules it is about.
    static void VsePolyaNeobyazatelny();
    static AListSI *DobavitSI(const QString &naim, int idSI, int idU = 0);
    // The first list view shows a copy of every master, in order.
    static void PostroitSpisok1();
};

// The card under test: fields by name.
class TAForm2;
// A reference entry of kind `tip` at the end of SpisSpr.
void DobavitSpr(int tip, int id, int nom, const QString &name);
// Opens the card in a mode and runs `f` on it while it is shown.
void Otkryt(int rezhim, const std::function<void(TAForm2 *)> &f);
void UstTekstKombo(TAForm2 *f, const char *name, const QString &t);
