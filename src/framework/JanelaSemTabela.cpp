// SemTabela is a template: everything lives in the header. This unit checks
// that the header stands on its own.
#include "JanelaSemTabela.h"
