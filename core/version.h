#pragma once
// The program's release date, "dd.mm.yyyy". The update check empties it when the
// update list cannot be fetched; the settings dialog shows it. UI thread only.
#include <QString>

inline QString DataVersii = QStringLiteral("27.12.2023");
