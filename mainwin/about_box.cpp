/*
 * Builds the about box in code, fills it with texts of the current language and opens web pages
 * from its links. The constructor creates the widgets with built-in texts and lets FormCreate
 * replace them at the end. Clicks on the link labels arrive through eventFilter, which passes them
 * to the two link handlers; these call the replaceable opener and close the box. The zakryto flag
 * is shared by closeEvent and done, so that the sound is played once on whichever way out.
 */
#include "mainwin/about_box.h"

#include "core/messages.h"
#include "core/language.h"
#include "mainwin/list_commands.h"
#include "mainwin/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The maker's logo, drawn: the program carries no picture files.
QPixmap Logotip()
{
    QPixmap pm(64, 64);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0x1f, 0x4e, 0x8c));
    // No pen for the disc, so it gets no outline. Text is drawn with the pen, so a white one has
    // to be set before the letter.
    p.setPen(Qt::NoPen);
    p.drawEllipse(2, 2, 60, 60);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(36);
    p.setFont(f);
    p.drawText(pm.rect(), Qt::AlignCenter, QStringLiteral("Z"));
    return pm;
}

QLabel *Ssylka(QWidget *parent, const char *name, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    QFont f = l->font();
    f.setUnderline(true);
    l->setFont(f);
    l->setCursor(Qt::PointingHandCursor);
    l->setStyleSheet(QStringLiteral("color: #1f4e8c;"));
    return l;
}

} // namespace

// Returns a reference to the one stored function, so assigning to the result changes the opener
// for both links. An empty function may be assigned; the link handlers test for it.
std::function<void(const QUrl &)> &OtkrytSsylkuHook()
{
    static std::function<void(const QUrl &)> h = [](const QUrl &u) { QDesktopServices::openUrl(u); };
    return h;
}

QString AdresSaitaRazrabotchika()
{
    const QString stranica = AdresStranicyProdukta();   // validates the host
    // An empty address means there is no usable page, and the empty result tells LinkLabel2Click
    // to open nothing.
    if (stranica.isEmpty())
        return QString();
    QUrl u(stranica);
    u.setPath(QStringLiteral("/"));
    return u.toString();
}

