/*
 * Leads the user through the installation in one dialog of six stacked pages. Nomer_stranicy holds
 * the step: Button_NextClik raises it first, then prepares the page being entered, and Back is the
 * same path after stepping down by two. The steps hand on their results in members, above all ss,
 * which is the base folder after step 3 and the full installation folder after step 4. Step 5 runs
 * Ustanov and step 6 writes the language and ends the dialog. Closing by other ways passes through
 * closeEvent, which asks first unless zavershit has set its flag.
 */
#include "installer/setup_wizard.h"

#include "installer/folder_proposal.h"
#include "installer/install.h"
#include "installer/product.h"
#include "installer/setup_texts.h"
#include "installer/shortcuts.h"
#include "installer/uninstall_record.h"
#include "platform/dialogs.h"
#include "platform/icons.h"
#include "platform/shell.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStorageInfo>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

namespace setup {

namespace {

const QString kDalee = QStringLiteral("Далее >");
const QString kVnimanie = QStringLiteral("Внимание");

// Delphi's '#,###' with a blank between the thousands.
QString Tysyachi(qint64 n)
{
    QString s = QString::number(n);
    // Goes from right to left, so an inserted blank does not shift the places still to come:
    // 1234567 becomes 1234 567, then 1 234 567. Stopping at 0 keeps 123 free of a leading blank.
    for (qsizetype i = s.size() - 3; i > 0; i -= 3)
        s.insert(i, QLatin1Char(' '));
    return s;
}

QLabel *Metka(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

QPlainTextEdit *Memo(const QString &text, QWidget *parent)
{
    auto *m = new QPlainTextEdit(text, parent);
    m->setReadOnly(true);
    return m;
}

} // namespace

TAForm1::TAForm1(const QString &ustanovshik, const QString &home, QWidget *parent)
    : QDialog(parent), Papka_Pusk(kProdukt), ustanovshik_(ustanovshik), home_(home)
{
    setObjectName(QStringLiteral("AForm1"));
    setWindowTitle(QStringLiteral("Установка - ") + kProdukt);
    // Creates the widgets that the page switch and fokus below use, so it must come first.
    postroit();
    setFixedSize(620, 470);
    // FormCreate: page 0.
    PageControl1->setCurrentIndex(0);
    fokus();
}

void TAForm1::postroit()
{
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    Panel_verh = new QWidget(this);
    Panel_verh->setObjectName(QStringLiteral("Panel_verh"));
    Panel_verh->setAutoFillBackground(true);
    QPalette pal = Panel_verh->palette();
    pal.setColor(QPalette::Window, palette().color(QPalette::Base));
    Panel_verh->setPalette(pal);
    auto *hv = new QHBoxLayout(Panel_verh);
    auto *kartinka1 = new QLabel(Panel_verh);
    kartinka1->setPixmap(platform::ikonka(30).pixmap(48, 48));
    Label_verh = new QLabel(QStringLiteral("Описание ") + kProdukt, Panel_verh);
    Label_verh->setObjectName(QStringLiteral("Label_verh"));
    QFont f = Label_verh->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.25);
    Label_verh->setFont(f);
    auto *kartinka2 = new QLabel(Panel_verh);
    kartinka2->setPixmap(platform::ikonka(6).pixmap(32, 32));
    hv->addWidget(kartinka1);
    hv->addWidget(Label_verh, 1);
    hv->addWidget(kartinka2);
    v->addWidget(Panel_verh);

    PageControl1 = new QStackedWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The order here gives the page indexes used by the steps and by fokus. The pages are built
    // before Button_Next exists, so they may mention it in handlers that run later but must not
    // touch it while being built.
    for (QWidget *s : {stranica0(), stranica1(), stranica2(), stranica3(), stranica4(), stranica5()})
        PageControl1->addWidget(s);
    v->addWidget(PageControl1, 1);

