#pragma once
// The card's history lines: which fields changed between two states, the texts
// of the lines, the rollback period and the rollback itself. No windows here.
#include "core/history_records.h"
#include "core/records.h"

#include <QSqlDatabase>
#include <QStringList>

// Appends one line to SpisIstrKart.
void DobavIstr(int idSIA, const QString &kto, const QString &nazv, double dtIzm,
               const QString &izmS, const QString &izmNa);
// A line per field that differs between the older and the newer state.
void SravnZaps(const AListSI &star, const AListSI &nov, int idSIA, const QString &kto);

// Rebuilds SpisIstrKart for the work record from SpisIstor (read from the
// history file when empty). Returns the number of lines.
int PostroitIstorLokal(const AListSI &rab);
// The same from SI_ARH on the first connection. A database error leaves the
// lines built so far (and is swallowed: the tab still counts as built).
int PostroitIstorSet(const AListSI &rab, QSqlDatabase db);

// The six column texts of line i (row number from 1).
QStringList TekstyStrokiIstr(const AListIstr &s, int i);
// A change may be rolled back while its date plus DniOtkat days is not before now.
bool OtkatRazreshen(double dtIzm, double sejchas);
// Lines outside the rollback period are coloured (not the verification date line);
// the date is taken back from its shown text as the list does.
bool StrokaIstrVydelena(const AListIstr &s, double sejchas);

// Sorting by column 1 (date), 2 (who) or 3 (caption); ties by date.
int SravnIstr(const AListIstr &a, const AListIstr &b, int kol);
void SortirovatIstr(int kol, bool obr);

// Local rollback onto the master record: the archived state idSIA is copied over
// it and the states of that instrument from dtIzm on are dropped from SpisIstor.
// False when no archived state has that id (nothing changes).
bool OtkatLokal(int idSIA, double dtIzm, AListSI &master);
// Network rollback: the server restores the state (idSIA > 0), the change stamp is
// set and the master is read again. False with the reason (master unchanged) on a failure.
bool OtkatSet(int idSIA, double sejchas, AListSI &master, QSqlDatabase db, QString *oshibka = nullptr);

// The whole rollback command for line `s`: question, period, master record of the
// active main list, restore, list row, Izmeneno. True when the data were rolled back.
bool OtkatitSostoyanieSI(const AListIstr &s);

// The archived state of line `s` (instrument idSI) becomes the only record of
// SpisSI2 and IstorPolnaya is set. False with the reason (nothing changes) when the
// server fails in network mode.
bool PokazatPolnoeSostoyanie(const AListIstr &s, int idSI, QString *oshibka = nullptr);
