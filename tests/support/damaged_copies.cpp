/*
 * Makes damaged copies of good data, one at a time, and hands each to the check; the original is
 * never changed.
 */
#include "support/damaged_copies.h"

#include <QRandomGenerator>

namespace testsupport {

void forEachCut(const QByteArray &good, const CheckCopy &check, int step)
{
    // Starts with the empty copy and leaves out the full one: 5 bytes with step 2 give lengths 0,
    // 2 and 4. A step below 1 counts as 1, or the loop would not end.
    for (qsizetype len = 0; len < good.size(); len += qMax(1, step))
        check(good.left(len));
}

void forEachByteFlip(const QByteArray &good, const CheckCopy &check, std::initializer_list<uint8_t> masks)
{
    for (qsizetype i = 0; i < good.size(); ++i)
        for (uint8_t x : masks) {
            QByteArray m = good;
            // The xor is done on unsigned bytes: 0x41 with mask 0x80 becomes 0xC1.
            m[i] = char(uint8_t(m[i]) ^ x);
            check(m);
        }
}

void forRandomDamage(const QByteArray &good, const CheckCopy &check, int rounds, int maxBytes, quint32 seed)
{
    if (good.isEmpty())
        return;
    QRandomGenerator rng(seed);
    for (int r = 0; r < rounds; ++r) {
        QByteArray m = good;
        // Between 1 and maxBytes writes. Positions may repeat and a random value may equal the old
        // byte, so fewer bytes can differ.
        const int n = 1 + int(rng.bounded(qMax(1, maxBytes)));
        for (int k = 0; k < n; ++k)
            m[qsizetype(rng.bounded(qint64(m.size())))] = char(rng.bounded(256));
        check(m);
    }
}

} // namespace testsupport
