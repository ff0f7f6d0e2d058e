/*
 * Defines the addressing screen pointer, null until a screen is adopted.
 */
#include "globals.h"

TF_Single_Form5 *F_EnderecamentoCaixa = nullptr;
