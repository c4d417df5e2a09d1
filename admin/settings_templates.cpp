// The file choosers of the settings dialog (language file, database file, report
// templates) and the report designer on the main window's report components.
#include "admin/settings_dialog.h"

#include "admin/settings_logic.h"
#include "core/app_state.h"
#include "core/language.h"
#include "core/messages.h"
#include "platform/dialog_windows.h"
#include "report/designer.h"
#include "report/report.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>

namespace {

QString vseFaily() { return QStringLiteral("All files (*)"); }

} // namespace

// The chooser opens in the folder of the edit's path (or papka) on the edit's bare
// file name. The chosen path, or empty when cancelled or unreadable.
QString TAForm3::vybratFail(const QString &title, const QString &filter, const QString &edit, const QString &papka)
{
    const QString nach = NachalnayaPapka(edit, papka);
    const QString imya = QFileInfo(QDir::fromNativeSeparators(edit.trimmed())).fileName();
    platform::OpenFileRequest r;
    r.caption = title;
    r.filter = filter;
    r.folder = imya.isEmpty() ? nach : QDir(nach).filePath(imya);
    QString put;
    if (!platform::askOpenFile(r, &put) || put.isEmpty())
        return {};
    // A file that cannot be opened for reading changes nothing.
    QFile f(put);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return put;
}

void TAForm3::Button_langClick()
{
    const QString put = vybratFail(TekstYaz(251), FiltrBezRegistra(QStringLiteral("Language"), QStringLiteral("lng"))
                                                      + QStringLiteral(";;") + vseFaily(),
                                   Edit_lang->text(), TekPapka);
    if (!put.isEmpty())
        Edit_lang->setText(ImyaDlyaPolya(put, TekPapka));
}

void TAForm3::Button_FileBDClick()
{
    QString filter = vseFaily();
    if (RadioBox_Seti->isChecked())
        filter = FiltrBezRegistra(QStringLiteral("FireBird"), QStringLiteral("GDB")) + QStringLiteral(";;") + filter;
    // The program folder: a bare name is resolved there (PutBazyDlyaSoedineniya).
    const QString put = vybratFail(TekstYaz(248), filter, Edit_FileBD->text(), PutProg);
    if (!put.isEmpty())
        Edit_FileBD->setText(ImyaDlyaPolya(put, PutProg));
}

void TAForm3::OtkrFl_FastReport(QLineEdit *edit, report::ReportObject *report)
{
    if (!edit || !report)
        return;
    const QString put = vybratFail(TekstYaz(252), FiltrBezRegistra(QStringLiteral("FastReport"), QStringLiteral("fr3"))
                                                      + QStringLiteral(";;") + vseFaily(),
                                   edit->text(), TekPapka);
    if (put.isEmpty() || !QFileInfo(put).isFile()) {
        report->setStoreInForm(true);
        return;
    }
    // A file that is no template keeps the component as it was.
    QString oshibka;
    if (!report->loadFromFile(put, &oshibka)) {
        Okno_mbOk(TekstYaz(252) + QLatin1Char('\r') + kPole15 + oshibka, true);
        return;
    }
    report->setStoreInForm(false);
    edit->setText(ImyaDlyaPolya(put, TekPapka));
}

void TAForm3::Button_FailClick(int shablon)
{
    if (shablon < 0 || shablon >= 4 || !svyaz_.otchet)
        return;
    OtkrFl_FastReport(editShablona(shablon),
                      svyaz_.otchet(QLatin1String(ShablonyNastroek()[size_t(shablon)].kolonka)));
}

void TAForm3::Button_DisinClick(int shablon)
{
    if (shablon < 0 || shablon >= 4 || !svyaz_.otchet)
        return;
    report::ReportObject *r = svyaz_.otchet(QLatin1String(ShablonyNastroek()[size_t(shablon)].kolonka));
    if (!r)
        return;
    report::DesignerWindow d(r, this);
    d.exec();
    *FlagShablIzm(shablon) = true;
}
