#pragma once
// Program-wide state: storage mode, start-up flags, folders, the current user and
// the record lists created at start. Every part of the program reads them directly.
#include "core/doa.h"
#include "core/email_records.h"
#include "core/history_records.h"
#include "core/log_records.h"
#include "core/records.h"
#include "core/report_rows.h"

#include <QStringList>
#include <array>
#include <atomic>

inline uint8_t RezhimBD = 0;          // 2 network, 0 local data file
inline uint8_t RezhimBDStart = 0;
// The settings dialog changed the column layout or the language choice.
inline bool KolonkaVirov = false;
inline bool ZapuskGotov = false;
inline bool FlagIzmen = false;
inline bool VhodRazreshen = false;
inline QString ZagolovokProg;
inline int NomYaz = 0;
inline QString FailYaz;
inline QString TekPapka;
inline QString PutProg;
inline QString PutFiles;
inline QString PutDan;
inline QString PutFoto, PutDok;
inline QString ImyaComp;
inline QString NetPredel;
inline QString BufTekstEmail;
inline std::array<bool, 58> KolonkiPokaz{};     // 1..57
inline std::array<uint8_t, 58> KolonkiTeg{};    // 1..57
inline std::array<QStringList, 16> FiltrSpis;   // 1..15
inline int PoslNOM = 0;
inline int PoslIDSpr = 0;

// The current user.
inline int IDPolz = 0;
inline uint8_t RolPolz = 4;           // 3 administrator, 4 editor, 5 chief
inline int PravaPolz = 2147483647;
inline int IDMestaPolz = 0;
inline QString FIOUser, FIOUserKr, DOLZNUser, POLN_DOLZUser, TELUser;
inline QString PAROLUser;

// Flags shared with worker threads.
inline std::atomic<uint8_t> SostEmail{0};
inline std::atomic<bool> IzmSIvBDGotov{true};

// The record under the cursor of the active main list (a master of SpisSI), set by TekSI.
inline AListSI *TekZapSI = nullptr;

// The 22 record lists, in their order of creation.
inline SpisokSI SpisSI;
inline SpisokSI SpisSI1;
inline SpisokSI SpisSI2;
inline SpisokSI SpisSIIsh;
inline Spisok<AListGP> SpisGP;
inline SpisokSI SpisOtchet;
inline Spisok<AListSpr> SpisSpr;
inline Spisok<TInDat> SpisStrPr;
inline Spisok<AListIstr> SpisIstrKart;
inline SpisokSI SpisIstor;
inline Spisok<AListLog> SpisLog;
inline Spisok<AListParol> SpisPolzSI;
inline Spisok<AListOEm> SpisOEm;
inline Spisok<AListDan> SpisDan;
inline Spisok<AListListV> SpisKolonok;
inline Spisok<AListListV> SpisKolonokN;
inline Spisok<AListParol> SpisParol;
inline Spisok<TInDat> SpisNTK;
inline Spisok<TRem> SpisRem;
inline Spisok<TPov> SpisPov;
inline Spisok<TDOA> SpisDOA;
inline Spisok<AListHozn> SpisHozn;

// Back to the values of a fresh start (tests); every list emptied.
void SbrosSostoyaniya();

// The window mode a caller sets before opening the card (0 new, 1 edit, 2 copy)
// or the login dialog (0 login, 15 hand-over pick, 25 message pick).
inline int RezhimKart = 0;

// --- added for the card and the list commands ---
inline bool IstorPolnaya = false;     // the second tab shows the card's archived states
inline int IDPolzArh = 0;             // second argument of COPYZAPSARH
inline bool IzmSprFlag = false;       // NaitiVSpr created a reference entry

// What the login and user-picker dialog leaves for its caller.
inline bool IspParolVhod = false;
inline int VremNom = 0;
inline int Nom2 = 0;
inline QString TekstSoob;
inline int IndPoluch = -1;
