// The printer, font, colour and skin pickers of the settings dialog; the printer,
// the list font and the skin are applied at once, not on Apply.
#include "admin/settings_pickers.h"

#include "admin/settings_dialog.h"
#include "admin/settings_logic.h"
#include "core/language.h"
#include "core/messages.h"
#include "core/settings.h"
#include "platform/colorref.h"
#include "platform/skins.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QListWidget>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

// Lets the user pick a value through an in-out argument: the caller passes the present value, and
// the picker overwrites it only after its own dialog is accepted, returning true. A replacement,
// when set, takes over the whole choice, and its result is returned unchanged. The handlers below
// supply the starting value, call a picker and pass an accepted choice on to the program through
// the callbacks in svyaz_ or into the dialog's own fields.
bool VybratPrinter(QString &printer, const QString &title, QWidget *roditel)
{
    if (const auto &f = vyboryNastroek().printer)
        return f(printer, title);
    QPrinter p;
    // An empty name is not passed on, so the dialog then starts from the printer that QPrinter
    // picks by default.
    if (!printer.isEmpty())
        p.setPrinterName(printer);
    QPrintDialog d(&p, roditel);
    d.setWindowTitle(title);
    if (d.exec() != QDialog::Accepted)
        return false;
    printer = p.printerName();
    return true;
}

bool VybratShrift(QFont &font, const QString &title, QWidget *roditel)
{
    if (const auto &f = vyboryNastroek().shrift)
        return f(font, title);
    bool ok = false;
    // getFont returns a font on cancel as well, so only ok tells whether the choice counts.
    const QFont r = QFontDialog::getFont(&ok, font, roditel, title);
    if (ok)
        font = r;
    return ok;
}

bool VybratCvet(QColor &cvet, QWidget *roditel)
{
    if (const auto &f = vyboryNastroek().cvet)
        return f(cvet);
    const QColor r = QColorDialog::getColor(cvet, roditel);
    // An invalid colour is how the Qt dialog reports a cancel.
    if (!r.isValid())
        return false;
    cvet = r;
    return true;
}

bool VybratSkin(int &skin, const QString &title, QWidget *roditel)
{
    if (const auto &f = vyboryNastroek().skin)
        return f(skin, title);
    QDialog d(roditel);
    d.setObjectName(QStringLiteral("SkinDialog"));
    d.setWindowTitle(title);
    auto *spisok = new QListWidget(&d);
    // Rows are added in the order of the skin numbers, so the row is the number itself and can be
    // returned directly. Sorting the list would break this.
    for (int i = 0; i < platform::kSkinCount; ++i)
        spisok->addItem(QStringLiteral("%1  %2").arg(i, 2).arg(platform::skinName(i)));
    spisok->setCurrentRow(platform::validSkinIndex(skin));
    auto *knopki = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    QObject::connect(knopki, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(knopki, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    QObject::connect(spisok, &QListWidget::itemDoubleClicked, &d, &QDialog::accept);
    auto *v = new QVBoxLayout(&d);
    v->addWidget(spisok);
    v->addWidget(knopki);
    d.resize(320, 420);
    // The current row is -1 when nothing is selected, so even an accepted dialog returns false
    // then.
    if (d.exec() != QDialog::Accepted || spisok->currentRow() < 0)
        return false;
    skin = spisok->currentRow();
    return true;
}

void UstCvetKnopki(QPushButton *b, const QColor &c)
{
    // The property is the value that the click handler and primenitZnacheniya read back; the icon
    // only shows it. Setting both here keeps them in step.
    b->setProperty("Cvet", c);
    QPixmap p(16, 12);
    p.fill(c);
    QPainter g(&p);
    g.setPen(Qt::black);
    g.drawRect(0, 0, 15, 11);
    b->setIcon(QIcon(p));
}

// ------------------------------------------------------------------ handlers

void TAForm3::Button_SkinClick()
{
    // The picker works on a copy; the skin changes only when the choice is accepted and ustSkin is
    // set.
    int skin = platform::currentSkin();
    if (VybratSkin(skin, property("SkinDialogTitle").toString(), this) && svyaz_.ustSkin)
        svyaz_.ustSkin(skin);
}

QString TAForm3::OpredPrinter(const QString &name)
{
    QString p = name.trimmed();
    if (p.isEmpty())
        p = QPrinterInfo::defaultPrinterName();
    // On cancel the name comes back exactly as given. An empty name thus stays empty and is not
    // replaced by the default printer, which only served as the starting choice.
    if (!VybratPrinter(p, property("PrintDialogTitle").toString(), this))
        return name;
    return p;
}

void TAForm3::Button_NamPrintClick() { ImyaPrintera = OpredPrinter(ImyaPrintera); }

void TAForm3::ButtonShrSIClick()
{
    // Without a callback the dialog's own font is the starting point. ustShrift takes no
    // arguments, so ShriftSI is filled before it is called.
    QFont f = svyaz_.shriftSpiska ? svyaz_.shriftSpiska() : font();
    if (VybratShrift(f, ButtonShrSI->text(), this)) {
        ChitShriftSI(ShriftSI, f, ShriftSI.Co);
        if (svyaz_.ustShrift)
            svyaz_.ustShrift();
    }
    // Runs after a cancel too.
    Zvuk();
}
