#pragma once
// Network mode: which users' instruments the current user loads, the two
// readers of instrument rows, the archive reader and the Reload command.
#include "core/records.h"

#include <QSqlDatabase>
#include <QSqlRecord>

#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// The select list and joins of a complete instrument row.
inline const char kZaprosSIPolny[] =
    "select SI.*, FOTO.NAME, FOTO.SIZE, FOTO.NAME_VR, HOZN.KRATNN, MESTA.EMAIL from SI "
    "left join FOTO on SI.ID_FOT=FOTO.ID_FOT left join HOZN on SI.ID_H=HOZN.ID_H "
    "left join MESTA on MESTA.ID_M=HOZN.ID_M where ";

int KolSIPolz(int user);

// The complete reader: fills rec from a row of SI (or SI_ARH) joined as in
// kZaprosSIPolny, then its ranges, metals, documents and maintenance slots
// through db. Does nothing unless mode is 2. CVET is read as well.
void ZagrSIpoID(AListSI &rec, uint8_t mode, const QSqlRecord &row, QSqlDatabase db);
// Only the columns of the row (no child rows); what the watcher and the
// complete reader share.
void ChitatStolbcySI(AListSI &rec, const QSqlRecord &row, bool sDatami);
// Child rows of one instrument: ranges (by POZ), metals, documents, and the
// maintenance slots when PROV_TO is set (cleared otherwise).
void ChitatDetiSI(AListSI &rec, QSqlDatabase db);
void ChitatTO(AListSI &rec, QSqlDatabase db, bool arhiv);
// The complete rows and child rows of a set of instruments in five statements, however
// large the set: `gde` is a condition on SI (columns named SI.X) with its bound values.
// Rows land in the records of `zapisi` by ID_SI (ZagrPol := full); rows of instruments not
// there are skipped. Returns the ids that had a row; `stop` may cut the reading short.
std::unordered_set<int> ChitatNaborSI(QSqlDatabase db, const QString &gde, const QVariantList &pr,
                                      const std::unordered_map<int, AListSI *> &zapisi, bool full,
                                      const std::function<bool()> &stop = {});
// The same for the listed instruments (not deleted), by slices of ids.
std::unordered_set<int> ChitatNaborSIPoId(QSqlDatabase db, const std::vector<int> &ids,
                                          const std::unordered_map<int, AListSI *> &zapisi, bool full,
                                          const std::function<bool()> &stop = {});
// An archived state (SI_ARH row with the photograph columns): no DAT_SOZD,
// NmHoz, EmHoz; maintenance slots from TO_SI_ARH by the record's ID_SIA.
void ZagrSIArh(AListSI &rec, const QSqlRecord &row, QSqlDatabase db);

void ZagrSIPolzF(int user);   // complete load of one user's instruments
void ZagrSIPolz(int user);    // fast load
void ChitSIZapros(AListSI &rec, const QSqlRecord &row, QSqlDatabase db);

int ZagrStrPr(int user);
void ZagrSIStrukt(int parent, bool load, bool fast);
void ZagrDannyePolz(int user, bool fast);

// The full reload. On a database error the previous register, reference
// entries, owners and parameters stay as they were, nothing is marked
// modified and false is returned with the reason in *oshibka (the caller puts
// text 572 above it in its box).
bool PerezagrDannye(bool splash, bool markModified, bool fast, QString *oshibka = nullptr);

// The current user's archived states into SpisIstor (local history after a
// switch from network storage). False, with SpisIstor untouched, on too many
// states (text 593 in *oshibka) or a database error (its reason).
bool ZagrIstorBD(uint8_t mode, QString *oshibka = nullptr);

// Bumped by every reload: a change set gathered before it is stale.
inline int PokolenieRegistra = 0;
inline bool PerezagruzkaIdet = false;
inline void SbrosPerezagruzki() { PokolenieRegistra = 0; PerezagruzkaIdet = false; }
