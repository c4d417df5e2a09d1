#pragma once
// The program's message boxes and its sound: padded text, caption ZagolovokProg,
// the beep first.
#include "platform/dialogs.h"

#include <QString>

void Okno_mbOk(const QString &text, bool isError);
bool Okno_mbYes_No(const QString &text, bool warn);
bool Okno_Vopros(const QString &text);
// The error box of a message a routine reported to its caller; nothing for an empty text.
void OknoOshibki(const QString &text);
// A failed database statement: text 572 with the server's reason beneath (never the
// statement).
void OknoOshibkiBD(const QString &prichina);
void Zvuk();

// The checks of a caption text of the language table (core/language.h) with the language
// error box naming the line: true (and the box) when the text is refused.
bool ProvTekstYaz(QString &s, int i, int maxLen, int kind);
bool ProvTekstYazP(QString &s, int i, int maxLen);
// Entry i of the field dictionary; the box names errLine.
bool ProvNazvDan(QString &s, int i, int errLine, int maxLen);
void OshibkaYazFaila(int i);

// 15 blanks: the padding of every box and of composed message lines.
using platform::kPole15;
