#pragma once
// The uninstaller: after a Yes it removes the shortcuts an installation made and its
// uninstall record. No program file and not the installation folder are touched.

namespace setup {

// The question, then the removal. The exit code: 0 when done or declined, 1 when
// something could not be removed (the user is told what).
int Udalenie();

} // namespace setup
