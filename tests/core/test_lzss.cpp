/*
 * Checks the LZSS compressor and decompressor from both ends. A slow reference compressor must
 * produce the same bytes as the real one, whether the real one gets its input whole or in pieces,
 * and the result must decode back to the input. A separate builder writes streams bit by bit,
 * which allows token sequences and damage that the compressor would not produce. A stream is a
 * ten-byte header (LZSS, the size high byte first, W, L) followed by tokens, high bit first: a 0
 * bit and a byte, or a 1 bit, a W-bit distance and an L-bit length. Random data comes from fixed
 * seeds, so a failing row can be repeated.
 */
#include "core/lzss.h"
#include "support/damaged_copies.h"

#include <QRandomGenerator>
#include <QtTest>

#include <vector>

namespace {

// The compressor written out plainly: linked chains, a bit-at-a-time 32-bit
// accumulator. The real one must give the same bytes.
class RefCompressor {
    // Allocated with new and owned through heads; freeAll must run on both ways out once nodes may
    // exist.
    struct Node {
        uint32_t pos;
        Node *next;
    };

public:
    // Returns false for input under 32 bytes or with too little gain. outArr is assigned only at
    // the very end, so a failure leaves it untouched.
    bool compress(const QByteArray &in, QByteArray &outArr, int level)
    {
        const auto *b = reinterpret_cast<const uint8_t *>(in.constData());
        const uint32_t n = uint32_t(in.size());
        if (n < 32)
            return false;
        // W is the width of the distance field in bits. C limits the chain for one hash: add
        // counts links, not nodes, so a chain grows to C + 1 nodes, nine at level 1.
        int W, C;
        switch (level) {
        case 1: W = 13; C = 8; break;
        case 2: W = 13; C = 16; break;
        case 3: W = 14; C = 32; break;
        case 4: W = 14; C = 128; break;
        default: W = 10; C = 2; break;
        }
        const int L = 4;
        const uint32_t M = uint32_t(lzss::MinSovpad(W, L));
        // Distances are stored less M, so the farthest one is the largest field value plus M: at W
        // 14 that is 16383 + 3 = 16386. In the same way the 4-bit length reaches 15 + 3 = 18.
        const uint32_t D = (1u << W) - 1 + M;
        const uint32_t X = 15 + M;
        std::vector<Node *> heads(4096, nullptr);
        out_.clear();
        acc_ = 0;
        used_ = 0;
        // Mixes three bytes into 12 bits, one of the 4096 heads. It reads up to b[p + 2], so
        // callers must make sure that p + 3 <= n.
        auto hash = [&](uint32_t p) {
            return (((((uint32_t(b[p]) << 4) ^ b[p + 1]) << 4) ^ b[p + 2]) * 40543u >> 4) & 0xFFF;
        };
        // Finds the longest earlier match for position p. A result of d = 0 means none; l starts
        // at M - 1, so only a match of at least M bytes replaces it.
        auto find = [&](uint32_t p, uint32_t &d, uint32_t &l) {
            d = 0;
            l = M - 1;
            if (p + 3 > n)
                return;
            const uint32_t lo = p >= D ? p - D : 0;
            // Unlinks the nodes that have left the window before searching. link points at the
            // pointer leading to the node, so the head and the middle are removed alike. The whole
            // chain is walked because replacement in add leaves it out of age order.
            Node **link = &heads[hash(p)];
            while (*link) {
                if ((*link)->pos < lo) {
                    Node *dead = *link;
                    *link = dead->next;
                    delete dead;
                } else {
                    link = &(*link)->next;
                }
            }
            for (Node *nd = heads[hash(p)]; nd; nd = nd->next) {
                const uint32_t q = nd->pos;
                uint32_t c = 0;
                // The source must end before p, so a match is never longer than its distance. In a
                // run of zeros, position 6 can match at most 6 bytes.
                while (q + c < p && p + c < n && b[q + c] == b[p + c])
                    ++c;
                // Strictly longer, so among equal lengths the first node in the chain wins. The
                // distance written therefore depends on chain order, which must be the same as in
                // the real compressor.
                if (c > l) {
                    if (c < X) {
                        d = p - q;
                        l = c;
                    } else {
                        d = p - q;
                        l = X;
                        break;
                    }
                }
            }
        };
        // Appends at the tail while the chain has room. When it is full, the node with the
        // smallest position is overwritten in place and not moved, which changes the order in
        // which find meets candidates.
        auto add = [&](uint32_t q) {
            const uint32_t h = hash(q);
            if (!heads[h]) {
                heads[h] = new Node{q, nullptr};
                return;
            }
            Node *nd = heads[h];
            int steps = 0;
            while (nd->next) {
                nd = nd->next;
                ++steps;
            }
            if (steps < C) {
                nd->next = new Node{q, nullptr};
                return;
            }
            Node *oldest = heads[h];
            for (Node *x = heads[h]; x; x = x->next)
                if (x->pos < oldest->pos)
                    oldest = x;
            oldest->pos = q;
        };
        auto freeAll = [&] {
            for (Node *&h : heads)
                while (h) {
                    Node *nx = h->next;
                    delete h;
                    h = nx;
                }
        };
        for (char c : QByteArray("LZSS"))
            put(uint8_t(c), 8);
        put(n >> 16, 16);
        put(n & 0xFFFF, 16);
        put(W, 8);
        put(L, 8);
        uint32_t p = 0;
        while (p < n) {
            // Gives up once the output comes within 16 bytes of the input size. The subtraction
            // can't wrap because n is at least 32 here.
            if (out_.size() >= n - 16) {
                freeAll();
                return false;
            }
            const uint32_t start = p;
            uint32_t d1, l1, d2, l2;
            // Both searches run before start is added to its chain, so the search at start + 1
            // can't use start itself as a source.
            find(start, d1, l1);
            if (start + 1 >= n) {
                d2 = 0;
                l2 = 0;
            } else {
                find(start + 1, d2, l2);
            }
            if (d1 || d2) {
                // One-byte lookahead: if the match a byte later is strictly longer, start goes out
                // as a literal and that match follows. A search that found nothing returns at most
                // 2 and a real match has at least 3, so the chosen side always has a real
                // distance.
                if (l1 < l2) {
                    put(0, 1);
                    put(b[start], 8);
                    put(1, 1);
                    put(d2 - M, W);
                    put(l2 - M, L);
                    p = start + 1 + l2;
                } else {
                    put(1, 1);
                    put(d1 - M, W);
                    put(l1 - M, L);
                    p = start + l1;
                }
            } else {
                put(0, 1);
                put(b[start], 8);
                p = start + 1;
            }
            // Positions inside a match are added too, in rising order, so later searches can start
            // from them. The last two bytes of the input are left out because the hash needs
            // three.
            for (uint32_t q = start; q < p && q + 3 <= n; ++q)
                add(q);
        }
        put(0, 16);
        // After the 16 closing zero bits used_ lies between 16 and 31, so the shift is 1 to 16 and
        // never the undefined 32. The last four bytes then hold the remaining bits, left-aligned.
        acc_ <<= (32 - used_);
        for (int s = 24; s >= 0; s -= 8)
            out_.push_back(uint8_t(acc_ >> s));
        freeAll();
        outArr = QByteArray(reinterpret_cast<const char *>(out_.data()), qsizetype(out_.size()));
        return true;
    }

private:
    // Writes the low count bits of v, highest first. At 32 bits only the upper half goes out and
    // the count falls back to 16, so the lower half stays pending and out_ trails the bits written
    // by two to four bytes.
    void put(uint32_t v, int count)
    {
        for (int i = count - 1; i >= 0; --i) {
            acc_ = (acc_ << 1) | ((v >> i) & 1);
            if (++used_ == 32) {
                out_.push_back(uint8_t(acc_ >> 24));
                out_.push_back(uint8_t(acc_ >> 16));
                used_ = 16;
            }
        }
    }
    std::vector<uint8_t> out_;
    uint32_t acc_ = 0;
    int used_ = 0;
};

// Builds streams by hand, W 14 and L 4 unless told otherwise.
class StreamBuilder {
public:
    // The size is written as given and not compared with the tokens added later, so a test can
    // state 10 bytes and supply three.
    StreamBuilder(uint32_t size, int w = 14, int l = 4) : w_(w), l_(l)
    {
        for (char c : QByteArray("LZSS"))
            put(uint8_t(c), 8);
        put(size >> 16, 16);
        put(size & 0xFFFF, 16);
        put(uint32_t(w), 8);
        put(uint32_t(l), 8);
    }
    StreamBuilder &lit(uint8_t c)
    {
        put(0, 1);
        put(c, 8);
        return *this;
    }
    // dist and len must be at least MinSovpad, or the subtraction wraps. Nothing checks that the
    // distance lies within the output so far, which the damaged streams rely on.
    StreamBuilder &match(uint32_t dist, uint32_t len)
    {
        const uint32_t m = uint32_t(lzss::MinSovpad(w_, l_));
        put(1, 1);
        put(dist - m, w_);
        put(len - m, l_);
        return *this;
    }
    QByteArray finish()
    {
        // Adds 16 zero bits and pads to a whole 32-bit word. A single literal gives 80 + 9 + 16 =
        // 105 bits, padded to 128, or 16 bytes.
        put(0, 16);
        while (bits_.size() % 32)
            bits_.push_back(0);
        QByteArray r;
        for (size_t i = 0; i < bits_.size(); i += 8) {
            uint8_t v = 0;
            for (int k = 0; k < 8; ++k)
                v = uint8_t((v << 1) | bits_[i + k]);
            r.append(char(v));
        }
        return r;
    }

private:
    void put(uint32_t v, int count)
    {
        for (int i = count - 1; i >= 0; --i)
            bits_.push_back((v >> i) & 1);
    }
    int w_, l_;
    std::vector<uint8_t> bits_;
};

// A literal has len 1, so adding up len gives the output position whichever kind the token is.
struct Token {
    bool match;
    uint32_t a;     // byte, or distance
    uint32_t len;
};

// Reads the tokens of a W 14 / L 4 stream.
std::vector<Token> tokens(const QByteArray &s)
{
    std::vector<Token> r;
    const auto *b = reinterpret_cast<const uint8_t *>(s.constData());
    const uint32_t size = (uint32_t(b[4]) << 24) | (uint32_t(b[5]) << 16) | (uint32_t(b[6]) << 8) | b[7];
    // Tokens begin at bit 80, after the ten-byte header.
    uint64_t bit = 80;
    auto get = [&](int n) {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i, ++bit)
            v = (v << 1) | ((b[bit >> 3] >> (7 - (bit & 7))) & 1);
        return v;
    };
    uint32_t produced = 0;
    // Stops at the size in the header and not at the end of the data, so the closing zero bits
    // aren't taken for literals. There is no bounds check, so the stream must be complete.
    while (produced < size) {
        if (get(1)) {
            const uint32_t d = get(14) + 3;
            const uint32_t l = get(4) + 3;
            r.push_back({true, d, l});
            produced += l;
        } else {
            r.push_back({false, get(8), 1});
            ++produced;
        }
    }
    return r;
}

