#pragma once
// The card's logic over records and texts, without windows: defaults, due dates,
// code/name lookups, rights, owner fields, copies and the write-back.
#include "core/records.h"

#include <QString>
#include <QStringList>
#include <cstdint>

// --- most frequent values of the register (new card) ---
void ChastZnach(const QString &field, QString &text);
void ChastDat(const QString &field, QString &dateText);
int ChastPeriod(const QString &field);
// The code (NOM as decimal) of the first entry of that kind with NOM > 0 and the name; "" when none.
QString UkazKodSpr(int kind, const QString &name);

// --- due dates ---
struct SrokRezultat {
    bool ok = false;          // false: a date or number could not be read; keep the labels
    QString sled;             // next date "dd.mm.yyyy"
    int ostDnei = 0;          // days left, truncated towards zero
    bool svoiCvet = false;    // leave the skin's colour
    int cvet = 0;             // COLORREF when svoiCvet
};
// period: the period combo's text; posl: the last date's text. The warning and
// overdue colours are the caller's (verification or maintenance).
SrokRezultat RaschetSroka(const QString &period, const QString &posl, int cvetSkoro, int cvetProsr);

// --- code and name pairs ---
// Index of the code item for the name (first entry in list order whose code is an item); -1.
int KodPoNazv(int kind, const QString &name, const QStringList &kody);
// Index of the name item for the code text; -1 (also when the text is no number).
int NazvPoKodu(int kind, const QString &kod, const QStringList &nazv);
// Verification place: -1 nothing found, else the code item.
int KodMestaPov(const QString &name, const QStringList &kody);
// -1 when the code is shorter than 2 characters or nothing matches.
int NazvMestaPov(const QString &kod, const QStringList &nazv);
// The responsible person of a place; null text when the place or the person is unknown.
QString OtvetstvPoMestu(const QString &mesto);

// --- rights ---
// The card may not change data (the window's read-only rules).
bool KartaTolkoChtenie(int rezhimKart, const AListSI &rab, bool arhiv);
// Apply refused outright (the card closes without saving).
bool SohrZapreshcheno(int rezhimKart, const AListSI &rab);
// The server's stamp is newer than the card's by more than 0.00001 day.
bool KonfliktIzmeneniya(double vBaze, double vKarte);

// --- owner ---
struct DannieLica {           // the owner page as typed (cleaned texts)
    bool fl = false;          // natural person page
    QString PolnNn, DolzRuk, FIORuk, FIORukKr, DolzKL, FIOKL, FIOKLKr, Adres, Tel, Fax, Email,
        Bank, AdrBank, Scet, KScet, MFO, INN, KPP, BIK, OKVED, SvidReg, Prim;
};
// The owner's fields from the page; true when any of them changed.
bool ZapolnitVladelca(AListHozn &h, const DannieLica &d);
AListHozn *NaitiVladelca(const QString &kratNn);
// Owners may be added or changed here: administrator, local mode, or the global permission.
bool MozhnoMenyatVladelca();

// --- copies and the write-back ---
// Answer of the copy-count box: 1..999, anything else 1.
int KolichestvoKopii(const QString &otvet);
// Appends a copy of the work record to the list; its PozLis is the last master index.
AListSI *KopirRabZap(SpisokSI &list, AListSI &rab, int rezhimKart);
// Where the edited record goes back: the master and the view record, both checked
// to be the instrument the card was opened on. False when either is gone or stale.
struct CelZapisi {
    AListSI *master = nullptr;
    AListSI *vid = nullptr;
    int pozLis = -1;
};
bool NaitiCelZapisi(const AListSI *istochnik, SpisokSI &vidSpisok, int stroka, CelZapisi &cel);
