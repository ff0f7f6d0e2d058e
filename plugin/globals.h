#pragma once

// The library's global references, each set while its object lives and null
// otherwise. The process-wide ones (the four lookup dialogs, F_Erro,
// DataModule_Library) are declared with their classes; LibraryApplication creates
// and frees them.
#include "dialogs/tf_pesquisaglobal.h"
#include "dialogs/tf_pesquisaglobal2.h"
#include "dialogs/tf_pesquisaglobal5.h"
#include "dialogs/tf_pesquisaglobal5report.h"
#include "errors/tf_erro.h"
#include "session/tdatamodule_library.h"

class TF_Single_Form5;

// The newest addressing screen still alive; null when none is.
extern TF_Single_Form5 *F_EnderecamentoCaixa;