// Failure comes back as an empty array. The default level 4 writes W 14 and L 4, the only widths
// that tokens can read.
QByteArray compress(const QByteArray &in, int level = 4)
{
    QByteArray out;
    const int rc = HS_LZSS_Compress().Compress(in, out, level);
    return rc == 0 ? out : QByteArray();
}

int uncompress(const QByteArray &s, QByteArray &out)
{
    return HS_LZSS_Uncompress().Uncompress(s, out);
}

// Text shaped like the local files: UTF-16 words, counts, numbers.
QByteArray sampleBlob(int records, quint32 seed)
{
    QRandomGenerator rng(seed);
    const QStringList words = {QStringLiteral("Манометр"), QStringLiteral("Термометр"),
                               QStringLiteral("Весы"), QStringLiteral("поверка"),
                               QStringLiteral("ГОСТ"), QStringLiteral("лаборатория"),
                               QStringLiteral("Цех №"), QStringLiteral("МПа")};
    QByteArray r;
    for (int i = 0; i < records; ++i) {
        const QString t = words[rng.bounded(words.size())] + ' ' + QString::number(rng.bounded(100000))
                          + ' ' + words[rng.bounded(words.size())];
        // The count is twice the text's UTF-16 bytes, and the rest is filled with zeros: 20
        // characters give a count of 80, with 40 bytes of text and 40 zeros. The zeros give the
        // compressor long runs between the words.
        const quint16 cnt = quint16(t.size() * 4);
        r.append(char(cnt & 0xFF)).append(char(cnt >> 8));
        QByteArray u(reinterpret_cast<const char *>(t.utf16()), t.size() * 2);
        r.append(u).append(QByteArray(cnt - u.size(), 0));
        const qint32 v = qint32(rng.bounded(5000));
        r.append(reinterpret_cast<const char *>(&v), 4);
        const double dd = 40000 + rng.bounded(8000);
        r.append(reinterpret_cast<const char *>(&dd), 8);
    }
    return r;
}

