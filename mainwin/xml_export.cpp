#include "mainwin/xml_export.h"

#include "core/app_state.h"
#include "core/clock.h"
#include "core/language.h"
#include "core/messages.h"
#include "mainwin/main_window.h"
#include "mainwin/report_datasets.h"
#include "platform/dialog_windows.h"

#include <QAction>
#include <QBuffer>
#include <QDesktopServices>
#include <QFileInfo>
#include <QSaveFile>
#include <QTabWidget>
#include <QThread>
#include <QUrl>
#include <QXmlStreamWriter>

namespace {

constexpr int kDataZadana = 9999;   // day numbers above this are set dates

// XML 1.0 has no place for most control characters; a stray one in a stored
// text must not make the whole file unreadable.
QString DopustimyiTekst(const QString &s)
{
    QString r;
    r.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        const char16_t u = c.unicode();
        if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
            r += c;
            r += s.at(++i);
            continue;
        }
        if (c.isSurrogate() || u == 0xFFFE || u == 0xFFFF)
            continue;
        if (u < 0x20 && u != '\t' && u != '\n' && u != '\r')
            continue;
        r += c;
    }
    return r;
}

void Element(QXmlStreamWriter &w, const char *imya, const QString &tekst)
{
    w.writeTextElement(QLatin1String(imya), DopustimyiTekst(tekst));
}

// An element that is written only for a non-empty text.
void EsliEst(QXmlStreamWriter &w, const char *imya, const QString &tekst)
{
    if (!tekst.isEmpty())
        Element(w, imya, tekst);
}

void Rezultat(QXmlStreamWriter &w, const AListSI &si)
{
    w.writeStartElement(QStringLiteral("gost:result"));
    w.writeStartElement(QStringLiteral("gost:miInfo"));
    w.writeStartElement(QStringLiteral("gost:singleMI"));
    EsliEst(w, "gost:mitypeNumber", si.GosR);
    EsliEst(w, "gost:crtmitypeTitle", si.Naim_SI);
    EsliEst(w, "gost:manufactureNum", si.ZAV_NOM);
    EsliEst(w, "gost:inventoryNum", si.INV_NOM);
    if (si.DAT_IZG > kDataZadana)
        Element(w, "gost:manufactureYear",
                QStringLiteral("%1").arg(DenVDatu(si.DAT_IZG).year(), 4, 10, QLatin1Char('0')));
    EsliEst(w, "gost:modification", si.Tip_SI);
    w.writeEndElement();   // singleMI
    w.writeEndElement();   // miInfo
    Element(w, "gost:signCipher", QStringLiteral("zzz"));
    EsliEst(w, "gost:miOwner", si.NmHoz);
    if (si.DAT_POV > kDataZadana)
        Element(w, "gost:vrfDate", DataSZonoi(si.DAT_POV));
    if (si.DatSl_Pov > kDataZadana)
        Element(w, "gost:validDate", DataSZonoi(si.DatSl_Pov));
    if (si.Zakl_Pov == QStringLiteral("годен")) {
        w.writeStartElement(QStringLiteral("gost:applicable"));
        EsliEst(w, "gost:certNum", si.N_PROTOKL);
        EsliEst(w, "gost:stickerNum", si.N_KLEYMA);
        Element(w, "gost:signPass", QStringLiteral("False"));
        Element(w, "gost:signMi", QStringLiteral("False"));
        w.writeEndElement();
    } else if (!si.N_PROTOKL.isEmpty()) {
        w.writeStartElement(QStringLiteral("gost:inapplicable"));
        Element(w, "gost:noticeNum", si.N_PROTOKL);
        w.writeEndElement();
    }
    EsliEst(w, "gost:docTitle", si.N_PROTOKL);
    EsliEst(w, "gost:metrologist", si.FIO_Pov);
    w.writeEndElement();   // result
}

} // namespace

QString NamespaceFIF()
{
    return QStringLiteral("urn://") + DomenFIF + QStringLiteral("/module-verifications/import/2020-06-19");
}

QString DataSZonoi(int day)
{
    return DenVDatu(day).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("+03:00");
}

QByteArray DokumentFIF(const SpisokSI &list)
{
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    // The declaration as the registry's samples have it (the writer's own says "UTF-8").
    buf.write("<?xml version=\"1.0\" encoding=\"utf-8\"?>");   // the writer breaks the line
    QXmlStreamWriter w(&buf);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(-1);   // one tab per level
    w.writeStartElement(QStringLiteral("gost:application"));
    w.writeAttribute(QStringLiteral("xmlns:gost"), NamespaceFIF());
    for (int i = 0; i < int(list.size()); ++i) {
        const AListSI *si = MasterOtcheta(list, i);
        if (!si)
            si = list[size_t(i)].get();
        if (si)
            Rezultat(w, *si);
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

bool ZapisatFailFIF(const QString &path, const QByteArray &doc, QString *oshibka)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(doc) != doc.size() || !f.commit()) {
        if (oshibka)
            *oshibka = f.errorString();
        f.cancelWriting();
        return false;
    }
    return true;
}

std::function<void(const QString &)> &OtkrytFailFIFHook()
{
    static std::function<void(const QString &)> h = [](const QString &f) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(f));
    };
    return h;
}

void SozdatFailFIF(const SpisokSI &list)
{
    if (list.empty())
        return;
    platform::SaveFileRequest req;
    req.caption = TekstYaz(12) + QStringLiteral(" XML");
    req.filter = QStringLiteral("XML (*.xml)");
    req.folder = PutDan;
    QString fail;
    if (!platform::askSaveFile(req, &fail) || fail.isEmpty())
        return;
    PutDan = QFileInfo(fail).absolutePath();
    const QByteArray doc = DokumentFIF(list);
    QString oshibka;
    if (!ZapisatFailFIF(fail, doc, &oshibka)) {
        // The previous file stays as it was; nothing is opened.
        Okno_mbOk(fail + QLatin1Char('\r') + kPole15 + oshibka, true);
        return;
    }
    QThread::msleep(300);
    if (OtkrytFailFIFHook())
        OtkrytFailFIFHook()(fail);
    Zvuk();
}

void M_FailFIFClick(TAForm1 *w)
{
    if (!w || !w->PageControl)
        return;
    switch (w->PageControl->currentIndex()) {
    case 0:
        SozdatFailFIF(SpisSI1);
        break;
    case 1:
        SozdatFailFIF(SpisSI2);
        break;
    default:
        break;
    }
}

void PodklyuchitFIF(TAForm1 *w)
{
    if (QAction *a = w->punkt(QStringLiteral("M_FailFIF")))
        QObject::connect(a, &QAction::triggered, w, [w] { M_FailFIFClick(w); });
}
