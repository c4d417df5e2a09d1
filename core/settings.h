#pragma once
// The user's settings (nastr.ini), each with its default. RezhimBD, IDPolz,
// IDMestaPolz and the user's texts live in app_state.h.
#include <QString>
#include <cstdint>

inline QString IPServer = QStringLiteral("127.0.0.1");
inline int PortServer = 3050;
inline QString FileBD;
inline uint8_t Isp_zvuk = 1;
inline uint8_t PokHint = 1;
inline uint8_t Kol_InvB = 0;
inline uint8_t Kol_Inv = 6;
inline uint8_t KolDnPredPov = 30;
inline uint8_t KolDnPredPovB = 1;
inline QString FailSpis, FailKart, FailGrafPov, FailGrafTO;
inline QString M_Nazva;
inline uint8_t AutoCloseProg = 0;
inline uint8_t NaEkran = 1;
inline uint8_t AutoZagr = 0;
inline uint8_t PokazVse = 1;
inline uint8_t PrekSIHozn = 0;
inline uint8_t PometUdalSI = 0;
inline int8_t KorDTPov = 0;
inline uint8_t AutoBlok = 0;
inline int AutoBlokT = 120;
inline uint8_t UskorUpdateSI = 1;
inline uint8_t IspParol = 1;
inline uint8_t AutoSohr = 0;
inline uint8_t AutoSohrM = 15;
inline uint8_t DatPoslProfIsp = 1;
inline uint8_t SvorTray = 0;
inline uint8_t IspFontUmolt = 1;

// --- added for the common routines ---
inline uint8_t IspStrih = 0;          // mark verification by bar code
inline uint8_t IspStrihOtkrSI = 0;    // open the card by bar code
inline uint8_t SortKolonka = 1;       // sort column of the main lists, 1 = first shown
inline uint8_t SortIzmObr = 0;        // 1: the main lists sort descending
inline uint8_t Zvezda = 0;            // mark required fields with " *"
inline uint8_t Sort_Npr = 0;          // limits column sorts by the lower limit (not stored)
inline QString AdresSaita;            // the maker's web host

// --- added for e-mail ---
inline uint8_t EmailPoverk = 0;          // mail owners about coming verifications
inline QString PNLogin;                  // mail server user name
inline QString PNParol;                  // mail server password
inline QString PNEmail;                  // sender address
inline QString PNHost;                   // mail server
inline int PNPort = 465;
inline QString TekstEmail;               // put at the head of every notice

// --- added for the database connection ---
// The database account: not in the settings file's rows, kept protected like
// the other passwords by the settings writer.
inline QString PolzBD = QStringLiteral("sysdba");
inline QString ParolBD = QStringLiteral("plovdinex");
// Rows 93 and 45 of the settings table (read by the loaders here).
inline uint8_t TolkoSvoiSpr = 0;
inline uint8_t DniOtkat = 180;

// --- added for network loading and the refresh ---
inline uint8_t HranIstr = 1;          // keep the change history
inline uint8_t ZagrSIuskor = 1;       // fast loading of instruments
inline uint8_t EmailSost = 0;         // mail the owner when the state changes
