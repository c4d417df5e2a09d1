#pragma once
// The code (NOM) a reference entry takes from a code typed beside its name in the
// card; both name lookups (local and server) follow the same rule.
#include <QString>

struct AListSpr;

// The name as the lookups compare it: cleaned, line breaks turned into blanks.
QString ImyaSprDlyaPoiska(const QString &name);
// A code text as a code: a whole number from 0 up; 0 for anything else.
int KodSprIzTeksta(const QString &codeText);

enum class KodSpr {
    Ostavit,    // nothing typed, or the entry has that code already
    Prisvoit,   // the entry has no code (0): it takes the typed one
    Konflikt,   // the entry has another code: refused, never dropped silently
};
KodSpr PraviloKodaSpr(int nomZapisi, int kodVveden);

// The local entry a lookup by name finds: the first of SpisSpr with that kind and the
// cleaned name (letter case counts); nullptr when none.
AListSpr *NaitiSprPoImeni(int kind, const QString &name);
