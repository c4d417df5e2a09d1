#pragma once
// The database file as the connections open it. The settings dialog stores a file
// chosen in the program folder by its bare name; the connection test, Apply and
// every open resolve it with this one rule.
#include <QString>

// The trimmed text; a bare file name with an extension ("baza.gdb") names a file
// of the program folder (progFolder + name); a bare name without an extension is
// an alias of the server and, like a path, stays as typed.
QString PutBazyDlyaSoedineniya(const QString &fileBD, const QString &progFolder);
// The same with the program folder PutProg.
QString PutBazyDlyaSoedineniya(const QString &fileBD);
