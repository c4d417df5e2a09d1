#pragma once
// The program block: single-instance test, the main window, the message loop.
#include "mainwin/main_window_hooks.h"

#include <QString>

class TAForm1;

// okna: the windows of the other libraries (login, card, group change, administrator).
int ZapuskProgrammy(int argc, char **argv, const OknaProgrammy &okna);
// The installer's language choice, yazik.txt read a second time as a 4-byte number:
// 0..5 loads that language's table and sets the captions and column titles again.
void YazykUstanovshika(TAForm1 *w, const QString &put);
