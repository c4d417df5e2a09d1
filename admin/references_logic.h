#pragma once
// The reference editor without widgets: the copies of one kind (SpisSprAdm), their
// order and texts, the local add, the uses of an entry and the replacement of one
// entry by another in the instrument lists.
#include "core/records.h"

#include <QString>

// 3 when a > b, -5 when a < b, 0 when equal (only the sign counts).
int SravnChisel(int a, int b);

// SpisSprAdm := copies of the SpisSpr entries of the kind (NOM for a numbered kind);
// the sort becomes column 0 ascending and the list is sorted.
void ZagrSprAdmLokal(int kind, bool numbered);
// Comparison of the tab's sort (column 0 ID, 1 NAME without regard to case).
int SravnSprAdm(const AListSpr &a, const AListSpr &b, int column);
// Sorts SpisSprAdm by SortKolSprAdm / SortObrSprAdm.
void SortSprAdm();
// A column click: the sort column again flips the order, another one sorts ascending.
void KlikKolonkiSprAdm(int column);

// The text of an entry in a column: 0 ID, 1 name (with "N - " for a numbered kind
// and NOM above 0), 2 author.
QString TekstSprAdm(const AListSpr &e, int column, bool numbered);

// Local add: the entry of that kind and exact name, created when missing
// (NaitiVSpr). noviy tells which; 0 when the name is empty after cleaning.
int DobavVSprLokal(const QString &name, int kind, bool numbered, int nom, bool *noviy);

// Instruments (and for kinds 11-14 range or metal rows) of SpisSI that hold the id.
int KolIspolzLokal(int kind, int id);

// Every record of the list whose field for the kind holds oldId takes newId (kinds
// 11-14: the range or metal rows, whose name text follows so that a save resolves
// the new entry); names are filled again in every record.
void ZamenIDvSI(SpisokSI &list, int kind, int newId, int oldId);

// Removes the entry of that kind and id from SpisSpr; false when there is none.
bool UdalitIzSpisSpr(int kind, int id);
