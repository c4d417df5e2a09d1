#pragma once
// Damaged copies of a good file or blob for the readers' mutation tests: every cut,
// every byte flipped with a few masks, and seeded random damage. The check gets each
// copy and says nothing about the outcome: a reader must end in a clean error or a
// valid result, never a crash.
#include <QByteArray>
#include <functional>
#include <initializer_list>

namespace testsupport {

using CheckCopy = std::function<void(const QByteArray &copy)>;

// good.left(len) for len = 0, step, 2*step ... below good.size().
void forEachCut(const QByteArray &good, const CheckCopy &check, int step = 1);
// good with byte i xored with each mask, for every i.
void forEachByteFlip(const QByteArray &good, const CheckCopy &check,
                     std::initializer_list<uint8_t> masks = {0xFF, 0x80, 0x01});
// rounds copies, each with 1..maxBytes bytes set to random values (seeded, repeatable).
void forRandomDamage(const QByteArray &good, const CheckCopy &check, int rounds, int maxBytes,
                     quint32 seed);

} // namespace testsupport
