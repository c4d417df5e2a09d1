#pragma once
// Hints and language captions of the main window's controls.
#include <QString>

class QObject;
class TAForm1;

// Hints live in the control's "Hint" property; the tooltip shows it only while
// the hint option is on.
inline constexpr char kSvoistvoPodskazki[] = "Hint";
void UstPodskazku(QObject *o, const QString &hint);

// ShowHint := PokHint for every control of the main window that has a hint.
void Podskazki();

// One caption or hint from the language table (the ustPodpis hook).
void UstPodpisOkna(TAForm1 *w, const QString &imya, int chto, const QString &tekst);
