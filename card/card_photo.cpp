// The card's photograph and the working-folder file helpers it shares with the documents.
#include "card/card_attach.h"
#include "card/card_form.h"

#include "core/app_state.h"
#include "core/clock.h"
#include "core/common.h"
#include "core/db/connection.h"
#include "core/db/instruments_db.h"
#include "core/db/photos.h"
#include "core/language.h"
#include "core/messages.h"
#include "core/settings.h"
#include "platform/dialog_windows.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QSaveFile>
#include <QUrl>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>

// Stores a picked JPEG as a reduced copy in the folder PutFiles, removes or shows the photograph
// of the card's record, and opens it on a double click. Names from records and dialogs are cut to
// their last path component before they become paths: C:\x\a.jpg gives a.jpg, while .. gives an
// empty string, which stands for no file. SohrFoto and UdalFoto change the record without touching
// the window; the TAForm2 methods check the role and the open record first, then update the
// window. A record holds two names, NAME_fl for the picked file and NameVR_fl for its copy in the
// folder.
QString BezopImyaFaila(const QString &put)
{
    const QString t = put.trimmed();
    const int i = int(std::max(t.lastIndexOf(QLatin1Char('/')), t.lastIndexOf(QLatin1Char('\\'))));
    const QString imya = UdalKavychki(t.mid(i + 1));
    if (imya.isEmpty() || imya == QLatin1String(".") || imya == QLatin1String("..") ||
        imya.contains(QLatin1Char('/')) || imya.contains(QLatin1Char('\\')) || imya.contains(QChar(0)))
        return {};
    return imya;
}

// The name must already be bare: a/b.jpg is refused with an empty result, not shortened to b.jpg.
// An unset PutFiles also gives an empty path.
QString PutVPapke(const QString &imya)
{
    if (PutFiles.isEmpty() || imya.isEmpty() || BezopImyaFaila(imya) != imya)
        return {};
    return QDir(PutFiles).filePath(imya);
}

// The current moment as a number loses its dot to form the stem: if FloatVStrT gave 45000.25, the
// extension .jpg would make 4500025.jpg. When that file exists, _1, _2 and so on up to _9999 are
// tried before the extension.
QString ImyaPoVremeni(const QString &rasshirenie)
{
    QString cifry = FloatVStrT(VDni(QDateTime::currentDateTime()));
    const int t = int(cifry.indexOf(QLatin1Char('.')));
    if (t >= 0)
        cifry.remove(t, 1);
    QString imya = cifry + rasshirenie;
    // Two copies made in the same instant must not share a name.
    for (int n = 1; QFileInfo::exists(PutVPapke(imya)) && n < 10000; ++n)
        imya = cifry + QLatin1Char('_') + QString::number(n) + rasshirenie;
    return imya;
}

bool SozdatPapkuFailov(QString *prichina)
{
    // An unset folder has no system error to report, so the reason is just the setting's name.
    if (PutFiles.isEmpty()) {
        if (prichina)
            *prichina = QStringLiteral("PutFiles");
        return false;
    }
    // mkpath also succeeds when the folder already exists, so this can be called before each
    // write.
    if (QDir().mkpath(PutFiles))
        return true;
    if (prichina)
        *prichina = QString::fromLocal8Bit(std::strerror(errno)) + QStringLiteral(": ") + PutFiles;
    return false;
}

bool KopirovatFail(const QString &iz, const QString &v)
{
    QFile vh(iz);
    if (v.isEmpty() || !vh.open(QIODevice::ReadOnly))
        return false;
    // QSaveFile writes to a temporary file and replaces the target in commit, so a copy that
    // breaks off leaves an earlier file at v intact.
    QSaveFile vyh(v);
    if (!vyh.open(QIODevice::WriteOnly))
        return false;
    QByteArray buf;
    while (!(buf = vh.read(1 << 20)).isEmpty())
        if (vyh.write(buf) != buf.size()) {
            vyh.cancelWriting();
            return false;
        }
    // An empty block ends the loop both at the end of the file and on a read error; without this
    // test a truncated copy would be committed.
    if (vh.error() != QFileDevice::NoError) {
        vyh.cancelWriting();
        return false;
    }
    return vyh.commit();
}

static QString rasshirenie(const QString &imya)
{
    const QString s = QFileInfo(imya).suffix();
    return s.isEmpty() ? QString() : QLatin1Char('.') + s;
}

// Pictures are only ever reduced, with the height as the limit. For 1600 x 1200 and h = 450, k is
// 2.667 and the result is 600 x 450; an 800 x 400 picture keeps its size. The width is held at 1
// or more for very narrow pictures.
QSize RazmerSzhatiya(QSize ish, int h)
{
    if (ish.height() <= h || h <= 0)
        return ish;
    const double k = double(ish.height()) / h;
    return QSize(std::max(1, int(std::lround(ish.width() / k))), h);
}

