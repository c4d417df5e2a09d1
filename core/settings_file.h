#pragma once
// nastr.ini: reading the settings at start (ChitNastr) and writing them (ZapisNastr, the
// settings half of SohrVse), plus the font-code conversions.
#include "core/settings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

// What the reader and the writer need from windows and from other parts of the
// program. An unset hook does nothing (for the login: the entry stays refused).
struct NastrHooks {
    std::function<void(int left, int top, int height, int width)> primenOkno;   // main window
    std::function<void(int nomSkin)> ustSkin;
    std::function<void()> otkrVvodParol;            // the login dialog; sets VhodRazreshen
    // For the writer: the main window's current place and size (false: none to give),
    // the column count of ListView1 and the width of its column n (negative: none).
    std::function<bool(int &left, int &top, int &height, int &width)> tekOkno;
    std::function<int()> kolKolonokLV1;
    std::function<int(int col)> shirinaKolonkiLV1;
};

NastrHooks &nastrHooks();

// Removes what interrupted saves left in the program folder, reads PutProg + "nastr.ini"
// into the settings and applies them. A settings file that cannot be read or decoded counts
// as missing (defaults), is kept (with a ".bad" copy) and barred from writing for the
// session; false then. The messages for the user go to *soobsheniya in the order they are
// to be shown: the file that could not be read and why, then the stored passwords that
// cannot be opened. The start shows them before VhodIZagrDan.
bool ChitNastr(QStringList *soobsheniya = nullptr);
// The rest of the start's settings step: the login when a password is in force, then the
// local data file. False, with the data file's message, when that file could not be read
// (the backup after a good read reports through danHooks().oshibkaRezerva).
bool VhodIZagrDan(QString *soobshenie = nullptr);
// The whole step as the start runs it: ChitNastr with each of its messages handed to
// soobshit (so they are shown before the login), then VhodIZagrDan and its message.
void ShagNastroek(const std::function<void(const QString &tekst)> &soobshit);

// Writes PutProg + "nastr.ini" (toIni) or the backup "nastr.res". False, with the message
// naming the file and why, when the file could not be written; the previous file is then
// left as it was.
bool ZapisNastr(bool toIni, QString *soobshenie = nullptr);
// The same with the bare reason.
bool ZapisatNastr(bool toIni, QString *prichina);

// The settings blob as ZapisNastr writes it (before compression).
QByteArray BlobNastr(bool toIni);

// Reads a settings blob into the settings (every reading rule of ChitNastr's step 4).
// False, with nothing changed, when the tag differs or the blob is short or damaged.
bool PrimenitBlobNastr(const QByteArray &blob);

// The user's password (PAROLUser) is stored protected but this user's key cannot open it
// (the key file is lost, or another user's): the login must refuse, never take the empty
// text it reads as. The stored value is written back unchanged.
bool ParolPolzovatelyaNedostupen();
// The message about stored passwords that cannot be read ("" when every one opened); it
// names the key file and says whether it is missing.
QString TekstNedostupnyhParolei();

// Every setting of the file back to its default (tests; a fresh start has them already).
void SbrosNastroek();

uint8_t StilVBait(const TFontStyles &styles);
TFontStyles BaitVStil(uint8_t b);
uint8_t ShagVBait(TFontPitch pitch);
TFontPitch BaitVShag(uint8_t b);