// Inputs of many shapes for the comparison with the plain coder. Each shape aims at a
// path of the compressor: full chains that replace their oldest node, chains that lose
// nodes to the window after they were full, matches right at the window's edge or close
// behind the position, the last bytes of the input, and inputs that do not compress.
enum class Forma { Nuli, MaloSimvolov, Serii, Period, Tekst, Shum, Kopii, GustoRedko, ShumPotomNuli, NuliPotomShum };

// Shapes may overshoot while they are built; the truncate at the end brings them down to size.
QByteArray sdelat(Forma f, int size, QRandomGenerator &rng)
{
    QByteArray r;
    r.reserve(size + 64);
    auto sluch = [&](int n) {
        for (int i = 0; i < n; ++i)
            r.append(char(rng.bounded(256)));
    };
    switch (f) {
    case Forma::Nuli:
        // bounded(50) is zero about once in fifty draws, and only then is a random byte put
        // between the zeros.
        while (r.size() < size)
            r.append(rng.bounded(50) ? '\0' : char(rng.bounded(256)));
        break;
    case Forma::MaloSimvolov: {
        const int k = 2 + int(rng.bounded(3));
        while (r.size() < size)
            r.append(char('a' + rng.bounded(k)));
        break;
    }
    case Forma::Serii:
        while (r.size() < size)
            r.append(QByteArray(1 + int(rng.bounded(40)), char(rng.bounded(4))));
        break;
    case Forma::Period: {
        const int per = 1 + int(rng.bounded(300));
        QByteArray osn;
        for (int i = 0; i < per; ++i)
            osn.append(char(rng.bounded(256)));
        while (r.size() < size)
            r.append(osn);
        break;
    }
    case Forma::Tekst:
        r = sampleBlob(size / 60 + 1, quint32(rng.generate()));
        break;
    case Forma::Shum:
        sluch(size);
        break;
    case Forma::Kopii:
        // Copies from distances around the window's edge (16386 at W 14, 8194 at W 13,
        // 1026 at W 10) and from just behind, among fresh bytes.
        sluch(40);
        while (r.size() < size) {
            static const int kDist[] = {1, 2, 3, 5, 17, 18, 19, 1025, 1026, 1027, 8193, 8194, 8195,
                                        16385, 16386, 16387};
            // Two draws in three take a listed distance, which sits just below, at or just above a
            // limit; the values 17 to 19 do the same around the longest match of 18.
            const int d = rng.bounded(3) ? kDist[rng.bounded(int(std::size(kDist)))] : 1 + int(rng.bounded(20000));
            const int len = 3 + int(rng.bounded(30));
            if (d <= r.size()) {
                // The source is read again after each append, so a distance shorter than len
                // repeats the bytes just written. Distances reaching before the start of the data
                // are skipped.
                for (int i = 0; i < len; ++i)
                    r.append(r.at(r.size() - d));
            }
            sluch(int(rng.bounded(6)));
        }
        break;
    case Forma::GustoRedko: {
        // A dense burst of one hash fills and turns its chain; sparse repeats far apart
        // then drop the burst's nodes from the middle of the turned chain.
        const int burst = std::min(size / 4, 3000);
        while (r.size() < burst)
            r.append(rng.bounded(3) ? "xyz" : "xyzq");
        while (r.size() < size) {
            // Gaps of 100 to 499 random bytes let the window move past the burst while the same
            // three-byte hash keeps coming back.
            sluch(100 + int(rng.bounded(400)));
            r.append("xyz");
        }
        break;
    }
    case Forma::ShumPotomNuli:
        sluch(size * 9 / 10);
        r.append(QByteArray(size - r.size(), '\0'));
        break;
    case Forma::NuliPotomShum:
        r.append(QByteArray(size / 2, '\0'));
        sluch(size - r.size());
        break;
    }
    r.truncate(size);
    return r;
}

} // namespace