bool SzhatFoto(const QString &iz, const QString &v, int h)
{
    QFile f(iz);
    // The content decides, not the extension: a JPEG file starts with these three bytes. peek
    // leaves the read position at the start, which the image reader below needs.
    if (!f.open(QIODevice::ReadOnly) || !f.peek(3).startsWith("\xFF\xD8\xFF"))
        return false;
    QImageReader r(&f, "jpeg");
    r.setDecideFormatFromContent(false);
    QImage img;
    if (!r.read(&img) || img.isNull())
        return false;
    const QSize razm = RazmerSzhatiya(img.size(), h);
    if (razm != img.size())
        img = img.scaled(razm, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The picture is encoded anew even when its size did not change.
    QSaveFile vyh(v);
    if (!vyh.open(QIODevice::WriteOnly))
        return false;
    QImageWriter w(&vyh, "jpeg");
    if (!w.write(img)) {
        vyh.cancelWriting();
        return false;
    }
    return vyh.commit();
}

bool DublFotoLokalno(const QString &imya)
{
    for (const auto &s : SpisSI)
        if (s->NAME_fl.toUpper() == imya.toUpper())
            return true;
    return false;
}

bool DublFotoVBaze(const QString &imya)
{
    return KolFotoSImenem(Soedinenie1(), imya) > 0;
}

// Nichego leaves the record as it was. Sohraneno means that the copy is on disk and the record
// describes it. Oshibka clears both names and the size, so the record does not name a copy that
// was not written.
RezultatFoto SohrFoto(AListSI &r, const QString &putFoto, const QString &tekstPolya, const ProverkaDublya &dubl)
{
    const QString imya = BezopImyaFaila(putFoto);
    // A second call after a successful save ends here, because NAME_fl already equals the picked
    // file's name.
    if (putFoto.isEmpty() || r.NAME_fl == imya || r.NAME_fl == tekstPolya)
        return RezultatFoto::Nichego;
    auto oshibka = [&r] {
        r.NAME_fl.clear();
        r.NameVR_fl.clear();
        r.SIZE_fl = 0;
        return RezultatFoto::Oshibka;
    };
    if (imya.isEmpty() || !SozdatPapkuFailov())
        return oshibka();
    try {
        r.NAME_fl = imya;
        r.NameVR_fl = imya;
        // A copy of another record is never written over.
        if ((dubl && dubl(imya)) || QFileInfo::exists(PutVPapke(imya)))
            r.NameVR_fl = ImyaPoVremeni(rasshirenie(imya));
        const QString cel = PutVPapke(r.NameVR_fl);
        if (cel.isEmpty() || !SzhatFoto(putFoto, cel, 450))
            return oshibka();
        r.SIZE_fl = int(std::min<qint64>(RazmerFaila(cel), INT_MAX));
        // With a zero id PokazFoto reads the new local copy instead of the picture stored in the
        // database.
        r.ID_FOT = 0;
        r.Izm = true;
        return RezultatFoto::Sohraneno;
    } catch (...) {
        return oshibka();
    }
}

// With set the local copy is deleted and both names become the marker net; without it the names
// are emptied and the file stays in the folder.
void UdalFoto(AListSI &r, bool set)
{
    if (set) {
        // Only this record's own copy goes; a name may also be another record's copy.
        const QString p = PutVPapke(BezopImyaFaila(r.NameVR_fl));
        if (!p.isEmpty())
            QFile::remove(p);
        r.NAME_fl = r.NameVR_fl = QStringLiteral("net");
    } else {
        r.NAME_fl.clear();
        r.NameVR_fl.clear();
    }
    r.ID_FOT = 0;
    r.SIZE_fl = 0;
    r.Izm = true;
}

// This check also changes the record: when the copy is gone, the photo fields are reset and the
// record is marked as changed.
QString ProveritFoto(AListSI &r)
{
    const QString p = PutVPapke(BezopImyaFaila(r.NameVR_fl));
    if (!p.isEmpty() && QFileInfo::exists(p))
        return p;
    r.ID_FOT = 0;
    r.NAME_fl.clear();
    r.NameVR_fl.clear();
    r.SIZE_fl = 0;
    r.Izm = true;
    return {};
}

void TAForm2::SpeedButton_AddFotoSIClik(bool soobshenie)
{
    if (RolPolz != 4 || !RabZapSI)
        return;
    QLineEdit *e = edit(QStringLiteral("Edit_FotoSI"));
    // The field's text goes along because SohrFoto treats a text equal to NAME_fl as no new
    // choice. The duplicate search runs in the database in mode 2 and over the loaded list
    // otherwise.
    const RezultatFoto rez = SohrFoto(*RabZapSI, PutFoto, e ? e->text() : QString(),
                                      RezhimBD == 2 ? ProverkaDublya(DublFotoVBaze) : ProverkaDublya(DublFotoLokalno));
    if (rez == RezultatFoto::Nichego)
        return;
    if (rez == RezultatFoto::Oshibka) {
        Okno_mbOk(TekstYaz(438), true);
        return;
    }
    if (soobshenie)
        Okno_mbOk(TekstYaz(437), true);
    KartIzmen = true;
    Izmeneno();
}

void TAForm2::Button_FotoSIClick()
{
    if (RolPolz != 4 || !RabZapSI)
        return;
    platform::OpenFileRequest z;
    z.filter = QStringLiteral("Все (*.bmp *.jpg *.jpeg);;Bitmaps (*.bmp);;JPEG (*.jpg *.jpeg)");
    z.folder = PutFoto.isEmpty() ? QString() : QFileInfo(PutFoto).absolutePath();
    QString put;
    QLineEdit *e = edit(QStringLiteral("Edit_FotoSI"));
    if (!platform::askOpenFile(z, &put) || put.isEmpty()) {
        e->clear();
        return;
    }
    // The choice is only remembered here; the record changes later, in SpeedButton_AddFotoSIClik.
    PutFoto = put;
    e->setText(put);
    // A preview of any picture the chooser offers; only a JPEG can be stored.
    PokazatKartinku(QImage(put));
    Zvuk();
}

void TAForm2::SpeedButton_DelFotoSIClick()
{
    if (RolPolz != 4 || !RabZapSI)
        return;
    if (Pok_Pedpr && !Okno_mbYes_No(TekstYaz(439) + QLatin1Char(' ') + RabZapSI->Naim_SI + QStringLiteral(" ?"), true))
        return;
    UdalFoto(*RabZapSI, RezhimBD == 2);
    edit(QStringLiteral("Edit_FotoSI"))->clear();
    PokazatKartinku(QImage());
    KartIzmen = true;
    Izmeneno();
    Zvuk();
}

void TAForm2::PokazFoto()
{
    if (!RabZapSI)
        return;
    AListSI &r = *RabZapSI;
    QImage img;
    // A database id takes precedence in mode 2. A picture not yet stored there has id 0 and is
    // read from the folder by the branch below.
    if (RezhimBD == 2 && r.ID_FOT > 0) {
        QByteArray jpeg;
        try {
            if (ChitatFotoBD(Soedinenie1(), r.ID_FOT, jpeg))
                img.loadFromData(jpeg, "JPEG");
        } catch (const OshibkaBD &) {
            // The picture stays as it was; the card goes on without it.
        }
    } else if (r.ID_FOT >= 1 || !r.NameVR_fl.isEmpty()) {
        const QString p = ProveritFoto(r);
        if (!p.isEmpty())
            img.load(p);
    }
    // img is still null when nothing could be read, and then the placeholder appears.
    PokazatKartinku(img);
    // The flag keeps the tab handler from loading the photograph again on each visit to the page.
    FotoKartZagr = true;
    ListClickDan(0, ListView_SpisFl);
}

void TAForm2::PokazatKartinku(const QImage &img)
{
    if (!Image_B || !Image_NotFoto_B)
        return;
    if (img.isNull()) {
        Image_B->clear();
        Image_B->hide();
        Image_NotFoto_B->show();
        return;
    }
    Image_B->setPixmap(QPixmap::fromImage(img.scaled(kFotoPokaz, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    Image_NotFoto_B->hide();
    Image_B->show();
}

void TAForm2::Image_BDblClick()
{
    if (!RabZapSI)
        return;
    AListSI &r = *RabZapSI;
    const bool set = RezhimBD == 2;
    // With no photograph at all, a double click acts as the choose button.
    if ((set && r.ID_FOT <= 0 && r.NameVR_fl.isEmpty()) || (!set && r.NameVR_fl.isEmpty())) {
        Button_FotoSIClick();
        return;
    }
    QString put = PutVPapke(BezopImyaFaila(r.NameVR_fl));
    if (set && r.ID_FOT > 0) {
        // The server's copy is written where the local one would lie (or under the
        // photograph's id when the record names no copy).
        if (put.isEmpty())
            put = PutVPapke(QStringLiteral("foto_%1.jpg").arg(r.ID_FOT));
        QByteArray jpeg;
        try {
            if (!put.isEmpty() && SozdatPapkuFailov() && ChitatFotoBD(Soedinenie1(), r.ID_FOT, jpeg)) {
                // The file is committed only if all bytes were written; otherwise the temporary
                // file is dropped and an earlier copy stays.
                QSaveFile f(put);
                if (f.open(QIODevice::WriteOnly) && f.write(jpeg) == jpeg.size())
                    f.commit();
            }
        } catch (const OshibkaBD &) {
            return;
        }
    }
    if (put.isEmpty() || !QFileInfo::exists(put))
        return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(put));
    Zvuk();
}
