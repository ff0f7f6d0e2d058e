#pragma once

#include <functional>

class QWidget;
class TF_Single_Form5;

namespace Plugin {

// The one place that decides what an addressing screen is: every
// Ex_F_EnderecamentoCaixa call creates its screen here. Its creation step runs now.
TF_Single_Form5 *createAddressingScreen(QWidget *parent);

// For tests that link the frame directly: another screen in place of the
// addressing screen (an empty function restores it). Not exported.
using ScreenFactory = std::function<TF_Single_Form5 *(QWidget *parent)>;
void setScreenFactory(ScreenFactory factory);

} // namespace Plugin
