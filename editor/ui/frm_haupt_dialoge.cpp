// The main window's entries to the project options dialog and the project wizard. Both dialogs
// live in the library of editor/ui/dialoge; until it is part of the build these commands open
// nothing.
#include "frm_haupt.h"

namespace pagora {

void TfrmHaupt::ProjektOptionenZeigen(OptionenSeite seite) {
  (void)seite;
}

void TfrmHaupt::WizardZeigen() {}

}  // namespace pagora
