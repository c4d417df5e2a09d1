#pragma once
// The report component: a template with its data sets and variables, prepared into
// pages, shown in the preview, printed, exported or edited in the designer.
#include "report/dataset.h"
#include "report/exports.h"
#include "report/prepared.h"

#include <QObject>
#include <functional>
#include <memory>

class QWidget;

namespace report {

// Tool buttons of the preview window; bit values in the engine's declared order.
enum PreviewButton : int {
    pbPrint = 1, pbLoad = 2, pbSave = 4, pbExport = 8, pbZoom = 16, pbFind = 32, pbOutline = 64,
    pbPageSetup = 128, pbTools = 256, pbEdit = 512, pbNavigator = 1024, pbExportQuick = 2048,
    pbNoClose = 4096, pbNoFullScreen = 8192, pbNoEmail = 16384
};
constexpr int PreviewButtonsExport = 7321;     // print, export, zoom, page set-up, navigator, quick export, no close
constexpr int PreviewButtonsNoExport = 5265;   // print, zoom, page set-up, navigator, no close

class ReportObject : public QObject {
    Q_OBJECT
public:
    // The instance name picks the built-in template ("frxReport_SpisSI" ...); other names
    // start with an empty page. Every live report is found by name through find().
    explicit ReportObject(const QString &name, QObject *parent = nullptr);
    ~ReportObject() override;
    static ReportObject *find(const QString &name);
    static std::unique_ptr<ReportObject> create(const QString &name) { return std::make_unique<ReportObject>(name); }

    // Built-in template bytes for a report name; empty when it has none.
    static QByteArray builtInTemplate(const QString &name);
    void loadBuiltIn();

    // Template
    Template &tmpl() { return tmpl_; }
    const Template &tmpl() const { return tmpl_; }
    void setTemplate(Template t);
    bool loadFromFile(const QString &path, QString *error = nullptr);
    bool loadFromBytes(const QByteArray &bytes, QString *error = nullptr);
    bool saveToFile(const QString &path, QString *error = nullptr) const;   // temporary file + rename
    QByteArray saveToBytes() const;
    // The engine's store-in-form flag: true while the built-in template is in use.
    bool storeInForm() const { return storeInForm_; }
    void setStoreInForm(bool v) { storeInForm_ = v; }

    // Objects and bands by name (case-insensitive); a missing one is not visible.
    bool hasObject(const QString &name) const;
    bool isObjectVisible(const QString &name) const;
    bool setObjectVisible(const QString &name, bool visible);

    // Data sets (not owned).
    void addDataSet(DataSet *ds);
    void removeDataSet(DataSet *ds);
    DataSet *dataSet(const QString &name) const;
    const std::vector<DataSet *> &dataSets() const { return dataSets_; }

    // Variables: plain texts by name (case-insensitive).
    void setVariable(const QString &name, const QString &text);
    // The expression form: a quoted constant 'it''s' is stored as it's; anything else as it stands.
    void setVariableExpr(const QString &name, const QString &expr);
    QString variable(const QString &name) const;
    bool hasVariable(const QString &name) const;
    void clearVariables();
    static QString quoted(const QString &text);   // 'text' with apostrophes doubled
    static QString unquoted(const QString &expr);

    // Output settings
    int copies = 1;
    QString printerName;
    int previewButtons = PreviewButtonsExport;

    // Prepare into pages (previous pages cleared); false with the reason on failure.
    bool prepare(QString *error = nullptr);
    const PreparedReport &prepared() const { return prepared_; }
    void clearPrepared() { prepared_ = {}; }
    QString lastError() const { return lastError_; }

    // Modal preview of the prepared report (prepares first when nothing is prepared).
    void showPreview(QWidget *parent = nullptr);
    // Prints the prepared report on printerName (empty: the default printer) with copies.
    bool print(QString *error = nullptr);
    // Preview when onScreen; otherwise prepare and print, falling back to the preview on any error.
    void output(bool onScreen, QWidget *parent = nullptr);
    // Exports the prepared report (prepares first when nothing is prepared).
    bool exportTo(ExportFormat fmt, const QString &fileName, QString *error = nullptr, QStringList *written = nullptr,
                  QStringList *notes = nullptr);
    // The lean designer, modal; true when the user applied changes to the template.
    bool design(QWidget *parent = nullptr);

    // Test seams: replace the modal preview, the printer and the designer.
    static void setPreviewHook(std::function<void(ReportObject &)> hook);
    static void setPrintHook(std::function<bool(ReportObject &, QString *)> hook);
    static void setDesignHook(std::function<bool(ReportObject &)> hook);

private:
    Template tmpl_;
    bool storeInForm_ = true;
    std::vector<DataSet *> dataSets_;
    std::vector<std::pair<QString, QString>> vars_;
    PreparedReport prepared_;
    QString lastError_;
    QString exportName_;   // named by the command that output this report
};

using TfrxReport = ReportObject;

} // namespace report
