// The small writers several windows share, and the export of stored files.
#include "core/app_state.h"
#include "core/common.h"
#include "core/db/connection.h"
#include "core/ui_hooks.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlRecord>

namespace {

// An empty requisite is stored as null.
QVariant ilNull(const QString &t)
{
    return t.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(t);
}

// The name is stored also when empty: as an empty text, which a null QString
// would not give.
QString neNull(const QString &t)
{
    return t.isNull() ? QStringLiteral("") : t;
}

const char *const kKolonkiMesta[19] = {
    "NAZVA", "DOL_RUKVD", "FIO_RUKVD", "FIO_RUKVDKR", "ADRESS", "TEL", "FAX", "EMAIL", "BANK",
    "ADRBANK", "SCHET", "KSCHET", "MFO", "INN", "KPP", "BIK", "OKVED", "SVID_REG", "PRIM"};

}  // namespace

void ZapisDatIzm(double stamp)
{
    DatIzmPolz = stamp;
    DatObnovSI = stamp;
    VypolnitZapros(Soedinenie1(), QStringLiteral("update USERS set DAT_IZM=:f0 where ID_U=:f1"),
                   {stamp, IDPolz});
}

void IzmSpr()
{
    VypolnitZapros(Soedinenie1(), QStringLiteral("execute procedure IZM_SPR"));
}

int DobavMesto(uint8_t kind, const RekvizityMesta &t)
{
    QString kol = QStringLiteral("PRIZNAK");
    QString zn = QStringLiteral(":f0");
    QVariantList p{int(kind), neNull(t[0])};
    for (int i = 0; i < 19; ++i) {
        kol += QLatin1Char(',') + QLatin1String(kKolonkiMesta[i]);
        zn += QStringLiteral(",:f%1").arg(i + 1);
        if (i > 0)
            p << ilNull(t[i]);
    }
    const QVariantList r = VypolnitVernut(
        Soedinenie1(),
        QStringLiteral("insert into MESTA(%1)\nvalues(%2) returning ID_M").arg(kol, zn), p);
    if (r.isEmpty())
        throw OshibkaBD("MESTA: no id returned");
    return r[0].toInt();
}

void IzmMesto(int id, const RekvizityMesta &t)
{
    QString sql = QStringLiteral("update MESTA set ");
    QVariantList p{neNull(t[0])};
    for (int i = 0; i < 19; ++i) {
        if (i)
            sql += QLatin1Char(',');
        sql += QStringLiteral("%1=:f%2").arg(QLatin1String(kKolonkiMesta[i])).arg(i);
        if (i > 0)
            p << ilNull(t[i]);
    }
    sql += QStringLiteral(" where ID_M=:f19");
    p << id;
    VypolnitZapros(Soedinenie1(), sql, p);
}

int KolFailov()
{
    QSqlDatabase db = Soedinenie1();
    const int foto = ZnachenieZaprosa(
        db, QStringLiteral("select distinct count(SI.ID_FOT) as KOL from SI left join FOTO on "
                           "SI.ID_FOT=FOTO.ID_FOT where SI.ID_U=:f0 and SI.ID_FOT>0"),
        {IDPolz}).toInt();
    const int dok = ZnachenieZaprosa(
        db, QStringLiteral("select distinct count(FILE.ID_FL) as KOL from SI left join FILES on "
                           "SI.ID_SI=FILES.ID_SI left join FILE on FILE.ID_FL=FILES.ID_FL where "
                           "SI.ID_U=:f0 and FILE.SIZE>0"),
        {IDPolz}).toInt();
    return foto + dok;
}

QString ImyaFailaVigruzki(const QString &nameVr, const QString &name)
{
    QString n = nameVr.size() >= 5 ? nameVr : name;
    // Names come from the database: keep only the last component, so that no
    // stored name can write outside the working folder.
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    n = n.section(QLatin1Char('/'), -1);
    if (n.isEmpty() || n == QLatin1String(".") || n == QLatin1String("..") || n.contains(QChar(0)))
        return {};
    return n;
}

namespace {

// Writes one stored file when it is missing or its size differs from SIZE.
void vigruzit(const QString &imya, qint64 razmer, const QByteArray &dannye)
{
    if (imya.isEmpty())
        return;
    const QString put = QDir(PutFiles).filePath(imya);
    const QFileInfo fi(put);
    if (fi.exists() && fi.size() == razmer)
        return;
    QDir().mkpath(PutFiles);
    QSaveFile f(put);
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.write(dannye);
    f.commit();
}

}  // namespace

void VigruzFaili(bool stopGauge)
{
    QSqlDatabase db = Soedinenie1();
    {
        QSqlQuery q = VypolnitZapros(
            db, QStringLiteral("select distinct FOTO.* from SI left join FOTO on SI.ID_FOT=FOTO.ID_FOT "
                               "where SI.ID_U=:f0 and (FOTOB is not null) and SI.ID_FOT>0"),
            {IDPolz});
        while (q.next()) {
            const QSqlRecord r = q.record();
            const qint64 razmer = r.value(QStringLiteral("SIZE")).toLongLong();
            // The photograph is written as stored: decoding and encoding the JPEG
            // again would change its size and rewrite it at every export.
            if (razmer > 500)
                vigruzit(ImyaFailaVigruzki(r.value(QStringLiteral("NAME_VR")).toString(),
                                           r.value(QStringLiteral("NAME")).toString()),
                         razmer, r.value(QStringLiteral("FOTOB")).toByteArray());
            GaugeShag();
        }
    }
    {
        QSqlQuery q = VypolnitZapros(
            db, QStringLiteral("select distinct FILE.* from SI left join FILES on SI.ID_SI=FILES.ID_SI "
                               "left join FILE on FILE.ID_FL=FILES.ID_FL where SI.ID_U=:f0 and FILE.SIZE>0"),
            {IDPolz});
        while (q.next()) {
            const QSqlRecord r = q.record();
            // Every document is exported, small ones too: after the switch to
            // local storage this copy is the only one the program reads.
            vigruzit(ImyaFailaVigruzki(r.value(QStringLiteral("NAME_VR")).toString(),
                                       r.value(QStringLiteral("NAME")).toString()),
                     r.value(QStringLiteral("SIZE")).toLongLong(),
                     r.value(QStringLiteral("FILE")).toByteArray());
            GaugeShag();
        }
    }
    if (stopGauge)
        GaugeStop();
}
