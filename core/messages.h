#pragma once
// The program's message boxes and its sound: padded text, caption ZagolovokProg,
// the beep first.
#include "platform/dialogs.h"

#include <QString>

void Okno_mbOk(const QString &text, bool isError);
bool Okno_mbYes_No(const QString &text, bool warn);
bool Okno_Vopros(const QString &text);
void Zvuk();

// 15 blanks: the padding of every box and of composed message lines.
using platform::kPole15;
