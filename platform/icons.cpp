/*
 * Maps image indexes to icons in the compiled-in resources and keeps the icons of actions and
 * buttons in step with a dynamic property. One shared event filter watches the property on every
 * followed object and reapplies the icon when it changes.
 */
#include "platform/icons.h"

#include <QAbstractButton>
#include <QAction>
#include <QDynamicPropertyChangeEvent>
#include <QEvent>
#include <QVariant>

// Stands outside the namespace because Q_INIT_RESOURCE does not work inside one.
static void zagruzitResursy() { Q_INIT_RESOURCE(icons); }

namespace platform {

namespace {

// The position in the list is the image index, so entries must not be reordered or inserted
// midway.
const char *const kImena[kKartinokVsego] = {
    "document-print-preview",
    "document-save",
    "document-open",
    "insert-object",
    "preferences-system",
    "system-users",
    "emblem-default",
    "view-refresh",
    "process-stop",
    "application-exit",
    "edit-find",
    "go-next",
    "edit-find-replace",
    "dialog-warning",
    "list-add",
    "document-properties",
    "edit-delete",
    "edit-copy",
    "security-high",
    "document-send",
    "document-open-recent",
    "accessories-calculator",
    "mail-send",
    "zoom-fit-best",
    "document-print",
    "appointment-new",
    "user-info",
    "help-browser",
    "help-about",
    "web-browser",
    "applications-science",
    "camera-photo",
    "list-remove",
    "edit-select-all",
    "contact-new",
    "mail-forward"};

// An object without the property gets a null icon, which clears the one it had.
void primenit(QObject *o)
{
    const QVariant v = o->property("ImageIndex");
    const QIcon i = v.isValid() ? ikonka(v.toInt()) : QIcon();
    if (auto *a = qobject_cast<QAction *>(o))
        a->setIcon(i);
    else if (auto *b = qobject_cast<QAbstractButton *>(o))
        b->setIcon(i);
}

class Sledyashii : public QObject {
public:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::DynamicPropertyChange &&
            static_cast<QDynamicPropertyChangeEvent *>(e)->propertyName() == "ImageIndex")
            primenit(o);
        // Never consumes the event, so the object still handles it.
        return false;
    }
};

Sledyashii *sledyashii()
{
    static Sledyashii *s = new Sledyashii;
    return s;
}

} // namespace

QIcon ikonka(int index)
{
    static const bool zagruzheno = (zagruzitResursy(), true);
    (void)zagruzheno;
    if (index < 0 || index >= kKartinokVsego)
        return {};
    // Index 1 gives ":/icons/document-save.png".
    return QIcon(QStringLiteral(":/icons/") + QString::fromLatin1(kImena[index]) + QStringLiteral(".png"));
}

void sledovatKartinke(QObject *o)
{
    // The marker property makes repeated calls harmless.
    if (!o || o->property("SledKartinke").toBool())
        return;
    o->setProperty("SledKartinke", true);
    o->installEventFilter(sledyashii());
    // Picks up an index that was set before following began.
    primenit(o);
}

void ustKartinku(QObject *o, int index)
{
    if (!o)
        return;
    sledovatKartinke(o);
    o->setProperty("ImageIndex", index);
}

} // namespace platform
