#pragma once
// The combo-filling threads. A thread only builds item lists, in their final order,
// from copies taken by the user-interface thread when it starts; each finished list
// goes back to the user-interface thread, which puts it into its control in one update.
#include "core/records.h"

#include <QStringList>
#include <QThread>
#include <array>
#include <atomic>
#include <functional>
#include <vector>

// Stop requests of the three threads (the owner sets them before awaiting the thread).
// The filter thread's flag is also its done flag: it sets it when it has finished.
inline std::atomic<bool> StopZagrCombo{false};
inline std::atomic<bool> StopZagrComboV{false};
inline std::atomic<bool> StopZagrComboC{false};
// Sort mode of SortSpisokCombo: 0 and 4 natural text, 1 and 3 numbers, 2 dates.
inline std::atomic<uint8_t> RezhimSortCombo{0};
// Back to the values of a fresh start (no thread may be running).
inline void SbrosZagrCombo()
{
    StopZagrCombo = false;
    StopZagrComboV = false;
    StopZagrComboC = false;
    RezhimSortCombo = 0;
}

// Requests of TThread_ZagrCombo besides a card combo's Tag (1..58).
enum ZaprosCombo : int {
    kZaprosVseKarty = 1111,     // every card combo
    kZaprosTipSpr = 5555,       // reference kinds of the administrator window
    kZaprosNamParam = 7777,     // parameter names of the group change
    kZaprosIzmNa = 8888,        // values of one parameter of the group change
    kZaprosVseFiltry = 100,     // TThread_ZagrComboC: all fifteen filter boxes
};

// Targets: card slots 0..33 (TablCombo), filter boxes 0..14 (FiltrCombo), or these.
enum CelCombo : int {
    kSlotVladelec = 33,          // Combo_KratNn, the owners
    kCelTipSpr = 5555,           // ComboBox_TipSpr
    kCelNamParam = 7777,         // Combo_NamParam
    kCelIzmNa = 8888,            // Combo_IzmNa
};

// One finished list for one control (or for a code/name pair of card combos).
struct SpisokCombo {
    int cel = 0;
    QStringList items;
    int cel2 = -1;               // the pair's second combo, -1 when none
    QStringList items2;
    bool tolkoPustye = false;    // put in only when the target (both, for a pair) is empty;
                                 // otherwise the target is emptied and filled
    bool ochistitTekst = false;  // also clear the edit text (Combo_IzmNa)
};

// What the threads read, copied on the user-interface thread at the start.
struct KopiyaDlyaCombo {
    std::vector<AListSpr> spr;                 // SpisSpr, in list order
    std::vector<AListDan> dan;                 // SpisDan
    QStringList kratNn;                        // short names of SpisHozn, in list order
    bool izmenNTK = false;                     // name templates (IzmenNTK_SIA)
    bool prekSIHozn = false;
    int rezhimKart = 0;                        // the card's mode: 0 new, 1 edit, 2 copy
    QString netPredel;
    std::array<QString, 6> nazvTO;             // NazvTO(0..5)
    bool estBezVladelca = false;               // some instrument has no owner short name
    // 8888: the chosen field's descriptor and its values over SpisSI.
    int polye8888 = -1;
    QStringList znacheniya8888;
};

// Takes the copies a request needs from the program's lists and settings.
// izmenNTK and rezhimKart come from the caller (the card and the global parameters).
KopiyaDlyaCombo SnimokDlyaCombo(int zapros, const QString &tekst, bool izmenNTK = false,
                                int rezhimKart = 0);
// The text of field `polye` of an instrument as the group change offers it ("" for none).
QString TekstZnacheniya8888(int polye, const AListSI &r);

// Natural text order: digit runs compare as numbers, letters without case.
int SravnLogich(const QString &a, const QString &b);
// Ascending by the mode; a stable sort with the same "greater" test as a bubble sort.
void SortSpisokCombo(QStringList &items, int rezhim);
void SortSpisokCombo(QStringList &items);     // by RezhimSortCombo

// The work of each request, without a thread: hands each finished list to `otdat`
// and polls `stop` between items. True when stopped.
using OtdatSpisok = std::function<void(const SpisokCombo &)>;
using ZaprosStop = std::function<bool()>;
bool VypolnitZaprosCombo(int zapros, const QString &tekst, const KopiyaDlyaCombo &k,
                         const ZaprosStop &stop, const OtdatSpisok &otdat);
bool VypolnitZaprosComboV(int zapros, const KopiyaDlyaCombo &k, const ZaprosStop &stop,
                          const OtdatSpisok &otdat);
bool VypolnitZaprosComboC(int zapros, const KopiyaDlyaCombo &k, const ZaprosStop &stop,
                          const OtdatSpisok &otdat);
// The filter box of a reference kind (4 -> 1, 5 -> 2 ...; others -> 0).
int FiltrDlyaVida(int vid);

// Common part of the three threads. `priem` runs on the thread of `kontekst` (the
// user-interface thread), once per finished list, in order; a list still queued
// when `kontekst` is gone is dropped. The owner must stop and await the thread
// before `kontekst` is destroyed (the destructor does both).
class PotokCombo : public QThread {
    Q_OBJECT
public:
    ~PotokCombo() override;
    // Sets the stop request (the instance's and the shared flag).
    void ostanovit();
    // Stop, await the end; safe to call more than once.
    void ostanovitIZhdat();
    bool gotovo() const { return m_gotovo.load(); }
    bool ostanovlen() const { return m_ostanovlen.load(); }
    int zapros() const { return m_zapros; }

protected:
    PotokCombo(int zapros, QString tekst, KopiyaDlyaCombo kopiya, std::atomic<bool> &flag,
               QObject *kontekst, OtdatSpisok priem);
    bool nadoStop() const;
    void otdat(const SpisokCombo &s);
    void zavershit(bool stopped);

    const int m_zapros;
    const QString m_tekst;
    const KopiyaDlyaCombo m_kopiya;
    std::atomic<bool> &m_flag;

private:
    QObject *m_kontekst;
    OtdatSpisok m_priem;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_gotovo{false};
    std::atomic<bool> m_ostanovlen{false};
};

// The card (Tag 1..58, 1111), the administrator window (5555), the group change (7777, 8888).
class TThread_ZagrCombo : public PotokCombo {
    Q_OBJECT
public:
    // Starts at once.
    TThread_ZagrCombo(int zapros, const QString &tekst, KopiyaDlyaCombo kopiya, QObject *kontekst,
                      OtdatSpisok priem);
    ~TThread_ZagrCombo() override;

protected:
    void run() override;
};

// The card's owner combo (request 0).
class TThread_ZagrComboV : public PotokCombo {
    Q_OBJECT
public:
    TThread_ZagrComboV(int zapros, KopiyaDlyaCombo kopiya, QObject *kontekst, OtdatSpisok priem);
    ~TThread_ZagrComboV() override;

protected:
    void run() override;
};

// The main window's filter boxes (a reference kind, or 100 for all fifteen).
class TThread_ZagrComboC : public PotokCombo {
    Q_OBJECT
public:
    TThread_ZagrComboC(int zapros, KopiyaDlyaCombo kopiya, QObject *kontekst, OtdatSpisok priem);
    ~TThread_ZagrComboC() override;

protected:
    void run() override;
};
