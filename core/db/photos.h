#pragma once
// Network mode: the photograph of an instrument as the server keeps it (FOTO).
#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

// The stored JPEG of photograph idFot; false when there is none worth showing (no
// row, no picture, or a picture of 500 bytes or less; *oshibka stays empty) or on a
// database error (its whole text in *oshibka).
bool ChitatFotoBD(QSqlDatabase db, int idFot, QByteArray &jpeg, QString *oshibka = nullptr);
