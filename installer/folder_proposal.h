#pragma once
// The installation folder: the base folder proposed on the folder page and the checks
// of the one the user chose. The program writes its register beside itself, so the
// proposal is a folder of the user's own (the home folder), never a system folder.
#include <QString>

namespace setup {

// A path without a trailing product folder ("…/Progs/Весталон 2.3" → "…/Progs"); only a
// whole last component of exactly that name is cut.
QString BezPapkiProdukta(const QString &path);

// The proposed base folder, with a trailing "/": the folder of the previous installation
// (from its UninstallString) without its product folder; the home folder when there is
// none or what is left is the root.
QString PredlozhitPapku(const QString &uninstallString, const QString &home);

// The folder itself when it exists, else its nearest existing parent ("" when none).
QString BlizhaishayaSushchestvuyushchaya(const QString &path);

// The base folder of a path typed or chosen on the folder page: "~" stands for the home
// folder, a trailing product folder is cut. "" when the path is not absolute.
QString BazaIzPuti(const QString &typed, const QString &home);

// "" when an installation can go into `ss` (the base folder + product folder), else why
// not: not absolute, a file in the way, or no right to write where it would be made.
QString ProveritPapku(const QString &ss);

} // namespace setup
