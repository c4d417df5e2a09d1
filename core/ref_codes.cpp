/*
 * Cleans typed names and codes, finds the reference entry for a name, and decides whether that
 * entry may take the typed code.
 */
#include "core/ref_codes.h"

#include "core/app_state.h"
#include "core/common.h"
#include "core/records.h"

QString ImyaSprDlyaPoiska(const QString &name)
{
    QString n = UdalKavychki(name);
    n.replace(QLatin1Char('\n'), QLatin1Char(' '));
    n.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return n;
}

int KodSprIzTeksta(const QString &codeText)
{
    if (codeText.isEmpty())
        return 0;
    bool ok = false;
    const int v = UdalKavychki(codeText).toInt(&ok);
    // Negative, overflowing or non-numeric text gives 0, which PraviloKodaSpr treats as nothing
    // typed.
    return ok && v >= 0 ? v : 0;
}

KodSpr PraviloKodaSpr(int nomZapisi, int kodVveden)
{
    if (kodVveden <= 0 || nomZapisi == kodVveden)
        return KodSpr::Ostavit;
    // Typed 7 against a stored 0 is assigned; against 5 it is a conflict.
    return nomZapisi == 0 ? KodSpr::Prisvoit : KodSpr::Konflikt;
}

AListSpr *NaitiSprPoImeni(int kind, const QString &name)
{
    const QString n = ImyaSprDlyaPoiska(name);
    for (const auto &e : SpisSpr)
        if (e && e->tip == kind && e->NAME == n)
            return e.get();
    return nullptr;
}
