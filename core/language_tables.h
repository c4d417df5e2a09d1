#pragma once
// The built-in text tables, carried as resource files (resources/lang/Memo_*.txt).
// Each file holds one UTF-8 line per text number, 0..594; a text's own line
// breaks are written "\n" and "\r", a backslash "\\".
#include <QByteArray>
#include <QString>
#include <QStringList>

// Resource name of the built-in table of language n, empty when there is none.
QString ResursTablicy(int nomYaz);
// The built-in table of language n as read from the resources; empty when the
// program carries none for n or the resource is not a whole table.
QStringList ChitatVstroennuyuTablicu(int nomYaz);

// The resource form. Parsing fails on text that is no UTF-8 or on a line
// count other than `strok`; the table is left untouched then.
bool RazobratResursTablicy(const QByteArray &dannye, int strok, QStringList &tablica);
QByteArray ZapisResursTablicy(const QStringList &tablica);
