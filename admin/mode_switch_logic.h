#pragma once
// The storage-mode switch over the records, without the server: the reference
// ids remapped once per kind, the instruments made new records of the user
// (upload) or marked changed (merge), and the server rows the register lost.
#include "core/records.h"

#include <QString>
#include <array>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// One old-to-new id map per reference kind 0..25.
using KartaSpr = std::array<std::unordered_map<int, int>, 26>;

// The instrument field of a reference kind; null for the kinds of the ranges
// (11, 12, 13) and metals (14) and outside 0..25.
int AListSI::*PoleVidaSpr(int kind);
// Every reference id of the instrument, its ranges and its metals, mapped once.
// An id without an entry in the map stays as it is.
void PrimenitKartuSpr(AListSI &r, const KartaSpr &k);
// The code text the server lookup of an entry takes: its NOM for the kinds whose
// entries carry a code (the dictionary's Nom_Tabl), else empty.
QString KodSprDlyaVygruzki(const AListSpr &e);

// The upload: the instrument becomes a new record of the user: padded inventory
// number, the user and place, no server ids (instrument, ranges, metals,
// documents, photograph), everything changed.
void SdelatNovymSI(AListSI &r, int idPolz, int idMesta);
// The merge of an instrument the server has: every field and child row changed;
// documents keep their server rows.
void PometitIzmenennymSI(AListSI &r);
// The server's live rows of the user that no instrument of the register has;
// none when the register is empty (an empty register deletes nothing).
std::vector<int> UdalennyeSI(const std::vector<int> &server, const SpisokSI &spisok);
