#include "screenfactory.h"

#include "globals.h"
#include "placeholderscreen.h"
#include "sessionsummary.h"

namespace Plugin {

TF_Single_Form5 *createAddressingScreen(QWidget *parent)
{
    return new PlaceholderScreen(summarise(*DataModule_Library), parent);
}

} // namespace Plugin