TAForm_OProgi::TAForm_OProgi(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("AForm_OProgi"));
    // CustomizeWindowHint turns off the default title bar hints, so the window asks for a title
    // but no close button.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral(" О программе"));

    // Designed texts; the language table replaces them in FormCreate.
    Label11 = new QLabel(QStringLiteral("Программа разработанна и создана"), this);
    Label11->setObjectName(QStringLiteral("Label11"));
    LinkImage1 = new QLabel(this);
    LinkImage1->setObjectName(QStringLiteral("LinkImage1"));
    LinkImage1->setPixmap(Logotip());
    LinkImage1->setCursor(Qt::PointingHandCursor);
    LinkImage1->setToolTip(QStringLiteral("Перейти на сайт разработчика"));
    LinkLabel2 = Ssylka(this, "LinkLabel2", QStringLiteral("Zorvalin"));
    LinkLabel2->setToolTip(LinkImage1->toolTip());
    Label10 = new QLabel(QStringLiteral("Программа предназначена для метрологических служб "
                                        "предприятий."),
                         this);
    Label10->setObjectName(QStringLiteral("Label10"));
    Label10->setWordWrap(true);
    Label2 = new QLabel(QStringLiteral("Вы можете узнать перейдя по ссылке:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    const QString stranica = AdresStranicyProdukta();
    // Without an address the label shows the product name instead; a click on it then only closes
    // the box.
    LinkLabel1 = Ssylka(this, "LinkLabel1", stranica.isEmpty() ? QStringLiteral("Весталон 2.3")
                                                               : stranica);
    LinkLabel1->setToolTip(QStringLiteral("Перейти на интернет-страничку программы"));
    SkinOK = new QPushButton(QStringLiteral("OK"), this);
    SkinOK->setObjectName(QStringLiteral("SkinOK"));

    auto *v = new QVBoxLayout(this);
    auto *verh = new QHBoxLayout;
    auto *kto = new QVBoxLayout;
    kto->addWidget(Label11);
    kto->addWidget(LinkLabel2);
    kto->addStretch();
    verh->addLayout(kto, 1);
    verh->addWidget(LinkImage1);
    v->addLayout(verh);
    v->addWidget(Label10);
    v->addWidget(Label2);
    v->addWidget(LinkLabel1);
    auto *niz = new QHBoxLayout;
    niz->addStretch();
    niz->addWidget(SkinOK);
    niz->addStretch();
    v->addLayout(niz);
    // Ties the window to the layout's size hint, so it follows the texts when FormCreate changes
    // their length.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // QLabel has no clicked signal, so this dialog watches the mouse events of the three labels
    // itself.
    for (QLabel *l : {LinkImage1, LinkLabel1, LinkLabel2})
        l->installEventFilter(this);
    connect(SkinOK, &QPushButton::clicked, this, [this] { SkinOKClick(); });
    // Last, because it writes into the labels created above.
    FormCreate();
}

void TAForm_OProgi::FormCreate()
{
    QString s;
    // A true result ends the whole method: texts set so far stay replaced, and the remaining ones,
    // tooltips and title included, keep their built-in wording.
    if (ProvTekstYaz(s, 146, 40, 1))
        return;
    Label11->setText(s);
    if (ProvTekstYaz(s, 147, 100, 1))
        return;
    Label10->setText(s);
    if (ProvTekstYaz(s, 149, 45, 1))
        return;
    Label2->setText(s);
    LinkLabel1->setToolTip(TekstYaz(150));
    LinkImage1->setToolTip(TekstYaz(151));
    // Copied from the logo, so it has to follow the line that sets the logo's tooltip.
    LinkLabel2->setToolTip(LinkImage1->toolTip());
    setWindowTitle(QStringLiteral(" ") + TekstYaz(43));
}

bool TAForm_OProgi::eventFilter(QObject *obj, QEvent *e)
{
    // The type is tested before the cast, as only then is the event known to be a QMouseEvent.
    // Acting on the release of the left button leaves the other buttons without effect.
    if (e->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton) {
        if (obj == LinkLabel1) {
            LinkLabel1Click();
            return true;
        }
        if (obj == LinkLabel2 || obj == LinkImage1) {
            LinkLabel2Click();
            return true;
        }
    }
    return QDialog::eventFilter(obj, e);
}

void TAForm_OProgi::LinkLabel1Click()
{
    const QString a = AdresStranicyProdukta();
    // The second test asks whether an opener is set; calling an empty std::function would throw.
    // The box closes in either case.
    if (!a.isEmpty() && OtkrytSsylkuHook())
        OtkrytSsylkuHook()(QUrl(a));
    close();
}

void TAForm_OProgi::LinkLabel2Click()
{
    const QString a = AdresSaitaRazrabotchika();
    if (!a.isEmpty() && OtkrytSsylkuHook())
        OtkrytSsylkuHook()(QUrl(a));
    close();
}

void TAForm_OProgi::SkinOKClick() { close(); }

void TAForm_OProgi::closeEvent(QCloseEvent *e)
{
    // For a visible dialog QDialog::closeEvent goes on to reject() and so to done(), which finds
    // the flag set and stays silent.
    if (!zakryto) {
        zakryto = true;
        Zvuk();
    }
    QDialog::closeEvent(e);
}

void TAForm_OProgi::done(int r)
{
    // Esc and close() both end here; the close sound once either way.
    if (!zakryto) {
        zakryto = true;
        Zvuk();
    }
    QDialog::done(r);
}

void OtkrOProgi()
{
    // May be null, in which case the box has no owner and is left where the window system puts it.
    QWidget *vladelec = AForm1();
    TAForm_OProgi f(vladelec);
    if (vladelec)
        f.move(vladelec->geometry().center() - f.rect().center());
    // Blocks until the box is closed, so the local object outlives its handlers.
    f.exec();
}
