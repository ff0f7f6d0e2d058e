#pragma once

// The library's global references, each set while its object lives and null
// otherwise. The process-wide ones (F_PesquisaGlobal5, F_Erro, DataModule_Library)
// are declared with their classes; LibraryApplication creates and frees them.
#include "dialogs/tf_pesquisaglobal5.h"
#include "errors/tf_erro.h"
#include "session/tdatamodule_library.h"

class TF_Single_Form5;

// The newest addressing screen still alive; null when none is.
extern TF_Single_Form5 *F_EnderecamentoCaixa;