class TestLzss : public QObject {
    Q_OBJECT
private slots:
    void tooShortOrIncompressibleFails()
    {
        // The marker text shows that a failed call doesn't touch the output array.
        QByteArray out("untouched");
        QCOMPARE(HS_LZSS_Compress().Compress(QByteArray(31, 'a'), out, 4), 1);
        QCOMPARE(out, QByteArray("untouched"));
        // The values 1, 8, 15 and so on up to 218 are all different, so no match exists and each
        // byte costs 9 bits.
        QByteArray distinct;
        for (int i = 0; i < 32; ++i)
            distinct.append(char(i * 7 + 1));
        QCOMPARE(HS_LZSS_Compress().Compress(distinct, out, 4), 1);
        QCOMPARE(out, QByteArray("untouched"));
        // Even 32 equal bytes stop short of 16 bytes of gain.
        QCOMPARE(HS_LZSS_Compress().Compress(QByteArray(32, 'a'), out, 4), 1);
        QCOMPARE(HS_LZSS_Compress().Compress(QByteArray(64, 'a'), out, 4), 0);
    }

    void thousandZeros()
    {
        const QByteArray in(1000, '\0');
        const QByteArray s = compress(in);
        // Two literals take 18 bits, three pairs of literal and match 84, and 54 matches 1026.
        // With the 80-bit header and 16 closing bits that is 1224; 150 bytes have gone out by
        // then, and the final four make 154.
        QCOMPARE(s.size(), 154);
        QCOMPARE(s.left(10), QByteArray("LZSS\x00\x00\x03\xE8\x0E\x04", 10));
        const auto t = tokens(s);
        // Three literals, then a literal before each match while the one a byte later is longer.
        QVERIFY(!t[0].match && !t[1].match && !t[2].match);
        // At position 2 the match there would be 2 long and the one at 3 is 3 long, giving a
        // literal and a match of 3. Position 6 likewise gives a literal and a match of 7, position
        // 14 one of 15, and from 30 on both sides reach the limit of 18, so the match at start
        // wins.
        QVERIFY(t[3].match && t[3].a == 3 && t[3].len == 3);
        QVERIFY(!t[4].match);
        QVERIFY(t[5].match && t[5].a == 7 && t[5].len == 7);
        QVERIFY(t[8].match && t[8].len == 18);
        QByteArray back;
        QCOMPARE(uncompress(s, back), 0);
        QCOMPARE(back, in);
        uint32_t size = 0;
        QCOMPARE(HS_LZSS_Uncompress().GetUncompressedSize(s, size), 0);
        QCOMPARE(size, 1000u);
        QVERIFY(lzss::ZagolovokVeren(s));
    }

