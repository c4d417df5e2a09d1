#pragma once
// The interface texts. Text N is line N of the current language table; line 0 is
// the language's own name. The table comes from a language file (*.lng) when one
// is set and present, otherwise from the built-in table of the language number.
#include "platform/dialogs.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>

// 15 blanks: the padding of every box and of composed message lines.
using platform::kPole15;

inline constexpr int kStrokYazyka = 595;       // lines 0..594 of every table
inline constexpr int kMaksDlinaTeksta = 130;   // longest line a language file may hold
inline constexpr int kMaksRazmerYazFaila = 1 << 20;

// --- state ---
extern bool YazIzm;                        // the language choice changed; cleared by ZagrYazik
extern std::array<QString, 13> MesRod;     // month names, genitive, [1..12]
extern std::array<QString, 13> MesIm;      // nominative
extern std::array<QString, 13> MesPredl;   // prepositional
extern std::array<QString, 8> DniNedeli;   // weekday names, [1..7], Monday first

// Which string set the skin pack's dialogs use: the language number of the set,
// or kSkinTekstySvoi for the pack's own set (Uzbek: its buttons get Uzbek words).
inline constexpr int kSkinTekstyRus = 0;
inline constexpr int kSkinTekstyUkr = 1;
inline constexpr int kSkinTekstySvoi = 2;
inline constexpr int kSkinTekstyBel = 3;
extern int SkinTeksty;
// The report engine's language file chosen by the last load; empty when a
// language file was loaded (the engine then keeps what it has).
extern QString FailYazOtcheta;

// --- lookups ---
QString TekstYaz(int n);                   // line n; empty when the table has none
QString TekstYazP(int n);                  // " " + text + " "
// The checks of a caption text, without a box (the windows' ProvTekstYaz, ProvTekstYazP
// and ProvNazvDan in core/messages.h show it). s := text i; true when it is refused, that is
// unless 1 <= length <= maxLen. Kind 3 with Zvezda on appends " *" either way.
bool TekstYazOtvergnut(QString &s, int i, int maxLen, int kind);
// s := padded text i; refused unless 3 < length <= maxLen.
bool TekstYazPOtvergnut(QString &s, int i, int maxLen);
// s := Name of dictionary entry i; " *" for required fields with Zvezda on.
bool NazvDanOtvergnuto(QString &s, int i, int maxLen);
// The language error message naming line i + 1.
QString TekstOshibkiYazFaila(int i);

// --- tables ---
const QStringList &TekushayaTablica();
void UstTablicu(const QStringList &t);     // tests and the loader
// The built-in table of language n (595 lines), or an empty list when the
// program carries none for it.
QStringList VstroennayaTablica(int nomYaz);
// The skin string set for a language; 4 and 5 keep `tekushii`.
int SkinNaborDlyaYazyka(int nomYaz, int tekushii);
// The report engine's language file for a built-in table: "Ukrainian.frc" for 1,
// "Russian.frc" for 0, 2 and 3, empty for the others.
QString FailYazOtchetaDlya(int nomYaz);

// --- language files ---
// Parses a language file: UTF-16LE with its byte-order mark, lines ended by
// CR LF (a lone CR or LF also ends a line). Every line 0..594 must hold 1..130
// characters; later lines are kept under the same rule. On success fills
// `tablica` and returns true; otherwise `plohayaStroka` is the first bad line
// (0 when the file is no UTF-16LE text).
bool RazobratYazFail(const QByteArray &dannye, QStringList &tablica, int &plohayaStroka);
// Reads and parses a file; an unreadable or oversized file is bad.
bool ChitatYazFail(const QString &put, QStringList &tablica, int &plohayaStroka);
// A table as a language file: UTF-16LE with its mark, CR LF after every line.
// A file may not hold empty lines, so an empty text is written as kZapolnitel.
inline constexpr char16_t kZapolnitel = u'-';
QByteArray TekstYazFaila(const QStringList &tablica);
// The file that a FailYaz names: a bare name is taken from the program folder.
QString PutYazFaila(const QString &failYaz, const QString &putProg);

// Qt's own texts and the program's buttons follow the loaded table: Qt's translation
// for the language where the system ships one (by the language number; 4 and 5 by
// the skin set they keep), and the buttons' captions from the table's lines where
// it has them (Cancel, Save, file name), else from the skin set (Russian for a
// language without a set of its own).
QString KodYazykaQt(int nomYaz, int skinTeksty);
platform::ButtonTexts KnopkiYazyka();
void PrimenitYazykPlatformy();

// Loads the table for NomYaz/FailYaz and sets the captions. A language file that cannot be
// read gives way to the built-in table; a caption text refused stops the captions there.
// Either way false, with the language error message naming the first line refused.
bool ZagrYazik(QString *soobshenie = nullptr);

// --- yazik.txt, the program's text form ---
// Two CR LF lines in Windows-1251: the language number, then the file path.
QByteArray TekstYazikTxt(int nomYaz, const QString &failYaz);
// Writes the choice; every file error is ignored.
void SohrYazik(const QString &put = QStringLiteral("yazik.txt"));
// Reads the text form as the start-up does: line 1 into failYaz, its number into
// nomYaz, line 2 into failYaz. False when the file is missing or unreadable or
// line 1 is no number (then failYaz holds line 1 and nomYaz is unchanged).
bool ChitatYazikTxt(const QString &put, int &nomYaz, QString &failYaz);

// Captions of the main window, applied through the ustPodpis hook.
enum PodpisChto : int {
    kPodpis = 0,       // caption (a dialog's title)
    kPodskazka = 1,    // hint
    kFiltrUst = 2,     // hint of the filter buttons with image 6
    kFiltrUbr = 3,     // hint of the other filter buttons
};
// Walks the main window's caption table; false when a text failed its check (the walk
// stopped there; its line in *plohaya).
bool PodpisiGlavnogoOkna(int *plohaya = nullptr);

// Back to the state before the first load (tests).
void SbrosYazyka();
