#pragma once
// The chart counters, alive for the whole run; index 0 is unused (1..120).
#include <QString>
#include <array>
#include <cstdint>

inline constexpr int kStolbcovDiag = 120;
extern std::array<uint16_t, kStolbcovDiag + 1> DannieDiag1;
extern std::array<uint16_t, kStolbcovDiag + 1> DannieDiag2;
extern std::array<QString, kStolbcovDiag + 1> PodpisDiag;
extern uint8_t VidDiag;

// All counters to 0 and all place names empty.
void OchistDiag();