    void minimumMatch()
    {
        // The rule is (W + L) / 9 + 1, rounded up: 18 / 9 + 1 is exactly 3, and W 10 gives 2.56,
        // which also becomes 3.
        QCOMPARE(lzss::MinSovpad(14, 4), 3);
        QCOMPARE(lzss::MinSovpad(13, 4), 3);
        QCOMPARE(lzss::MinSovpad(10, 4), 3);
        QCOMPARE(lzss::MinSovpad(16, 16), 5);   // 32/9 + 1 = 4.56
        QCOMPARE(lzss::MinSovpad(16, 12), 4);   // 28/9 + 1 = 4.11
    }

    void equalLengthsPreferTheMatchAtStart()
    {
        // At the second "ABCDEFGH" the match there and the one a byte later are both 8 long.
        QByteArray in = "ABCDEFGHz";
        for (int i = 0; i < 20; ++i)
            in.append(char('a' + i));
        in += "BCDEFGHQy";
        // at is 38. The text there matches position 0 for 8 bytes, up to the z, so its distance is
        // also 38; the text at 39 matches position 29 for 8 bytes, up to the y. The zeros that
        // follow make the input gain enough to compress at all.
        const int at = in.size();
        in += "ABCDEFGHQ!";
        in += QByteArray(200, '\0');
        const QByteArray s = compress(in);
        QVERIFY(!s.isEmpty());
        uint32_t produced = 0;
        bool seen = false;
        for (const Token &t : tokens(s)) {
            if (produced == uint32_t(at)) {
                QVERIFY(t.match);
                QCOMPARE(t.a, uint32_t(at));
                QCOMPARE(t.len, 8u);
                seen = true;
            }
            produced += t.len;
        }
        // Proves that a token really began at position 38; without it the loop could pass without
        // comparing anything.
        QVERIFY(seen);
        QCOMPARE(s, [&] { QByteArray r; RefCompressor().compress(in, r, 4); return r; }());
    }

