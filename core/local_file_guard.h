#pragma once
// The one rule for the program's own files (nastr.ini, danie.vn2, istoriy.ini): a file the
// program could not read completely is never written over in this session and never
// taken for the good copy. Its reader marks each attempt; WriteLocalFile asks before it
// writes. A failed read keeps the file as it is, plus a copy beside it (".bad") when one
// can be made, and tells the user which file and why.
#include <QString>

namespace localfile {

// Bars writing over `path` for the rest of the session; `prichina` says why (for messages).
void ZapretitZapis(const QString &path, const QString &prichina, const QString &kopiya = QString());
void RazreshitZapis(const QString &path);
// True (with the reason) when the file may not be written over.
bool ZapisZapreshena(const QString &path, QString *prichina = nullptr);
// The copy kept of a barred file ("" when none could be made).
QString KopiyaZapreshennogo(const QString &path);
// Every bar lifted (tests; a fresh start has none).
void SbrosZapretov();

// The user chose to replace a barred file with another register (File > Open): the old
// file is set aside first. With a copy already kept the bar is simply lifted; otherwise the
// file is renamed to a ".bad" name. False (bar kept) when neither works.
bool OtlozhitZapreshennyi(const QString &path);

// Copies the file beside itself as path + ".bad" (an older, different copy is kept and
// the new one takes ".bad.1", ".bad.2" ...). The copy's path, or "" when it could not be
// made (an unreadable file cannot be copied).
QString SohranitKopiyu(const QString &path);

// One attempt to read a program file. From construction until prochitan() the file counts
// as not read: an exception or an early way out leaves it barred.
class PopytkaChteniya {
public:
    explicit PopytkaChteniya(const QString &path);
    // Read whole, or there is no file at all: writing is allowed again.
    void prochitan();
    // Could not be read: a copy is kept, the file stays barred. The copy's path ("" none).
    QString neProchitan(const QString &prichina);

private:
    QString path_;
};

// What a failed read means for the session, one per kind of file.
enum class VidFaila { Dannye, DrugieDannye, Nastroiki, Istoriya };

// The message of a failed read: the heading (text 394 for data and history), the file,
// the reason, the copy kept and what the session does about it; lines joined by a
// carriage return and 15 blanks.
QString TekstNeprochitannogo(VidFaila vid, const QString &path, const QString &prichina, const QString &kopiya);

} // namespace localfile
