/*
 * Converts text between UTF-16 and Windows-1251, one code unit to one byte: ASCII is copied, А..я
 * is shifted by a fixed offset, and the rest goes through one table that decoding indexes and
 * encoding searches.
 */
#include "core/cp1251.h"

#include <array>

namespace {
// 0x80..0xBF; 0xC0..0xFF are А..я in order.
constexpr std::array<char16_t, 64> kVerh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039,
    0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408,
    0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB,
    0x0458, 0x0405, 0x0455, 0x0457};

char16_t vUnicode(uchar c)
{
    if (c < 0x80)
        return c;
    if (c >= 0xC0)
        return char16_t(0x0410 + (c - 0xC0));
    // Only 0x80..0xBF gets here, so the index stays within 0..63.
    return kVerh[size_t(c - 0x80)];
}
} // namespace

QByteArray VCp1251(const QString &s)
{
    QByteArray out;
    out.reserve(s.size());
    for (QChar ch : s) {
        const char16_t u = ch.unicode();
        if (u < 0x80) {
            out.append(char(u));
        } else if (u >= 0x0410 && u <= 0x044F) {
            // Ж (U+0416) gives 0xC6; ё (U+0451) lies outside this range and is found in the table
            // as 0xB8.
            out.append(char(0xC0 + (u - 0x0410)));
        } else {
            // Stays '?' when nothing matches; a surrogate pair gives two. U+FFFD is skipped
            // because it only fills the slot of the undefined byte 0x98.
            char b = '?';
            for (size_t i = 0; i < kVerh.size(); ++i)
                if (kVerh[i] == u && u != 0xFFFD) {
                    b = char(0x80 + i);
                    break;
                }
            out.append(b);
        }
    }
    return out;
}

// Byte 0x98 decodes to U+FFFD, so encoding the result again yields '?' there.
QString IzCp1251(const QByteArray &b)
{
    QString s;
    s.reserve(b.size());
    for (char c : b)
        s.append(QChar(vUnicode(uchar(c))));
    return s;
}
