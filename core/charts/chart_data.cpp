/*
 * Holds the chart counters and captions; OchistDiag empties slots 1 to 120 and leaves VidDiag as
 * it is.
 */
#include "core/charts/chart_data.h"

std::array<uint16_t, kStolbcovDiag + 1> DannieDiag1{};
std::array<uint16_t, kStolbcovDiag + 1> DannieDiag2{};
std::array<QString, kStolbcovDiag + 1> PodpisDiag;
uint8_t VidDiag = 0;

void OchistDiag()
{
    for (int i = 1; i <= kStolbcovDiag; ++i) {
        DannieDiag1[size_t(i)] = 0;
        DannieDiag2[size_t(i)] = 0;
        PodpisDiag[size_t(i)].clear();
    }
}