    Panel_niz = new QWidget(this);
    Panel_niz->setObjectName(QStringLiteral("Panel_niz"));
    auto *hn = new QHBoxLayout(Panel_niz);
    Button_Back = new QPushButton(QStringLiteral("< Назад"), Panel_niz);
    Button_Back->setObjectName(QStringLiteral("Button_Back"));
    Button_Next = new QPushButton(kDalee, Panel_niz);
    Button_Next->setObjectName(QStringLiteral("Button_Next"));
    Button_Cancel = new QPushButton(QStringLiteral("Отмена"), Panel_niz);
    Button_Cancel->setObjectName(QStringLiteral("Button_Cancel"));
    // Enter always means Next, whatever has the focus.
    Button_Back->setAutoDefault(false);
    Button_Cancel->setAutoDefault(false);
    Button_Next->setDefault(true);
    Button_Back->hide();
    hn->addStretch(1);
    hn->addWidget(Button_Back);
    hn->addWidget(Button_Next);
    hn->addSpacing(12);
    hn->addWidget(Button_Cancel);
    v->addWidget(Panel_niz);

    connect(Button_Next, &QPushButton::clicked, this, &TAForm1::Button_NextClik);
    connect(Button_Back, &QPushButton::clicked, this, &TAForm1::Button_BackClick);
    // Goes through close() so that closeEvent can ask before the installation is given up.
    connect(Button_Cancel, &QPushButton::clicked, this, [this] { close(); });
}

QWidget *TAForm1::stranica0()
{
    auto *s = new QWidget;
    s->setObjectName(QStringLiteral("TabSheet1"));
    auto *l = new QVBoxLayout(s);
    Label_Main1 = Metka(QStringLiteral("Обязательно прочтите. Для продолжения нажмите кнопку Далее."), s);
    Label_Main1->setObjectName(QStringLiteral("Label_Main1"));
    Memo1 = Memo(kOpisanieProdukta, s);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    l->addWidget(Label_Main1);
    l->addWidget(Memo1, 1);
    return s;
}

QWidget *TAForm1::stranica1()
{
    auto *s = new QWidget;
    s->setObjectName(QStringLiteral("TabSheet2"));
    auto *l = new QVBoxLayout(s);
    Label_Main2 = Metka(QStringLiteral("Отнеситесь серьёзно."), s);
    Label_Main2->setObjectName(QStringLiteral("Label_Main2"));
    Memo2 = Memo(kSoglashenie, s);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Check2 = new QCheckBox(QStringLiteral("Принимаю условия соглашения. Для продолжения нажмите кнопку Далее."), s);
    Check2->setObjectName(QStringLiteral("Check2"));
    // Acts on changes of the tick only; entering the page sets the button's state separately.
    connect(Check2, &QCheckBox::toggled, this, [this](bool on) { Button_Next->setEnabled(on); });
    l->addWidget(Label_Main2);
    l->addWidget(Memo2, 1);
    l->addWidget(Check2);
    return s;
}

QWidget *TAForm1::stranica2()
{
    auto *s = new QWidget;
    s->setObjectName(QStringLiteral("TabSheet3"));
    auto *l = new QVBoxLayout(s);
    Label_Main3 = Metka(QStringLiteral("Каталог установки ") + kProdukt, s);
    Label_Main3->setObjectName(QStringLiteral("Label_Main3"));
    Label_Main31 = Metka(QString(), s);
    Label_Main31->setObjectName(QStringLiteral("Label_Main31"));
    Edit3 = new QLineEdit(s);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    // Owned by the dialog and read in the background: setRootPath only starts the reading, and
    // directoryLoaded tells when a folder's entries are there.
    model_ = new QFileSystemModel(this);
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    model_->setReadOnly(true);
    DirectoryListBox = new QTreeView(s);
    DirectoryListBox->setObjectName(QStringLiteral("DirectoryListBox"));
    DirectoryListBox->setModel(model_);
    // Leaves the name column alone in view; the tree serves just for choosing a folder.
    for (int c = 1; c < model_->columnCount(); ++c)
        DirectoryListBox->hideColumn(c);
    DirectoryListBox->header()->hide();
    DriveComboBox = new QComboBox(s);
    DriveComboBox->setObjectName(QStringLiteral("DriveComboBox"));
    // The "drives": the file systems one can write to, by where they are mounted.
    for (const QStorageInfo &v : QStorageInfo::mountedVolumes())
        if (v.isValid() && v.isReady() && !v.isReadOnly() && QFileInfo(v.rootPath()).isDir() &&
            DriveComboBox->findData(v.rootPath()) < 0)
            DriveComboBox->addItem(v.rootPath(), v.rootPath());
    // activated comes from the user's choice and not from setCurrentIndex, so predlozhitPapku can
    // set the drive without DriveComboBoxChange clearing its target folder.
    connect(DriveComboBox, &QComboBox::activated, this, &TAForm1::DriveComboBoxChange);
    // Needed beside currentChanged: a click on the folder that is already current changes nothing
    // there, yet should put its path back into Edit3 after typing.
    connect(DirectoryListBox, &QTreeView::clicked, this, &TAForm1::Catal);
    // While a target is set, each loaded parent of it, and the target itself, brings the view a
    // step nearer. Loads of unrelated folders leave the selection alone.
    connect(model_, &QFileSystemModel::directoryLoaded, this, [this](const QString &papka) {
        if (!tselPapka_.isEmpty() && (tselPapka_ == papka || tselPapka_.startsWith(Kosaya(papka))))
            pokazatTsel();
    });
    // A folder picked by hand ends the showing of the proposed one.
    connect(DirectoryListBox, &QTreeView::pressed, this, [this] { tselPapka_.clear(); });
    // setModel gives the view a new selection model, so this connection has to come after it. It
    // also catches moves made with the keyboard.
    connect(DirectoryListBox->selectionModel(), &QItemSelectionModel::currentChanged, this, &TAForm1::Catal);
    l->addWidget(Label_Main3);
    l->addWidget(Edit3);
    l->addWidget(DirectoryListBox, 1);
    l->addWidget(DriveComboBox);
    l->addWidget(Label_Main31);
    return s;
}

QWidget *TAForm1::stranica3()
{
    auto *s = new QWidget;
    s->setObjectName(QStringLiteral("TabSheet4"));
    auto *l = new QVBoxLayout(s);
    Label4 = Metka(QString(), s);
    Label4->setObjectName(QStringLiteral("Label4"));
    Edit4 = new QLineEdit(s);
    Edit4->setObjectName(QStringLiteral("Edit4"));
    ListView1 = new QListWidget(s);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    Check4 = new QCheckBox(QStringLiteral("Прописать в Пуск -> программы."), s);
    Check4->setObjectName(QStringLiteral("Check4"));
    // clicked reports the user's clicks, not setChecked, so the step that fills this page sets the
    // enabled states itself.
    connect(Check4, &QCheckBox::clicked, this, &TAForm1::Check4Click);
    l->addWidget(Label4);
    l->addWidget(Edit4);
    l->addWidget(ListView1, 1);
    l->addWidget(Check4);
    return s;
}

QWidget *TAForm1::stranica4()
{
    auto *s = new QWidget;
    s->setObjectName(QStringLiteral("TabSheet5"));
    auto *l = new QVBoxLayout(s);
    Label5 = Metka(QStringLiteral("Устанавливается в"), s);
    Label5->setObjectName(QStringLiteral("Label5"));
    Check5 = new QCheckBox(QStringLiteral("Поместить иконку на рабочий стол."), s);
    Check5->setObjectName(QStringLiteral("Check5"));
    Check5->setChecked(true);
    connect(Check5, &QCheckBox::clicked, this, &TAForm1::Check4Click);
    Gauge5 = new QProgressBar(s);
    Gauge5->setObjectName(QStringLiteral("Gauge5"));
    Gauge5->setRange(0, 100);
    Gauge5->setValue(0);
    // Stays hidden until ustanovit starts the copying, and is hidden again when that ends either
    // way.
    Gauge5->hide();
    l->addWidget(Label5);
    l->addSpacing(12);
    l->addWidget(Check5);
    l->addStretch(1);
    l->addWidget(Gauge5);
    l->addStretch(1);
    return s;
}

QWidget *TAForm1::stranica5()
{
    auto *s = new QWidget;
    s->setObjectName(QStringLiteral("TabSheet6"));
    auto *l = new QVBoxLayout(s);
    for (const char *t : {"Выберите язык для старта", "Абярыце мову для старту", "Бошланиш тилини танланг",
                          "Виберіть мову для старту"})
        l->addWidget(Metka(QString::fromUtf8(t), s));
    l->addSpacing(8);
    auto radio = [&](const char *imya, const char *text) {
        auto *r = new QRadioButton(QString::fromUtf8(text), s);
        r->setObjectName(QLatin1String(imya));
        l->addWidget(r);
        return r;
    };
    Vbir_lang_rus = radio("Vbir_lang_rus", "Русский");
    Vbir_lang_bel = radio("Vbir_lang_bel", "Беларускi");
    Vbir_lang_uzb = radio("Vbir_lang_uzb", "Ўзбекча");
    Vbir_lang_ukr = radio("Vbir_lang_ukr", "Український");
    // Radio buttons with one parent exclude each other, so with this tick in place exactly one
    // language is chosen from the start.
    Vbir_lang_rus->setChecked(true);
    l->addStretch(1);
    Check6 = new QCheckBox(QStringLiteral("Запуск установленной программы."), s);
    Check6->setObjectName(QStringLiteral("Check6"));
    Check6->setChecked(true);
    connect(Check6, &QCheckBox::clicked, this, &TAForm1::Check4Click);
    l->addWidget(Check6);
    return s;
}

// Returns the numbers that yazik.txt uses, which do not follow the order on the page: the buttons
// from top to bottom give 0, 3, 2, 1. Russian is the fallback at the end.
int TAForm1::VybrannyiYazyk() const
{
    if (Vbir_lang_ukr->isChecked())
        return 1;
    if (Vbir_lang_uzb->isChecked())
        return 2;
    if (Vbir_lang_bel->isChecked())
        return 3;
    return 0;
}

// With no current item in the list the model's root, that is the chosen drive, counts as the
// folder.
QString TAForm1::TekPapka() const
{
    const QModelIndex i = DirectoryListBox->currentIndex();
    return i.isValid() ? model_->filePath(i) : model_->rootPath();
}

// Serves the ticks of three pages but reads Check4 alone. Check5 and Check6 are read when their
// values are needed, in ustanovit and in step 6.
void TAForm1::Check4Click()
{
    Pusk_flag = Check4->isChecked();
    ListView1->setEnabled(Pusk_flag);
    Edit4->setEnabled(Pusk_flag);
}

void TAForm1::DriveComboBoxChange()
{
    const QString koren = DriveComboBox->currentData().toString();
    // The drives are listed once, when the page is built, so one may have been unmounted since;
    // the list then stays as it is.
    if (koren.isEmpty() || !QFileInfo(koren).isDir())
        return;
    DirectoryListBox->setRootIndex(model_->setRootPath(koren));
    // Dropped before control returns to the event loop, otherwise the loading of the new root
    // could pull the selection back to the proposed folder.
    tselPapka_.clear();
    DirectoryListBox->setCurrentIndex(model_->index(koren));
    // Called outright because currentChanged stays silent when the root was already the current
    // item.
    Catal();
}

void TAForm1::Catal()
{
    // An unreadable folder leaves the previous texts.
    const QString papka = TekPapka();
    const QStorageInfo disk(papka);
    if (papka.isEmpty() || !disk.isValid())
        return;
    // Replaces whatever was typed in Edit3, since a choice in the list is the newer one.
    Edit3->setText(Kosaya(papka) + kProdukt);
    // Whole megabytes, rounded down: 5368709120 bytes free are shown as 5 120.
    Label_Main31->setText(QStringLiteral("Программе необходимо 10 Mb. На диске  ") + disk.rootPath() +
                          QStringLiteral("  ") + Tysyachi(disk.bytesAvailable() / 1048576) +
                          QStringLiteral(" Mb свободно."));
}

// Runs on each entry to step 2, also through Back from step 3, so the list and Edit3 start from
// the proposal again. ss holds the proposal meanwhile and is replaced by the accepted base folder
// in step 3.
void TAForm1::predlozhitPapku()
{
    ss = PredlozhitPapku(ChitatUninstallString(), home_);
    // The list shows the proposal itself, or the nearest folder of it that exists.
    QString est = BlizhaishayaSushchestvuyushchaya(ss);
    if (est.isEmpty())
        est = home_;
    // The "drive": the file system holding the folder.
    QString koren = QStorageInfo(est).rootPath();
    if (koren.isEmpty())
        koren = QStringLiteral("/");
    // The list leaves out read-only file systems among others, so the one holding the folder may
    // be absent; adding it makes the findData below succeed.
    if (DriveComboBox->findData(koren) < 0)
        DriveComboBox->addItem(koren, koren);
    DriveComboBox->setCurrentIndex(DriveComboBox->findData(koren));
    DirectoryListBox->setRootIndex(model_->setRootPath(koren));
    // Set before the first try, which may come too early: if the model has not read the parents
    // yet, the directoryLoaded handler repeats pokazatTsel with this path.
    tselPapka_ = est;
    pokazatTsel();
    Catal();
}

// May be called any number of times: it opens the parents of the target, selects it and scrolls to
// it, and does nothing without a target or while the model has no index for it.
void TAForm1::pokazatTsel()
{
    // The model reads folders in the background: the chosen one is opened and shown
    // once its parents have been read.
    const QModelIndex i = tselPapka_.isEmpty() ? QModelIndex() : model_->index(tselPapka_);
    if (!i.isValid())
        return;
    for (QModelIndex p = i.parent(); p.isValid(); p = p.parent())
        DirectoryListBox->expand(p);
    DirectoryListBox->setCurrentIndex(i);
    DirectoryListBox->scrollTo(i, QAbstractItemView::PositionAtCenter);
}

// Handles entry to a step, not leaving one: the counter is raised first and the switch prepares
// that step. A step that refuses the input of the page before it sets the counter back and
// returns, so the page on screen and the counter still agree.
void TAForm1::Button_NextClik()
{
    if (Nomer_stranicy < 6)
        ++Nomer_stranicy;
    // Takes back the caption of step 4 when Back leads from there to step 3.
    if (Nomer_stranicy < 4)
        Button_Next->setText(kDalee);
    switch (Nomer_stranicy) {
    case 0:
        Label_verh->setText(QStringLiteral("Описание ") + kProdukt);
        Button_Back->hide();
        Button_Next->setEnabled(true);
        break;
    case 1:
        Label_verh->setText(QStringLiteral("Лицензионное соглашение на  ") + kProdukt);
        Button_Back->show();
        // Entered from step 2 by Back as well, so the agreement has to be ticked anew. The button
        // is disabled explicitly because an already empty box sends no toggled signal.
        Check2->setChecked(false);
        Button_Next->setEnabled(false);
        break;
    case 2:
        Label_verh->setText(QStringLiteral("Выбор каталога для  ") + kProdukt);
        predlozhitPapku();
        break;
    case 3: {
        // The folder typed in the edit counts (the list fills the edit when used).
        const QString baza = BazaIzPuti(Edit3->text(), home_);
        // When no base can be drawn from the typed text, the text itself is checked to get a
        // reason to show; otherwise the check covers the full folder that step 4 will form.
        const QString oshibka =
            baza.isEmpty() ? ProveritPapku(Edit3->text()) : ProveritPapku(Kosaya(baza) + kProdukt);
        if (!oshibka.isEmpty()) {
            // The typed path stays in Edit3 for correction, because predlozhitPapku is not run on
            // this way back.
            Nomer_stranicy = 2;
            soobshit(oshibka);
            return;
        }
        Label_verh->setText(QStringLiteral("Программа ") + kProdukt + QStringLiteral(" в Пуск -> программы"));
        // Set afresh from Edit3 on each entry. After Back from step 4 ss already ends in the
        // product folder, and keeping it would append that folder twice.
        ss = baza;
        Label4->setText(QStringLiteral("Папка ") + kProdukt + QStringLiteral(". Для продолжения нажмите кнопку Далее."));
        Edit4->setText(Papka_Pusk);
        Check4->setChecked(Pusk_flag);
        Check4->setText(QStringLiteral("Прописать в Пуск -> программы."));
        ListView1->setEnabled(Pusk_flag);
        Edit4->setEnabled(Pusk_flag);
        // The entries already in this folder are listed to show which names are there; when it is
        // empty the list keeps its content.
        Yarl_pap = PapkaProgramm();
        const QStringList est =
            QDir(Yarl_pap).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
        if (!est.isEmpty()) {
            ListView1->clear();
            ListView1->addItems(est);
        }
        break;
    }
    case 4: {
        // The group names a folder and the desktop entry: one plain name only.
        if (!GruppaDopustima(Edit4->text())) {
            // Tested before ss is changed, so a refused name leaves the base folder intact for the
            // next try.
            Nomer_stranicy = 3;
            soobshit(QStringLiteral("Название папки не может быть пустым и не может содержать «/» или «\\», "
                                    "а также быть «.» или «..»."));
            return;
        }
        Label_verh->setText(QStringLiteral("Установка  ") + kProdukt);
        Papka_Pusk = Edit4->text();
        ss = Kosaya(ss) + kProdukt;
        Pusk_flag = Check4->isChecked();
        Label5->setText(QStringLiteral("Устанавливается в ") + ss);
        Check5->setChecked(Yarlyk_flag);
        Button_Next->setText(QStringLiteral("Установить"));
        break;
    }
    case 5:
        // ustanovit chooses the page itself: page 4 must stay visible for the gauge and on
        // failure, so the common page switch below is passed over.
        ustanovit();
        return;
    case 6: {
        // MP was set by ustanovit on success, the one way to reach this step. The language is
        // written before the program is started. Failures from here on are reported but do not
        // undo the installation, and the exit code stays 0.
        const QString papka = QFileInfo(MP).path();
        if (!ZapisatYazik(papka, VybrannyiYazyk()))
            soobshit(QStringLiteral("Не удалось записать выбор языка в ") + Kosaya(papka) + kFailYazyka);
        platform::shellOpen(QUrl(kStranicaProdukta));
        if (Check6->isChecked() && !platform::startProgram(MP, ss))
            soobshit(QStringLiteral("Не удалось запустить ") + MP);
        zavershit(0);
        return;
    }
    default:
        zavershit(0);
        return;
    }
    PageControl1->setCurrentIndex(Nomer_stranicy);
    if (Nomer_stranicy == 2)
        pokazatTsel();   // scrolling needs the list on screen
    fokus();
}

void TAForm1::ustanovit()
{
    Button_Next->setText(QStringLiteral("Установка"));
    Gauge5->setValue(0);
    Gauge5->show();
    // Taken over before the box is disabled; step 4 sets the box from this flag when it is entered
    // again.
    Yarlyk_flag = Check5->isChecked();
    Check5->setEnabled(false);
    // Nothing else may be pressed while the files are copied.
    Button_Next->setEnabled(false);
    Button_Back->setEnabled(false);
    Button_Cancel->setEnabled(false);
    // The copying runs inside this click handler, so an ordinary update could wait until it ends;
    // repaint draws at once, here and in the gauge callback.
    Gauge5->repaint();
    ParamUstanovki p;
    p.ss = ss;
    p.Papka_Pusk = Papka_Pusk;
    p.Pusk_flag = Pusk_flag;
    p.Yarlyk_flag = Yarlyk_flag;
    p.ustanovshik = ustanovshik_;
    const ItogUstanovki itog = Ustanov(p, [this](int v) {
        Gauge5->setValue(v);
        Gauge5->repaint();
    });
    // Given back before the outcome is looked at, since a failure needs all three again and a
    // success needs Next.
    Button_Next->setEnabled(true);
    Button_Back->setEnabled(true);
    Button_Cancel->setEnabled(true);
    if (!itog.ok) {
        // Back on the installation page: another folder can be chosen, or Cancel.
        Nomer_stranicy = 4;
        Gauge5->hide();
        Check5->setEnabled(true);
        Button_Next->setText(QStringLiteral("Установить"));
        soobshit(QStringLiteral("Установка ") + kProdukt + QStringLiteral(" не выполнена.\n") + itog.oshibka +
                 QStringLiteral("\nВсё, что было записано при установке, удалено."));
        fokus();
        return;
    }
    MP = itog.MP;
    Button_Next->setText(QStringLiteral("Готово"));
    Label_verh->setText(QStringLiteral("Установка  ") + kProdukt + QStringLiteral("  завершена."));
    // Once the files are in place there is no step to return to; the counter remains 5, so Next
    // leads to step 6.
    Button_Cancel->hide();
    Button_Back->hide();
    Gauge5->hide();
    PageControl1->setCurrentIndex(5);
    fokus();
}

void TAForm1::Button_BackClick()
{
    if (Nomer_stranicy > 0) {
        // Button_NextClik adds one again, so from step 3 the counter goes to 1 and then 2, and
        // from step 1 to -1 and then 0.
        Nomer_stranicy -= 2;
        if (Nomer_stranicy == 0)
            Button_Next->setEnabled(true);
    }
    Button_NextClik();
}

// Goes by the page shown, not by the step, so it must be called after the page switch. Pages 0 and
// 4 leave the focus on Next.
void TAForm1::fokus()
{
    QWidget *w = Button_Next;
    switch (PageControl1->currentIndex()) {
    case 1: w = Check2; break;
    case 2: w = Edit3; break;
    // Edit4 is disabled without the tick and could not take the focus.
    case 3: w = Check4->isChecked() ? static_cast<QWidget *>(Edit4) : Check4; break;
    case 5: w = Vbir_lang_rus->isChecked() ? Vbir_lang_rus : Vbir_lang_bel->isChecked() ? Vbir_lang_bel
                : Vbir_lang_uzb->isChecked() ? Vbir_lang_uzb : Vbir_lang_ukr; break;
    default: break;
    }
    w->setFocus();
}

void TAForm1::soobshit(const QString &text)
{
    platform::Okno_mbOk(kVnimanie, text, true);
}

void TAForm1::zavershit(int kod)
{
    // Set before done(), so that a close event arising from it is accepted without the question.
    // kod becomes the result of exec() and so the program's exit code: 0 when finished, 1 when
    // given up.
    zavershaetsya_ = true;
    done(kod);
}

// Escape ends up here; QDialog's own version would hide the dialog without asking.
void TAForm1::reject()
{
    close();
}

void TAForm1::closeEvent(QCloseEvent *e)
{
    if (zavershaetsya_) {
        e->accept();
        return;
    }
    // Refused whatever the answer: No leaves the dialog open, and Yes ends it through zavershit,
    // which also supplies the exit code.
    e->ignore();
    if (platform::Okno_mbYes_No(kVnimanie,
                                QStringLiteral("Установка ") + kProdukt +
                                    QStringLiteral(" на ваш компьютер ещё не завершена.\r\r") + platform::kPole15 +
                                    QStringLiteral("Вы желаете прервать процесс установки?"),
                                true))
        zavershit(1);
}

} // namespace setup
