#pragma once
// The group change: one parameter set to one value over every instrument of the
// second list and its master, as plain routines the dialog calls.
#include "core/records.h"

#include <QString>
#include <functional>

// A value read by the parameter's kind.
struct ZnachGrupIzm {
    int tip = 0;          // 0 text, 1 whole number, 2 date (day), 3 number
    QString tekst;        // kind 0: cleaned text
    qint64 celoe = 0;     // kind 1
    int den = 0;          // kind 2
    double chislo = 0;    // kind 3
};

// Reads the trimmed text by the kind of field `pole`; false when it cannot be read or
// the field has no case.
bool ProchitatZnachGrupIzm(int pole, const QString &tekst, ZnachGrupIzm &z);

// Applies the value to the master m and to its list copy v. True when the master changed.
// Also recomputes DatSl_Pov for the date and the period of verification.
bool PrimenitGrupIzmKZapisi(AListSI &m, AListSI &v, int pole, const ZnachGrupIzm &z);

// Every record of SpisSI2 (and its master); own instruments only under the right 64.
// Marks changed masters, then Izmeneno. Returns the number of changed masters.
int PrimenitGrupIzm(int pole, const ZnachGrupIzm &z);

// What the OK button ends with.
enum class IshodGrupIzm {
    Nichego,      // no parameter or no descriptor: nothing happens
    KZnacheniyu,  // stays open, the focus goes to the value
    Gotovo,       // applied; the dialog closes
};

// The whole OK action: the empty-value question, the refresh, the read, the change.
// `obnovit` runs the network refresh (ObnovSI from DatIzmPolz when empty).
IshodGrupIzm VypolnitGrupIzm(bool vybran, const QString &param, const QString &znach,
                             const std::function<void()> &obnovit = {});

// True when the value of `pole` may only be picked from the list (ZaprDopSprA on
// and the kind is neither date nor number).
bool TolkoIzSpiska(int pole);
