#pragma once
// Colours are stored as Windows COLORREF values: 0x00BBGGRR.
#include <QColor>
#include <cstdint>

namespace platform {
inline QColor colorFromRef(uint32_t ref)
{
    return QColor(int(ref & 0xFF), int((ref >> 8) & 0xFF), int((ref >> 16) & 0xFF));
}
inline uint32_t refFromColor(const QColor &c)
{
    return uint32_t(c.red()) | (uint32_t(c.green()) << 8) | (uint32_t(c.blue()) << 16);
}
} // namespace platform
