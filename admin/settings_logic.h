#pragma once
// The settings dialog's rules as plain functions over values: which controls are
// enabled, Apply's checks, Apply's special rules, the file names the choosers
// store, the column layout's editing, and the routines the dialog shares with the
// storage-mode switch.
#include "core/records.h"
#include "core/settings.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QFont;

// --- enabling rules ---

// The boxes and choices the enabling rules read.
struct FlazhkiNastroek {
    bool IspParol = false, AutoBlok = false, KolDnPredPovB = false, AutoSohr = false, Kol_InvB = false,
         PokVseIzmrB = false, IspColorListV = false, IspFontUmolt = false, PrekSIHozn = false,
         EmailPoverk = false, EmailSost = false;
    bool Seti = false;   // RadioBox_Seti chosen
};

// One row of the table: these controls are enabled exactly when the condition holds.
struct PraviloVkl {
    QStringList elementy;
    std::function<bool(const FlazhkiNastroek &)> usl;
};
const std::vector<PraviloVkl> &PravilaVklyucheniya();
// Every control the rules name, with its state.
QHash<QString, bool> VklyuchenieElementov(const FlazhkiNastroek &f);

// --- Apply's checks ---

struct VvodProverki {
    size_t kolSI = 0;          // instruments in SpisSI
    QString fio, fioKr, nazvaPredpr, parol;
    bool ispParol = false;     // Check_IspParol ticked
    uint8_t rezhimBD = 0;      // the mode in force before Apply
};
// The first check that fails: the text to show, the control to focus and the
// pages to bring to front. tekst 0 when every check passes.
struct OshibkaProverki {
    int tekst = 0;
    QString element;
    QString stranica;
    QString vnutrStranica;
};
OshibkaProverki ProveritPrimen(const VvodProverki &v);

// --- Apply's special rules ---

// Raising the digit count marks every instrument changed (and the data modified);
// lowering it marks none. Then Kol_Inv := novoe.
void PrimenitKolInv(uint8_t novoe);
// A new day correction is stored first, then every instrument's next
// verification date is recomputed with it.
void PrimenitKorDTPov(int8_t novoe);

// --- file choosers ---

// "Name (*.[eE][xX][tT])": the chooser's filter matching the extension in any case.
QString FiltrBezRegistra(const QString &imya, const QString &rasshirenie);
// The chooser's start folder: the folder of the edit's text when it has one and
// it exists, else papka.
QString NachalnayaPapka(const QString &tekst, const QString &papka);
// What the edit stores for a chosen file: its bare name when it lies in papka,
// else its full path.
QString ImyaDlyaPolya(const QString &vybrannyi, const QString &papka);

// --- captions ---

// Text 461, a blank, the size of the history file plus one (0 when it is
// missing), a blank and "b)".
QString PodpisHranIstr(const QString &tekst461, const QString &putIstorii);

// The languages of the language box in item order: caption and language number
// (the icon's number).
struct YazykSpiska {
    QString podpis;
    int nomer;
};
const std::vector<YazykSpiska> &YazykiSpiska();

// The four templates: the report component, the template column, the setting,
// the administrator's shared-template flag.
struct ShablonNastroek {
    const char *otchet;        // "frxReport_SpisSI" ...
    const char *kolonka;       // "SPIS" ...
    QString *fail;             // FailSpis ...
    uint8_t *obshii;           // IspSpisA ...
};
const std::vector<ShablonNastroek> &ShablonyNastroek();

// --- column layout ---

// Frees every record of the target, then appends a copy of each source record.
void KopirSpisKol(const Spisok<AListListV> &src, Spisok<AListListV> &dst);
// Moves record `otkuda` to index `kuda`; false (nothing moved) when the list has
// fewer than two records or an index is outside it.
bool PeremestitKolonku(Spisok<AListListV> &l, int otkuda, int kuda);
// The alignment word of a column: texts 243, 244, 245 for 0, 1, 2.
QString SlovoVyravnivaniya(uint8_t virov);

// --- routines shared with the storage-mode switch ---

// Marks the ranges and metals of every instrument changed and clears the cached
// reference texts (keeping GosR, Nam_Parm, Ed_Izm, Klass, KodPov, Reserv1..3);
// due maintenance slots are marked changed; with refill the texts are rebuilt.
void SbrosNazvSI(bool refill);
// A maintenance slot the switch and SbrosNazvSI mark changed: in use, dated and
// with a period.
bool SlotTOAktiven(const AListSI &r, int i);
// The font record of a font: charset, colour, height, name, pitch, size, style.
void ChitShriftSI(TFon &f, const QFont &font, int cvet = 0);
