#pragma once
// The cell texts of the first sheet of an .xls workbook (BIFF, read with freexl).
// A formula cell reads as empty: the reader keeps no formulas.
#include <QString>
#include <vector>

inline constexpr int kMaxStrokExcel = 65536;     // BIFF8 has no more rows
inline constexpr int kMaxKolonokExcel = 32;      // the import reads no further column
inline constexpr int kMaxDlinaYacheiki = 4096;   // longer texts are cut

struct ListExcel {
    std::vector<std::vector<QString>> stroki;   // [row][column], 0-based
    // 1-based as on the sheet; "" outside the read part.
    QString Yacheika(int row, int col) const;
};

// False with a message in oshibka when the file is no readable workbook.
bool ChitatListExcel(const QString &path, ListExcel &list, QString &oshibka);
