// TEMPORARY stand-ins until their routines land.
#include "core/common.h"
#include "core/field_dictionary.h"
#include "core/records.h"
#include "core/app_state.h"
QString Probely(const QString &s) { return QLatin1Char(' ') + s + QLatin1Char(' '); }
double DenSledPov(int, int last) { return last; }
void ObnovStatus() {}
void Avtozapusk() {}
void UstNetPredel() { NetPredel = QStringLiteral("-5467.28457"); }
void ZapolnPolya() {}
void NazvKolonok() {}
std::unique_ptr<AListSI> NovayaKopiyaSI(const AListSI &src) { return std::make_unique<AListSI>(src); }
void OchistSpisSI(SpisokSI &l) { l.clear(); }
