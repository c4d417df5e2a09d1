#pragma once
// A control's Tag is kept as the dynamic property "Tag".
#include <QObject>
#include <QVariant>

namespace platform {
inline int tagOf(const QObject *o) { return o ? o->property("Tag").toInt() : 0; }
inline void setTag(QObject *o, int tag) { if (o) o->setProperty("Tag", tag); }
} // namespace platform
