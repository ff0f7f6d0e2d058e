/*
 * Builds the addressing screen through a replaceable function, falling back to the real screen
 * wired to the shared lookup dialog.
 */
#include "screenfactory.h"

#include "globals.h"

#include "addressing/screen/tf_enderecamentocaixa.h"

namespace Plugin {

namespace {
ScreenFactory &factory()
{
    static ScreenFactory f;
    return f;
}
} // namespace

void setScreenFactory(ScreenFactory f)
{
    factory() = std::move(f);
}

TF_Single_Form5 *createAddressingScreen(QWidget *parent)
{
    if (factory())
        return factory()(parent);
    auto *screen = new TF_EnderecamentoCaixa(parent);
    // Reads the global now, so F_PesquisaGlobal5 must be created beforehand.
    screen->setLookupDialog(F_PesquisaGlobal5);
    return screen;
}

} // namespace Plugin
