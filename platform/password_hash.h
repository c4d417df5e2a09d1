#pragma once
// Users' passwords as stored in the database: a libsodium pwhash string; an old
// plain value is compared exactly. Nothing is trimmed: a password is what was typed.
#include <QString>

QString XeshParolya(const QString &parol);
bool ParolSovpadaet(const QString &vvedennyi, const QString &hranimyi);
