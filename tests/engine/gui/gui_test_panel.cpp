/*
 * Reflects GuiTestPanel, the component the GUI tests draw with.
 */
#include "tests/engine/gui/gui_fixture.h"

REFLECT(GuiTestPanel)
