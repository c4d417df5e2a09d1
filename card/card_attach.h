#pragma once
// The card's photograph, documents, ranges and metals as plain routines over the
// work record; the window handlers only read controls and show the results.
#include "core/records.h"

#include <QSize>
#include <QString>
#include <functional>
#include <optional>

// --- files in the working folder ---
// The file-name part of a path ("/" or "\\"), cleaned as stored texts are; empty
// when nothing usable remains ("." and ".." included).
QString BezopImyaFaila(const QString &put);
// PutFiles + name, or empty when the name is no plain file name.
QString PutVPapke(const QString &imya);
// A free stored name: the date-time digits followed by the extension (with its dot);
// a counter is added only when that name is taken in PutFiles.
QString ImyaPoVremeni(const QString &rasshirenie);
// Creates PutFiles when missing; false (and the system's reason) when it cannot.
bool SozdatPapkuFailov(QString *prichina = nullptr);
// Copies through a temporary file renamed over the target; false on any failure.
bool KopirovatFail(const QString &iz, const QString &v);

// --- photograph ---
// The stored size: at most `h` pixels high, the width scaled with it and rounded.
QSize RazmerSzhatiya(QSize ish, int h);
// Re-encodes a JPEG picture at most `h` pixels high; false when the source is no JPEG
// or the target cannot be written.
bool SzhatFoto(const QString &iz, const QString &v, int h);
enum class RezultatFoto { Nichego, Sohraneno, Oshibka };
// Same name of a stored photograph elsewhere (letter case ignored).
// No answer (the server failed) stops the attaching with its error.
using ProverkaDublya = std::function<std::optional<bool>(const QString &imya)>;
bool DublFotoLokalno(const QString &imya);                  // any loaded instrument
std::optional<bool> DublFotoVBaze(const QString &imya);     // a FOTO row
bool DublDokLokalno(const QString &imya);
std::optional<bool> DublDokVBaze(const QString &imya);
// Stores the picture `putFoto` into the record; `tekstPolya` is the text of the
// photograph's field (the stored name when nothing new was chosen).
RezultatFoto SohrFoto(AListSI &r, const QString &putFoto, const QString &tekstPolya, const ProverkaDublya &dubl);
// Removes the photograph from the record (network: its own copy too).
void UdalFoto(AListSI &r, bool set);
// The record's photograph copy; when it is missing the record forgets its photograph.
// Returns the copy's path or empty.
QString ProveritFoto(AListSI &r);

// --- documents ---
// 0 when attached, else the number of the message text (440, 441, 442, 444).
int PrikrepitDok(AListSI &r, const QString &putDok, const QString &opis, bool set, const ProverkaDublya &dubl);
// Removes document i; in network mode its opened copy too. False for a bad index.
bool UdalDok(AListSI &r, int i, bool set);
// The file a double click opens (local: the copy under its own name); empty when none.
QString PutOtkrytiyaDok(const AListSpisFl &d, bool set);
void SortSpisFl(std::vector<AListSpisFl> &l, int kol, bool obr);

// --- ranges and metals ---
QString TekstPredelaKart(double v);   // "-" for the unset-limit sentinel
int NaitiIzmer(const std::vector<AListIzmer> &l, double n, double v, const QString &ei, const QString &kt);
int NaitiMetl(const std::vector<AListMetl> &l, const QString &imya);
AListIzmer NovIzmer(const AListSI &r, int rezhimKart, const QString &np, double n, double v, const QString &ei,
                    const QString &kt);
AListMetl NovMetl(const AListSI &r, int rezhimKart, const QString &imya, double gram);
// Moves range `iz` to position `v` (the end when beyond it); every range becomes changed.
void PeremestitIzmer(std::vector<AListIzmer> &l, int iz, int v);
void SortIzmer(std::vector<AListIzmer> &l, int kol, bool obr);
void SortMetl(std::vector<AListMetl> &l, int kol, bool obr);
