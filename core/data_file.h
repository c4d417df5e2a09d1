#pragma once
// danie.vn2 (and its backup danie.res): the whole register in one local file. Its reader
// ZagrFailDan, the save SohrVse, and the resolution of typed-in reference names NaitiVSpr.
#include "core/records.h"

#include <QByteArray>
#include <QString>
#include <functional>

// Last local ids: a new record gets the value + 3.
inline int PoslIDSI = 2;
inline int PoslIDIstor = 2;
// Two date values of the file, written back as last read.
inline double ZapasDat1 = 42640.0;
inline double ZapasDat2 = 42640.0;
// The header's user id, role and rights as last read.
inline int FailIDPolz = 0;
inline uint8_t FailRolPolz = 4;
inline int FailPravaPolz = 2147483647;
// Set by File > Save: the next reference pass resolves every instrument again.
inline bool ObnovVseSpr = false;
// Filter combos marked for a refill: how many kinds, and the last one.
inline int KolSprCombo = 0;
inline int PoslSprCombo = -1;
// A guarded save is running.
inline bool SohrIdet = false;

// What the data file code needs from the main window. Unset: nothing.
struct DanHooks {
    std::function<void(int zapros)> zapuskZagrComboC;    // (re)start the filter-combo thread
    // The backup made after a load could not write some of its files: the message
    // naming each and why, when its worker is done (the window shows it).
    std::function<void(const QString &tekst)> oshibkaRezerva;
};
DanHooks &danHooks();

// The register as a data blob holds it, read into temporaries.
struct RegistrDan {
    int idPolz = 0;
    uint8_t rolPolz = 4;
    int pravaPolz = 2147483647;
    double zapasDat1 = 0;
    int poslIDSpr = 0;
    Spisok<AListSpr> spr;          // entries with ID above 0, in file order
    double zapasDat2 = 0;
    Spisok<AListHozn> hozn;
    double datObnovSI = 0;
    SpisokSI si;
    uint8_t kolInv = 0;            // Kol_Inv after padding the inventory numbers
};

enum class RazborDan { Ok, ChuzhayaVersiya, Povrezhden };
// Parses a blob; nothing outside `out` changes. Every count is checked against the bytes
// that remain, so a damaged blob fails without a large allocation.
RazborDan RazobratBlobDan(const QByteArray &blob, RegistrDan &out);

// The blob of the lists as they are (texts cut to their limits in the records). The
// callbacks run around each instrument's record: before (id assignment) and after.
QByteArray BlobDan(const std::function<void(AListSI &)> &pered = {},
                   const std::function<void(AListSI &)> &posle = {});

// Reads the data file at path into SpisSpr, SpisHozn, SpisSI, SpisSIIsh and repairs what
// was read. True when the file was read. The lists change only when the whole file was read.
// A missing file is no error (false, no message). A file that cannot be read gives false and
// the message naming it and the reason in *soobshenie; the program's own danie.vn2 is then
// kept (with a ".bad" copy when one can be made) and barred from writing for the session
// (core/local_file_guard.h). The backup made after a good read reports through
// danHooks().oshibkaRezerva.
bool ZagrFailDan(const QString &path, QString *soobshenie = nullptr);

// The rule of the backup: danie.res may be written only from a register read completely
// (prochitanPolnostyu) from the program's own danie.vn2 at `path`, in local mode. Never
// after a damaged, unreadable or foreign file, nor from another file opened by File > Open.
bool RezervRazreshen(const QString &path, bool prochitanPolnostyu);
// The same rule for the register now in memory: it came whole from danie.vn2.
bool RezervDopuskaetsya();

// The save: settings, then the data file (danie.vn2 with toIni, else danie.res), then the
// history file (only after the data file was written). False when some file could not be
// written, with one message for all of them, naming each and why, in *soobshenie (the
// caller shows it). The backup danie.res is built here and written by a worker (rezerv,
// lzss_worker.h): true is returned at once, and its history and its message
// (danHooks().oshibkaRezerva) follow when that is done.
bool SohrVse(bool toIni, QString *soobshenie = nullptr);

// The id of the reference entry of that kind and name, created in local mode when missing.
int NaitiVSpr(uint8_t kind, const QString &codeText, const QString &name);
void PometSprCombo(int kind);
void ZapuskZagrCombo();
// KolSprCombo := 0, PoslSprCombo := -1.
void SbrosPometokCombo();

// The next local id after `posl` (posl + 3, stored back); 0 when ids are used up.
int SledLokalID(int &posl);

// The state of this file back to a fresh start (tests).
void SbrosSostoyaniyaDan();
