#pragma once
// Finding instruments by text, the recent changes, the summary counts, the
// consistency checks over instruments of one name and type, and the bar-code
// lookup, as plain routines over the record lists.
#include "core/records.h"

#include <QString>
#include <functional>

// The find dialog's options.
struct ParamPoiska {
    bool registr = false;   // match case
    bool celoe = false;     // whole word: the field must equal the text
    bool vniz = true;       // direction down
};

inline QString TekstPoiska;
inline int PoiskStart = 0;
inline int RezhimPoiska = 0;   // 0 ordinary find, 5 grouped find
inline bool PoiskOtkryt = false;
// Back to the values of a fresh start.
inline void SbrosPoiska()
{
    TekstPoiska.clear();
    PoiskStart = 0;
    RezhimPoiska = 0;
    PoiskOtkryt = false;
}

bool SovpTekst(const QString &pole, const QString &tekst, const ParamPoiska &p);
// False for a hidden record unless PokazVse is on; else true when any searched field matches.
bool SovpZapis(const AListSI &r, const QString &tekst, const ParamPoiska &p);

// One search step over `list` from poiskTek in the options' direction. The rows are
// examined once each, in circular order, ending with poiskStart. Returns the row found
// (poiskTek is left on it) or -1.
int IskatSledV(const SpisokSI &list, int &poiskTek, int poiskStart, const QString &tekst,
               const ParamPoiska &p);

// Grouped find: SpisSI2 gets a copy of every shown, matching master not yet there
// (emptied first unless `dobavit`). Returns the number added.
int SgruppirovatPoisk(const QString &tekst, const ParamPoiska &p, bool dobavit);

// Oldest change first.
int SravDatIzm(const AListSI &a, const AListSI &b);
// Recent changes for the days answer: false (nothing done) unless it is a number
// of whole days 1..180; otherwise SpisSI2 holds the instruments changed since then.
bool PoslIzmeneniya(const QString &otvet);

struct Itogi {
    int vsego = 0;
    int c1 = 0, c2 = 0, c3 = 0, c4 = 0, c5 = 0;
};
Itogi PodschetItogov(double now);
QString TekstItogov(const Itogi &i);

// The conflict of check k (0..10) between two instruments of one name and type.
bool KonfliktSI(int k, const AListSI &a, const AListSI &b);
// The caption text of check k.
QString NazvProverki(int k);
// The question of a check, put to the user by the caller (the main window's Yes/No box);
// true for Yes.
using VoprosPoiska = std::function<bool(const QString &tekst)>;
// One check: asks about each name and type with a conflict in turn, until one is answered
// Yes; SpisSI2 then holds the instruments of that name and type and the result is true.
bool ProvOshibki(int k, const QString &caption, const VoprosPoiska &sprosit);
// Checks 0..10 in order until one is answered Yes; true when one was.
bool PoiskOshibok(const VoprosPoiska &sprosit);

// The first live master whose Strih equals the code (quotes removed); -1 when
// none or when the code is no longer than 2 characters.
int NaitiPoStrihu(const QString &kod);
// Marks an instrument verified today by bar code.
void OtmetitPoverkuStrih(AListSI &r, int segodnya);
