/*
 * Reads the first sheet of an .xls workbook into a table of strings through freexl. The reader
 * opens the book, selects the sheet, takes its size and turns each cell into text according to its
 * type, recasting dates on the way. Lookups afterwards use only that table, so the workbook is
 * already closed when cells are asked for.
 */
#include "core/workbook/excel_workbook.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTime>

#include <freexl.h>

#include <algorithm>
#include <cmath>

namespace {

// Closes the handle on every way out.
struct Kniga {
    // Stays null until freexl_open fills it, so the destructor has nothing to close before that.
    const void *h = nullptr;
    ~Kniga()
    {
        if (h)
            freexl_close(h);
    }
};

QString TekstUtf8(const char *s)
{
    if (!s)
        return {};
    // A UTF-8 character takes at most four bytes, so 4 * 4096 = 16384 bytes always cover 4096
    // QChars. The scan stops there and left() makes the exact cut.
    const size_t n = strnlen(s, size_t(kMaxDlinaYacheiki) * 4);
    return QString::fromUtf8(s, qsizetype(n)).left(kMaxDlinaYacheiki);
}

// Excel hands dates to the program in the regional form "dd.MM.yyyy".
QString TekstDaty(const QString &iso, bool sVremenem)
{
    // "2024-03-05" becomes "05.03.2024"; text that does not parse is returned unchanged.
    if (sVremenem) {
        const QDateTime dt = QDateTime::fromString(iso, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (dt.isValid())
            return dt.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
        return iso;
    }
    const QDate d = QDate::fromString(iso, QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : iso;
}

QString TekstYacheiki(const FreeXL_CellValue &v)
{
    switch (v.type) {
    case FREEXL_CELL_INT:
        return QString::number(v.value.int_value);
    case FREEXL_CELL_DOUBLE:
        if (!std::isfinite(v.value.double_value))
            return {};
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 gives "0.3".
        return QString::number(v.value.double_value, 'g', 15);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_TIME:
        return TekstUtf8(v.value.text_value);
    case FREEXL_CELL_DATE:
        return TekstDaty(TekstUtf8(v.value.text_value), false);
    case FREEXL_CELL_DATETIME:
        return TekstDaty(TekstUtf8(v.value.text_value), true);
    default:
        return {};
    }
}

} // namespace

QString ListExcel::Yacheika(int row, int col) const
{
    // Zero must be caught here: it would pass the size test and then index element -1.
    if (row < 1 || col < 1 || size_t(row) > stroki.size())
        return {};
    const auto &s = stroki[size_t(row - 1)];
    return size_t(col) > s.size() ? QString() : s[size_t(col - 1)];
}

bool ChitatListExcel(const QString &path, ListExcel &list, QString &oshibka)
{
    // Cleared first, so a failure further down leaves the list empty.
    list.stroki.clear();
    const QByteArray put = QFile::encodeName(path);
    Kniga k;
    int rc = freexl_open(put.constData(), &k.h);
    if (rc != FREEXL_OK || !k.h) {
        oshibka = QStringLiteral("Файл не является книгой Excel или повреждён (%1). Код %2")
                      .arg(path)
                      .arg(rc);
        return false;
    }
    unsigned int listov = 0;
    // The sheet must be selected before its size and cells can be read.
    if (freexl_get_info(k.h, FREEXL_BIFF_SHEET_COUNT, &listov) != FREEXL_OK || listov == 0
        || freexl_select_active_worksheet(k.h, 0) != FREEXL_OK) {
        oshibka = QStringLiteral("В книге Excel нет листа с данными (%1)").arg(path);
        return false;
    }
    unsigned int strok = 0;
    unsigned short kolonok = 0;
    if (freexl_worksheet_dimensions(k.h, &strok, &kolonok) != FREEXL_OK) {
        oshibka = QStringLiteral("Не удалось прочитать лист книги Excel (%1)").arg(path);
        return false;
    }
    const unsigned int nStrok = std::min<unsigned int>(strok, kMaxStrokExcel);
    const unsigned short nKol = std::min<unsigned short>(kolonok, kMaxKolonokExcel);
    std::vector<std::vector<QString>> stroki(nStrok, std::vector<QString>(nKol));
    for (unsigned int r = 0; r < nStrok; ++r)
        for (unsigned short c = 0; c < nKol; ++c) {
            // A cell that fails to read keeps its empty string and does not stop the import.
            FreeXL_CellValue v{};
            if (freexl_get_cell_value(k.h, r, c, &v) == FREEXL_OK)
                stroki[r][c] = TekstYacheiki(v);
        }
    list.stroki = std::move(stroki);
    return true;
}
