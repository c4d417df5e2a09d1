/*
 * Holds a report's template, variables and data sets, and turns them into pages to preview, print
 * or export. The constructor loads the built-in template for the report's name; callers then add
 * data and variables, and prepare() builds prepared_, from which the outputs are made. Changing
 * the template or a variable does not rebuild those pages, so prepare() has to run again. Reports
 * enter a common list in which find() looks them up by name, and three common hooks can take the
 * place of the preview, printing and the designer.
 */
#include "report/report.h"

#include "report/designer.h"
#include "report/engine.h"
#include "report/preview.h"
#include "report/printing.h"

#include <QFile>
#include <QSaveFile>

// Q_INIT_RESOURCE cannot be used inside a namespace, so this function stands outside.
static void initReportResources() { Q_INIT_RESOURCE(report_templates); }

namespace report {

namespace {
// Created on first use, so a report built during static initialization finds it ready. The
// pointers are not owned; the destructor takes its own entry out.
std::vector<ReportObject *> &registry()
{
    static std::vector<ReportObject *> r;
    return r;
}
// An empty function means that no hook is set and the normal window or printer is used.
std::function<void(ReportObject &)> &previewHook()
{
    static std::function<void(ReportObject &)> h;
    return h;
}
std::function<bool(ReportObject &, QString *)> &printHook()
{
    static std::function<bool(ReportObject &, QString *)> h;
    return h;
}
std::function<bool(ReportObject &)> &designHook()
{
    static std::function<bool(ReportObject &)> h;
    return h;
}
} // namespace

ReportObject::ReportObject(const QString &name, QObject *parent) : QObject(parent)
{
    // The name comes first because loadBuiltIn() picks the template by it.
    setObjectName(name);
    loadBuiltIn();
    registry().push_back(this);
}

ReportObject::~ReportObject() { std::erase(registry(), this); }

// If several reports share a name, the one created first is returned.
ReportObject *ReportObject::find(const QString &name)
{
    for (ReportObject *r : registry())
        if (r->objectName() == name) return r;
    return nullptr;
}

QByteArray ReportObject::builtInTemplate(const QString &name)
{
    // The static makes the resources register once, before the first file is opened.
    static bool once = (initReportResources(), true);
    (void)once;
    static const std::pair<const char *, const char *> files[] = {
        {"frxReport_SpisSI", "spis.fr3"},     {"frxReport_KartSI", "kart.fr3"}, {"frxReport_GrafPov", "grafpov.fr3"},
        {"frxReport_GrafTO", "grafto.fr3"},   {"frxReport_DOA", "doa.fr3"},     {"frxReport_DOA_New", "doa.fr3"},
        {"frxReport_Log", "log.fr3"},
    };
    for (const auto &[n, f] : files)
        if (name == QLatin1String(n)) {
            QFile file(QStringLiteral(":/report/templates/") + QLatin1String(f));
            if (file.open(QIODevice::ReadOnly)) return file.readAll();
        }
    // An unknown name or a file that cannot be opened gives empty bytes, for which loadBuiltIn()
    // falls back to an empty template.
    return {};
}

void ReportObject::loadBuiltIn()
{
    QByteArray b = builtInTemplate(objectName());
    Template t;
    if (b.isEmpty() || !readTemplate(b, &t, nullptr)) t = Template::empty();
    if (t.name.isEmpty()) t.name = objectName();
    tmpl_ = std::move(t);
    storeInForm_ = true;
}

void ReportObject::setTemplate(Template t) { tmpl_ = std::move(t); }

bool ReportObject::loadFromBytes(const QByteArray &bytes, QString *error)
{
    // Read into a local first, so a failed load leaves the current template untouched.
    Template t;
    QString e;
    if (!readTemplate(bytes, &t, &e)) {
        lastError_ = e;
        if (error) *error = e;
        return false;
    }
    tmpl_ = std::move(t);
    return true;
}

bool ReportObject::loadFromFile(const QString &path, QString *error)
{
    QFile f(path);
    QString e;
    // The size is checked before readAll(), so an oversized file is not read into memory.
    if (!f.open(QIODevice::ReadOnly)) e = QStringLiteral("cannot open the template %1: %2").arg(path, f.errorString());
    else if (f.size() > MaxTemplateBytes) e = QStringLiteral("the template %1 is too large").arg(path);
    if (!e.isEmpty()) {
        lastError_ = e;
        if (error) *error = e;
        return false;
    }
    return loadFromBytes(f.readAll(), error);
}

QByteArray ReportObject::saveToBytes() const { return writeTemplate(tmpl_); }

bool ReportObject::saveToFile(const QString &path, QString *error) const
{
    return writeFileAtomically(path, saveToBytes(), error);
}

bool ReportObject::hasObject(const QString &name) const { return tmpl_.findBand(name) || tmpl_.findItem(name); }

bool ReportObject::isObjectVisible(const QString &name) const
{
    // Bands are searched before items, here and in setObjectVisible(), so both act on the same
    // object if a band and an item share a name.
    if (const Band *b = tmpl_.findBand(name)) return b->visible;
    if (const ReportItem *i = tmpl_.findItem(name)) return i->visible;
    return false;
}

bool ReportObject::setObjectVisible(const QString &name, bool visible)
{
    if (Band *b = tmpl_.findBand(name)) b->visible = visible;
    else if (ReportItem *i = tmpl_.findItem(name)) i->visible = visible;
    else return false;
    return true;
}

void ReportObject::addDataSet(DataSet *ds)
{
    // Null and repeated data sets are ignored. The order counts: dataSet() returns the first
    // match.
    if (ds && std::find(dataSets_.begin(), dataSets_.end(), ds) == dataSets_.end()) dataSets_.push_back(ds);
}
void ReportObject::removeDataSet(DataSet *ds) { std::erase(dataSets_, ds); }

DataSet *ReportObject::dataSet(const QString &name) const
{
    for (DataSet *d : dataSets_)
        if (d->matches(name)) return d;
    return nullptr;
}

void ReportObject::setVariable(const QString &name, const QString &text)
{
    // Names are compared without regard to case and an existing value is replaced in place, so a
    // name has one entry.
    for (auto &[n, v] : vars_)
        if (n.compare(name, Qt::CaseInsensitive) == 0) {
            v = text;
            return;
        }
    vars_.emplace_back(name, text);
}

// Doubles inner quotes and adds outer ones: it's becomes 'it''s'. unquoted() reverses this.
QString ReportObject::quoted(const QString &text)
{
    QString s = text;
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

QString ReportObject::unquoted(const QString &expr)
{
    // The length test keeps a lone quote from counting as both the opening and the closing one.
    // Text without outer quotes is returned unchanged.
    if (expr.size() >= 2 && expr.startsWith(QLatin1Char('\'')) && expr.endsWith(QLatin1Char('\''))) {
        QString s = expr.mid(1, expr.size() - 2);
        s.replace(QLatin1String("''"), QLatin1String("'"));
        return s;
    }
    return expr;
}

void ReportObject::setVariableExpr(const QString &name, const QString &expr) { setVariable(name, unquoted(expr)); }

QString ReportObject::variable(const QString &name) const
{
    for (const auto &[n, v] : vars_)
        if (n.compare(name, Qt::CaseInsensitive) == 0) return v;
    // The template's own value serves as the default, and shows again after clearVariables().
    // hasVariable() ignores these defaults.
    for (const auto &[n, v] : tmpl_.variables)
        if (n.compare(name, Qt::CaseInsensitive) == 0) return v;
    return {};
}

bool ReportObject::hasVariable(const QString &name) const
{
    for (const auto &[n, v] : vars_)
        if (n.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

void ReportObject::clearVariables() { vars_.clear(); }

bool ReportObject::prepare(QString *error)
{
    // The command that outputs a report names its exports just before; a report whose
    // command names none (the card) proposes its title.
    if (QString n = takePendingExportName(); !n.isEmpty()) exportName_ = n;
    PrepareInput in;
    in.tmpl = &tmpl_;
    in.dataSets = dataSets_;
    in.reportName = objectName();
    for (const auto &[n, v] : tmpl_.variables) in.variables.insert(n.toUpper(), v);
    // Inserted after the template's variables, so a value set by the program replaces the default.
    // Upper-case keys make the names match in any case.
    for (const auto &[n, v] : vars_) in.variables.insert(n.toUpper(), v);
    PreparedReport r;
    QString e;
    // Built in a local, so after a failure prepared_ keeps the pages it had.
    if (!prepareReport(in, &r, &e)) {
        lastError_ = e;
        if (error) *error = e;
        return false;
    }
    r.exportName = exportName_;
    prepared_ = std::move(r);
    return true;
}

void ReportObject::showPreview(QWidget *parent)
{
    // The result is not checked here: without pages the preview window shows the reason from the
    // last error.
    if (prepared_.isEmpty()) prepare();
    if (previewHook()) {
        previewHook()(*this);
        return;
    }
    PreviewWindow w(this, parent);
    w.exec();
}

// Prints the pages as they stand and does not prepare them; with none, paintReport() reports an
// error.
bool ReportObject::print(QString *error)
{
    if (printHook()) return printHook()(*this, error);
    return printPrepared(prepared_, printerName, copies, error);
}

void ReportObject::output(bool onScreen, QWidget *parent)
{
    clearPrepared();
    if (onScreen) {
        if (!prepare()) {
            // The preview shows nothing useful; keep the reason for the caller.
        }
        showPreview(parent);
        return;
    }
    QString e;
    // Printing is tried after a successful prepare(), so e holds the reason of the step that
    // failed. The preview then opens in place of the printout.
    if (!prepare(&e) || !print(&e)) {
        lastError_ = e;
        showPreview(parent);
    }
}

bool ReportObject::exportTo(ExportFormat fmt, const QString &fileName, QString *error, QStringList *written, QStringList *notes)
{
    // Existing pages are reused, so call prepare() first if the data has changed since.
    if (prepared_.isEmpty() && !prepare(error)) return false;
    return exportPrepared(prepared_, fmt, fileName, error, written, notes);
}

// True means the changes were accepted; preparing the pages again is left to the caller, as
// PreviewWindow::editReport() does.
bool ReportObject::design(QWidget *parent)
{
    if (designHook()) return designHook()(*this);
    DesignerWindow d(this, parent);
    return d.exec() == QDialog::Accepted;
}

// Hooks apply to all reports. Passing an empty function brings back the normal behaviour.
void ReportObject::setPreviewHook(std::function<void(ReportObject &)> hook) { previewHook() = std::move(hook); }
void ReportObject::setPrintHook(std::function<bool(ReportObject &, QString *)> hook) { printHook() = std::move(hook); }
void ReportObject::setDesignHook(std::function<bool(ReportObject &)> hook) { designHook() = std::move(hook); }

} // namespace report