    void sameBytesAsThePlainAlgorithm_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("level");
        QRandomGenerator rng(1234);
        QByteArray noise(40000, 0);
        for (char &c : noise)
            c = char(rng.bounded(4));   // few symbols: full chains, replacements
        QByteArray runs;
        for (int i = 0; i < 3000; ++i)
            runs.append(QByteArray(int(rng.bounded(40)), char(rng.bounded(3))));
        const QByteArray blob = sampleBlob(1500, 7);   // beyond the window: old nodes dropped
        QByteArray periodic;
        for (int i = 0; i < 30000; ++i)
            periodic.append(char(i % 251));
        // Levels 0 and 7 both take the default branch, W 10 with chains of at most three nodes.
        for (int level : {1, 2, 3, 4, 0, 7}) {
            const QByteArray lv = QByteArray::number(level);
            QTest::newRow("zeros " + lv) << QByteArray(5000, '\0') << level;
            QTest::newRow("noise " + lv) << noise << level;
            QTest::newRow("runs " + lv) << runs << level;
            QTest::newRow("blob " + lv) << blob << level;
            QTest::newRow("periodic " + lv) << periodic << level;
        }
    }
    void sameBytesOnGeneratedShapes_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("level");
        QRandomGenerator rng(20);
        // The order must follow Forma, since the loop index is cast to the enum; a new shape needs
        // its name at the same place.
        static const char *const kImya[] = {"zeros",      "few symbols", "runs",  "periodic",     "text",
                                            "noise",      "copies",      "dense then sparse",
                                            "noise then zeros", "zeros then noise"};
        // Sizes: tiny, around the window, and beyond it (16-bit sizes and more).
        static const int kRazmery[] = {32, 33, 47, 100, 1030, 8200, 16390, 40000, 70000};
        for (int f = 0; f < int(std::size(kImya)); ++f) {
            for (int level : {0, 1, 2, 3, 4, 5}) {
                for (int k = 0; k < 3; ++k) {
                    int size = kRazmery[rng.bounded(int(std::size(kRazmery)))];
                    // Adds 0 to 6 bytes so that inputs also end off the round sizes.
                    size += int(rng.bounded(7));
                    if (level == 4 && size > 40000)
                        size = 40000 + int(rng.bounded(7));   // the plain coder is slow there
                    const QByteArray in = sdelat(Forma(f), size, rng);
                    QTest::addRow("%s, %d bytes, level %d", kImya[f], int(in.size()), level) << in << level;
                }
            }
        }
        // A register-shaped blob longer than 64 KiB at the program's level.
        QTest::newRow("text, long, level 4") << sampleBlob(2500, 11) << 4;
        QTest::newRow("level -1 as 'any other'") << sampleBlob(200, 12) << -1;
    }
    // QFETCH reads the row that is current, so the same body serves the second set of rows.
    void sameBytesOnGeneratedShapes() { sameBytesAsThePlainAlgorithm(); }

    void sameBytesAsThePlainAlgorithm()
    {
        QFETCH(QByteArray, input);
        QFETCH(int, level);
        QByteArray ref;
        const bool refOk = RefCompressor().compress(input, ref, level);
        QByteArray got;
        const int rc = HS_LZSS_Compress().Compress(input, got, level);
        // Both compressors must also agree on which inputs fail, not just on the bytes.
        QCOMPARE(rc == 0, refOk);
        // Fed in pieces of every size, from single bytes on, the stream is the same.
        QRandomGenerator rng(quint32(input.size() * 31 + level));
        // Large inputs get only large pieces, up to 3000 or 65536 bytes, which keeps the number of
        // calls down.
        const QList<int> kuski = input.size() <= 5000 ? QList<int>{1, 7, 100, 5000} : QList<int>{3000, 1 << 16};
        for (int naibolshii : kuski) {
            // Fed in pieces; the second time the stream is also taken as it comes, the
            // header's size put in at the end, as a writer of the file does it.
            for (bool beratPoHodu : {false, true}) {
                lzss::PotokSzhatiya potok(level);
                QByteArray vzyato;
                for (qsizetype i = 0; i < input.size();) {
                    const qsizetype k = std::min<qsizetype>(input.size() - i, 1 + rng.bounded(naibolshii));
                    potok.dobavit(input.constData() + i, k);
                    if (beratPoHodu)
                        vzyato += potok.zabratGotovoe();
                    i += k;
                }
                QByteArray poKuskam("untouched");
                QCOMPARE(potok.zavershit(poKuskam), rc);
                // A failure must leave the output untouched in the piecewise form too, even when
                // bytes were already taken along the way.
                if (rc != 0) {
                    QVERIFY(poKuskam == QByteArray("untouched"));
                    continue;
                }
                if (beratPoHodu) {
                    poKuskam = vzyato + poKuskam;
                    const uint32_t n = potok.razmerVhoda();
                    QCOMPARE(qsizetype(n), input.size());
                    // Bytes taken early were written before the total was known, so bytes 4 to 7
                    // are overwritten with the size, high byte first, as in the one-shot header.
                    for (int b = 0; b < 4; ++b)
                        poKuskam[4 + b] = char(n >> (24 - 8 * b));
                }
                QVERIFY(poKuskam == got);
            }
        }
        if (!refOk)
            return;
        QCOMPARE(got.size(), ref.size());
        QVERIFY(got == ref);
        // At the last check at most n - 17 bytes are out. With up to 31 bits pending, a literal
        // and match of 28 bits and the 16 closing bits push 6 more bytes, and the final four bring
        // the total to at most n - 7.
        QVERIFY(got.size() <= input.size() - 7);
        QByteArray back;
        QCOMPARE(uncompress(got, back), 0);
        QVERIFY(back == input);
    }

    void roundTripsOfManySizes()
    {
        QRandomGenerator rng(99);
        // The step grows with n, giving 32, 37, 42, 48 and so on, so small sizes are tested
        // densely and large ones sparsely.
        for (int n = 32; n < 3000; n += 1 + n / 8) {
            QByteArray in(n, 0);
            for (char &c : in)
                c = char(rng.bounded(3) == 0 ? rng.bounded(256) : 'a' + rng.bounded(4));
            QByteArray s;
            if (HS_LZSS_Compress().Compress(in, s, 4) != 0)
                continue;
            QByteArray back;
            QCOMPARE(uncompress(s, back), 0);
            QVERIFY2(back == in, qPrintable(QString::number(n)));
        }
    }

    void decoderCopiesOverlappingMatchesByteByByte()
    {
        // The length of 9 exceeds the distance of 3, so the copy must read bytes it has just
        // written. The compressor's own matches never overlap, so this needs a stream built by
        // hand.
        QByteArray s = StreamBuilder(12).lit('a').lit('b').lit('c').match(3, 9).finish();
        QByteArray out;
        QCOMPARE(uncompress(s, out), 0);
        QCOMPARE(out, QByteArray("abcabcabcabc"));
        // A long source more than 16 back, followed by more data (the fast copy path).
        StreamBuilder b(76);
        for (int i = 0; i < 20; ++i)
            b.lit(uint8_t('A' + i));
        // The first match copies A to R from 20 back. The second is one byte longer than its
        // distance of 17, so its last byte repeats its first; the expected text is built as 17
        // bytes plus that one. The total is 20 + 18 + 18 + 20 = 76.
        b.match(20, 18).match(17, 18);
        for (int i = 0; i < 20; ++i)
            b.lit(uint8_t('a' + i));
        QCOMPARE(uncompress(b.finish(), out), 0);
        QByteArray want;
        for (int i = 0; i < 20; ++i)
            want.append(char('A' + i));
        want += want.left(18);
        want += want.mid(want.size() - 17, 17);
        want.append(want.at(want.size() - 17));
        for (int i = 0; i < 20; ++i)
            want.append(char('a' + i));
        QCOMPARE(out, want);
    }

    void damagedStreamsFail_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::newRow("size 10, three literals") << StreamBuilder(10).lit('a').lit('b').lit('c').finish();
        // Only two bytes have been produced when a distance of 3 is asked for. In the next row the
        // match would bring the output to 3 + 4 = 7 bytes where the header states 5.
        QTest::newRow("distance beyond output") << StreamBuilder(10).lit('a').lit('b').match(3, 3).finish();
        QTest::newRow("match past size") << StreamBuilder(5).lit('a').lit('b').lit('c').match(3, 4).finish();
        QTest::newRow("header only") << QByteArray("LZSS\x00\x00\x00\x05\x0E\x04", 10);
        QTest::newRow("shorter than header") << QByteArray("LZSS\x00\x00", 6);
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("W 17") << QByteArray("LZSS\x00\x00\x00\x01\x11\x04\x00\x00\x00\x00", 14);
        QTest::newRow("L 17") << QByteArray("LZSS\x00\x00\x00\x01\x0E\x11\x00\x00\x00\x00", 14);
        QTest::newRow("size 3 GiB") << QByteArray("LZSS\xC0\x00\x00\x00\x0E\x04\x00\x00\x00\x00", 14);
        // Odd length: the last byte is no whole word, so the literal's last bit is missing.
        QByteArray odd = StreamBuilder(1).lit('a').finish().left(11);
        QTest::newRow("odd tail") << odd;
    }
    void damagedStreamsFail()
    {
        QFETCH(QByteArray, stream);
        QByteArray out("x");
        QVERIFY(uncompress(stream, out) != 0);
        // Unlike the compressor, the decompressor clears the output on failure, so the old "x"
        // must be gone.
        QVERIFY(out.isEmpty());
    }

    void widestHeaderStillDecodes()
    {
        // W 16, L 16: M = 5, lengths up to 65540.
        QByteArray s = StreamBuilder(300, 16, 16).lit('x').lit('y').lit('z').lit('w').lit('v')
                           .match(5, 295).finish();
        QByteArray out;
        QCOMPARE(uncompress(s, out), 0);
        QCOMPARE(out.size(), 300);
        // The pattern repeats every five bytes and 295 is a multiple of 5, so the last five bytes
        // are the whole pattern from its start.
        QCOMPARE(out.mid(295), QByteArray("xyzwv"));
    }

    void headerCheck()
    {
        QVERIFY(!lzss::ZagolovokVeren(QByteArray("LZSX\x00\x00\x00\x05\x0E\x04", 10)));
        QVERIFY(!lzss::ZagolovokVeren(QByteArray("LZSS\x00\x00", 6)));
        // The header check needs no token data: these ten bytes pass here, though decoding the
        // same bytes fails in the damaged streams.
        QVERIFY(lzss::ZagolovokVeren(QByteArray("LZSS\x00\x00\x00\x05\x0E\x04", 10)));
    }

    void mutationsEndCleanly()
    {
        const QByteArray in = sampleBlob(12, 3);
        const QByteArray s = compress(in);
        QVERIFY(!s.isEmpty());
        // A changed stream may still decode, so success is accepted as long as the output has
        // exactly the size its header states; otherwise the output must be empty.
        auto check = [&](const QByteArray &m) {
            QByteArray out;
            const int rc = uncompress(m, out);
            if (rc == 0) {
                uint32_t size = 0;
                QCOMPARE(HS_LZSS_Uncompress().GetUncompressedSize(m, size), 0);
                QCOMPARE(uint32_t(out.size()), size);
            } else {
                QVERIFY(out.isEmpty());
            }
        };
        testsupport::forEachCut(s, check);
        for (int i = 0; i < s.size(); ++i) {
            // Flips all bits, the lowest, the highest and one in the middle of each byte, header
            // included.
            for (uint8_t x : {0xFF, 0x01, 0x80, 0x10}) {
                QByteArray m = s;
                m[i] = char(uint8_t(m[i]) ^ x);
                if (i >= 4 && i < 8 && x == 0x80)
                    continue;   // a stated size of gigabytes: fails fast, covered above
                check(m);
            }
        }
        QRandomGenerator rng(5);
        for (int k = 0; k < 2000; ++k) {
            QByteArray m = s;
            // The three places may coincide and a new byte may equal the old one, so a copy can
            // carry fewer than three changes.
            for (int j = 0; j < 3; ++j)
                m[int(rng.bounded(qint64(m.size())))] = char(rng.bounded(256));
            check(m);
        }
    }
};

QTEST_GUILESS_MAIN(TestLzss)
#include "test_lzss.moc"
